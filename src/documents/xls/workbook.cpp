/*
 * Loads a BIFF8 workbook out of a compound file, edits its cells and writes it back. load splits
 * the Workbook stream into the globals, where the SST fills the string table and sheet links are
 * noted, and the substreams; worksheet substreams become rows of typed cells, records before and
 * after the cell table are kept as prefix and suffix, and formulas go to a separate store. Editing
 * calls reach cells through cellFor, which first frees formula cells tied to shared groups, and
 * they mark the book modified. writeStream rebuilds the SST, DIMENSIONS, ROW and cell records,
 * copies the rest, and patches each BOUNDSHEET with its substream's new offset.
 */
#include "documents/xls/workbook.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "documents/xls/bytes.h"
#include "documents/xls/prefault.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {

// ---- text ----

std::u16string utf8To16(std::string_view s) {
    std::u16string out;
    utf8To16(s, out);
    return out;
}

// Decodes UTF-8, turning each malformed piece into U+FFFD: a bad lead byte or a sequence cut off
// by the end consumes one byte, and a bad continuation byte at position k consumes the k bytes
// before it. For C3 A9, cp = 0x03 << 6 | 0x29 = 0xE9.
void utf8To16(std::string_view s, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
        if (len > 1) {
            if (i + len > s.size()) { cp = 0xFFFD; len = 1; }
            else
                for (std::size_t k = 1; k < len; ++k) {
                    unsigned char d = static_cast<unsigned char>(s[i + k]);
                    if ((d >> 6) != 2) { cp = 0xFFFD; len = k; break; }
                    cp = (cp << 6) | (d & 0x3F);
                }
        }
        i += len;
        // Code points past U+FFFF become surrogate pairs: U+1F600 leaves 0xF600, giving a high
        // unit D800 + 0x3D = D83D and a low unit DC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

std::string utf16To8(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate followed by a low one joins into one code point; any surrogate standing
        // alone becomes U+FFFD, written as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// NaN and infinities print as #NUM!; zero, negative zero included, prints as 0.
std::string numberText(double d) {
    if (std::isnan(d) || std::isinf(d)) return "#NUM!";
    if (d == 0) return "0";
    char buf[64];
    // to_chars gives the shortest text that reads back as exactly d.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // Plain notation for ordinary magnitudes.
    if (s.find('e') != std::string::npos && std::fabs(d) >= 1e-6 && std::fabs(d) < 1e15) {
        // 1e-5 prints shortest as 1e-05 and is redone as 0.00001, while 1e20 keeps its exponent.
        r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        s.assign(buf, r.ptr);
    }
    return s;
}

namespace {

// Maps a BOOLERR or formula error code to its display text; codes not listed read as #N/A.
const char* errorText(std::uint8_t e) {
    switch (e) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
    }
}

// With bit 1 set the upper 30 bits are a signed integer; otherwise they are the high bits of a
// double whose low 34 bits are zero. Bit 0 divides by 100, so rk 22 is 5 and rk 23 is 0.05.
double rkValue(std::uint32_t rk) {
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    if (rk & 1) v /= 100;
    return v;
}

// The records of the cell table; in load the first of them ends a worksheet's prefix, and any
// other record after them begins the suffix.
bool isCellRecord(std::uint16_t id) {
    switch (id) {
    case rec::ROW: case rec::BLANK: case rec::MULBLANK: case rec::NUMBER: case rec::RK: case rec::MULRK:
    case rec::LABEL: case rec::LABELSST: case rec::BOOLERR: case rec::FORMULA: case rec::STRING:
    case rec::SHRFMLA: case rec::ARRAY: case rec::TABLE: case rec::RSTRING: case rec::DBCELL:
        return true;
    default:
        return false;
    }
}

// Reads an XLUnicodeString (16-bit count) at off; returns the text and moves off.
std::u16string readUniString(std::string_view d, std::size_t& off, bool count16) {
    // count16 picks a 16-bit or 8-bit character count, flag bit 0 picks two or one bytes a
    // character, and the run and phonetic blocks announced by bits 3 and 2 are skipped, leaving
    // off just past the string.
    std::size_t cch = count16 ? rd16(d, off) : rd8(d, off);
    off += count16 ? 2 : 1;
    std::uint8_t fl = rd8(d, off++);
    std::size_t runs = 0, phon = 0;
    if (fl & 0x08) { runs = rd16(d, off); off += 2; }
    if (fl & 0x04) { phon = rd32(d, off); off += 4; }
    std::u16string s;
    for (std::size_t k = 0; k < cch; ++k) {
        if (fl & 1) { s.push_back(rd16(d, off)); off += 2; }
        else s.push_back(rd8(d, off++));
    }
    off += runs * 4 + phon;
    return s;
}

}  // namespace

std::string valueText(const CellValue& v) {
    // A formula shows its cached result type; Empty cells and empty results give an empty string.
    CellType t = v.type == CellType::Formula ? v.resultType : v.type;
    switch (t) {
    case CellType::Text: return v.text;
    case CellType::Number: return numberText(v.number);
    case CellType::Bool: return v.boolean ? "TRUE" : "FALSE";
    case CellType::Error: return errorText(v.error);
    default: return {};
    }
}

// ---- Impl ----

Sheet& Workbook::Impl::ws(int n) { return const_cast<Sheet&>(static_cast<const Impl*>(this)->ws(n)); }

// n counts worksheets only: worksheets maps it to a BOUNDSHEET index and boundSub maps that to the
// sheet's substream.
const Sheet& Workbook::Impl::ws(int n) const {
    if (n < 0 || n >= static_cast<int>(worksheets.size())) throw XlsError("Foaia de calcul ceruta nu exista.");
    return subs[boundSub[worksheets[n]]];
}

int Workbook::Impl::boundOf(int n) const {
    if (n < 0 || n >= static_cast<int>(worksheets.size())) throw XlsError("Foaia de calcul ceruta nu exista.");
    return worksheets[n];
}

// sheetsOf resolves an EXTERNSHEET index to a sheet range only when its SUPBOOK was marked self at
// load and its first sheet is an ordinary index below 0xFFFE; otherwise the reference stays
// unresolved.
FormulaContext Workbook::Impl::context(int bound) const {
    FormulaContext c;
    c.sheet = bound;
    c.sheetsOf = [this](std::uint16_t ixti, int& first, int& last) {
        if (ixti >= xti.size()) return false;
        const XtiEntry& e = xti[ixti];
        if (e.supbook >= supbookSelf.size() || !supbookSelf[e.supbook]) return false;
        if (e.first < 0 || e.first >= 0xFFFE) return false;
        first = e.first;
        last = e.last;
        return true;
    };
    return c;
}

std::uint32_t Workbook::Impl::addFormula(Formula f) {
    if (formulas.size() >= 0xFFFFFFFFu) throw XlsError("Registrul are prea multe formule.");
    formulas.push_back(std::move(f));
    return static_cast<std::uint32_t>(formulas.size() - 1);
}

void Workbook::Impl::load(std::string_view bytes) {
    // The stream must be a non-storage entry named Workbook; a file holding a Book stream instead
    // gets its own message.
    file = CompoundFile::parse(bytes);
    CfbEntry* wb = file.root().child(u"Workbook");
    if (!wb || wb->storage) {
        if (file.root().child(u"Book"))
            throw XlsError("Fisierul este in formatul Excel 5.0/95, care nu este acceptat. "
                           "Salvati-l ca Excel 97-2003 (.xls).");
        throw XlsError("Fisierul nu contine un registru Excel (fluxul Workbook lipseste).");
    }
    streamName = wb->name;
    std::vector<Record> all = splitRecords(wb->data);
    // The stream's bytes are let go once split; saving rebuilds them from the records.
    wb->data.clear();
    // The first record must be a BOF of version 0x0600 and, checked next, of type 0x0005; each
    // failure has its own message.
    if (all.empty() || all[0].id != rec::BOF || all[0].data.size() < 4 || rd16(all[0].data, 0) != 0x0600) {
        throw XlsError("Fisierul nu este in formatul Excel 97-2003 (BIFF8) acceptat.");
    }
    if (rd16(all[0].data, 2) != 0x0005) throw XlsError("Registrul Excel nu incepe cu partea globala.");
    std::size_t i = 0;
    std::vector<std::uint32_t> plyPos;
    for (; i < all.size(); ++i) {
        Record& r = all[i];
        if (r.id == rec::FILEPASS)
            throw XlsError("Registrul Excel este protejat cu parola (criptat) si nu poate fi folosit.");
        // The SST is not kept among the globals: sstAt records how many globals came before it, so
        // writeStream puts the rebuilt table back at the same place. EXTSST is likewise dropped
        // and rebuilt.
        if (r.id == rec::SST) {
            strings = StringTable();
            readSst(r, strings);
            sstAt = globals.size();
            continue;
        }
        if (r.id == rec::EXTSST) continue;
        if (r.id == rec::BOUNDSHEET) {
            // A BOUNDSHEET's first field is the stream offset of its sheet's BOF; the name follows
            // at offset 6 with an 8-bit count.
            plyPos.push_back(rd32(r.data, 0));
            std::size_t off = 6;
            boundNames.push_back(r.data.size() >= 8 ? readUniString(r.data, off, false) : std::u16string());
        } else if (r.id == rec::SUPBOOK) {
            supbookSelf.push_back(r.data.size() == 4 && rd16(r.data, 2) == 0x0401);
        } else if (r.id == rec::EXTERNSHEET) {
            // Entries may run into CONTINUE records, so the data is joined first; each entry is 6
            // bytes from offset 2, and reading stops at the count or at the end of the data.
            std::uint16_t n = rd16(r.data, 0);
            std::string d = r.data;
            for (const auto& c : r.cont) d += c;
            for (std::size_t k = 0; k < n && 2 + 6 * k + 6 <= d.size(); ++k) {
                XtiEntry e;
                e.supbook = rd16(d, 2 + 6 * k);
                e.first = static_cast<std::int16_t>(rd16(d, 4 + 6 * k));
                e.last = static_cast<std::int16_t>(rd16(d, 6 + 6 * k));
                // First-sheet values of 0xFFFE and up are pinned to 0xFFFE, and others above
                // 0x7FFF turn negative through the int16 cast; context() rejects both.
                if (rd16(d, 4 + 6 * k) >= 0xFFFE) e.first = 0xFFFE;
                xti.push_back(e);
            }
        } else if (r.id == rec::DATEMODE) {
            date1904 = r.data.size() >= 2 && rd16(r.data, 0) == 1;
        }
        globals.push_back(std::move(r));
        if (globals.back().id == rec::EOF_) {
            ++i;
            break;
        }
    }
    // Indexing after the SST is read lets texts interned later, from LABEL records or edits, reuse
    // equal SST strings.
    strings.indexLoaded();
    // Substreams.
    while (i < all.size()) {
        // Records between substreams other than BOF are skipped.
        if (all[i].id != rec::BOF) {
            ++i;
            continue;
        }
        Sheet s;
        s.streamOffset = all[i].offset;
        std::uint16_t type = all[i].data.size() >= 4 ? rd16(all[i].data, 2) : 0;
        // Only substreams of type 0x0010 are parsed as worksheets; the others are kept whole,
        // nested BOF/EOF pairs included, and written back unchanged.
        if (type != 0x0010) {
            int depth = 0;
            for (; i < all.size(); ++i) {
                if (all[i].id == rec::BOF) ++depth;
                if (all[i].id == rec::EOF_) --depth;
                s.raw.push_back(std::move(all[i]));
                if (depth == 0) { ++i; break; }
            }
            subs.push_back(std::move(s));
            continue;
        }
        s.worksheet = true;
        s.prefix.push_back(std::move(all[i++]));
        int state = 0;  // 0 prefix, 1 cells, 2 suffix
        Formula* lastF = nullptr;  // stays in place: formulas is a deque
        int lastRow = -1, lastCol = -1;
        // Cells outside the sheet's row and column range are dropped; a later record for the same
        // cell replaces the earlier one.
        auto put = [&](int row, int col, Cell c) {
            if (row < 0 || row > kMaxRow || col < 0 || col > 255) return;
            c.col = static_cast<std::uint16_t>(col);
            s.rowAt(row).get(col) = std::move(c);
        };
        for (; i < all.size(); ++i) {
            Record& r = all[i];
            // The nesting depth keeps a chart's own BOF/EOF pair from ending the worksheet; the
            // chart goes to the prefix or the suffix depending on whether cells have been seen
            // yet.
            if (r.id == rec::BOF) {
                // An embedded chart: kept whole.
                int depth = 0;
                auto& dst = state == 0 ? s.prefix : s.suffix;
                for (; i < all.size(); ++i) {
                    if (all[i].id == rec::BOF) ++depth;
                    if (all[i].id == rec::EOF_) --depth;
                    dst.push_back(std::move(all[i]));
                    if (depth == 0) break;
                }
                continue;
            }
            if (r.id == rec::EOF_) {
                s.suffix.push_back(std::move(r));
                ++i;
                break;
            }
            // INDEX, and DBCELL below, are not kept; writeStream writes neither.
            if (r.id == rec::INDEX) continue;
            if (!isCellRecord(r.id)) {
                if (state == 1) state = 2;
                (state == 0 ? s.prefix : s.suffix).push_back(std::move(r));
                continue;
            }
            if (state == 0) state = 1;
            const std::string& d = r.data;
            if (r.id == rec::DBCELL) continue;
            if (r.id == rec::ROW) {
                if (d.size() < 16) continue;
                // The row's first 16 data bytes are kept raw so writeStream can copy them with the
                // row number and column span rewritten.
                RowData& rd = s.rowAt(rd16(d, 0));
                std::memcpy(rd.rec.data(), d.data(), 16);
                rd.hasRec = true;
                continue;
            }
            if (r.id == rec::STRING) {
                // A STRING belongs to the formula just before it; lastF survives STRING, SHRFMLA,
                // ARRAY and TABLE records, which all continue past the reset at the end of the
                // loop.
                if (lastF) {
                    lastF->hasString = true;
                    lastF->stringRec = std::move(r);
                }
                continue;
            }
            if (r.id == rec::SHRFMLA) {
                if (d.size() < 10) continue;
                Shared sh;
                sh.r1 = rd16(d, 0);
                sh.r2 = rd16(d, 2);
                sh.c1 = rd8(d, 4);
                sh.c2 = rd8(d, 5);
                std::size_t cce = rd16(d, 8);
                if (10 + cce > d.size()) continue;
                sh.rgce = d.substr(10, cce);
                sh.extra = d.substr(10 + cce);
                for (const auto& c : r.cont) sh.extra += c;
                sh.rec = std::move(r);
                // Keyed by its first row and column, the host cell that the group's members point
                // at through tExp; a second group with the same host replaces the first.
                s.shared[{sh.r1, sh.c1}] = std::move(sh);
                continue;
            }
            if (r.id == rec::ARRAY || r.id == rec::TABLE) {
                if (lastF) {
                    lastF->hasAttached = true;
                    lastF->attached = std::move(r);
                }
                continue;
            }
            // Every remaining cell record starts with row, column and format index.
            if (d.size() < 6) continue;
            int row = rd16(d, 0), col = rd16(d, 2);
            Cell c;
            c.xf = rd16(d, 4);
            switch (r.id) {
            case rec::BLANK: put(row, col, c); break;
            case rec::NUMBER:
                c.kind = Kind::Number;
                c.num = rdDouble(d, 6);
                put(row, col, c);
                break;
            case rec::RK:
                c.kind = Kind::Number;
                c.num = rkValue(rd32(d, 6));
                put(row, col, c);
                break;
            case rec::MULRK: {
                // MULRK holds 6-byte format and RK pairs from offset 4 and ends with a 2-byte last
                // column: three values make 26 bytes, and (26 - 6) / 6 = 3.
                std::size_t n = (d.size() - 6) / 6;
                for (std::size_t k = 0; k < n; ++k) {
                    Cell m;
                    m.kind = Kind::Number;
                    m.xf = rd16(d, 4 + 6 * k);
                    m.num = rkValue(rd32(d, 6 + 6 * k));
                    put(row, col + static_cast<int>(k), m);
                }
                break;
            }
            case rec::MULBLANK: {
                // MULBLANK holds 2-byte format indexes and the same trailing column: three cells
                // make 12 bytes, and (12 - 6) / 2 = 3.
                std::size_t n = (d.size() - 6) / 2;
                for (std::size_t k = 0; k < n; ++k) {
                    Cell m;
                    m.xf = rd16(d, 4 + 2 * k);
                    put(row, col + static_cast<int>(k), m);
                }
                break;
            }
            case rec::LABELSST: {
                std::uint32_t idx = rd32(d, 6);
                // The index must name a string read from the SST, which is complete by this point.
                if (idx >= strings.size()) throw XlsError("Registru Excel deteriorat (text inexistent).");
                c.kind = Kind::Text;
                c.str = idx;
                put(row, col, c);
                break;
            }
            case rec::LABEL: case rec::RSTRING: {
                // Inline texts are interned, so they are written back as LABELSST cells pointing
                // into the rebuilt SST.
                std::string full = d;
                for (const auto& k : r.cont) full += k;
                std::size_t off = 6;
                c.kind = Kind::Text;
                std::size_t cch = rd16(full, off);
                std::uint8_t fl = rd8(full, off + 2);
                std::u16string t;
                off += 3;
                for (std::size_t k = 0; k < cch; ++k) {
                    if (fl & 1) { t.push_back(rd16(full, off)); off += 2; }
                    else t.push_back(rd8(full, off++));
                }
                c.str = strings.intern(t);
                put(row, col, c);
                break;
            }
            case rec::BOOLERR:
                c.kind = Kind::BoolErr;
                c.val = rd8(d, 6);
                c.isErr = rd8(d, 7);
                put(row, col, c);
                break;
            case rec::FORMULA: {
                // Cached value at 6 (8 bytes), flags at 14, a 32-bit field at 16, token length at
                // 20 and tokens from 22; the bytes after the tokens, and any CONTINUE data, are
                // kept as extra.
                if (d.size() < 22) break;
                std::uint32_t fi = addFormula(Formula{});
                Formula* f = &formulas[fi];
                f->value = d.substr(6, 8);
                f->flags = rd16(d, 14);
                f->chn = rd32(d, 16);
                std::size_t cce = rd16(d, 20);
                if (22 + cce > d.size()) throw XlsError("Registru Excel deteriorat (formula trunchiata).");
                f->rgce = d.substr(22, cce);
                f->extra = d.substr(22 + cce);
                for (const auto& k : r.cont) f->extra += k;
                c.kind = Kind::Formula;
                c.fi = fi;
                // continue skips the reset below, so STRING, ARRAY or TABLE records that follow
                // attach to this formula.
                lastF = f;
                s.formulaRows.insert(row);
                lastRow = row;
                lastCol = col;
                put(row, col, c);
                continue;
            }
            default: break;
            }
            // Any other cell record ends the formula's run of attached records.
            lastF = nullptr;
        }
        (void)lastRow;
        (void)lastCol;
        // Shared formulas whose host cell is missing are expanded into nothing:
        // their members keep only the tExp, which we resolve from the record.
        subs.push_back(std::move(s));
    }
    // BOUNDSHEET -> substream, by stream offset; in order when offsets are wrong.
    boundSub.assign(plyPos.size(), -1);
    // Each BOUNDSHEET first takes the substream at its recorded offset; sheets whose offset
    // matched none then take the unused substreams in order.
    std::vector<bool> used(subs.size(), false);
    for (std::size_t b = 0; b < plyPos.size(); ++b)
        for (std::size_t k = 0; k < subs.size(); ++k)
            if (!used[k] && subs[k].streamOffset == plyPos[b]) {
                boundSub[b] = static_cast<int>(k);
                used[k] = true;
                break;
            }
    for (std::size_t b = 0; b < plyPos.size(); ++b)
        if (boundSub[b] < 0)
            for (std::size_t k = 0; k < subs.size(); ++k)
                if (!used[k]) {
                    boundSub[b] = static_cast<int>(k);
                    used[k] = true;
                    break;
                }
    // Only sheets mapped to worksheet substreams are numbered; other substreams are still written
    // back but cannot be reached by sheet index.
    for (std::size_t b = 0; b < plyPos.size(); ++b)
        if (boundSub[b] >= 0 && subs[boundSub[b]].worksheet) worksheets.push_back(static_cast<int>(b));
    if (worksheets.empty()) throw XlsError("Registrul Excel nu are nicio foaie de calcul.");
    // Shared formulas without a member pointing at them are dropped.
    for (auto& s : subs) {
        // A shared group is kept only if some formula cell in its rows points at its host through
        // tExp.
        for (auto it = s.shared.begin(); it != s.shared.end();) {
            bool any = false;
            for (int r = it->second.r1; r <= it->second.r2 && !any; ++r) {
                const RowData* rd = s.row(r);
                if (!rd) continue;
                for (const Cell& c : rd->cells) {
                    int er, ec;
                    if (c.kind == Kind::Formula && expTarget(formula(c).rgce, er, ec) && er == it->first.first &&
                        ec == it->first.second) { any = true; break; }
                }
            }
            it = any ? std::next(it) : s.shared.erase(it);
        }
    }
    // String indexes from here on were added after loading; writeStream relies on this split when
    // merging duplicates.
    loadedStrings = strings.size();
}

namespace {

void putHeader(std::string& out, std::uint16_t id, std::size_t size) {
    put16(out, id);
    put16(out, static_cast<std::uint16_t>(size));
}

static_assert(std::endian::native == std::endian::little, "cell values are copied as they are in memory");

// A cell record of a value: header, row, column, format, then `size` - 6
// bytes of value from v. Written in one append: there are many of them.
void putCell(std::string& out, std::uint16_t id, std::size_t size, int row, const Cell& c, const void* v) {
    // 18 bytes fit the largest record written this way: 4 of header, 6 of row, column and format,
    // and 8 of a NUMBER value.
    char b[18];
    auto at = [&b](int k, unsigned x) {
        b[k] = static_cast<char>(x & 0xFF);
        b[k + 1] = static_cast<char>((x >> 8) & 0xFF);
    };
    at(0, id);
    at(2, static_cast<unsigned>(size));
    at(4, static_cast<unsigned>(row));
    at(6, c.col);
    at(8, c.xf);
    if (size > 6) std::memcpy(b + 10, v, size - 6);  // little-endian values
    out.append(b, 4 + size);
}

}  // namespace

// Writes the whole Workbook stream through sb: string deduplication first, then the globals with
// the SST placed where load found it, then each substream, then the BOUNDSHEET offsets patched in.
void Workbook::Impl::writeStream(StreamBuf& sb) const {
    std::string& out = sb.out;
    // Strings in use, in sheet order. Strings added after loading are
    // run-less and unique; those read from the file may repeat one another.
    std::vector<std::int64_t> sstIndex(strings.size(), -1);
    // sst lists string-table indexes in first-use order, sstIndex maps each used index to its SST
    // position, and total counts every text cell, repeats included.
    std::vector<std::uint32_t> sst;
    std::unordered_map<std::string, std::uint32_t> seen;
    std::uint32_t total = 0;
    std::size_t cells = 0;
    for (const auto& s : subs)
        for (const RowData& row : s.rows) {
            cells += row.cells.size();
            for (const Cell& cell : row.cells) {
                if (cell.kind != Kind::Text) continue;
                ++total;
                if (sstIndex[cell.str] >= 0) continue;
                // Strings added after loading are unique already through interning, so they get a
                // position directly.
                if (cell.str >= loadedStrings) {
                    sstIndex[cell.str] = static_cast<std::int64_t>(sst.size());
                    sst.push_back(cell.str);
                    continue;
                }
                const StringTable::Text text = strings.text(cell.str);
                const std::string_view runs = strings.runs(cell.str);
                // Loaded strings merge only when width, text, runs and phonetic bytes all match;
                // the lengths inside the key keep different splits of the same bytes apart.
                std::string key;
                put8(key, text.wide ? 1 : 0);
                put32(key, static_cast<std::uint32_t>(text.bytes.size()));
                key += text.bytes;
                put32(key, static_cast<std::uint32_t>(runs.size()));
                key += runs;
                key += strings.phonetic(cell.str);
                auto [it, fresh] = seen.emplace(std::move(key), static_cast<std::uint32_t>(sst.size()));
                if (fresh) sst.push_back(cell.str);
                sstIndex[cell.str] = it->second;
            }
        }

    std::size_t sstBytes = 0;
    for (std::uint32_t x : sst) sstBytes += 3 + strings.text(x).bytes.size() + strings.runs(x).size() + strings.phonetic(x).size();
    // An upper estimate of the stream: at most 18 bytes a cell, the SST with a 1/1024 margin, and
    // 64 KiB for everything else; 100000 cells and 1 MB of strings give 1.8 MB + 1 MB + 1024 +
    // 65536. A streaming buffer reserves at most one spill's worth.
    const std::size_t whole = cells * 18 + sstBytes + sstBytes / 1024 + 65536;
    out.reserve(sb.streaming() ? std::min(whole, StreamBuf::kSpill + 65536) : whole);
    prefault(out.data(), out.capacity());
    std::vector<std::size_t> boundAt;
    // A table is written if the file had one or any text cell exists; when the file had none it
    // goes just before the last global record.
    bool needSst = sstAt != SIZE_MAX || !sst.empty();
    for (std::size_t k = 0; k <= globals.size(); ++k) {
        bool sstHere = needSst && (k == sstAt || (sstAt == SIZE_MAX && k + 1 == globals.size()));
        if (sstHere) writeSst(sb, strings, sst, total);
        if (k == globals.size()) break;
        const Record& r = globals[k];
        if (r.id == rec::BOUNDSHEET) {
            // The offset field starts 4 bytes after the record's own start and is patched once
            // substream positions are known.
            boundAt.push_back(sb.pos() + 4);
        } else if (r.id == rec::RECALCID && modified && r.data.size() >= 8) {
            Record c = r;
            // After edits the 4-byte field at offset 4 is written as zero; unmodified books keep
            // theirs.
            wr32(c.data, 4, 0);
            appendRecord(out, c);
            continue;
        }
        appendRecord(out, r);
    }
    std::vector<std::size_t> subAt(subs.size());
    static const std::string kEmptyResult("\x03\x00\x00\x00\x00\x00\xFF\xFF", 8);
    static const std::string kNoRowRecord("\0\0\0\0\0\0\xFF\0\0\0\0\0\0\x01\x0F\0", 16);
    for (std::size_t k = 0; k < subs.size(); ++k) {
        // Spilling before each substream bounds memory use, and sb.pos() then gives the offset the
        // BOUNDSHEET patch needs.
        sb.spill();
        const Sheet& s = subs[k];
        subAt[k] = sb.pos();
        if (!s.worksheet) {
            for (const auto& r : s.raw) appendRecord(out, r);
            continue;
        }
        const int nRows = static_cast<int>(s.rows.size());
        int fr = -1, lr = -1, fc = -1, lc = -1;
        // The used range over rows with cells; DIMENSIONS stores last row and column plus one, so
        // cells in rows 2 to 9 and columns 1 to 3 give 2, 10, 1, 4, and a sheet with no cells
        // gives zeros.
        for (int r = 0; r < nRows; ++r) {
            const RowData& row = s.rows[r];
            if (row.cells.empty()) continue;
            if (fr < 0) fr = r;
            lr = r;
            int a = row.firstCol(), b = row.lastCol();
            if (fc < 0 || a < fc) fc = a;
            if (b > lc) lc = b;
        }
        for (const auto& r : s.prefix) {
            if (r.id == rec::DIMENSIONS) {
                putHeader(out, rec::DIMENSIONS, 14);
                put32(out, fr < 0 ? 0 : static_cast<std::uint32_t>(fr));
                put32(out, fr < 0 ? 0 : static_cast<std::uint32_t>(lr + 1));
                put16(out, fc < 0 ? 0 : static_cast<std::uint16_t>(fc));
                put16(out, fc < 0 ? 0 : static_cast<std::uint16_t>(lc + 1));
                put16(out, 0);
            } else {
                appendRecord(out, r);
            }
        }
        // The cell table, in blocks of 32 rows: ROW records, then cells.
        for (int block = 0; block < nRows; block += 32) {
            // Each 32-row block spills first, so a streaming save holds little more than kSpill
            // plus one block.
            sb.spill();
            const int end = std::min(nRows, block + 32);
            for (int r = block; r < end; ++r) {
                const RowData& row = s.rows[r];
                // Rows for which empty() holds get no ROW record; a row with no stored record
                // starts from the fixed 16-byte template.
                if (row.empty()) continue;
                putHeader(out, rec::ROW, 16);
                std::size_t at = out.size();
                out.append(row.hasRec ? row.recView() : std::string_view(kNoRowRecord));
                // Row number and column span are written over the copy, the last column as one
                // past the last cell.
                wr16(out, at, static_cast<std::uint16_t>(r));
                wr16(out, at + 2, row.cells.empty() ? 0 : static_cast<std::uint16_t>(row.firstCol()));
                wr16(out, at + 4, row.cells.empty() ? 0 : static_cast<std::uint16_t>(row.lastCol() + 1));
            }
            for (int r = block; r < end; ++r) {
                for (const Cell& c : s.rows[r].cells) {
                    switch (c.kind) {
                    // Sizes count data bytes: 6 for row, column and format, plus 8 for a number, 4
                    // for an SST position or 2 for value and error flag.
                    case Kind::Blank: putCell(out, rec::BLANK, 6, r, c, nullptr); break;
                    case Kind::Number: putCell(out, rec::NUMBER, 14, r, c, &c.num); break;
                    case Kind::Text: {
                        auto i = static_cast<std::uint32_t>(sstIndex[c.str]);
                        putCell(out, rec::LABELSST, 10, r, c, &i);
                        break;
                    }
                    case Kind::BoolErr: {
                        const std::uint8_t v[2] = {c.val, c.isErr};
                        putCell(out, rec::BOOLERR, 8, r, c, v);
                        break;
                    }
                    case Kind::Formula: {
                        const Formula& f = formula(c);
                        std::string d;
                        put16(d, static_cast<std::uint16_t>(r));
                        put16(d, c.col);
                        put16(d, c.xf);
                        // After any edit the cached value becomes the fixed empty result, bit 0 of
                        // the flags is set and the STRING record is left out; unmodified formulas
                        // keep all three.
                        d += modified ? kEmptyResult : f.value;
                        put16(d, static_cast<std::uint16_t>(modified ? (f.flags | 0x01) : f.flags));
                        // The 32-bit field read at load is written as zero.
                        put32(d, 0);
                        put16(d, static_cast<std::uint16_t>(f.rgce.size()));
                        d += f.rgce;
                        std::string_view extra = f.extra;
                        // Extra bytes beyond the record limit go to CONTINUE records of up to
                        // kMaxRecordData bytes each.
                        std::size_t room = kMaxRecordData - std::min(kMaxRecordData, d.size());
                        d.append(extra.substr(0, room));
                        appendRecord(out, rec::FORMULA, d);
                        for (std::size_t p = room; p < extra.size(); p += kMaxRecordData)
                            appendRecord(out, rec::CONTINUE, extra.substr(p, kMaxRecordData));
                        // Records tied to the formula follow it in this order: a shared group
                        // hosted here, then ARRAY or TABLE, then STRING.
                        auto sh = s.shared.find({r, c.col});
                        if (sh != s.shared.end()) appendRecord(out, sh->second.rec);
                        if (f.hasAttached) appendRecord(out, f.attached);
                        if (f.hasString && !modified) appendRecord(out, f.stringRec);
                        break;
                    }
                    }
                }
            }
        }
        for (const auto& r : s.suffix) appendRecord(out, r);
    }
    // Each BOUNDSHEET offset field gets the position of its mapped substream's BOF; patch reaches
    // fields already handed to a sink.
    for (std::size_t b = 0; b < boundAt.size() && b < boundSub.size(); ++b)
        if (boundSub[b] >= 0) {
            std::string at;
            put32(at, static_cast<std::uint32_t>(subAt[boundSub[b]]));
            sb.patch(boundAt[b], at);
        }
    // Hands the remaining bytes to the sink when streaming.
    sb.finish();
}

CompoundFile Workbook::Impl::saved() const {
    // With no sink, spill and finish do nothing, so the whole stream stays in sb.out.
    StreamBuf sb(nullptr);
    writeStream(sb);
    CompoundFile f = file;  // the other streams are small next to Workbook
    // Only the Workbook stream's data is replaced; the other streams stay as loaded.
    CfbEntry* wb = f.root().child(streamName);
    wb->data = std::move(sb.out);
    return f;
}

// A lower bound, not the size: the SST, rebuilt DIMENSIONS, ROW records and formula continuations
// are not counted, and each cell counts its smallest record; saveAs only compares it against a
// threshold.
std::size_t Workbook::Impl::streamSizeAtLeast() const {
    std::size_t n = 0;
    for (const Record& r : globals) n += r.totalSize();
    for (const Sheet& s : subs) {
        for (const Record& r : s.raw) n += r.totalSize();
        for (const Record& r : s.prefix)
            if (r.id != rec::DIMENSIONS) n += r.totalSize();
        for (const Record& r : s.suffix) n += r.totalSize();
        for (const RowData& row : s.rows) n += 10 * row.cells.size();  // a cell record has 10 bytes or more
    }
    return n;
}

void StreamBuf::spill() {
    // Without a sink, or below kSpill, the bytes stay; otherwise they go to the sink and base_
    // grows by their count, so base_ is the stream position of out[0].
    if (!sink_ || out.size() < kSpill) return;
    sink_->write(out);
    base_ += out.size();
    out.clear();
}

void StreamBuf::finish() {
    if (!sink_ || out.empty()) return;
    sink_->write(out);
    base_ += out.size();
    out.clear();
}

// at counts from the stream start: bytes still in out are written in place, bytes already with the
// sink are patched there, and a range straddling base_ is split byte by byte between the two.
void StreamBuf::patch(std::size_t at, std::string_view bytes) {
    if (at >= base_) {
        std::memcpy(out.data() + (at - base_), bytes.data(), bytes.size());
        return;
    }
    if (at + bytes.size() <= base_) {
        sink_->patch(at, bytes);
        return;
    }
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (at + k >= base_) out[at + k - base_] = bytes[k];
        else sink_->patch(at + k, bytes.substr(k, 1));
    }
}

