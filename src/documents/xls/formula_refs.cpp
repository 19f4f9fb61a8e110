/*
 * Rewrites the row fields of BIFF8 token arrays in place. scan walks the tokens once, stepping
 * over each payload and over the array and rectangle data in the extra bytes, and records where
 * every reference token sits. run then moves each row field by a copy offset, by a RowOp, or by
 * both, and turns a reference that leaves the sheet into an error token of the same length.
 * sharedToCell, listRefs and findRefTokens reuse scan. run and sharedToCell return Opaque before
 * writing anything when scan fails.
 */
#include "documents/xls/formula_refs.h"

#include "documents/xls/bytes.h"

namespace qor::xls {

// Insert at 3, count 2: row 2 stays and row 5 becomes 7, while row 65534 would become 65536, so
// overflow is set and -1 returned. Delete with the same numbers removes rows 3 and 4: row 4 gives
// -1 and row 6 gives 4.
int RowOp::mapRow(int r) const {
    if (kind == Insert) {
        if (r < at) return r;
        r += count;
        if (r > kMaxRow) {
            overflow = true;
            return -1;
        }
        return r;
    }
    if (r < at) return r;
    if (r >= at + count) return r - count;
    return -1;
}

bool RowOp::mapRange(int& r1, int& r2) const {
    // The ends are put in order first, through the references, so the caller's pair is ordered
    // even when false comes back.
    if (r1 > r2) std::swap(r1, r2);
    if (kind == Insert) {
        // Insert at 3, count 2: range 4..6 moves to 6..8, range 1..5 straddles the insertion and
        // grows to 1..7, and range 0..2 stays. Only the last row is clamped to kMaxRow.
        if (r1 >= at) {
            if (r1 + count > kMaxRow) {
                overflow = true;
                return false;
            }
            r1 += count;
            r2 = std::min(r2 + count, kMaxRow);
        } else if (r2 >= at) {
            r2 = std::min(r2 + count, kMaxRow);
        }
        return true;
    }
    int last = at + count - 1;
    if (r1 >= at && r2 <= last) return false;
    // Delete at 3, count 2 (last 4): range 2..4 keeps 2..2, range 4..8 becomes 3..6, and range
    // 3..4 is gone. An end inside the deleted rows snaps to the nearest surviving row.
    int n1 = r1 < at ? r1 : (r1 > last ? r1 - count : at);
    int n2 = r2 < at ? r2 : (r2 > last ? r2 - count : at - 1);
    r1 = n1;
    r2 = n2;
    return r1 <= r2;
}

namespace {

// Same order as RefToken::Kind, since findRefTokens converts one into the other with a cast.
enum class Tok { Ref, Area, Ref3d, Area3d, RefN, AreaN, Exp, MemArea };

struct Slot {
    Tok kind;
    std::size_t pos;  // offset of the token id byte in rgce
};

// Finds every reference token. Returns false for an unknown token or a
// malformed array.
bool scan(const std::string& r, const std::string& extra, std::vector<Slot>& out, std::vector<std::size_t>* memExtra) {
    std::size_t p = 0, xp = 0;
    while (p < r.size()) {
        std::uint8_t id = static_cast<std::uint8_t>(r[p]);
        // Ids from 0x20 up are folded onto 0x20..0x3F by keeping the low five bits, so 0x44, 0x64
        // and 0x24 all reach the Ref case.
        std::uint8_t base = id >= 0x20 ? static_cast<std::uint8_t>((id & 0x1F) | 0x20) : id;
        std::size_t n = 0;
        switch (base) {
        case 0x01: case 0x02: out.push_back({Tok::Exp, p}); n = 4; break;
        case 0x17: {
            if (p + 3 > r.size()) return false;
            std::size_t cch = static_cast<std::uint8_t>(r[p + 1]);
            std::uint8_t fl = static_cast<std::uint8_t>(r[p + 2]);
            // The length is a count byte, times 2 when bit 0 of the next byte is set, plus those 2
            // bytes: count 3 with the bit set gives n = 8.
            n = 2 + cch * ((fl & 1) ? 2 : 1);
            break;
        }
        case 0x18: return false;
        case 0x19: {
            if (p + 4 > r.size()) return false;
            std::uint8_t fl = static_cast<std::uint8_t>(r[p + 1]);
            n = 3;
            // Bit 0x04 of the flag byte adds a 16-bit count plus one entries of 2 bytes each: a
            // count of 2 adds 6.
            if (fl & 0x04) n += 2 * (std::size_t{rd16(r, p + 2)} + 1);
            break;
        }
        case 0x1C: case 0x1D: n = 1; break;
        case 0x1E: n = 2; break;
        case 0x1F: n = 8; break;
        case 0x20: {
            n = 7;
            // The array's values live in the extra data.
            if (xp + 3 > extra.size()) return false;
            std::size_t cols = std::size_t{static_cast<std::uint8_t>(extra[xp])} + 1;
            std::size_t rows = std::size_t{rd16(extra, xp + 1)} + 1;
            xp += 3;
            // Each value takes 9 bytes, except type 0x02, which has a 16-bit count and a flag
            // byte, and whose count is doubled when bit 0 is set.
            for (std::size_t k = 0; k < cols * rows; ++k) {
                if (xp >= extra.size()) return false;
                std::uint8_t t = static_cast<std::uint8_t>(extra[xp]);
                if (t == 0x02) {
                    if (xp + 4 > extra.size()) return false;
                    std::size_t cch = rd16(extra, xp + 1);
                    std::uint8_t fl = static_cast<std::uint8_t>(extra[xp + 3]);
                    xp += 4 + cch * ((fl & 1) ? 2 : 1);
                } else {
                    xp += 9;
                }
            }
            break;
        }
        case 0x21: n = 2; break;
        case 0x22: n = 3; break;
        case 0x23: n = 4; break;
        case 0x24: out.push_back({Tok::Ref, p}); n = 4; break;
        case 0x25: out.push_back({Tok::Area, p}); n = 8; break;
        case 0x26: {
            n = 6;
            if (xp + 2 > extra.size()) return false;
            std::size_t cnt = rd16(extra, xp);
            // The extra-data offset of this token's rectangle list is kept so that run can move
            // the rectangles afterwards.
            if (memExtra) memExtra->push_back(xp);
            xp += 2 + 8 * cnt;
            break;
        }
        case 0x27: case 0x28: n = 6; break;
        case 0x29: n = 2; break;
        case 0x2A: n = 4; break;
        case 0x2B: n = 8; break;
        case 0x2C: out.push_back({Tok::RefN, p}); n = 4; break;
        case 0x2D: out.push_back({Tok::AreaN, p}); n = 8; break;
        case 0x39: n = 6; break;
        case 0x3A: out.push_back({Tok::Ref3d, p}); n = 6; break;
        case 0x3B: out.push_back({Tok::Area3d, p}); n = 10; break;
        case 0x3C: n = 6; break;
        case 0x3D: n = 10; break;
        default:
            // Ids 0x03..0x16 have no payload; any other id makes the whole array unreadable.
            if (base >= 0x03 && base <= 0x16) { n = 0; break; }
            return false;
        }
        p += 1 + n;
        // A payload running past the end fails the scan even after its slot was pushed. Every
        // caller then discards what was found.
        if (p > r.size()) return false;
    }
    return true;
}

void toError(std::string& r, std::size_t pos, Tok kind) {
    // The 0x60 bits of the id are kept and the rest is replaced by an error id. In scan's sizes
    // that id's payload is as long as the reference's, so the array keeps its length: RefN 0x2C
    // becomes 0x2A, and Ref3d 0x3A becomes 0x3C.
    std::uint8_t id = static_cast<std::uint8_t>(r[pos]) & 0x60;
    std::uint8_t low = 0x0A;
    switch (kind) {
    case Tok::Ref: case Tok::RefN: low = 0x0A; break;
    case Tok::Area: case Tok::AreaN: low = 0x0B; break;
    case Tok::Ref3d: low = 0x1C; break;
    case Tok::Area3d: low = 0x1D; break;
    default: return;
    }
    r[pos] = static_cast<char>(id | low);
}

// Whether a reference token points at the operation's sheet.
bool onOpSheet(const std::string& r, const Slot& s, int opSheet, const FormulaContext& ctx) {
    if (s.kind == Tok::Ref3d || s.kind == Tok::Area3d) {
        int first = 0, last = 0;
        // A 3D token names sheets through the 16-bit index after its id. Without sheetsOf, or when
        // it answers false, the token counts as being on another sheet.
        if (!ctx.sheetsOf || !ctx.sheetsOf(rd16(r, s.pos + 1), first, last)) return false;
        return first <= opSheet && opSheet <= last;
    }
    return ctx.sheet == opSheet;
}

// The generic engine: for every row part decide how it moves.
// delta: relative parts move by it (copy); op: absolute parts (and, without
// copy, all non-offset parts) follow the structural operation.
Adjust run(std::string& r, std::string& extra, int delta, bool copy, const RowOp* op, const FormulaContext& ctx) {
    std::vector<Slot> slots;
    std::vector<std::size_t> mem;
    if (!scan(r, extra, slots, &mem)) return Adjust::Opaque;
    bool changed = false;
    for (const Slot& s : slots) {
        // d is the offset of the first row field: after the id byte, and also after the 2-byte
        // index in 3D tokens.
        std::size_t d = s.pos + 1 + ((s.kind == Tok::Ref3d || s.kind == Tok::Area3d) ? 2 : 0);
        bool sheetHit = op && onOpSheet(r, s, op->sheet, ctx);
        bool offsets = s.kind == Tok::RefN || s.kind == Tok::AreaN;
        if (s.kind == Tok::Exp) {
            // Only structural moves on the formula's own sheet change a tExp/tTbl row. A target
            // row that was deleted keeps its old value.
            if (!copy && op && ctx.sheet == op->sheet) {
                int row = rd16(r, d);
                int nr = op->mapRow(row);
                if (nr >= 0 && nr != row) {
                    wr16(r, d, static_cast<std::uint16_t>(nr));
                    changed = true;
                }
            }
            continue;
        }
        if (s.kind == Tok::MemArea) continue;
        bool area = s.kind == Tok::Area || s.kind == Tok::Area3d || s.kind == Tok::AreaN;
        if (!area) {
            int row = rd16(r, d);
            std::uint16_t col = rd16(r, d + 2);
            bool rel = col & 0x8000;
            int nr = row;
            if (rel && offsets) continue;  // an offset stays an offset
            // Copy with delta 3: relative row 10 becomes 13. An absolute row, or any row outside a
            // copy, follows op instead: insert at 5, count 2 turns row 10 into 12.
            if (rel && copy) nr = row + delta;
            else if (sheetHit) nr = op->mapRow(row);
            if (nr == row) continue;
            // A row moved off the sheet or deleted turns the whole token into an error token, and
            // its bytes past the id stay as they were.
            if (nr < 0 || nr > kMaxRow) toError(r, s.pos, s.kind);
            else wr16(r, d, static_cast<std::uint16_t>(nr));
            changed = true;
        } else {
            int r1 = rd16(r, d), r2 = rd16(r, d + 2);
            std::uint16_t c1 = rd16(r, d + 4), c2 = rd16(r, d + 6);
            bool rel1 = (c1 & 0x8000) != 0, rel2 = (c2 & 0x8000) != 0;
            int n1 = r1, n2 = r2;
            bool gone = false;
            if (offsets && (rel1 || rel2)) {
                // Only the absolute ends of an offset area can move.
                if (sheetHit && !rel1) { n1 = op->mapRow(r1); gone = n1 < 0; }
                if (sheetHit && !rel2) { n2 = op->mapRow(r2); gone = gone || n2 < 0; }
            } else if (copy && (rel1 || rel2)) {
                // In a copy, an absolute first end follows op on its own. An absolute second end
                // is taken from mapRange over the original pair, so it clamps to the range the way
                // a plain move would.
                if (rel1) n1 = r1 + delta;
                else if (sheetHit) n1 = op->mapRow(r1);
                if (rel2) n2 = r2 + delta;
                else if (sheetHit) { int a = r1, b = r2; gone = !op->mapRange(a, b); n2 = b; }
                gone = gone || n1 < 0 || n1 > kMaxRow || n2 < 0 || n2 > kMaxRow;
            } else if (sheetHit) {
                gone = !op->mapRange(n1, n2);
                // mapRange orders the pair it is given, so a range stored bottom-up is swapped
                // back to keep its stored orientation.
                if (r1 > r2) std::swap(n1, n2);
            }
            if (!gone && n1 == r1 && n2 == r2) continue;
            if (gone) toError(r, s.pos, s.kind);
            else {
                wr16(r, d, static_cast<std::uint16_t>(n1));
                wr16(r, d + 2, static_cast<std::uint16_t>(n2));
            }
            changed = true;
        }
    }
    // Rectangles cached for tMemArea follow the same operation.
    if (op && !copy && ctx.sheet == op->sheet) {
        for (std::size_t xp : mem) {
            std::size_t cnt = rd16(extra, xp);
            for (std::size_t k = 0; k < cnt; ++k) {
                std::size_t q = xp + 2 + 8 * k;
                if (q + 8 > extra.size()) break;
                int a = rd16(extra, q), b = rd16(extra, q + 2);
                int na = a, nb = b;
                if (!op->mapRange(na, nb)) continue;
                if (na != a || nb != b) {
                    wr16(extra, q, static_cast<std::uint16_t>(na));
                    wr16(extra, q + 2, static_cast<std::uint16_t>(nb));
                    changed = true;
                }
            }
        }
    }
    return changed ? Adjust::Changed : Adjust::Unchanged;
}

}  // namespace

Adjust adjustForRowOp(std::string& rgce, std::string& extra, const RowOp& op, const FormulaContext& ctx) {
    return run(rgce, extra, 0, false, &op, ctx);
}

Adjust adjustForCopy(std::string& rgce, std::string& extra, int delta, const RowOp* op, const FormulaContext& ctx) {
    return run(rgce, extra, delta, true, op, ctx);
}

Adjust sharedToCell(std::string& r, int row, int col) {
    // The extra data only matter for stepping over arrays, which hold no
    // references; zeros stand in for them.
    std::vector<Slot> all;
    static const std::string dummy(65536, '\0');
    if (!scan(r, dummy, all, nullptr)) return Adjust::Opaque;
    bool changed = false;
    for (const Slot& s : all) {
        std::size_t d = s.pos + 1 + ((s.kind == Tok::Ref3d || s.kind == Tok::Area3d) ? 2 : 0);
        bool n = s.kind == Tok::RefN || s.kind == Tok::AreaN;
        bool three = s.kind == Tok::Ref3d || s.kind == Tok::Area3d;
        // Plain Ref and Area tokens are left as they are. 3D tokens get the same rebasing as
        // RefN/AreaN.
        if (!n && !three) continue;
        int parts = (s.kind == Tok::AreaN || s.kind == Tok::Area3d) ? 2 : 1;
        for (int k = 0; k < parts; ++k) {
            std::size_t rowAt = d + 2 * k;
            // Row fields come first, then column fields: a single reference is row, col, and an
            // area is row1, row2, col1, col2.
            std::size_t colAt = d + 2 * parts + 2 * k;
            std::uint16_t rw = rd16(r, rowAt), cl = rd16(r, colAt);
            // A relative row is a signed 16-bit offset from row: row 10 with stored 0xFFFE (-2)
            // gives 8.
            if (cl & 0x8000) rw = static_cast<std::uint16_t>(row + static_cast<std::int16_t>(rw));
            if (cl & 0x4000) {
                // A relative column (bit 0x4000) is a signed 8-bit offset in the low byte, wrapped
                // to 0..255 while the flag bits stay: column 2 with 0xFF gives 1.
                int c = (col + static_cast<std::int8_t>(cl & 0xFF)) & 0xFF;
                cl = static_cast<std::uint16_t>((cl & 0xC000) | c);
            }
            wr16(r, rowAt, rw);
            wr16(r, colAt, cl);
        }
        if (n) {
            std::uint8_t id = static_cast<std::uint8_t>(r[s.pos]);
            // The id's 0x60 bits stay and the offset kind becomes its plain kind (0x2C turns into
            // 0x24), so later passes read the fields as positions.
            r[s.pos] = static_cast<char>((id & 0x60) | (s.kind == Tok::RefN ? 0x04 : 0x05));
        }
        changed = true;
    }
    return changed ? Adjust::Changed : Adjust::Unchanged;
}

bool listRefs(const std::string& r, std::vector<RefInfo>& out) {
    std::vector<Slot> slots;
    static const std::string dummy(65536, '\0');
    if (!scan(r, dummy, slots, nullptr)) return false;
    for (const Slot& s : slots) {
        if (s.kind == Tok::Exp || s.kind == Tok::MemArea) continue;
        RefInfo ri;
        ri.threeD = s.kind == Tok::Ref3d || s.kind == Tok::Area3d;
        ri.area = s.kind == Tok::Area || s.kind == Tok::Area3d || s.kind == Tok::AreaN;
        ri.offsets = s.kind == Tok::RefN || s.kind == Tok::AreaN;
        std::size_t d = s.pos + 1;
        if (ri.threeD) {
            ri.ixti = rd16(r, d);
            d += 2;
        }
        if (ri.area) {
            ri.row1 = rd16(r, d);
            ri.row2 = rd16(r, d + 2);
            std::uint16_t c1 = rd16(r, d + 4), c2 = rd16(r, d + 6);
            // The column is the low byte. Bits 0x8000 and 0x4000 of the same field are the row and
            // column relative flags.
            ri.col1 = c1 & 0xFF;
            ri.col2 = c2 & 0xFF;
            ri.row1Rel = c1 & 0x8000;
            ri.col1Rel = c1 & 0x4000;
            ri.row2Rel = c2 & 0x8000;
            ri.col2Rel = c2 & 0x4000;
        } else {
            ri.row1 = ri.row2 = rd16(r, d);
            std::uint16_t c = rd16(r, d + 2);
            ri.col1 = ri.col2 = c & 0xFF;
            ri.row1Rel = ri.row2Rel = c & 0x8000;
            ri.col1Rel = ri.col2Rel = c & 0x4000;
        }
        out.push_back(ri);
    }
    // Error references, found by a second light pass.
    std::size_t p = 0;
    while (p < r.size()) {
        std::uint8_t id = static_cast<std::uint8_t>(r[p]);
        std::uint8_t base = id >= 0x20 ? static_cast<std::uint8_t>((id & 0x1F) | 0x20) : id;
        if (base == 0x2A || base == 0x2B || base == 0x3C || base == 0x3D) {
            RefInfo ri;
            ri.error = true;
            ri.area = base == 0x2B || base == 0x3D;
            ri.threeD = base >= 0x3C;
            out.push_back(ri);
        }
        // Step over this token with the same sizes as scan.
        std::size_t len = 0;
        // scan has already accepted this array, so the walk reuses its payload sizes without
        // stepping through the extra data.
        switch (base) {
        case 0x01: case 0x02: case 0x23: case 0x24: case 0x2A: case 0x2C: len = 4; break;
        case 0x17: len = 2 + std::size_t{static_cast<std::uint8_t>(r[p + 1])} * ((r[p + 2] & 1) ? 2 : 1); break;
        case 0x19: len = 3 + ((r[p + 1] & 0x04) ? 2 * (std::size_t{rd16(r, p + 2)} + 1) : 0); break;
        case 0x1C: case 0x1D: len = 1; break;
        case 0x1E: case 0x21: case 0x29: len = 2; break;
        case 0x1F: case 0x25: case 0x2B: case 0x2D: len = 8; break;
        case 0x20: len = 7; break;
        case 0x22: len = 3; break;
        case 0x26: case 0x27: case 0x28: case 0x39: case 0x3A: case 0x3C: len = 6; break;
        case 0x3B: case 0x3D: len = 10; break;
        default: len = 0; break;
        }
        p += 1 + len;
    }
    return true;
}

bool expTarget(const std::string& r, int& row, int& col, bool* isTable) {
    // Only a 5-byte array qualifies: exactly id 0x01 or 0x02, unfolded, followed by a 16-bit row
    // and a 16-bit column.
    if (r.size() != 5 || (r[0] != 0x01 && r[0] != 0x02)) return false;
    row = rd16(r, 1);
    col = rd16(r, 3);
    if (isTable) *isTable = r[0] == 0x02;
    return true;
}

bool findRefTokens(const std::string& rgce, const std::string& extra, std::vector<RefToken>& out,
                   std::vector<std::size_t>* memExtra) {
    std::vector<Slot> slots;
    if (!scan(rgce, extra, slots, memExtra)) return false;
    for (const Slot& s : slots) out.push_back({static_cast<RefToken::Kind>(s.kind), s.pos});
    return true;
}

std::string cellName(int row, int col) {
    std::string c;
    // Letters are bijective base 26: column 0 is A, 25 is Z, 26 is AA. Column 27 gives n = 28 and
    // last letter B, then n = 1 and letter A, so with row 4 the result is AB5.
    int n = col + 1;
    while (n > 0) {
        int m = (n - 1) % 26;
        c.insert(c.begin(), static_cast<char>('A' + m));
        n = (n - 1) / 26;
    }
    return c + std::to_string(row + 1);
}

}  // namespace qor::xls
