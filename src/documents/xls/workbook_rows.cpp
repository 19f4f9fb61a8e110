// Inserting, copying and deleting rows, with everything that refers to rows.
#include <algorithm>

#include "documents/xls/bytes.h"
#include "documents/xls/prefault.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {
namespace {

struct Range {
    int r1, r2, c1, c2;
};

// Builds text such as "B3:D7" from the two corners; note its arguments go row, column, row,
// column, while Range stores both rows first.
std::string rangeName(int r1, int c1, int r2, int c2) { return cellName(r1, c1) + ":" + cellName(r2, c2); }

// Array formulas and tables hosted on the sheet: (range, host).
std::vector<Range> hostedRanges(const Workbook::Impl& wb, const Sheet& s) {
    // Only rows in formulaRows are visited, which is enough because that set holds every row that
    // may carry a formula. The first 6 bytes of a hosted ARRAY or TABLE record are its first and
    // last row (16 bits each), then its first and last column (8 bits each); shorter records are
    // skipped.
    std::vector<Range> out;
    for (int fr : s.formulaRows) {
        const RowData* rd = s.row(fr);
        if (!rd) continue;
        for (const Cell& cell : rd->cells)
            if (cell.kind == Kind::Formula && wb.formula(cell).hasAttached && wb.formula(cell).attached.data.size() >= 6) {
                const std::string& d = wb.formula(cell).attached.data;
                out.push_back({rd16(d, 0), rd16(d, 2), rd8(d, 4), rd8(d, 5)});
            }
    }
    return out;
}

// Maps a list of Ref8 ranges (8 bytes each); removes those that vanish.
std::vector<Range> mapRanges(const std::vector<Range>& in, const RowOp& op, int extendFrom) {
    // op.mapRange moves the row bounds in place and returns false when the range is gone, so that
    // range is left out. With extendFrom, an insertion that pushed a range's start down is undone
    // for a range that started at extendFrom. For example, a range starting at row 5, when copies
    // of row 5 are inserted there, still starts at 5 and so spans the copies. Columns are never
    // changed.
    std::vector<Range> out;
    for (Range r : in) {
        int a = r.r1, b = r.r2;
        if (!op.mapRange(a, b)) continue;
        if (extendFrom >= 0 && r.r1 == extendFrom && op.kind == RowOp::Insert) a = extendFrom;
        out.push_back({a, b, r.c1, r.c2});
    }
    return out;
}

// Reads at most n ranges and stops without error where the data runs out, so a short record gives
// fewer ranges. Each range is first row, last row, first column, last column, 16 bits each, the
// order Range keeps.
std::vector<Range> readRef8(std::string_view d, std::size_t off, std::size_t n) {
    std::vector<Range> out;
    for (std::size_t k = 0; k < n && off + 8 * k + 8 <= d.size(); ++k) {
        std::size_t q = off + 8 * k;
        out.push_back({rd16(d, q), rd16(d, q + 2), rd16(d, q + 4), rd16(d, q + 6)});
    }
    return out;
}

// Appends the range in the same order readRef8 reads it; each value is cut to 16 bits.
void putRef8(std::string& d, const Range& r) {
    put16(d, static_cast<std::uint16_t>(r.r1));
    put16(d, static_cast<std::uint16_t>(r.r2));
    put16(d, static_cast<std::uint16_t>(r.c1));
    put16(d, static_cast<std::uint16_t>(r.c2));
}

// Smallest range covering all of v. v must not be empty (front() is read first); both callers only
// call it after checking for an empty result.
Range bound(const std::vector<Range>& v) {
    Range b = v.front();
    for (const auto& r : v) {
        b.r1 = std::min(b.r1, r.r1);
        b.r2 = std::max(b.r2, r.r2);
        b.c1 = std::min(b.c1, r.c1);
        b.c2 = std::max(b.c2, r.c2);
    }
    return b;
}

// Returns the offset just past a string made of a 16-bit character count, a flag byte and the
// characters. Bit 0 of the flag means 2 bytes a character: cch 5 with the flag set gives off + 3 +
// 10.
std::size_t skipUniString(std::string_view d, std::size_t off) {
    std::size_t cch = rd16(d, off);
    std::uint8_t fl = rd8(d, off + 2);
    return off + 3 + cch * ((fl & 1) ? 2 : 1);
}

// The rows of drawing anchors (OfficeArtClientAnchor) in the sheet's
// MSODRAWING records, whose data together form one tree.
void moveAnchors(std::vector<Record>& recs, const RowOp& op) {
    // Remembers where each record's data starts in the joined buffer, so the buffer can be cut
    // back into records of the same sizes.
    std::vector<std::pair<std::size_t, std::size_t>> seg;  // (record index, start in the joined data)
    std::string all;
    for (std::size_t k = 0; k < recs.size(); ++k)
        if (recs[k].id == rec::MSODRAWING) {
            seg.push_back({k, all.size()});
            all += recs[k].data;
        }
    if (all.empty()) return;
    bool changed = false;
    // Walks the joined data as a tree of records, each with an 8-byte header: version/instance (16
    // bits), type (16 bits) and body length (32 bits). A header whose low 4 bits are all set is a
    // container, and its body is walked one level deeper. The depth limit of 32 stops runaway
    // recursion on damaged data.
    auto walk = [&](auto&& self, std::size_t pos, std::size_t end, int depth) -> void {
        if (depth > 32) return;
        while (pos + 8 <= end) {
            std::uint16_t verInst = rd16(all, pos), type = rd16(all, pos + 2);
            std::size_t len = rd32(all, pos + 4);
            std::size_t body = pos + 8;
            if ((verInst & 0x0F) == 0x0F) {
                self(self, body, std::min(end, body + len), depth + 1);
            } else if (type == 0xF010 && len >= 18 && body + 18 <= all.size()) {
                int a = rd16(all, body + 6), b = rd16(all, body + 14);
                int na = a, nb = b;
                // When the anchored rows were all deleted, both the first and the last row are put
                // on op.at, held between 0 and kMaxRow, so the drawing stays on the sheet.
                if (!op.mapRange(na, nb)) na = nb = std::max(0, std::min(op.at, kMaxRow));
                if (na != a || nb != b) {
                    wr16(all, body + 6, static_cast<std::uint16_t>(na));
                    wr16(all, body + 14, static_cast<std::uint16_t>(nb));
                    changed = true;
                }
            }
            // A length beyond the joined data ends this level of the walk instead of jumping past
            // the buffer.
            if (len > all.size()) return;
            pos = body + len;
        }
    };
    walk(walk, 0, all.size(), 0);
    if (!changed) return;
    // Only 16-bit values were overwritten, so the joined data kept its length and each record
    // takes back exactly its old number of bytes from its old start.
    for (std::size_t k = 0; k < seg.size(); ++k) {
        Record& r = recs[seg[k].first];
        r.data = all.substr(seg[k].second, r.data.size());
    }
}

}  // namespace

