#include "documents/repeat_row.h"

#include <vector>

#include "core/files.h"
#include "documents/file_bytes.h"

namespace qor {

namespace {

constexpr std::string_view kRowTag = "\\irow";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A row tag at pos: "\irow" immediately followed by digits; its number.
bool rowTagAt(std::string_view line, std::size_t pos, long& number) {
    std::size_t d = pos + kRowTag.size();
    if (d >= line.size() || !isDigit(line[d])) return false;
    long n = 0;
    while (d < line.size() && isDigit(line[d]) && n < 100000000) n = n * 10 + (line[d++] - '0');
    number = n;
    return true;
}

// The last row tag that starts before limit.
std::size_t lastRowTag(std::string_view line, std::size_t limit, long& number) {
    std::size_t found = std::string_view::npos;
    for (std::size_t p = line.find(kRowTag); p != std::string_view::npos && p < limit;
         p = line.find(kRowTag, p + 1)) {
        long n;
        if (rowTagAt(line, p, n)) {
            found = p;
            number = n;
        }
    }
    return found;
}

// The first tag "\irow<wanted>" (exactly that number) at or after from.
std::size_t rowTagNumbered(std::string_view line, std::size_t from, long wanted) {
    for (std::size_t p = line.find(kRowTag, from); p != std::string_view::npos; p = line.find(kRowTag, p + 1)) {
        long n;
        if (rowTagAt(line, p, n) && n == wanted) return p;
    }
    return std::string_view::npos;
}

// Where "*" becomes the row's number: every "*" but the "\*" that marks an
// RTF destination.
std::vector<std::size_t> numberPlaces(std::string_view line) {
    std::vector<std::size_t> at;
    for (std::size_t i = line.find('*'); i != std::string_view::npos; i = line.find('*', i + 1))
        if (!(i > 0 && line[i - 1] == '\\' && !(i > 1 && line[i - 2] == '\\'))) at.push_back(i);
    return at;
}

// Appends line with the number at the given places.
void appendNumbered(std::string& out, std::string_view line, const std::vector<std::size_t>& places,
                    std::string_view digits) {
    std::size_t from = 0;
    for (std::size_t p : places) {
        out.append(line, from, p - from);
        out.append(digits);
        from = p + 1;
    }
    out.append(line, from);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True when text ends with a control word (\word or \word123) that the line end
// delimited.
bool endsWithControlWord(std::string_view text) {
    std::size_t i = text.size();
    while (i > 0 && isDigit(text[i - 1])) --i;
    if (i > 0 && text[i - 1] == '-') --i;
    std::size_t letters = i;
    while (i > 0 && isLetter(text[i - 1])) --i;
    return letters > i && i > 0 && text[i - 1] == '\\' && !(i > 1 && text[i - 2] == '\\');
}

// Joins two pieces of lines. The line end between them delimited a control
// word; a blank takes its place where the join would run the word on.
std::string joined(std::string_view a, std::string_view b) {
    std::string out(a);
    if (!b.empty() && (isLetter(b[0]) || isDigit(b[0]) || b[0] == ' ' || b[0] == '-') && endsWithControlWord(a))
        out += ' ';
    out += b;
    return out;
}

// A control word at pos (a "\" and exactly these letters).
bool controlWordAt(std::string_view line, std::size_t pos, std::string_view word) {
    if (line.compare(pos, word.size(), word) != 0) return false;
    const std::size_t after = pos + word.size();
    return after >= line.size() || !isLetter(line[after]);
}

// The last control word "word" that starts before limit.
std::size_t lastControlWord(std::string_view line, std::size_t limit, std::string_view word) {
    std::size_t found = std::string_view::npos;
    for (std::size_t p = line.find(word); p != std::string_view::npos && p < limit; p = line.find(word, p + 1))
        if (controlWordAt(line, p, word)) found = p;
    return found;
}

// Where the first control word "word" at or after from ends (its blank
// delimiter included).
std::size_t endOfControlWord(std::string_view line, std::size_t from, std::string_view word) {
    for (std::size_t p = line.find(word, from); p != std::string_view::npos; p = line.find(word, p + 1)) {
        if (!controlWordAt(line, p, word)) continue;
        std::size_t end = p + word.size();
        if (end < line.size() && line[end] == ' ') ++end;
        return end;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string> repeatRowText(std::string_view text, std::string_view marker, int extra) {
    if (marker.empty()) return std::nullopt;
    if (extra < 0) extra = 0;
    std::vector<std::string> lines;
    bool crlf = false;
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            crlf = true;
        }
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }

    // 1. The marker.
    std::size_t m = 0;
    while (m < lines.size() && lines[m].find(marker) == std::string::npos) ++m;
    if (m == lines.size()) return std::nullopt;

    // 2. The row's start, backwards from the marker.
    std::size_t t = m + 1;
    std::size_t tagPos = std::string::npos;
    long row = 0;
    for (std::size_t i = m + 1; i-- > 0;) {
        std::size_t limit = i == m ? lines[m].find(marker) : std::string::npos;
        tagPos = lastRowTag(lines[i], limit, row);
        if (tagPos != std::string::npos) {
            t = i;
            break;
        }
    }
    // Without row tags (LibreOffice writes none) the row is the
    // "\trowd ... \row" that holds the marker; so it is too when the nearest
    // tag belongs to a table before the row's own "\trowd".
    std::size_t rowLine = m + 1, rowPos = std::string::npos;
    for (std::size_t i = m + 1; i-- > 0;) {
        std::size_t limit = i == m ? lines[m].find(marker) : std::string::npos;
        rowPos = lastControlWord(lines[i], limit, "\\trowd");
        if (rowPos != std::string::npos) {
            rowLine = i;
            break;
        }
    }
    bool tagged = tagPos != std::string::npos;
    if (tagged && rowPos != std::string::npos && (rowLine > t || (rowLine == t && rowPos > tagPos))) tagged = false;
    if (!tagged) {
        t = rowLine;
        tagPos = rowPos;
    }
    if (tagPos == std::string::npos) return std::nullopt;
    if (tagPos > 0) {
        std::string before = lines[t].substr(0, tagPos);
        lines[t].erase(0, tagPos);
        if (t > 0) {
            lines[t - 1] = joined(lines[t - 1], before);
        } else {
            lines.insert(lines.begin(), before);
            ++t;
            ++m;
        }
    }

    // 3. The next row's start (or, without row tags, the end of "\row"),
    // forwards from the marker.
    std::size_t r = lines.size();
    std::size_t nextPos = std::string::npos;
    for (std::size_t j = m; j < lines.size(); ++j) {
        std::size_t from = j == m ? lines[m].find(marker) : 0;
        nextPos = tagged ? rowTagNumbered(lines[j], from, row + 1) : endOfControlWord(lines[j], from, "\\row");
        if (nextPos != std::string::npos) {
            r = j;
            break;
        }
    }
    if (nextPos == std::string::npos) return std::nullopt;
    std::size_t last = r;  // the row's last line
    if (nextPos == 0) {
        last = r - 1;  // the next row already starts a line (r > t: line t starts with the row's own tag)
    } else if (nextPos < lines[r].size()) {
        std::string tail = lines[r].substr(nextPos);
        lines[r].erase(nextPos);
        if (r + 1 < lines.size()) {
            lines[r + 1] = joined(tail, lines[r + 1]);
        } else {
            lines.push_back(tail);
        }
    }

    // 4. The row and its copies, written straight into the text (a large
    // table is thousands of rows: no line is copied twice).
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::vector<std::vector<std::size_t>> places;
    std::size_t rowBytes = 0, otherBytes = 0, placeCount = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= t && i <= last) {
            places.push_back(numberPlaces(lines[i]));
            placeCount += places.back().size();
            rowBytes += lines[i].size() + eol.size();
        } else {
            otherBytes += lines[i].size() + eol.size();
        }
    }
    const std::size_t rows = static_cast<std::size_t>(extra) + 1;
    std::string out;
    out.reserve(otherBytes + rows * (rowBytes + placeCount * std::to_string(rows).size()));
    bool firstLine = true;
    auto startLine = [&] {
        if (!firstLine) out += eol;
        firstLine = false;
    };
    for (std::size_t i = 0; i < t; ++i) {
        startLine();
        out += lines[i];
    }
    std::string digits;
    for (std::size_t c = 1; c <= rows; ++c) {
        digits = std::to_string(c);
        for (std::size_t i = t; i <= last; ++i) {
            startLine();
            appendNumbered(out, lines[i], places[i - t], digits);
        }
    }
    for (std::size_t i = last + 1; i < lines.size(); ++i) {
        startLine();
        out += lines[i];
    }
    return out;
}

bool RepeatRow(const std::filesystem::path& file, std::string_view marker, int extra) {
    std::string text;
    if (!readFileBytes(file, text)) return false;
    std::optional<std::string> out = repeatRowText(text, marker, extra);
    if (!out) return false;
    try {
        writeFileAtomic(file, *out);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace qor