std::string Workbook::Impl::save() const { return saved().serialize(); }

// ---- cells ----

void Workbook::Impl::expandShared(Sheet& s, std::pair<int, int> key) {
    // Turns a shared group into ordinary formulas: the group leaves the sheet, and each formula
    // cell in its range whose tExp points at key gets a copy of the shared tokens adjusted to its
    // own row and column.
    auto it = s.shared.find(key);
    if (it == s.shared.end()) return;
    Shared sh = std::move(it->second);
    s.shared.erase(it);
    for (int r = sh.r1; r <= sh.r2; ++r) {
        RowData* rd = s.row(r);
        if (!rd) continue;
        for (Cell& c : rd->cells) {
            int er, ec, col = c.col;
            if (col < sh.c1 || col > sh.c2 || c.kind != Kind::Formula) continue;
            if (!expTarget(formula(c).rgce, er, ec) || er != key.first || ec != key.second) continue;
            Formula* f = &formula(c);  // the cell's own
            f->rgce = sh.rgce;
            f->extra = sh.extra;
            // Tokens that sharedToCell cannot adjust are kept as they are and reported through
            // warnings.
            if (sharedToCell(f->rgce, r, col) == Adjust::Opaque)
                warnings.push_back("Formula partajata necunoscuta in " + cellName(r, col) + ".");
            // Clears bit 3 of the flags, the cell now carrying its own tokens.
            f->flags &= static_cast<std::uint16_t>(~0x0008);
        }
    }
    // Marks the book modified, so cached formula results are dropped on save.
    modified = true;
}