// Rewrites prefix and suffix one at a time into a new list out. Anchors are moved first. Records
// that refer to rows are then remapped, shrunk or dropped one by one, and the collected merged
// ranges are written back at the end.
void Workbook::Impl::moveRecords(Sheet& s, const RowOp& op, int extendFrom) {
    for (std::vector<Record>* list : {&s.prefix, &s.suffix}) {
        std::vector<Record>& recs = *list;
        moveAnchors(recs, op);
        std::vector<Range> merged;
        // Index in out of the first MERGEDCELLS record. Every MERGEDCELLS record adds its ranges
        // to merged, but only the first is kept in out, as the place where the mapped list is
        // written after the loop.
        std::size_t mergedAt = SIZE_MAX;
        std::vector<Record> out;
        out.reserve(recs.size());
        // Once a CONDFMT or CONDFMT12 loses all its ranges, this many following CF or CF12 records
        // are skipped. Any record of another id resets the count.
        int dropCf = 0;           // CF records to drop after a dropped CONDFMT
        std::uint16_t dropCfId = 0;
        // Index in out of the DVAL record, so that a DV record dropped later can lower the DV
        // count that DVAL keeps at offset 14.
        std::size_t dvalAt = SIZE_MAX;
        // Set when an HLINK is dropped, so that an HLINKTOOLTIP directly after it is dropped too.
        bool dropTooltip = false;
        for (Record& r : recs) {
            std::string& d = r.data;
            if (dropCf > 0 && r.id == dropCfId) {
                --dropCf;
                continue;
            }
            dropCf = 0;
            if (dropTooltip && r.id == rec::HLINKTOOLTIP) {
                dropTooltip = false;
                continue;
            }
            dropTooltip = false;
            // When an XlsError is thrown while a record is handled, a warning is added and the
            // record still goes to out.
            try {
                switch (r.id) {
                case rec::MERGEDCELLS: {
                    // The count of ranges is at offset 0 and the ranges start at 2.
                    auto v = readRef8(d, 2, rd16(d, 0));
                    merged.insert(merged.end(), v.begin(), v.end());
                    if (mergedAt == SIZE_MAX) {
                        mergedAt = out.size();
                        out.push_back(r);
                    }
                    continue;
                }
                case rec::CONDFMT: case rec::CONDFMT12: {
                    // CONDFMT12 has the same layout after a 12-byte header. From base on: the
                    // count of CF records, 2 bytes, the bounding range at base + 4, the count of
                    // ranges at base + 12, and the ranges from base + 14. The rebuilt data keeps
                    // the first base + 4 bytes, writes the new bound, count and ranges, then
                    // whatever followed the old ranges.
                    std::size_t base = r.id == rec::CONDFMT12 ? 12 : 0;
                    std::uint16_t ccf = rd16(d, base);
                    auto v = mapRanges(readRef8(d, base + 14, rd16(d, base + 12)), op, extendFrom);
                    if (v.empty()) {
                        dropCf = ccf;
                        dropCfId = r.id == rec::CONDFMT ? rec::CF : rec::CF12;
                        continue;
                    }
                    std::size_t tail = base + 14 + 8 * std::size_t{rd16(d, base + 12)};
                    std::string nd = d.substr(0, base + 4);
                    putRef8(nd, bound(v));
                    put16(nd, static_cast<std::uint16_t>(v.size()));
                    for (const auto& x : v) putRef8(nd, x);
                    if (tail < d.size()) nd += d.substr(tail);
                    // For CONDFMT12 the bound is also written into bytes 4..11 of the 12-byte
                    // header.
                    if (base) {
                        Range b = bound(v);
                        std::string h = nd.substr(0, 4);
                        putRef8(h, b);
                        nd = h + nd.substr(12);
                    }
                    d = nd;
                    break;
                }
                case rec::CF: {
                    // The lengths of the two formulas are at offsets 2 and 4, and the formulas are
                    // the last cce1 + cce2 bytes of the record. A record too short for them is
                    // left as it is.
                    std::size_t cce1 = rd16(d, 2), cce2 = rd16(d, 4);
                    if (cce1 + cce2 + 6 > d.size()) break;
                    std::size_t at = d.size() - cce1 - cce2;
                    FormulaContext ctx = context(op.sheet);
                    ctx.sheet = op.sheet;
                    std::string extra;
                    for (auto [off, n] : {std::pair{at, cce1}, std::pair{at + cce1, cce2}}) {
                        if (n == 0) continue;
                        std::string f = d.substr(off, n);
                        if (adjustForRowOp(f, extra, op, ctx) == Adjust::Changed) d.replace(off, n, f);
                    }
                    break;
                }
                case rec::DVAL:
                    // DVAL is kept as it is; only its position is needed (see dvalAt).
                    dvalAt = out.size();
                    break;
                case rec::DV: {
                    // After 4 bytes of flags come four strings, which are skipped. Then come two
                    // formulas, each a 16-bit length, 2 more bytes and the tokens, and then the
                    // count of ranges and the ranges. A formula length past the end throws, which
                    // the catch below turns into a warning.
                    std::size_t off = 4;
                    for (int k = 0; k < 4; ++k) off = skipUniString(d, off);
                    FormulaContext ctx = context(op.sheet);
                    std::string extra;
                    for (int k = 0; k < 2; ++k) {
                        std::size_t n = rd16(d, off);
                        if (off + 4 + n > d.size()) throw XlsError("");
                        std::string f = d.substr(off + 4, n);
                        if (n && adjustForRowOp(f, extra, op, ctx) == Adjust::Changed) d.replace(off + 4, n, f);
                        off += 4 + n;
                    }
                    auto v = mapRanges(readRef8(d, off + 2, rd16(d, off)), op, extendFrom);
                    if (v.empty()) {
                        // A DV that loses all its ranges is dropped. The count is only lowered
                        // when a DVAL was seen earlier in this same list and is long enough, and
                        // it never goes below 0.
                        if (dvalAt != SIZE_MAX && out[dvalAt].data.size() >= 18) {
                            std::string& dv = out[dvalAt].data;
                            std::uint32_t n = rd32(dv, 14);
                            if (n > 0) wr32(dv, 14, n - 1);
                        }
                        continue;
                    }
                    // The data is rebuilt up to the count of ranges, followed by the mapped
                    // ranges; nothing after the old ranges is kept.
                    std::string nd = d.substr(0, off);
                    put16(nd, static_cast<std::uint16_t>(v.size()));
                    for (const auto& x : v) putRef8(nd, x);
                    d = nd;
                    break;
                }
                case rec::HLINK: {
                    // The ref is the first 8 bytes. extendFrom is not passed, so a hyperlink never
                    // stretches over inserted rows. Only its rows are written back; its columns
                    // are unchanged.
                    auto v = mapRanges(readRef8(d, 0, 1), op, -1);
                    if (v.empty()) {
                        dropTooltip = true;
                        continue;
                    }
                    wr16(d, 0, static_cast<std::uint16_t>(v[0].r1));
                    wr16(d, 2, static_cast<std::uint16_t>(v[0].r2));
                    break;
                }
                // The ref here is at offset 2. A tooltip whose range vanishes is kept unchanged;
                // one right after a dropped HLINK was already skipped above.
                case rec::HLINKTOOLTIP: {
                    auto v = mapRanges(readRef8(d, 2, 1), op, -1);
                    if (!v.empty()) {
                        wr16(d, 2, static_cast<std::uint16_t>(v[0].r1));
                        wr16(d, 4, static_cast<std::uint16_t>(v[0].r2));
                    }
                    break;
                }
                case rec::NOTE: {
                    // mapRow returns a negative row for a deleted row. A note on a deleted row is
                    // not removed but moved to op.at, held at most at kMaxRow.
                    int row = rd16(d, 0);
                    int nr = op.mapRow(row);
                    if (nr < 0) nr = std::min(op.at, kMaxRow);
                    wr16(d, 0, static_cast<std::uint16_t>(nr));
                    break;
                }
                case rec::HORIZONTALPAGEBREAKS: {
                    // Each break is 6 bytes after the 16-bit count: a row, then 4 bytes copied
                    // unchanged. Breaks on deleted rows or mapped to row 0 are dropped, and the
                    // count is rewritten to the number kept.
                    std::size_t n = rd16(d, 0);
                    std::string nd;
                    std::uint16_t kept = 0;
                    for (std::size_t k = 0; k < n && 2 + 6 * k + 6 <= d.size(); ++k) {
                        int row = rd16(d, 2 + 6 * k);
                        int nr = op.mapRow(row);
                        if (nr <= 0) continue;
                        put16(nd, static_cast<std::uint16_t>(nr));
                        nd.append(d, 4 + 6 * k, 4);
                        ++kept;
                    }
                    std::string h;
                    put16(h, kept);
                    d = h + nd;
                    break;
                }
                default: break;
                }
            } catch (const XlsError&) {
                warnings.push_back("O inregistrare a foii nu a putut fi citita si a ramas neschimbata.");
            }
            out.push_back(std::move(r));
        }
        // All merged ranges of the list are mapped at once, and vanished ones are removed. They
        // are written as records of at most 1026 ranges, so 2500 ranges give records of 1026, 1026
        // and 448. If none remain, the first MERGEDCELLS is erased and nothing takes its place.
        if (mergedAt != SIZE_MAX) {
            merged = mapRanges(merged, op, -1);
            // Replace the first MERGEDCELLS by the new list, split in records of 1026 ranges.
            std::vector<Record> mrecs;
            for (std::size_t k = 0; k < merged.size(); k += 1026) {
                Record m;
                m.id = rec::MERGEDCELLS;
                std::size_t n = std::min<std::size_t>(1026, merged.size() - k);
                put16(m.data, static_cast<std::uint16_t>(n));
                for (std::size_t j = 0; j < n; ++j) putRef8(m.data, merged[k + j]);
                mrecs.push_back(std::move(m));
            }
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(mergedAt));
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(mergedAt), mrecs.begin(), mrecs.end());
        }
        recs = std::move(out);
    }
}

