#include "documents/rtf_replace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/opener.h"
#include "core/cp1250.h"
#include "core/files.h"
#include "documents/file_bytes.h"

namespace qor {

namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kEmptyValue = "..........";

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first occurrence of needle in hay at or after from, ignoring the case of
// a-z only (bytes above 0x7F are compared as they are).
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
    if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
    const char lo = lowerAscii(needle[0]);
    const char up = (lo >= 'a' && lo <= 'z') ? static_cast<char>(lo - 'a' + 'A') : lo;
    const std::size_t lastStart = hay.size() - needle.size();
    for (std::size_t i = from; i <= lastStart; ++i) {
        // Jump to the next possible first character.
        const char* p = static_cast<const char*>(std::memchr(hay.data() + i, lo, lastStart - i + 1));
        if (up != lo) {
            const char* q = static_cast<const char*>(std::memchr(hay.data() + i, up, lastStart - i + 1));
            if (!p || (q && q < p)) p = q;
        }
        if (!p) return std::string_view::npos;
        i = static_cast<std::size_t>(p - hay.data());
        std::size_t j = 1;
        while (j < needle.size() && lowerAscii(hay[i + j]) == lowerAscii(needle[j])) ++j;
        if (j == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool hasLowerAz(std::string_view s) {
    for (char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}

// Capitals for a-z; the "u" of a Unicode escape (\u350?) stays, or the
// escape would be lost.
void upperAz(std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        char& c = s[i];
        if (c == 'u' && i > 0 && s[i - 1] == '\\' && i + 1 < s.size() &&
            ((s[i + 1] >= '0' && s[i + 1] <= '9') || s[i + 1] == '-'))
            continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Text lines, without their line ends (LF or CR LF).
std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The next "{" or "}" at or after from, escaped or not; eight bytes at a
// time, as lines of a long document hold few braces.
std::size_t nextBrace(std::string_view line, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    std::size_t i = from;
    for (; i + 8 <= line.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, line.data() + i, 8);
        if (hasZeroByte(v ^ (kOnes * '{')) || hasZeroByte(v ^ (kOnes * '}'))) break;
    }
    for (; i < line.size(); ++i)
        if (line[i] == '{' || line[i] == '}') return i;
    return std::string_view::npos;
}

// True when the character at pos is escaped: an odd run of backslashes
// before it (read from the line's start, "\\" is a backslash, and "\" takes
// the character after it).
bool escapedAt(std::string_view line, std::size_t pos) {
    std::size_t run = 0;
    while (run < pos && line[pos - run - 1] == '\\') ++run;
    return run % 2 == 1;
}

// Adds the braces of one line to count. Escaped braces (\{ \}) are text and
// do not count. Returns the position of the brace that brought the count to
// 0, or npos.
std::size_t countBraces(std::string_view line, long& count) {
    for (std::size_t i = nextBrace(line, 0); i != std::string_view::npos; i = nextBrace(line, i + 1)) {
        if (escapedAt(line, i)) continue;
        if (line[i] == '{') {
            ++count;
        } else if (--count == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The braces of one line, for grouping lines: depth goes from its value at
// the start of the line to its value at the end, low is the lowest depth met.
void braceDepth(std::string_view line, long& depth, long& low) {
    for (std::size_t i = nextBrace(line, 0); i != std::string_view::npos; i = nextBrace(line, i + 1)) {
        if (escapedAt(line, i)) continue;
        if (line[i] == '{') {
            ++depth;
        } else {
            --depth;
            if (depth < low) low = depth;
        }
    }
}

// Every line of an RTF file need not be whole: LibreOffice ends a line inside
// a group ("{\\loch" at the end of one line, "[X]}" at the start of the
// next). The engine works on logical lines: the shortest run of lines that
// closes every group it opens (escaped braces do not count). Lines that
// already balance are logical lines by themselves, so such a model fills
// exactly as line by line. Empty lines inside a run are dropped (they are
// never written); the lines of a run are joined by CR LF.
// A line that is a logical line by itself stays a view into the text; the
// lines of a longer run are joined into lines.joined.
void groupLines(const std::vector<std::string_view>& lines, TRTFReplace::Lines& out) {
    out.body.clear();
    out.joined.clear();
    out.body.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size();) {
        long depth = 0, low = 0;
        braceDepth(lines[i], depth, low);
        std::size_t j = i + 1;
        if (depth > low) {
            std::string joined(lines[i]);
            for (; depth > low && j < lines.size(); ++j) {
                if (lines[j].empty()) continue;
                joined += kEol;
                joined += lines[j];
                braceDepth(lines[j], depth, low);
            }
            out.joined.push_back(std::move(joined));
            out.body.push_back(out.joined.back());
        } else {
            out.body.push_back(lines[i]);
        }
        i = j;
    }
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

// The multi-valued names: runs of consecutive equal names in the list.
struct Groups {
    std::vector<std::size_t> start;  // first index of the run holding each index
    std::vector<std::size_t> end;    // last index of that run
    std::vector<std::size_t> run;    // the number of the run holding each index
    std::size_t runs = 0;            // how many runs
    Groups(const std::string* names, std::size_t n) : start(n), end(n), run(n) {
        for (std::size_t i = 0; i < n; ++i)
            start[i] = (i > 0 && equalNoCase(names[i], names[i - 1])) ? start[i - 1] : i;
        for (std::size_t i = n; i-- > 0;)
            end[i] = (i + 1 < n && start[i + 1] == start[i]) ? end[i + 1] : i;
        for (std::size_t i = 0; i < n; ++i) run[i] = runs = (i > 0 && start[i] == i) ? runs + 1 : runs;
        if (n > 0) ++runs;
    }
};

// The state of the multi-valued names while one body is written. Each run of
// equal names has its own cursor (the index of its next value, or -1), so a
// line may hold several multi-valued names and still ends.
struct FillState {
    std::vector<long> cursor;       // by run number
    std::vector<char> finished;     // runs whose last value this model line has used
    std::vector<char> usedUp;       // the same, as of the previous copy of the line
    std::vector<char> seen;         // runs found in the copy being filled
    explicit FillState(std::size_t n) : cursor(n, -1), finished(n, 0), usedUp(n, 0), seen(n, 0) {}
    bool anyCursor() const {
        for (long c : cursor)
            if (c >= 0) return true;
        return false;
    }
    void clearCursors() { std::fill(cursor.begin(), cursor.end(), -1); }
};

// The value written for a placeholder as the line spells it: in capitals for
// a placeholder without a-z longer than 4 characters, ten dots when empty.
std::string_view shownValue(std::string_view matched, std::string_view value, std::string& scratch) {
    if (matched.size() > 4 && !value.empty() && !hasLowerAz(matched) && hasLowerAz(value)) {
        scratch.assign(value);
        upperAz(scratch);
        return scratch;
    }
    return value.empty() ? kEmptyValue : value;
}

// Fills one line, in place. After a replacement the search goes on after the
// inserted value, so a value holding its own placeholder is written as it is.
void replaceLine(std::string& line, const std::string* names, const std::string* values, const Groups& g,
                 FillState& st, std::string& scratch) {
    bool anyFound = false;
    const std::size_t n = g.start.size();
    std::fill(st.seen.begin(), st.seen.end(), 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string& name = names[k];
        const std::size_t s = g.run[k];
        const bool multi = g.end[k] > g.start[k];
        const std::size_t e = g.end[k];
        std::size_t pos = findNoCase(line, name, 0);
        while (pos != std::string::npos) {
            anyFound = true;
            st.seen[s] = 1;
            std::string_view value;
            bool counted = true;
            if (multi && st.usedUp[s]) {
                // This run gave all its values in earlier copies of the line,
                // which goes on for another multi-valued name.
                counted = false;
                k = e;
            } else {
                if (st.cursor[s] >= 0) k = static_cast<std::size_t>(st.cursor[s]);
                value = values[k];
            }
            value = shownValue(std::string_view(line.data() + pos, name.size()), value, scratch);
            line.replace(pos, name.size(), value);
            std::size_t next = findNoCase(line, name, pos + value.size());
            if (counted) {
                const std::size_t run = e - k + 1;
                if (run > 1) {
                    st.cursor[s] = static_cast<long>(k + 1);
                    k = e;
                } else if (st.cursor[s] >= 0) {
                    st.cursor[s] = -1;
                    st.finished[s] = 1;
                }
            }
            pos = next;
        }
        // Past this run: after a replacement k is already its last name, and
        // when the name is not in the line its other names (the same text)
        // are not either.
        k = e;
    }
    if (!anyFound) st.clearCursors();
    // A run whose name came only from another name's value may be missing
    // from the next copy: it ends here, or the line would repeat for ever.
    for (std::size_t i = 0; i < g.runs; ++i)
        if (st.cursor[i] >= 0 && !st.seen[i]) st.cursor[i] = -1;
}

// Which body lines hold none of the names: those are written as they are,
// and end any multi-valued line before them. Kept between records and found
// again only when the names change (the values do not matter here).
void findPlainLines(TRTFReplace::PlainLines& plain, const std::vector<std::string_view>& body,
                    const std::string* names, const Groups& g) {
    const std::size_t n = g.start.size();
    std::size_t runs = 0;
    bool same = plain.bodyLines == body.size();
    for (std::size_t k = 0; k < n; k = g.end[k] + 1, ++runs)
        same = same && runs < plain.names.size() && plain.names[runs] == names[k];
    if (same && runs == plain.names.size()) return;
    plain.names.clear();
    for (std::size_t k = 0; k < n; k = g.end[k] + 1) plain.names.push_back(names[k]);
    plain.bodyLines = body.size();
    plain.plain.assign(body.size(), 1);
    for (std::size_t li = 0; li < body.size(); ++li)
        for (const std::string& name : plain.names)
            if (findNoCase(body[li], name, 0) != std::string_view::npos) {
                plain.plain[li] = 0;
                break;
            }
}

// One filled copy of the body appended to out; after each body line,
// flush(out) may hand what is done on (and clear out).
template <class Flush>
void fillBodyInto(std::string& out, const std::vector<std::string_view>& body, const std::string* names,
                  const std::string* values, std::size_t n, std::string& line, std::string& scratch,
                  TRTFReplace::PlainLines& plain, Flush&& flush) {
    const Groups g(names, n);
    findPlainLines(plain, body, names, g);
    FillState st(g.runs);
    for (std::size_t li = 0; li < body.size(); ++li) {
        const std::string_view model = body[li];
        if (model.empty()) continue;
        if (plain.plain[li]) {
            out += model;
            out += kEol;
            st.clearCursors();
            flush(out);
            continue;
        }
        const bool last = li + 1 == body.size();
        std::fill(st.finished.begin(), st.finished.end(), 0);
        std::fill(st.usedUp.begin(), st.usedUp.end(), 0);
        for (;;) {
            line.assign(model);
            replaceLine(line, names, values, g, st, scratch);
            out += line;
            out += kEol;
            if (last || !st.anyCursor()) break;
            st.usedUp = st.finished;
        }
        flush(out);
    }
}

// True when every byte is ASCII, and none a brace when braces count; eight
// bytes at a time.
bool isPlainAscii(std::string_view t, bool bracesCount) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    std::size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, t.data() + i, 8);
        if (v & kHighs) return false;
        if (bracesCount && (hasZeroByte(v ^ (kOnes * '{')) || hasZeroByte(v ^ (kOnes * '}')))) return false;
    }
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (static_cast<unsigned char>(c) >= 0x80 || (bracesCount && (c == '{' || c == '}'))) return false;
    }
    return true;
}

// Appends the Windows-1250 form of a UTF-8 text, escaped as a value when
// escape is set. Plain ASCII is copied as it is.
void appendCp1250(std::string& out, std::string_view utf8, bool escape) {
    if (isPlainAscii(utf8, escape)) {
        out.append(utf8);
        return;
    }
    const std::string cp = utf8ToCp1250(utf8);
    if (!escape) {
        out.append(cp);
        return;
    }
    for (char c : cp) {
        switch (static_cast<unsigned char>(c)) {
            case '{': out += '('; break;
            case '}': out += ')'; break;
            case 0xAA: out += "\\'aa"; break;
            case 0xDE: out += "\\'de"; break;
            default: out += c;
        }
    }
}

// A value for a document that does not read its bytes as Windows-1250 (a
// model saved by LibreOffice declares no code page and Western fonts): ASCII
// as it is, braces as parentheses, every other character as the Unicode
// escape \uN with "?" for readers that skip it. Malformed UTF-8 gives "?".
void appendUnicodeEscaped(std::string& out, std::string_view utf8) {
    auto escape = [&out](long cp) {
        if (cp > 0x7FFF) cp -= 0x10000;  // \u takes a signed 16-bit number
        out += "\\u";
        out += std::to_string(cp);
        out += '?';
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += c == '{' ? '(' : c == '}' ? ')' : static_cast<char>(c);
            ++i;
            continue;
        }
        const int len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        long cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= utf8.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        ok = ok && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
             !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        if (cp > 0xFFFF) {
            escape(0xD800 + ((cp - 0x10000) >> 10));
            escape(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            escape(cp);
        }
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace

bool TRTFReplace::readsAsCp1250(std::string_view header) {
    // A reader decodes text bytes by the character set of the font; without
    // font character sets, by the document's code page (none: ours, 1250).
    if (header.find("\\fcharset") != std::string_view::npos)
        return header.find("\\fcharset238") != std::string_view::npos;
    const std::size_t at = header.find("\\ansicpg");
    if (at == std::string_view::npos) return true;
    std::size_t d = at + 8;
    long n = 0;
    while (d < header.size() && header[d] >= '0' && header[d] <= '9' && n < 100000) n = n * 10 + (header[d++] - '0');
    return n == 1250;
}

void TRTFReplace::fillLine(std::string& line, const std::string_view* names, const std::string_view* values,
                           std::size_t n, std::string& scratch) {
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view name = names[k];
        for (std::size_t pos = findNoCase(line, name, 0); pos != std::string::npos;) {
            const std::string_view value =
                shownValue(std::string_view(line.data() + pos, name.size()), values[k], scratch);
            line.replace(pos, name.size(), value);
            pos = findNoCase(line, name, pos + value.size());
        }
    }
}

std::vector<std::string> TRTFReplace::logicalLines(const std::vector<std::string>& bodyLines) {
    Lines l;
    groupLines(viewsOf(bodyLines), l);
    return std::vector<std::string>(l.body.begin(), l.body.end());
}

std::string TRTFReplace::escapeValue(std::string_view utf8Value) {
    std::string out;
    out.reserve(utf8Value.size() + 8);
    appendCp1250(out, utf8Value, true);
    return out;
}

void TRTFReplace::appendEscapedValue(std::string& out, std::string_view utf8Value) {
    appendCp1250(out, utf8Value, true);
}

namespace {

// The header and the body's text lines (views into text), as StartDoc
// splits a model.
bool splitLines(std::string_view text, std::string& header, std::vector<std::string_view>& body) {
    header.clear();
    body.clear();
    if (trimBlanks(text).empty()) return false;
    std::vector<std::string_view> lines = textLines(text);
    std::size_t first = lines.size();
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        at = lines[i].find("\\pard");
        if (at != std::string_view::npos) {
            first = i;
            break;
        }
    }
    if (first == lines.size()) return false;  // no body
    for (std::size_t i = 0; i < first; ++i) {
        header.append(lines[i]);
        header.append(kEol);
    }
    std::string_view before = trimBlanks(lines[first].substr(0, at));
    if (!before.empty()) {
        header.append(before);
        header.append(kEol);
    }
    long count = 1;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::string_view line = i == first ? lines[i].substr(at) : lines[i];
        std::size_t closing = countBraces(line, count);
        if (closing != std::string_view::npos) {
            body.push_back(trimBlanks(line.substr(0, closing)));
            return true;
        }
        body.push_back(line);
    }
    // The braces never balance: the body runs to the end of the file, the
    // last character of its last line dropped.
    std::string_view& last = body.back();
    last = trimBlanks(last);
    if (!last.empty()) last.remove_suffix(1);
    return true;
}

}  // namespace

TRTFReplace::Split TRTFReplace::splitModel(std::string_view text) {
    Split sp;
    std::vector<std::string_view> body;
    sp.ok = splitLines(text, sp.header, body);
    if (sp.ok) sp.body.assign(body.begin(), body.end());
    return sp;
}

TRTFReplace::Lines TRTFReplace::modelLines(std::string_view text) {
    Lines l;
    std::vector<std::string_view> body;
    l.ok = splitLines(text, l.header, body);
    if (l.ok) groupLines(body, l);
    return l;
}

std::string TRTFReplace::fillBody(const std::vector<std::string>& body, const std::vector<std::string>& names,
                                  const std::vector<std::string>& values, bool byLogicalLines) {
    std::string out, line, scratch;
    PlainLines plain;
    Lines logical;
    if (byLogicalLines) groupLines(viewsOf(body), logical);
    fillBodyInto(out, byLogicalLines ? logical.body : viewsOf(body), names.data(), values.data(),
                 std::min(names.size(), values.size()), line, scratch, plain, [](std::string&) {});
    return out;
}

void TRTFReplace::clearLists() { count_ = 0; }

TRTFReplace::~TRTFReplace() { closeDest(); }

bool TRTFReplace::closeDest() {
    bool ok = !dest_ || std::fclose(dest_) == 0;
    dest_ = nullptr;
    destPath_.clear();
    return ok;
}

bool TRTFReplace::StartDoc() {
    clearLists();
    closeDest();
    body_ = Lines{};
    plain_ = PlainLines{};
    // The body's lines stay views into model_ until the next StartDoc.
    if (!readFileBytes(RTFSursa, model_)) return false;
    Lines sp = modelLines(model_);
    if (!sp.ok) return false;
    if (RTFDest.empty()) return false;
    std::FILE* f = std::fopen(RTFDest.c_str(), "wb");
    if (!f) return false;
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    bool ok = std::fwrite(sp.header.data(), 1, sp.header.size(), f) == sp.header.size();
    ok = (std::fflush(f) == 0) && ok;
    if (!ok) {
        std::fclose(f);
        std::error_code ec;
        std::filesystem::remove(RTFDest, ec);
        return false;
    }
    unicodeValues_ = !readsAsCp1250(sp.header);
    body_ = std::move(sp);
    dest_ = f;
    destPath_ = RTFDest;
    return true;
}

void TRTFReplace::append(std::string_view bytes) {
    // The document being written stays open; any other RTFDest (one set
    // after StartDoc) is opened for this one append.
    std::FILE* f = dest_ && destPath_ == RTFDest ? dest_ : std::fopen(RTFDest.c_str(), "ab");
    if (!f) throw FileError("Nu pot scrie in fisierul " + RTFDest.string() + " !");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (f == dest_ || std::fclose(f) == 0) && ok;
    if (!ok) throw FileError("Nu pot scrie in fisierul " + RTFDest.string() + " !");
}

void TRTFReplace::AddReplace(std::string_view name, std::string_view value) {
    // The lists keep their strings between records, so that their room is
    // used again.
    if (count_ == names_.size()) {
        names_.emplace_back();
        values_.emplace_back();
    }
    std::string& n = names_[count_];
    std::string& v = values_[count_];
    n.clear();
    v.clear();
    appendCp1250(n, name, false);
    if (unicodeValues_) appendUnicodeEscaped(v, value);
    else appendCp1250(v, value, true);
    ++count_;
}

void TRTFReplace::AppendBody() {
    // A long body (a table of thousands of rows) goes out in pieces, not
    // built whole in memory first; the bytes are the same.
    constexpr std::size_t kPiece = 1 << 20;
    const std::size_t n = count_;
    clearLists();  // the names and values stay in place for this body
    filled_.clear();
    fillBodyInto(filled_, body_.body, names_.data(), values_.data(), n, line_, scratch_, plain_, [this](std::string& out) {
        if (out.size() < kPiece) return;
        append(out);
        out.clear();
    });
    append(filled_);
}

void TRTFReplace::NewPage() {
    clearLists();
    append(" \\par \\page \r\n");
}

void TRTFReplace::EndDoc() {
    clearLists();
    append("}\r\n");
    if (!closeDest()) throw FileError("Nu pot scrie in fisierul " + RTFDest.string() + " !");
}

void TRTFReplace::OpenDoc() {
    if (!opener_ || RTFDest.empty() || !RTFDest.has_parent_path()) return;
    std::error_code ec;
    if (!std::filesystem::exists(RTFDest, ec)) return;
    opener_->open(RTFDest);
}

}  // namespace qor