// Makes the cell safe to overwrite: a plain formula may go unless it carries ARRAY or TABLE; a
// member of a known shared group splits the whole group into own formulas so the other members
// keep theirs; any other tExp member is refused.
void Workbook::Impl::releaseCell(Sheet& s, int row, int col) {
    const Cell* cc = s.cell(row, col);
    if (!cc || cc->kind != Kind::Formula) return;
    int er, ec;
    if (!expTarget(formula(*cc).rgce, er, ec)) {
        if (formula(*cc).hasAttached)
            throw XlsError("Celula " + cellName(row, col) + " face parte dintr-o formula matriceala si nu poate fi modificata.");
        return;
    }
    if (s.shared.count({er, ec})) {
        expandShared(s, {er, ec});
        return;
    }
    throw XlsError("Celula " + cellName(row, col) + " face parte dintr-o formula matriceala si nu poate fi modificata.");
}

// Rejects positions outside the sheet; a present cell that is not a formula is returned as it is.
Cell& Workbook::Impl::cellFor(Sheet& s, int row, int col) {
    if (row < 0 || row > kMaxRow || col < 0 || col > 255) throw XlsError("Celula ceruta este in afara foii.");
    if (RowData* have = s.row(row)) {
        if (Cell* c = have->find(col); c && c->kind != Kind::Formula) return *c;
    }
    releaseCell(s, row, col);
    RowData& rd = s.rowAt(row);
    bool made = false;
    Cell& c = rd.get(col, &made);
    // A newly made cell takes the row's default format when bit 0x80 of the row record's options
    // at offset 12 is set, from the low 12 bits at offset 14.
    if (made && rd.hasRec && (rd16(rd.recView(), 12) & 0x80)) c.xf = rd16(rd.recView(), 14) & 0x0FFF;
    return c;
}