// Order of the work: the checks, refusing to cut array formulas or tables, expanding touched
// shared formulas, adjusting the formulas of every worksheet and then the names, moving the row
// vector, remapping formulaRows, and last the other records of the sheet.
void Workbook::Impl::rowOp(const RowOp& op, int extendFrom) {
    if (op.sheet < 0 || op.sheet >= static_cast<int>(boundSub.size()) || boundSub[op.sheet] < 0 ||
        !subs[boundSub[op.sheet]].worksheet)
        throw XlsError("Foaia de calcul ceruta nu exista.");
    // count may be as large as the whole sheet, kMaxRow + 1 rows.
    if (op.at < 0 || op.at > kMaxRow || op.count < 1 || op.count > kMaxRow + 1)
        throw XlsError("Randurile cerute sunt in afara foii.");
    Sheet& s = subs[boundSub[op.sheet]];
    int last = op.at + op.count - 1;
    for (const Range& r : hostedRanges(*this, s)) {
        // An insertion cuts a hosted range only when it lands below the range's first row and
        // inside it; inserting at the first row moves the range whole. A deletion cuts when it
        // overlaps the range without containing all of it. For rows 3..5: inserting at 4 is
        // refused and at 3 allowed; deleting 4..6 is refused and deleting 2..6 allowed.
        bool cut = op.kind == RowOp::Insert ? (r.r1 < op.at && op.at <= r.r2)
                                            : (r.r1 <= last && r.r2 >= op.at && !(r.r1 >= op.at && r.r2 <= last));
        if (cut)
            throw XlsError("Randurile nu pot fi inserate sau sterse prin mijlocul formulei matriceale din " +
                           rangeName(r.r1, r.c1, r.r2, r.c2) + ".");
    }
    if (op.kind == RowOp::Insert) {
        // The insertion is refused only when used rows lie at or below op.at and the last of them
        // would move past kMaxRow.
        int lastUsed = s.lastCellRow();
        if (lastUsed >= op.at && lastUsed + op.count > kMaxRow)
            throw XlsError("Foaia nu mai are loc pentru " + std::to_string(op.count) + " randuri noi.");
    }
    // Shared formulas touched by the operation are expanded into their cells.
    for (int b = 0; b < static_cast<int>(boundSub.size()); ++b) {
        if (boundSub[b] < 0 || !subs[boundSub[b]].worksheet) continue;
        Sheet& t = subs[boundSub[b]];
        FormulaContext ctx = context(b);
        std::vector<std::pair<int, int>> touched;
        for (const auto& [key, sh] : t.shared) {
            // On the sheet being changed, a shared formula reaching op.at or lower is expanded
            // outright, since its cells move. Otherwise each of its cells is tried: the shared
            // tokens are turned into that cell's own tokens, and the formula counts as hit when
            // adjustForRowOp reports anything other than Unchanged.
            bool hit = b == op.sheet && sh.r2 >= op.at;
            for (int r = sh.r1; r <= sh.r2 && !hit; ++r) {
                RowData* rd = t.row(r);
                if (!rd) continue;
                for (auto cc = rd->lowerBound(sh.c1); cc != rd->cells.end() && cc->col <= sh.c2 && !hit; ++cc) {
                    std::string rg = sh.rgce, ex = sh.extra;
                    sharedToCell(rg, r, cc->col);
                    hit = adjustForRowOp(rg, ex, op, ctx) != Adjust::Unchanged;
                }
            }
            if (hit) touched.push_back(key);
        }
        // Expansion waits until the loop over t.shared is done, because expandShared changes that
        // map.
        for (auto key : touched) expandShared(t, key);
    }
    // Every formula of every sheet.
    for (int b = 0; b < static_cast<int>(boundSub.size()); ++b) {
        if (boundSub[b] < 0 || !subs[boundSub[b]].worksheet) continue;
        Sheet& t = subs[boundSub[b]];
        FormulaContext ctx = context(b);
        for (int r : t.formulaRows) {
            RowData* rd = t.row(r);
            if (!rd) continue;
            for (Cell& cell : rd->cells) {
                if (cell.kind != Kind::Formula) continue;
                const int c = cell.col;
                Formula& f = formula(cell);
                // When the result is Opaque, a warning is added and the formula keeps its tokens.
                if (adjustForRowOp(f.rgce, f.extra, op, ctx) == Adjust::Opaque)
                    warnings.push_back("Formula din " + cellName(r, c) + " contine elemente necunoscute si nu a fost mutata.");
                // The hosted record's rows (offsets 0 and 2) are only moved on the sheet being
                // changed, and are left alone when they would vanish. An ARRAY record's own tokens
                // (length at 12, tokens from 14) are adjusted on every sheet, because they can
                // refer to the changed one.
                if (f.hasAttached && f.attached.data.size() >= 14) {
                    std::string& d = f.attached.data;
                    if (b == op.sheet) {
                        int a = rd16(d, 0), z = rd16(d, 2);
                        if (op.mapRange(a, z)) {
                            wr16(d, 0, static_cast<std::uint16_t>(a));
                            wr16(d, 2, static_cast<std::uint16_t>(z));
                        }
                    }
                    if (f.attached.id == rec::ARRAY) {
                        std::size_t cce = rd16(d, 12);
                        if (14 + cce <= d.size()) {
                            std::string rg = d.substr(14, cce), ex = d.substr(14 + cce);
                            if (adjustForRowOp(rg, ex, op, ctx) == Adjust::Changed) d = d.substr(0, 14) + rg + ex;
                        }
                    }
                }
            }
        }
    }
    // Names.
    FormulaContext nctx = context(-1);
    // Names are adjusted with no current sheet.
    nctx.sheet = -1;
    for (Record& r : globals) {
        if (r.id != rec::NAME || r.data.size() < 14) continue;
        std::string& d = r.data;
        // The name's character count is the byte at 3 and its formula length is at 4. The flag
        // byte at 14 gives the character width, and the formula follows the characters from offset
        // 15. A name whose formula would run past the data is skipped.
        std::size_t cch = rd8(d, 3), cce = rd16(d, 4);
        std::uint8_t fl = rd8(d, 14 < d.size() ? 14 : 0);
        std::size_t at = 15 + cch * ((fl & 1) ? 2 : 1);
        if (at + cce > d.size()) continue;
        std::string rg = d.substr(at, cce), ex = d.substr(at + cce);
        if (adjustForRowOp(rg, ex, op, nctx) == Adjust::Changed) d = d.substr(0, at) + rg + ex;
    }
    // The cells and rows of the sheet: the rows from op.at on move once.
    const auto at = static_cast<std::size_t>(op.at);
    // Rows past the end of the vector are absent, so only an op.at inside it needs rows moved.
    if (at < s.rows.size()) {
        if (op.kind == RowOp::Insert) {
            const std::size_t need = s.rows.size() + static_cast<std::size_t>(op.count);
            if (need > s.rows.capacity()) {
                // Room made at once, its pages too: a long report inserts its rows in one go.
                // Grown by half at least, as the vector would: rows inserted
                // one at a time must not move the whole sheet each time.
                const std::size_t room = std::max(need, s.rows.capacity() + s.rows.capacity() / 2);
                std::vector<RowData> grown;
                grown.reserve(room);
                prefault(grown.data(), room * sizeof(RowData));
                for (RowData& r : s.rows) grown.push_back(std::move(r));
                s.rows = std::move(grown);
            }
            // The inserted rows are empty RowData, which counts as rows that are not there;
            // copyRow fills them afterwards.
            s.rows.insert(s.rows.begin() + op.at, static_cast<std::size_t>(op.count), RowData{});
            // Rows pushed past kMaxRow are cut off, and op.overflow is set when any of them held a
            // ROW record or cells.
            if (s.rows.size() > std::size_t{kMaxRow} + 1) {
                for (std::size_t r = kMaxRow + 1; r < s.rows.size(); ++r)
                    if (!s.rows[r].empty()) op.overflow = true;
                s.rows.resize(std::size_t{kMaxRow} + 1);
            }
        } else {
            // The end of the erase is held at the vector's size, since the deleted rows may run
            // past its end.
            s.rows.erase(s.rows.begin() + op.at, s.rows.begin() + static_cast<std::ptrdiff_t>(std::min(s.rows.size(), at + op.count)));
        }
    }
    // Deleted rows leave formulaRows. Inserted rows are not added here; copyRow adds the copies
    // that hold formulas.
    std::set<int> fr;
    for (int r : s.formulaRows) {
        int nr = op.mapRow(r);
        if (nr >= 0) fr.insert(nr);
    }
    s.formulaRows = std::move(fr);
    // The other records are moved last, after the cells and formulas.
    moveRecords(s, op, extendFrom);
    modified = true;
}

