/*
 * Reads and edits INI text as a list of line views that keep each line's own ending. This lets an
 * edit rebuild the file byte for byte, apart from the one changed or added line. locate finds the
 * first matching section and, within it, the first matching key, together with the last non-blank
 * line where a new key would go. iniGet and iniSet are pure text functions; iniRead and iniWrite
 * wrap them with a file read and with a locked read-modify-replace.
 */
#include "core/ini.h"

#include <vector>

#include "core/files.h"
#include "core/text.h"

namespace qor {

namespace {

struct Line {
    std::string_view body;  // without the line ending
    std::string_view eol;   // "\r\n", "\n" or "" for the last line
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            // A final line without a newline keeps an empty eol, which iniSet checks before it
            // appends.
            lines.push_back({text.substr(pos), {}});
            break;
        }
        size_t end = nl;
        // Only a CR directly before the LF belongs to the ending; a lone CR elsewhere stays in the
        // body.
        if (end > pos && text[end - 1] == '\r') --end;
        lines.push_back({text.substr(pos, end - pos), text.substr(end, nl + 1 - end)});
        pos = nl + 1;
    }
    return lines;
}

// "[name]" (blanks allowed around) gives the name; anything else nothing.
bool sectionName(std::string_view line, std::string_view& name) {
    std::string_view t = trimView(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    name = trimView(t.substr(1, t.size() - 2));
    return true;
}

// "key=value" gives the trimmed key and the value as it stands after '='.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trimView(line.substr(0, eq));
    // A key starting with ';' is a comment line that happens to contain '='.
    if (key.empty() || key.front() == ';') return false;
    value = line.substr(eq + 1);
    return true;
}

struct Found {
    long sectionLine = -1;  // index of the section header
    long lastLine = -1;     // last non-blank line of the section
    long keyLine = -1;
};

Found locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Found f;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i].body, name)) {
            // The next section header ends the search, so a later duplicate of the section is
            // never read or changed.
            if (inside) break;  // the first matching section is the one
            inside = iequalsAscii(name, section);
            if (inside) f.sectionLine = f.lastLine = static_cast<long>(i);
            continue;
        }
        if (!inside) continue;
        // Blank lines at the end of a section do not count, so a new key goes right after the
        // section's last content and before any gap.
        if (!trimView(lines[i].body).empty()) f.lastLine = static_cast<long>(i);
        // The first matching key wins; later duplicates are left untouched.
        if (keyValue(lines[i].body, k, v) && iequalsAscii(k, key)) {
            f.keyLine = static_cast<long>(i);
            break;
        }
    }
    return f;
}

}  // namespace

std::optional<std::string> iniGet(std::string_view text, std::string_view section, std::string_view key) {
    auto lines = splitLines(text);
    Found f = locate(lines, section, key);
    if (f.keyLine < 0) return std::nullopt;
    std::string_view k, v;
    keyValue(lines[static_cast<size_t>(f.keyLine)].body, k, v);
    // Windows' profile functions drop the blanks around a value, and offices'
    // files are written for them.
    return std::string(trimView(v));
}

std::string iniSet(std::string_view text, std::string_view section, std::string_view key, std::string_view rawValue) {
    // A line break inside a value would split the file's line; it becomes a blank.
    std::string clean(rawValue);
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    std::string_view value = clean;
    auto lines = splitLines(text);
    std::string_view eol = "\r\n";
    // Line endings follow the first line; empty text, or a single unterminated line, gets CRLF.
    if (!lines.empty() && !lines.front().eol.empty()) eol = lines.front().eol;
    Found f = locate(lines, section, key);

    std::string out;
    out.reserve(text.size() + key.size() + value.size() + section.size() + 8);
    auto emit = [&](size_t i) {
        out += lines[i].body;
        out += lines[i].eol;
    };
    if (f.keyLine >= 0) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (static_cast<long>(i) != f.keyLine) {
                emit(i);
                continue;
            }
            std::string_view body = lines[i].body;
            // Keeps the key part exactly as written, spacing included, and replaces only what
            // follows the first '='.
            out += body.substr(0, body.find('=') + 1);
            out += value;
            out += lines[i].eol;
        }
        return out;
    }
    if (f.sectionLine >= 0) {
        for (size_t i = 0; i < lines.size(); ++i) {
            emit(i);
            if (static_cast<long>(i) == f.lastLine) {
                // When the section's last content line is the file's unterminated last line, a
                // newline goes before the new key and none after it, so the file stays
                // unterminated.
                if (lines[i].eol.empty()) out += eol;
                out += key;
                out += '=';
                out += value;
                out += lines[i].eol.empty() ? std::string_view{} : eol;
            }
        }
        return out;
    }
    out.assign(text);
    // Text "[a]\nx=1" with eol "\n" gets "\n[b]\nk=v\n" appended for a new section b.
    if (!out.empty() && out.back() != '\n') out += eol;
    out += '[';
    out += section;
    out += ']';
    out += eol;
    out += key;
    out += '=';
    out += value;
    out += eol;
    return out;
}

std::string iniRead(const std::filesystem::path& file, std::string_view section, std::string_view key) {
    std::string text;
    try {
        text = readWholeFile(file);
    } catch (const FileError&) {
        // Any read failure, a missing file included, yields an empty string, the same as a missing
        // key.
        return {};
    }
    return iniGet(text, section, key).value_or(std::string());
}

void iniWrite(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value) {
    // The exclusive lock is held across both the read and the replace, so concurrent writers apply
    // their changes one after another and none is lost.
    LockedFile locked(file, true);
    locked.replace(iniSet(locked.readAll(), section, key, value));
}

}  // namespace qor