// ---- Workbook ----

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// load throws XlsError when the bytes are not a usable workbook, so no Workbook exists for a
// failed load.
Workbook Workbook::load(std::string_view bytes) {
    auto impl = std::make_unique<Impl>();
    impl->load(bytes);
    return Workbook(std::move(impl));
}

Workbook Workbook::open(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw XlsError("Fisierul " + file.string() + " nu poate fi deschis.");
    // Reads the whole file into memory before parsing.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load(bytes);
}

std::string Workbook::save() const { return impl_->save(); }

void Workbook::saveAs(const std::filesystem::path& file, bool overwrite) const {
    const Impl& m = *impl_;
    const CfbEntry* stream = m.file.root().child(m.streamName);
    // A long stream goes to the file as it is made, a short one (whose
    // place is known only once it is made) through memory.
    const bool straight = stream && !stream->storage && m.streamSizeAtLeast() >= 4096;
    // The in-memory case is built before the file is opened, so a failure there leaves any
    // existing file untouched.
    std::optional<CompoundFile> bytes;
    if (!straight) bytes = m.saved();
    std::error_code ec;
    // Without overwrite an existing file is refused; an error from exists counts as the file being
    // absent.
    if (!overwrite && std::filesystem::exists(file, ec))
        throw XlsError("Fisierul " + file.string() + " exista deja.");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    try {
        if (straight) {
            m.file.write(out, *stream, [&m](StreamSink& sink) {
                StreamBuf sb(&sink);
                m.writeStream(sb);
            });
        } else {
            bytes->write(out);
        }
    } catch (...) {
        // On failure the partial file is removed and the error passed on.
        out.close();
        std::filesystem::remove(file, ec);
        throw;
    }
    out.close();
    // Write errors surface only as the stream state after closing.
    if (!out) throw XlsError("Fisierul " + file.string() + " nu poate fi scris.");
}