// Copies one row count times. Shared formulas the row uses are expanded, the row is snapshotted,
// and its merged ranges and hyperlinks are collected. rowOp then inserts count empty rows at row,
// so the original ends at row + count. The copies fill rows row .. row + count - 1, and their
// formulas are adjusted by their offset i.
void Workbook::Impl::copyRow(int b, int row, int count, bool* overflow) {
    if (b < 0 || b >= static_cast<int>(boundSub.size()) || boundSub[b] < 0 || !subs[boundSub[b]].worksheet)
        throw XlsError("Foaia de calcul ceruta nu exista.");
    if (row < 0 || row > kMaxRow) throw XlsError("Randul cerut este in afara foii.");
    Sheet& s = subs[boundSub[b]];
    for (const Range& r : hostedRanges(*this, s))
        if (r.r1 <= row && row <= r.r2)
            throw XlsError("Randul " + std::to_string(row + 1) + " contine o formula matriceala si nu poate fi copiat.");
    if (count > kMaxRow + 1 - row)
        throw XlsError("Foaia nu mai are loc pentru " + std::to_string(count) + " randuri noi.");
    RowData snap;
    if (RowData* rd = s.row(row)) {
        for (const Cell& cell : rd->cells) {
            int er, ec;
            // expTarget gives the host cell named by the formula's tokens. When that host has a
            // shared formula, it is expanded so the snapshot holds the cell's own tokens.
            if (cell.kind == Kind::Formula && expTarget(formula(cell).rgce, er, ec) && s.shared.count({er, ec}))
                expandShared(s, {er, ec});
        }
        snap = *s.row(row);
        // The row operation below edits formulas in place: the copies start
        // from the tokens as they are now.
        for (Cell& cell : snap.cells)
            if (cell.kind == Kind::Formula) ownFormula(cell);
    }
    // Merged ranges and hyperlinks that lie in the row.
    std::vector<Range> merged;
    std::vector<Record> links;
    for (std::vector<Record>* list : {&s.prefix, &s.suffix})
        for (std::size_t k = 0; k < list->size(); ++k) {
            const Record& r = (*list)[k];
            // Only merged ranges lying wholly in this one row are copied, and only hyperlinks
            // covering exactly this row, each with the tooltip directly after it.
            if (r.id == rec::MERGEDCELLS && r.data.size() >= 2)
                for (const Range& m : readRef8(r.data, 2, rd16(r.data, 0)))
                    if (m.r1 == row && m.r2 == row) merged.push_back(m);
            if (r.id == rec::HLINK && r.data.size() >= 8 && rd16(r.data, 0) == row && rd16(r.data, 2) == row) {
                links.push_back(r);
                if (k + 1 < list->size() && (*list)[k + 1].id == rec::HLINKTOOLTIP) links.push_back((*list)[k + 1]);
            }
        }
    RowOp op{RowOp::Insert, b, row, count};
    // extendFrom = row makes conditional formats and validations that start at row also cover the
    // copies.
    rowOp(op, row);
    FormulaContext ctx = context(b);
    bool formulas = false;
    for (const Cell& cell : snap.cells) formulas = formulas || cell.kind == Kind::Formula;
    // The vector must reach the last copy even when the copied row lay past its end, a case in
    // which rowOp moved nothing.
    if (s.rows.size() < static_cast<std::size_t>(row) + static_cast<std::size_t>(count))
        s.rows.resize(static_cast<std::size_t>(row) + static_cast<std::size_t>(count));
    // The copies' cells in one block: one allocation instead of one a row.
    Cell* block = nullptr;
    const std::size_t width = snap.cells.size();
    // More than one copy shares one block: 50 cells copied 1000 times take a single block of 50000
    // cells, 800000 bytes at 16 bytes a Cell. Each row borrows its own stretch, and s.blocks keeps
    // the block alive as long as the sheet.
    if (count > 1 && width > 0) {
        const std::size_t n = width * static_cast<std::size_t>(count);
        const std::size_t bytes = n * sizeof(Cell);
        std::shared_ptr<Cell> held(static_cast<Cell*>(allocateLarge(bytes)), [bytes](Cell* p) { freeLarge(p, bytes); });
        block = held.get();
        s.blocks.push_back(std::move(held));
    }
    for (int i = 0; i < count; ++i) {
        RowData& nr = s.rows[static_cast<std::size_t>(row + i)];
        if (block) {
            Cell* mine = block + width * static_cast<std::size_t>(i);
            std::memcpy(static_cast<void*>(mine), snap.cells.begin(), width * sizeof(Cell));
            nr.rec = snap.rec;
            nr.hasRec = snap.hasRec;
            nr.cells.borrow(mine, width);
        } else {
            // A single copy takes a buffer of its own through CellList's copy assignment.
            nr = snap;
        }
        if (!formulas) continue;
        for (Cell& nc : nr.cells) {
            if (nc.kind != Kind::Formula) continue;
            // Each copy gets a formula of its own, without the snapshot's STRING record. Its
            // tokens are moved as for a copy i rows from row. The warning is added for the first
            // copy only, so it appears once.
            ownFormula(nc);
            Formula* f = &formula(nc);
            f->hasString = false;
            if (adjustForCopy(f->rgce, f->extra, i, &op, ctx) == Adjust::Opaque && i == 0)
                warnings.push_back("Formula din " + cellName(row, nc.col) + " contine elemente necunoscute si a fost copiata neschimbata.");
        }
        // Only copies of a row holding formulas reach this line and enter formulaRows.
        s.formulaRows.insert(row + i);
    }
    if (!merged.empty() || !links.empty()) {
        // Add the copies after the existing records of their kind.
        std::vector<Record>& list = s.suffix;
        // Fallback position: before the last record of the suffix, taken as EOF, when no record of
        // the same kind exists.
        std::size_t at = list.size() ? list.size() - 1 : 0;  // before EOF
        std::vector<Record> add;
        for (int i = 0; i < count; ++i) {
            for (const Record& l : links) {
                Record c = l;
                // HLINK keeps its rows at offsets 0 and 2, HLINKTOOLTIP at 2 and 4; each copy is
                // set to its own row.
                std::size_t off = c.id == rec::HLINK ? 0 : 2;
                wr16(c.data, off, static_cast<std::uint16_t>(row + i));
                wr16(c.data, off + 2, static_cast<std::uint16_t>(row + i));
                add.push_back(std::move(c));
            }
        }
        if (!merged.empty()) {
            std::vector<Range> all;
            for (int i = 0; i < count; ++i)
                for (Range m : merged) {
                    m.r1 = m.r2 = row + i;
                    all.push_back(m);
                }
            // The copied merged ranges are packed into records of at most 1026 ranges, the same
            // limit moveRecords uses.
            for (std::size_t k = 0; k < all.size(); k += 1026) {
                Record m;
                m.id = rec::MERGEDCELLS;
                std::size_t n = std::min<std::size_t>(1026, all.size() - k);
                put16(m.data, static_cast<std::uint16_t>(n));
                for (std::size_t j = 0; j < n; ++j) putRef8(m.data, all[k + j]);
                add.push_back(std::move(m));
            }
        }
        // Keep the record order readers expect: MERGEDCELLS and HLINK go
        // right after the last record of the same kind when there is one.
        for (auto& r : add) {
            // The last record of the same id is searched from the end, and an HLINK may also go
            // after an HLINKTOOLTIP. Records inserted earlier in this loop count in the search.
            std::size_t pos = at;
            for (std::size_t k = list.size(); k-- > 0;)
                if (list[k].id == r.id || (r.id == rec::HLINK && list[k].id == rec::HLINKTOOLTIP)) {
                    pos = k + 1;
                    break;
                }
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(r));
        }
    }
    // op.overflow was set by rowOp when rows holding data were cut off past the last row.
    if (overflow) *overflow = op.overflow;
    modified = true;
}

