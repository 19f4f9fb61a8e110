// Inserting copies of a block of columns, with everything that refers to
// columns: cells, column widths, merged ranges, conditional formats,
// validations, hyperlinks, notes, page breaks and the formulas of every
// sheet and name. The counterpart of the row operations of workbook_rows.cpp.
#include <algorithm>
#include <array>
#include <optional>

#include "documents/xls/bytes.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {
namespace {

// Columns are numbered 0 to 255. Column 255 is the last column, IV, which the messages and
// comments name.
constexpr int kMaxCol = 255;
constexpr std::uint16_t kColInfo = 0x007D, kVerticalPageBreaks = 0x001A;

// count columns inserted at `at` of the sheet with BOUNDSHEET index `sheet`.
struct ColOp {
    // Compared with the formula context's sheet and with the sheet span of 3D references, so it
    // holds the BOUNDSHEET index, not the worksheet index.
    int sheet = 0;
    int at = 0;
    // The total number of new columns: the number of copies times the block width (see the
    // construction of op).
    int count = 0;

    // New column of a single reference, or -1 when pushed past IV.
    int mapCol(int c) const {
        // Example with at=3 and count=4: column 2 stays 2 and column 5 becomes 9. Column 253 would
        // become 257, so it gives -1.
        if (c < at) return c;
        return c + count > kMaxCol ? -1 : c + count;
    }
    // New columns of a range; false when the whole range is pushed past IV.
    bool mapRange(int& c1, int& c2) const {
        // A reversed range is put in order first, so c1 <= c2 on return.
        if (c1 > c2) std::swap(c1, c2);
        // Example with at=3 and count=2: 5..254 becomes 7..255, its end clamped to IV. 254..255
        // returns false. 1..4 grows to 1..6 because the insertion falls inside it. 0..1 lies
        // before the insertion and stays as it is.
        if (c1 >= at) {
            if (c1 + count > kMaxCol) return false;
            c1 += count;
            c2 = std::min(c2 + count, kMaxCol);
        } else if (c2 >= at) {
            c2 = std::min(c2 + count, kMaxCol);
        }
        return true;
    }
};

struct Range {
    // Field order follows the 8-byte range layout: first row, last row, first column, last column.
    int r1, r2, c1, c2;
};

std::vector<Range> readRef8(std::string_view d, std::size_t off, std::size_t n) {
    std::vector<Range> out;
    // Stops at the end of the data. A short record gives fewer than n ranges, and the CONDFMT code
    // checks the count for this.
    for (std::size_t k = 0; k < n && off + 8 * k + 8 <= d.size(); ++k) {
        std::size_t q = off + 8 * k;
        out.push_back({rd16(d, q), rd16(d, q + 2), rd16(d, q + 4), rd16(d, q + 6)});
    }
    return out;
}

void putRef8(std::string& d, const Range& r) {
    put16(d, static_cast<std::uint16_t>(r.r1));
    put16(d, static_cast<std::uint16_t>(r.r2));
    put16(d, static_cast<std::uint16_t>(r.c1));
    put16(d, static_cast<std::uint16_t>(r.c2));
}

// A range moved by the operation; one pushed past IV is kept in the last column.
Range moved(Range r, const ColOp& op) {
    int a = r.c1, b = r.c2;
    // Example: a range that mapRange can't keep becomes 255..255, a single column at IV, with its
    // rows unchanged.
    if (!op.mapRange(a, b)) a = b = kMaxCol;
    return {r.r1, r.r2, a, b};
}

void toError(std::string& r, std::size_t pos, RefToken::Kind kind) {
    // The token byte keeps its class bits (0x60) and gets the low bits that kind selects. The
    // bytes after it are left in place, so the formula keeps its length. Other kinds return
    // without change.
    const auto cls = static_cast<std::uint8_t>(static_cast<std::uint8_t>(r[pos]) & 0x60);
    std::uint8_t low = 0x0A;
    switch (kind) {
    case RefToken::Ref: case RefToken::RefN: low = 0x0A; break;
    case RefToken::Area: case RefToken::AreaN: low = 0x0B; break;
    case RefToken::Ref3d: low = 0x1C; break;
    case RefToken::Area3d: low = 0x1D; break;
    default: return;
    }
    r[pos] = static_cast<char>(cls | low);
}

bool onOpSheet(const std::string& r, const RefToken& t, int opSheet, const FormulaContext& ctx) {
    if (t.kind == RefToken::Ref3d || t.kind == RefToken::Area3d) {
        int first = 0, last = 0;
        // A 3D token carries at pos+1 an index that sheetsOf turns into a first and last sheet.
        // Without a resolver, or when the lookup fails, the token counts as not on the sheet.
        if (!ctx.sheetsOf || !ctx.sheetsOf(rd16(r, t.pos + 1), first, last)) return false;
        return first <= opSheet && opSheet <= last;
    }
    return ctx.sheet == opSheet;
}

// The column parts of every reference: relative ones move by delta when the
// formula is copied (copy), the others follow the insertion when they point
// at its sheet. Offsets (RefN/AreaN) stay offsets.
Adjust adjustColumns(std::string& r, std::string& extra, int delta, bool copy, const ColOp& op,
                     const FormulaContext& ctx) {
    std::vector<RefToken> toks;
    std::vector<std::size_t> mem;
    // mem receives offsets into extra, each the start of a counted list of 8-byte ranges, which
    // are handled after the token loop. Tokens that can't be parsed give Opaque, and the callers
    // warn about it.
    if (!findRefTokens(r, extra, toks, &mem)) return Adjust::Opaque;
    bool changed = false;
    for (const RefToken& t : toks) {
        const bool threeD = t.kind == RefToken::Ref3d || t.kind == RefToken::Area3d;
        // d is where the coordinates start: just past the token byte, plus 2 bytes of sheet index
        // for 3D tokens. A single reference has its row at d and its column field at d+2. An area
        // has its columns at d+4 and d+6.
        const std::size_t d = t.pos + 1 + (threeD ? 2 : 0);
        const bool hit = onOpSheet(r, t, op.sheet, ctx);
        const bool offsets = t.kind == RefToken::RefN || t.kind == RefToken::AreaN;
        if (t.kind == RefToken::Exp) {
            // An Exp token's column moves only in the plain pass over formulas of the sheet that
            // gets the columns, never in a copy.
            if (!copy && ctx.sheet == op.sheet) {
                int c = rd16(r, d + 2), nc = op.mapCol(c);
                if (nc >= 0 && nc != c) {
                    wr16(r, d + 2, static_cast<std::uint16_t>(nc));
                    changed = true;
                }
            }
            continue;
        }
        // MemArea tokens carry no columns of their own. Their ranges sit in extra and are handled
        // by the mem loop.
        if (t.kind == RefToken::MemArea) continue;
        const bool area = t.kind == RefToken::Area || t.kind == RefToken::Area3d || t.kind == RefToken::AreaN;
        // One column part: its new value, -1 when it goes past IV.
        auto part = [&](std::uint16_t field) -> int {
            // The low byte of a column field is the column and bit 0x4000 marks it relative. The
            // writes below keep the high byte. Example of a copy: i=2 and width=3 give delta 6,
            // and a relative column 2 becomes 8.
            const int c = field & 0xFF;
            const bool rel = (field & 0x4000) != 0;
            if (rel && offsets) return c;
            if (rel && copy) return c + delta > kMaxCol ? -1 : c + delta;
            if (hit) return op.mapCol(c);
            return c;
        };
        if (!area) {
            const std::uint16_t f = rd16(r, d + 2);
            const int nc = part(f);
            // An unchanged column leaves the token untouched and does not count as a change.
            if (nc == (f & 0xFF)) continue;
            // A single reference pushed past IV can't be kept, so the token becomes its error
            // form.
            if (nc < 0) toError(r, t.pos, t.kind);
            else wr16(r, d + 2, static_cast<std::uint16_t>((f & 0xFF00) | nc));
            changed = true;
            continue;
        }
        const std::uint16_t f1 = rd16(r, d + 4), f2 = rd16(r, d + 6);
        int n1 = f1 & 0xFF, n2 = f2 & 0xFF;
        const bool rel1 = (f1 & 0x4000) != 0, rel2 = (f2 & 0x4000) != 0;
        bool gone = false;
        // There are three cases. In offset areas, only absolute ends move. Plain passes, and
        // copies whose two ends are absolute, treat the area as one range through mapRange, so it
        // grows when the insertion falls inside it and is lost only when wholly pushed off. Copies
        // with a relative end move each end on its own.
        if (offsets) {
            // Only the absolute ends of an offset area can move.
            if (!rel1) n1 = part(f1);
            if (!rel2) n2 = part(f2);
            gone = n1 < 0 || n2 < 0;
        } else if (!copy || (!rel1 && !rel2)) {
            // A range grows when the insertion falls inside it.
            gone = hit && !op.mapRange(n1, n2);
        } else {
            // Each end goes through part, so a relative end shifts by delta and an absolute end
            // follows the insertion when the token is on that sheet.
            n1 = part(f1);
            n2 = part(f2);
            if (!rel2 && n2 < 0) n2 = kMaxCol;  // an absolute end pushed off stays at IV
            gone = n1 < 0 || n2 < 0;
        }
        if (!gone && n1 == (f1 & 0xFF) && n2 == (f2 & 0xFF)) continue;
        if (gone) {
            toError(r, t.pos, t.kind);
        } else {
            wr16(r, d + 4, static_cast<std::uint16_t>((f1 & 0xFF00) | n1));
            wr16(r, d + 6, static_cast<std::uint16_t>((f2 & 0xFF00) | n2));
        }
        changed = true;
    }
    // Each counted list holds 8-byte ranges with their columns at +4 and +6. A range that mapRange
    // can't keep is left as it was.
    if (!copy && ctx.sheet == op.sheet) {
        for (std::size_t xp : mem) {
            const std::size_t cnt = rd16(extra, xp);
            for (std::size_t k = 0; k < cnt; ++k) {
                const std::size_t q = xp + 2 + 8 * k;
                if (q + 8 > extra.size()) break;
                int a = rd16(extra, q + 4), b = rd16(extra, q + 6);
                const int oa = a, ob = b;
                if (!op.mapRange(a, b) || (a == oa && b == ob)) continue;
                wr16(extra, q + 4, static_cast<std::uint16_t>(a));
                wr16(extra, q + 6, static_cast<std::uint16_t>(b));
                changed = true;
            }
        }
    }
    return changed ? Adjust::Changed : Adjust::Unchanged;
}

std::size_t skipUniString(std::string_view d, std::size_t off) {
    // A string here is a 2-byte character count and a flag byte whose bit 0 means two bytes per
    // character. Example: count 5 with flag 1 gives off + 13.
    const std::size_t cch = rd16(d, off);
    const std::uint8_t fl = rd8(d, off + 2);
    return off + 3 + cch * ((fl & 1) ? 2 : 1);
}

// What a COLINFO record says about one column.
struct ColInfo {
    // True once any COLINFO record covers the column.
    bool set = false;
    std::array<char, 8> data{};  // width, format, options, reserved
    bool operator==(const ColInfo& o) const { return set == o.set && data == o.data; }
};

std::array<ColInfo, kMaxCol + 1> readColInfos(const std::vector<Record>& recs) {
    std::array<ColInfo, kMaxCol + 1> cols{};
    for (const Record& r : recs) {
        // Records shorter than 10 bytes are skipped. copy_n copies at most 8 bytes, so a 10-byte
        // record fills only 6 and the rest stay zero. A later record covering the same column
        // overwrites an earlier one.
        if (r.id != kColInfo || r.data.size() < 10) continue;
        // The last column is clamped to 255. A first column past the clamped last covers nothing.
        const int first = rd16(r.data, 0), last = std::min<int>(rd16(r.data, 2), kMaxCol);
        for (int c = first; c <= last; ++c) {
            cols[c].set = true;
            std::copy_n(r.data.begin() + 4, std::min<std::size_t>(8, r.data.size() - 4), cols[c].data.begin());
        }
    }
    return cols;
}

// The sheet's COLINFO records replaced by the columns' new settings, where
// the first one was.
void writeColInfos(std::vector<Record>& recs, const std::array<ColInfo, kMaxCol + 1>& cols) {
    std::vector<Record> made;
    for (int c = 0; c <= kMaxCol;) {
        if (!cols[c].set) {
            ++c;
            continue;
        }
        // Runs of neighbouring columns with equal settings become one record. Example: columns 2,
        // 3 and 4 with the same data give first=2 and last=4.
        int e = c;
        while (e + 1 <= kMaxCol && cols[e + 1] == cols[c]) ++e;
        Record r;
        r.id = kColInfo;
        put16(r.data, static_cast<std::uint16_t>(c));
        put16(r.data, static_cast<std::uint16_t>(e));
        r.data.append(cols[c].data.data(), cols[c].data.size());
        made.push_back(std::move(r));
        c = e + 1;
    }
    auto first = std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == kColInfo; });
    if (first == recs.end()) {
        // With no COLINFO before and none to write, the list is left as it was. When neither
        // DEFCOLWIDTH nor DIMENSIONS is found, first is the end and the records are appended.
        if (made.empty()) return;
        // After DEFCOLWIDTH when there is one, else before DIMENSIONS.
        first = std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == 0x0055; });
        if (first != recs.end()) ++first;
        else first = std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == rec::DIMENSIONS; });
    }
    // The index is taken before the erase. Every removed record lies at or after it, so it still
    // marks the same place. The clamp keeps it within the shorter list.
    const auto at = first - recs.begin();
    recs.erase(std::remove_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == kColInfo; }), recs.end());
    const auto pos = std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(recs.size()));
    recs.insert(recs.begin() + pos, made.begin(), made.end());
}