int Workbook::sheetCount() const { return static_cast<int>(impl_->worksheets.size()); }

// sheet counts worksheets; boundOf turns it into the BOUNDSHEET index whose name is returned.
std::string Workbook::sheetName(int sheet) const { return utf16To8(impl_->boundNames[impl_->boundOf(sheet)]); }

int Workbook::lastRow(int sheet) const {
    return impl_->ws(sheet).lastCellRow();
}

int Workbook::lastCol(int sheet) const {
    const Sheet& s = impl_->ws(sheet);
    // Stays -1 when no row has cells.
    int c = -1;
    for (const RowData& row : s.rows)
        if (!row.cells.empty()) c = std::max(c, row.lastCol());
    return c;
}

CellValue Workbook::cell(int sheet, int row, int col) const {
    const Sheet& s = impl_->ws(sheet);
    CellValue v;
    const Cell* cc = s.cell(row, col);
    // A missing cell reads as a default CellValue.
    if (!cc) return v;
    const Cell& c = *cc;
    switch (c.kind) {
    case Kind::Blank: break;
    case Kind::Number: v.type = CellType::Number; v.number = c.num; break;
    case Kind::Text: v.type = CellType::Text; v.text = impl_->strings.utf8(c.str); break;
    case Kind::BoolErr:
        v.type = c.isErr ? CellType::Error : CellType::Bool;
        v.boolean = c.val != 0;
        v.error = c.val;
        break;
    case Kind::Formula: {
        v.type = CellType::Formula;
        if (impl_->modified) break;  // results are recalculated by the reader
        const Formula& f = impl_->formula(c);
        // The 8-byte value holds a double unless bytes 6 and 7 are both 0xFF; then byte 0 gives
        // the type: 0 text, 1 boolean and 2 error, both taken from byte 2. Other types leave
        // resultType as CellValue starts it.
        const std::string& val = f.value;
        if (static_cast<std::uint8_t>(val[6]) == 0xFF && static_cast<std::uint8_t>(val[7]) == 0xFF) {
            std::uint8_t t = static_cast<std::uint8_t>(val[0]);
            if (t == 0 && f.hasString) {
                v.resultType = CellType::Text;
                std::string full = f.stringRec.data;
                // The first byte of each CONTINUE part is dropped before the pieces are read as
                // one string with a 16-bit count.
                for (const auto& k : f.stringRec.cont) full += k.substr(1);
                std::size_t off = 0;
                try {
                    v.text = utf16To8(readUniString(full, off, true));
                } catch (const XlsError&) {
                    // A damaged STRING record gives an Empty result rather than an error.
                    v.resultType = CellType::Empty;
                }
            } else if (t == 0) {
                v.resultType = CellType::Text;
            } else if (t == 1) {
                v.resultType = CellType::Bool;
                v.boolean = val[2] != 0;
            } else if (t == 2) {
                v.resultType = CellType::Error;
                v.error = static_cast<std::uint8_t>(val[2]);
            }
        } else {
            v.resultType = CellType::Number;
            v.number = rdDouble(val, 0);
        }
        break;
    }
    }
    return v;
}