// count single copies made one after the other (the row copied at row, the
// copy left at row, then the row that moved down copied at row + 1, ...)
// give what one insertion of count copies gives, as long as the row holds no
// formula (copied formulas would move differently), no merged range or
// hyperlink of its own, nothing is pushed past the last row (single copies
// would leave it elsewhere) and nothing is worth a warning (single copies
// would repeat it). The first ones are checked before, the last two after:
// then the workbook is put back as it was.
bool Workbook::Impl::copyRowAsSingles(int b, int row, int count) {
    // Wrong arguments give false rather than an error, so the caller falls back to single copies,
    // which report the error themselves.
    if (b < 0 || b >= static_cast<int>(boundSub.size()) || boundSub[b] < 0 || !subs[boundSub[b]].worksheet ||
        row < 0 || row > kMaxRow || count < 1 || count > kMaxRow + 1)
        return false;
    const Sheet& s = subs[boundSub[b]];
    if (const RowData* rd = s.row(row))
        for (const Cell& c : rd->cells)
            if (c.kind == Kind::Formula) return false;
    int lastUsed = s.lastCellRow();
    // The same room check rowOp makes; failing it here avoids cloning the workbook.
    if (lastUsed >= row && lastUsed + count > kMaxRow) return false;
    for (const std::vector<Record>* list : {&s.prefix, &s.suffix})
        for (const Record& r : *list) {
            if (r.id == rec::MERGEDCELLS && r.data.size() >= 2)
                for (const Range& m : readRef8(r.data, 2, rd16(r.data, 0)))
                    if (m.r1 == row && m.r2 == row) return false;
            if (r.id == rec::HLINK && r.data.size() >= 8 && rd16(r.data, 0) == row && rd16(r.data, 2) == row)
                return false;
        }
    // A full copy of the workbook state, put back when the one-pass result turns out not to match
    // single copies.
    Impl before = clone();
    std::size_t warned = warnings.size();
    bool overflow = false;
    // A throw partway counts as failure; restoring the copy undoes whatever copyRow had already
    // changed.
    try {
        copyRow(b, row, count, &overflow);
    } catch (const XlsError&) {
        overflow = true;
    }
    // Overflow or any new warning means the single copies would differ, so the state is restored
    // and false is returned.
    if (overflow || warnings.size() != warned) {
        *this = std::move(before);
        return false;
    }
    return true;
}

}  // namespace qor::xls