// The columns of drawing anchors (OfficeArtClientAnchor) in the sheet's
// MSODRAWING records, whose data together form one tree.
void moveAnchorColumns(std::vector<Record>& recs, const ColOp& op) {
    // The drawing data is one tree spread over several records. seg keeps each record's start in
    // the joined string so the edited bytes can be split back.
    std::vector<std::pair<std::size_t, std::size_t>> seg;  // (record index, start in the joined data)
    std::string all;
    for (std::size_t k = 0; k < recs.size(); ++k)
        if (recs[k].id == rec::MSODRAWING) {
            seg.push_back({k, all.size()});
            all += recs[k].data;
        }
    if (all.empty()) return;
    bool changed = false;
    auto walk = [&](auto&& self, std::size_t pos, std::size_t end, int depth) -> void {
        // The depth limit stops the recursion on deeply nested or looping container data.
        if (depth > 32) return;
        while (pos + 8 <= end) {
            const std::uint16_t verInst = rd16(all, pos), type = rd16(all, pos + 2);
            const std::size_t len = rd32(all, pos + 4);
            const std::size_t body = pos + 8;
            // Headers whose version nibble is 0xF are containers, and their children are walked
            // within the smaller of end and the container's own length.
            if ((verInst & 0x0F) == 0x0F) {
                self(self, body, std::min(end, body + len), depth + 1);
            } else if (type == 0xF010 && len >= 18 && body + 18 <= all.size()) {
                // The anchor's two column fields at body+2 and body+10 are moved together as one
                // range. One pushed past IV puts both at 255.
                int a = rd16(all, body + 2), b = rd16(all, body + 10);
                int na = a, nb = b;
                if (!op.mapRange(na, nb)) na = nb = kMaxCol;
                if (na != a || nb != b) {
                    wr16(all, body + 2, static_cast<std::uint16_t>(na));
                    wr16(all, body + 10, static_cast<std::uint16_t>(nb));
                    changed = true;
                }
            }
            // A length larger than all the data ends the walk, so pos can't run past the buffer.
            if (len > all.size()) return;
            pos = body + len;
        }
    };
    walk(walk, 0, all.size(), 0);
    if (!changed) return;
    // Each record gets back a slice of its old length, and the anchor edits change no sizes.
    for (const auto& [k, at] : seg) recs[k].data = all.substr(at, recs[k].data.size());
}

