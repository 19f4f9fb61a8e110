/*
 * Reads the maker's plain-text update list and builds the request for it, with helpers for
 * versions, file names and status messages. parseUpdateList looks for one product's section. It
 * takes the newest version, the notes, the file and its size until it meets a version no newer
 * than the installed one, then sets the result code from what it found. Versions are integers
 * counted in ten-thousandths and shown with four decimals.
 */
#include "updater/update_list.h"

#include <charconv>

#include "backup/remote/url_encoding.h"
#include "core/text.h"

namespace qor::updater {

std::string_view statusText(int code) {
    switch (code) {
    case kCodeOk: return "Actualizare program...";
    case kCodeUpToDate: return "Aveti deja ultima versiune a programului.";
    case kCodeConnect: return "Eroare de conectare.";
    case kCodeWrite: return "Eroare scriere fisier.";
    case kCodeStopped: return "Oprire fortata.";
    case kCodeRejected: return kRejectedText;
    default: return "";
    }
}

Fixed parseVersion(std::string_view text) { return parseFixed(text).value_or(0); }

std::string formatVersion(Fixed v) {
    const bool negative = v < 0;
    // The magnitude is taken in unsigned arithmetic, so even the most negative value does not
    // overflow; 10169 becomes "1.0169" and -5 becomes "-0.0005".
    const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string frac = std::to_string(a % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    return (negative ? "-" : "") + std::to_string(a / 10000) + "." + frac;
}

namespace {

// The value after a keyword of the given length when the line starts with it
// (in any case).
bool keyword(std::string_view line, std::string_view key, std::string_view& value) {
    // Case-insensitive prefix with the rest trimmed: "ver=1.0169" and "VER= 1.0169 " both give
    // "1.0169".
    if (line.size() < key.size() || !iequalsAscii(line.substr(0, key.size()), key)) return false;
    value = trimView(line.substr(key.size()));
    return true;
}

int sizeValue(std::string_view v) {
    int n = 0;
    // An empty, non-numeric, partly numeric or negative value falls back to 10000.
    if (v.empty()) return 10000;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size() || n < 0) return 10000;
    return n;
}

}  // namespace

UpdateList parseUpdateList(std::string_view text, Fixed installed, int product) {
    UpdateList r;
    r.installed = installed;
    const std::string head = "[" + std::to_string(product) + "]";
    bool inSection = false, firstVersion = true, newer = false;
    std::size_t pos = 0;
    // The <= lets a last line without LF still be read; when the text ends in LF, the extra empty
    // line is read and has no effect.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimView(text.substr(pos, end - pos));
        pos = end + 1;
        if (!inSection) {
            // Only the start of the line is matched, so text after the "[101]" header is allowed.
            if (startsWith(line, head)) {
                inSection = true;
                r.hasSection = true;
            }
            continue;
        }
        if (startsWith(line, "[")) break;
        std::string_view value;
        if (keyword(line, "VER=", value)) {
            const Fixed v = parseVersion(value);
            if (firstVersion) {
                r.newest = v;
                firstVersion = false;
            }
            // The scan stops at the first version not newer than the installed one. With installed
            // 1.0168 and entries 1.0170 then 1.0168, newest is 1.0170, and only the notes, FILE
            // and SIZE lines above the second VER= are kept.
            if (v <= installed) break;
            newer = true;
        } else if (startsWith(line, "//")) {
            r.notes.emplace_back(trimView(line.substr(2)));
        } else if (keyword(line, "FILE=", value)) {
            r.file = std::string(value);
        } else if (keyword(line, "SIZE=", value)) {
            r.sizeKb = sizeValue(value);
        }
    }
    // A newer version without any FILE= line still counts as up to date.
    r.code = newer && !r.file.empty() ? kCodeOk : kCodeUpToDate;
    return r;
}

std::string localNameOf(std::string_view url) {
    // Positions 10 .. length-3 (counting from 1), that is indexes 9 .. length-4.
    if (url.size() < 13) return {};
    for (std::size_t i = url.size() - 4 + 1; i-- > 9;) {
        if (url[i] == '/') return std::string(url.substr(i + 1));
    }
    return {};
}

bool plainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string installedNameOf(std::string_view localName) {
    // ".exe" is dropped in any case, but a name that is only ".exe" is kept as it is.
    if (localName.size() > 4 && iequalsAscii(localName.substr(localName.size() - 4), ".exe"))
        return std::string(localName.substr(0, localName.size() - 4));
    return std::string(localName);
}

std::string listRequest(std::string_view product, std::string_view version, std::string_view county,
                        std::string_view locality, std::string_view obs) {
    using remote::encodeQueryValue;
    // Every value is percent-encoded, and the query order pr, nj, lc, ver, obs differs from the
    // argument order.
    return std::string(kListPath) + "?pr=" + encodeQueryValue(product) + "&nj=" + encodeQueryValue(county) +
           "&lc=" + encodeQueryValue(locality) + "&ver=" + encodeQueryValue(version) +
           "&obs=" + encodeQueryValue(obs);
}

}  // namespace qor::updater