// Lists a formula's references as text; a shared-group member is read through the group's tokens
// adjusted to this cell, and tokens listRefs cannot read give a single ?.
std::vector<std::string> Workbook::formulaRefs(int sheet, int row, int col) const {
    const Sheet& s = impl_->ws(sheet);
    std::vector<std::string> out;
    const Cell* cc = s.cell(row, col);
    if (!cc || cc->kind != Kind::Formula) return out;
    std::string rgce = impl_->formula(*cc).rgce;
    int er, ec;
    if (expTarget(rgce, er, ec)) {
        auto sh = s.shared.find({er, ec});
        if (sh != s.shared.end()) {
            rgce = sh->second.rgce;
            sharedToCell(rgce, row, col);
        }
    }
    std::vector<RefInfo> refs;
    if (!listRefs(rgce, refs)) return {"?"};
    // cellName's text is split at its first digit: a '$' goes before the column part when the
    // column is absolute and before the row part when the row is absolute; 3D references are
    // prefixed with their EXTERNSHEET index in brackets.
    auto one = [](int r, int c, bool rr2, bool cr) {
        std::string n = cellName(r, c);
        std::size_t digits = n.find_first_of("0123456789");
        std::string t;
        if (!cr) t += '$';
        t.append(n, 0, digits);
        if (!rr2) t += '$';
        t.append(n, digits);
        return t;
    };
    for (const auto& r : refs) {
        if (r.error) { out.push_back("#REF!"); continue; }
        std::string t = r.threeD ? "[" + std::to_string(r.ixti) + "]" : "";
        t += one(r.row1, r.col1, r.row1Rel, r.col1Rel);
        if (r.area) t += ":" + one(r.row2, r.col2, r.row2Rel, r.col2Rel);
        out.push_back(t);
    }
    return out;
}