// Records of the sheet that hold columns: merged ranges (the block's own are
// copied), drawings, conditional formats, validations, hyperlinks, notes,
// page breaks.
void moveSheetRecords(Workbook::Impl& wb, Sheet& s, const ColOp& op, int blockFirst, int width, int copies) {
    // Both record lists of the sheet go through the same steps.
    for (std::vector<Record>* list : {&s.prefix, &s.suffix}) {
        moveAnchorColumns(*list, op);
        std::vector<Range> merged;
        std::optional<std::size_t> mergedAt;
        std::vector<Record> out;
        out.reserve(list->size());
        for (Record& r : *list) {
            std::string& d = r.data;
            try {
                switch (r.id) {
                case rec::MERGEDCELLS: {
                    for (const Range& m : readRef8(d, 2, rd16(d, 0))) {
                        // A merge lying wholly inside the block gets one copy per inserted block,
                        // at m.c1 + i*width. Example: block 2..3 with 2 copies turns a merge on
                        // 2..3 into 2..3 and 4..5, and the original moves to 6..7.
                        if (m.c1 >= blockFirst && m.c2 < blockFirst + width)
                            for (int i = 0; i < copies; ++i)
                                merged.push_back({m.r1, m.r2, m.c1 + i * width, m.c2 + i * width});
                        merged.push_back(moved(m, op));
                    }
                    // All MERGEDCELLS records collapse into one place. The first stays as a
                    // placeholder at its position, the rest are dropped, and the collected ranges
                    // replace the placeholder after the loop.
                    if (!mergedAt) {
                        mergedAt = out.size();
                        out.push_back(r);
                    }
                    continue;
                }
                case rec::CONDFMT: case rec::CONDFMT12: {
                    // CONDFMT12 has 12 more bytes in front. The range count is at base+12, the
                    // ranges start at base+14, and the bounding range's columns are at base+8 and
                    // base+10.
                    const std::size_t base = r.id == rec::CONDFMT12 ? 12 : 0;
                    const std::size_t n = rd16(d, base + 12);
                    auto v = readRef8(d, base + 14, n);
                    // A range list shorter than its count throws before any byte of this record is
                    // written.
                    if (v.size() != n) throw XlsError("");
                    Range b = moved(readRef8(d, base + 4, 1).at(0), op);
                    for (std::size_t k = 0; k < v.size(); ++k) {
                        Range m = moved(v[k], op);
                        wr16(d, base + 14 + 8 * k + 4, static_cast<std::uint16_t>(m.c1));
                        wr16(d, base + 14 + 8 * k + 6, static_cast<std::uint16_t>(m.c2));
                    }
                    wr16(d, base + 8, static_cast<std::uint16_t>(b.c1));
                    wr16(d, base + 10, static_cast<std::uint16_t>(b.c2));
                    break;
                }
                case rec::CF: {
                    // The two formulas, of lengths cce1 and cce2, sit together at the end of the
                    // record. adjustColumns edits in place without changing the size, so replace
                    // puts back exactly n bytes.
                    const std::size_t cce1 = rd16(d, 2), cce2 = rd16(d, 4);
                    if (cce1 + cce2 + 6 > d.size()) break;
                    const std::size_t at = d.size() - cce1 - cce2;
                    FormulaContext ctx = wb.context(op.sheet);
                    std::string extra;
                    for (auto [off, n] : {std::pair{at, cce1}, std::pair{at + cce1, cce2}}) {
                        if (n == 0) continue;
                        std::string f = d.substr(off, n);
                        if (adjustColumns(f, extra, 0, false, op, ctx) == Adjust::Changed) d.replace(off, n, f);
                    }
                    break;
                }
                case rec::DV: {
                    std::size_t off = 4;
                    // Four strings come after the 4-byte start. Then come two formulas, each with
                    // a 2-byte size and 2 more bytes before it. Then come a range count and the
                    // ranges.
                    for (int k = 0; k < 4; ++k) off = skipUniString(d, off);
                    FormulaContext ctx = wb.context(op.sheet);
                    std::string extra;
                    for (int k = 0; k < 2; ++k) {
                        const std::size_t n = rd16(d, off);
                        if (off + 4 + n > d.size()) throw XlsError("");
                        std::string f = d.substr(off + 4, n);
                        if (n && adjustColumns(f, extra, 0, false, op, ctx) == Adjust::Changed) d.replace(off + 4, n, f);
                        off += 4 + n;
                    }
                    const std::size_t n = rd16(d, off);
                    auto v = readRef8(d, off + 2, n);
                    for (std::size_t k = 0; k < v.size(); ++k) {
                        Range m = moved(v[k], op);
                        wr16(d, off + 2 + 8 * k + 4, static_cast<std::uint16_t>(m.c1));
                        wr16(d, off + 2 + 8 * k + 6, static_cast<std::uint16_t>(m.c2));
                    }
                    break;
                }
                case rec::HLINK: case rec::HLINKTOOLTIP: {
                    // HLINK starts with its range, and HLINKTOOLTIP has 2 bytes before it.
                    const std::size_t off = r.id == rec::HLINK ? 0 : 2;
                    Range m = moved(readRef8(d, off, 1).at(0), op);
                    wr16(d, off + 4, static_cast<std::uint16_t>(m.c1));
                    wr16(d, off + 6, static_cast<std::uint16_t>(m.c2));
                    break;
                }
                case rec::NOTE: {
                    // The note's column is at offset 2. One pushed past IV stays at 255.
                    const int c = op.mapCol(rd16(d, 2));
                    wr16(d, 2, static_cast<std::uint16_t>(c < 0 ? kMaxCol : c));
                    break;
                }
                case kVerticalPageBreaks: {
                    const std::size_t n = rd16(d, 0);
                    // A count is followed by 6-byte entries that start with the column. The loop
                    // stops at the end of the data even if the count says more.
                    for (std::size_t k = 0; k < n && 2 + 6 * k + 6 <= d.size(); ++k) {
                        const int c = op.mapCol(rd16(d, 2 + 6 * k));
                        wr16(d, 2 + 6 * k, static_cast<std::uint16_t>(c < 0 ? kMaxCol : c));
                    }
                    break;
                }
                default: break;
                }
            } catch (const std::exception&) {
                // The record goes to the output as it stands and the work goes on with the next
                // record.
                wb.warnings.push_back("O inregistrare a foii nu a putut fi citita si a ramas neschimbata.");
            }
            out.push_back(std::move(r));
        }
        if (mergedAt) {
            std::vector<Record> mrecs;
            // Rebuilt records hold at most 1026 ranges, which is 2 + 1026 * 8 = 8210 bytes.
            // Example: 1030 merges give records of 1026 and 4.
            for (std::size_t k = 0; k < merged.size(); k += 1026) {
                Record m;
                m.id = rec::MERGEDCELLS;
                const std::size_t n = std::min<std::size_t>(1026, merged.size() - k);
                put16(m.data, static_cast<std::uint16_t>(n));
                for (std::size_t j = 0; j < n; ++j) putRef8(m.data, merged[k + j]);
                mrecs.push_back(std::move(m));
            }
            // When no merge was collected, the placeholder is removed and nothing takes its place.
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(*mergedAt));
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(*mergedAt), mrecs.begin(), mrecs.end());
        }
        *list = std::move(out);
    }
    // Column settings are read from the prefix records only.
    std::array<ColInfo, kMaxCol + 1> cols = readColInfos(s.prefix);
    bool any = std::any_of(cols.begin(), cols.end(), [](const ColInfo& c) { return c.set; });
    if (!any) return;
    std::array<ColInfo, kMaxCol + 1> next{};
    // Columns before at keep their settings. The n new columns repeat the block's settings,
    // cycling by width, and later columns take the settings from count places to the left. Example
    // with at=2, width=2 and count=4: columns 2 to 5 get the settings of 2, 3, 2, 3, and column 6
    // gets the old 2.
    for (int c = 0; c <= kMaxCol; ++c) {
        if (c < op.at) next[c] = cols[c];
        else if (c < op.at + op.count) next[c] = cols[blockFirst + (c - op.at) % width];
        else next[c] = cols[c - op.count];
    }
    writeColInfos(s.prefix, next);
}

// The columns a sheet uses: cells and merged ranges.
int lastUsedCol(const Sheet& s) {
    int last = -1;
    // -1 when the sheet has neither cells nor merged ranges.
    for (const RowData& rd : s.rows)
        if (!rd.cells.empty()) last = std::max(last, rd.lastCol());
    for (const std::vector<Record>* list : {&s.prefix, &s.suffix})
        for (const Record& r : *list)
            if (r.id == rec::MERGEDCELLS && r.data.size() >= 2)
                for (const Range& m : readRef8(r.data, 2, rd16(r.data, 0))) last = std::max(last, m.c2);
    return last;
}

void insertColumnCopiesIn(Workbook::Impl& wb, int sheet, int col, int width, int count);

}  // namespace

void Workbook::insertColumnCopies(int sheet, int col, int width, int count) {
    // Zero or negative widths and counts change nothing.
    if (count < 1 || width < 1) return;
    // All or nothing: a record found damaged half way puts everything back.
    Impl before = impl_->clone();
    try {
        insertColumnCopiesIn(*impl_, sheet, col, width, count);
    } catch (...) {
        *impl_ = std::move(before);
        throw;
    }
}

namespace {

void insertColumnCopiesIn(Workbook::Impl& wb, int sheet, int col, int width, int count) {
    const int b = wb.boundOf(sheet);
    Sheet& s = wb.ws(sheet);
    // The block itself must lie within columns 0 to 255.
    if (col < 0 || col + width - 1 > kMaxCol) throw XlsError("Coloanele cerute sunt in afara foii.");
    // n is computed in long long so that count * width can't overflow int. Example: data up to
    // column 200 with n=60 reaches 260, which is past 255, so the call is refused. After this
    // check no moved cell column can pass 255.
    const long long n = static_cast<long long>(count) * width;
    const int reach = std::max(lastUsedCol(s), col + width - 1);
    if (reach + n > kMaxCol)
        throw XlsError("Foaia nu mai are loc pentru " + std::to_string(n) + " coloane noi (ultima coloana este IV).");
    // op.sheet is the BOUNDSHEET index b, which formula contexts compare against.
    const ColOp op{b, col, static_cast<int>(n)};
    const int blockEnd = col + width - 1;

    // Array formulas and tables: the insertion may not cut one, nor may the
    // block hold one.
    for (int r : s.formulaRows) {
        const RowData* rd = s.row(r);
        if (!rd) continue;
        for (const Cell& c : rd->cells) {
            if (c.kind != Kind::Formula || !wb.formula(c).hasAttached) continue;
            const std::string& d = wb.formula(c).attached.data;
            if (d.size() < 6) continue;
            // Bytes 0, 4 and 5 of the attached record give its first row and its first and last
            // column. Example: an array over columns 1..3 with col=2 is cut and throws. After this
            // check an array or table either ends before col or starts after the block.
            const int c1 = rd8(d, 4), c2 = rd8(d, 5);
            if ((c1 < col && col <= c2) || (c1 <= blockEnd && c2 >= col))
                throw XlsError("Coloanele nu pot fi inserate prin mijlocul formulei matriceale din " +
                               cellName(rd16(d, 0), c1) + ".");
        }
    }
    // Shared formulas are made plain first: their offsets would not follow.
    for (int k = 0; k < static_cast<int>(wb.worksheets.size()); ++k) {
        Sheet& t = wb.ws(k);
        std::vector<std::pair<int, int>> keys;
        // The keys are copied first because expandShared changes t.shared while they are walked.
        for (const auto& [key, sh] : t.shared) keys.push_back(key);
        for (auto key : keys) wb.expandShared(t, key);
    }
    // The block as it is now: the copies start from these cells and tokens.
    std::vector<std::pair<int, std::vector<Cell>>> block;
    // The block is taken before any formula is adjusted, so the copies start from the tokens as
    // they were and are then adjusted as copies.
    for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
        RowData& rd = s.rows[r];
        std::vector<Cell> cells;
        for (auto it = rd.lowerBound(col); it != rd.cells.end() && it->col <= blockEnd; ++it) {
            Cell c = *it;
            if (c.kind == Kind::Formula) wb.ownFormula(c);
            cells.push_back(c);
        }
        if (!cells.empty()) block.emplace_back(r, std::move(cells));
    }
    // Every formula of every sheet, and the names.
    for (int k = 0; k < static_cast<int>(wb.worksheets.size()); ++k) {
        // Each sheet's formulas use that sheet's own BOUNDSHEET index in their context.
        const int kb = wb.boundOf(k);
        Sheet& t = wb.ws(k);
        FormulaContext ctx = wb.context(kb);
        for (int r : t.formulaRows) {
            RowData* rd = t.row(r);
            if (!rd) continue;
            for (Cell& c : rd->cells) {
                if (c.kind != Kind::Formula) continue;
                Formula& f = wb.formula(c);
                if (adjustColumns(f.rgce, f.extra, 0, false, op, ctx) == Adjust::Opaque)
                    wb.warnings.push_back("Formula din " + cellName(r, c.col) +
                                          " contine elemente necunoscute si nu a fost mutata.");
                if (f.hasAttached && f.attached.data.size() >= 14) {
                    std::string& d = f.attached.data;
                    // An attached range on the sheet that starts at or after col moves right by n.
                    if (kb == b && rd8(d, 4) >= col) {
                        d[4] = static_cast<char>(rd8(d, 4) + n);
                        d[5] = static_cast<char>(rd8(d, 5) + n);
                    }
                    if (f.attached.id == rec::ARRAY) {
                        // An ARRAY record has its formula size at 12 and its tokens from 14, and
                        // whatever follows them is the extra data.
                        const std::size_t cce = rd16(d, 12);
                        if (14 + cce <= d.size()) {
                            std::string rg = d.substr(14, cce), ex = d.substr(14 + cce);
                            if (adjustColumns(rg, ex, 0, false, op, ctx) == Adjust::Changed)
                                d = d.substr(0, 14) + rg + ex;
                        }
                    }
                }
            }
        }
    }
    // Names are adjusted with the context of sheet -1.
    FormulaContext nctx = wb.context(-1);
    for (Record& r : wb.globals) {
        if (r.id != rec::NAME || r.data.size() < 15) continue;
        std::string& d = r.data;
        // A NAME record has its name length at 3, its formula size at 4, a flag at 14 whose bit 0
        // means two-byte characters, and the name text from 15. The formula follows the name.
        const std::size_t cch = rd8(d, 3), cce = rd16(d, 4);
        const std::uint8_t fl = rd8(d, 14);
        const std::size_t at = 15 + cch * ((fl & 1) ? 2 : 1);
        if (at + cce > d.size()) continue;
        std::string rg = d.substr(at, cce), ex = d.substr(at + cce);
        if (adjustColumns(rg, ex, 0, false, op, nctx) == Adjust::Changed) d = d.substr(0, at) + rg + ex;
    }
    // The cells: those from col on move right, the copies fill the gap.
    for (RowData& rd : s.rows)
        for (Cell& c : rd.cells)
            if (c.col >= col) c.col = static_cast<std::uint16_t>(c.col + n);
    FormulaContext ctx = wb.context(b);
    for (auto& [r, cells] : block) {
        RowData& rd = s.rows[static_cast<std::size_t>(r)];
        std::vector<Cell> copies;
        // Copy i lands at c.col + i*width, filling col to col + n - 1, the gap left by the shift.
        for (int i = 0; i < count; ++i)
            for (const Cell& c : cells) {
                Cell nc = c;
                nc.col = static_cast<std::uint16_t>(c.col + i * width);
                if (nc.kind == Kind::Formula) {
                    wb.ownFormula(nc);
                    Formula& f = wb.formula(nc);
                    f.hasString = false;
                    // Relative references shift by i*width and absolute ones follow the insertion,
                    // so copy 0 keeps the original's relative references. The warning is given
                    // once per cell, on its first copy.
                    if (adjustColumns(f.rgce, f.extra, i * width, true, op, ctx) == Adjust::Opaque && i == 0)
                        wb.warnings.push_back("Formula din " + cellName(r, c.col) +
                                              " contine elemente necunoscute si a fost copiata neschimbata.");
                }
                copies.push_back(nc);
            }
        // The copies go before the first shifted cell, keeping the row's cells in column order.
        rd.cells.insert(rd.lowerBound(col), copies.begin(), copies.end());
    }
    moveSheetRecords(wb, s, op, col, width, count);
    wb.modified = true;
}

}  // namespace

int Workbook::columnWidth(int sheet, int col) const {
    if (col < 0 || col > kMaxCol) return -1;
    const auto cols = readColInfos(impl_->ws(sheet).prefix);
    // The width is the first two bytes of the stored COLINFO data. The result is -1 for a column
    // out of range or one with no COLINFO.
    return cols[col].set ? rd16(std::string_view(cols[col].data.data(), 2), 0) : -1;
}

std::vector<std::string> Workbook::mergedRanges(int sheet) const {
    std::vector<std::string> out;
    const Sheet& s = impl_->ws(sheet);
    // Ranges come as text such as "A1:B2", in record order, prefix first.
    for (const std::vector<Record>* list : {&s.prefix, &s.suffix})
        for (const Record& r : *list)
            if (r.id == rec::MERGEDCELLS && r.data.size() >= 2)
                for (const Range& m : readRef8(r.data, 2, rd16(r.data, 0)))
                    out.push_back(cellName(m.r1, m.c1) + ":" + cellName(m.r2, m.c2));
    return out;
}

}  // namespace qor::xls