void Workbook::setText(int sheet, int row, int col, std::string_view utf8) {
    Cell& c = impl_->cellFor(impl_->ws(sheet), row, col);
    c.kind = Kind::Text;
    // Equal texts share one string through interning.
    c.str = impl_->strings.internUtf8(utf8);
    impl_->modified = true;
}

void Workbook::setNumber(int sheet, int row, int col, double value) {
    Cell& c = impl_->cellFor(impl_->ws(sheet), row, col);
    c.kind = Kind::Number;
    c.num = value;
    impl_->modified = true;
}

void Workbook::setDate(int sheet, int row, int col, DayNumber day) {
    // In a 1904-based book the day number is shifted down by 1462, so 45000 is stored as 43538.
    setNumber(sheet, row, col, impl_->date1904 ? day - 1462 : day);
}

void Workbook::clearCell(int sheet, int row, int col) {
    Cell& c = impl_->cellFor(impl_->ws(sheet), row, col);
    // The cell keeps its format; only the value goes.
    c.kind = Kind::Blank;
    impl_->modified = true;
}

const std::vector<std::string>& Workbook::warnings() const { return impl_->warnings; }

void Workbook::insertRows(int sheet, int row, int count) {
    // Counts below 1 do nothing; rowOp moves the rows.
    if (count < 1) return;
    RowOp op{RowOp::Insert, impl_->boundOf(sheet), row, count};
    impl_->rowOp(op);
}

void Workbook::insertRowCopies(int sheet, int row, int count) {
    if (count < 1) return;
    impl_->copyRow(impl_->boundOf(sheet), row, count);
}

bool Workbook::insertRowCopiesAsSingles(int sheet, int row, int count) {
    if (count < 1) return true;
    // A count below 1 reports success without calling copyRowAsSingles.
    return impl_->copyRowAsSingles(impl_->boundOf(sheet), row, count);
}

void Workbook::deleteRows(int sheet, int row, int count) {
    if (count < 1) return;
    RowOp op{RowOp::Delete, impl_->boundOf(sheet), row, count};
    impl_->rowOp(op);
}

}  // namespace qor::xls
