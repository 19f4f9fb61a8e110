/*
 * Trims, changes ASCII case and splits text, and gives case mapping, length and prefixes by code
 * point for UTF-8. The UTF-8 functions walk the text with decode, which wraps utf8Next and turns
 * each malformed byte into its negated value; encode then writes that byte back as it was, so case
 * mapping never drops or alters broken input. Case mapping covers ASCII, Latin-1, Latin Extended-A
 * and U+0218..U+021B, and returns every other code point unchanged.
 */
#include "core/text.h"

#include <cctype>

#include "core/utf8.h"

namespace qor {

namespace {

// Only these four bytes count as blanks; form feed and vertical tab are kept.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A code point, or for a malformed byte its negated value, so that the byte
// is written back unchanged.
long decode(std::string_view s, size_t& i) {
    long cp = utf8Next(s, i);
    // utf8Next has already moved i one byte past the bad byte, so s[i - 1] is that byte: a lone
    // 0xC3 yields -0xC3.
    return cp < 0 ? -static_cast<long>(static_cast<unsigned char>(s[i - 1])) : cp;
}

void encode(std::string& out, long cp) {
    if (cp < 0) out += static_cast<char>(-cp);
    else utf8Append(out, cp);
}

// Latin Extended-A: pairs upper/lower at (even, odd), except 0x139..0x148 and
// 0x179..0x17E where the pairs are (odd, even).
bool oddIsUpper(long cp) { return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E); }

long toUpper(long cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // Latin-1 small letters sit 32 above their capitals; 0xF7 is the division sign and has no
    // capital.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    // The excluded code points have no partner at the neighbouring position; an ordinary pair such
    // as 0x102/0x103 maps 0x103 to 0x102.
    if (cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x17F) {
        bool odd = cp & 1;
        if (oddIsUpper(cp)) return odd ? cp : cp - 1;
        return odd ? cp - 1 : cp;
    }
    // In U+0218..U+021B the capital is at the even value: 0x219 & ~1 gives 0x218.
    if (cp >= 0x218 && cp <= 0x21B) return cp & ~1L;
    return cp;
}

long toLower(long cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x131 && cp != 0x138 && cp != 0x149 && cp != 0x17F) {
        bool odd = cp & 1;
        if (oddIsUpper(cp)) return odd ? cp + 1 : cp;
        return odd ? cp : cp + 1;
    }
    if (cp >= 0x218 && cp <= 0x21B) return cp | 1L;
    return cp;
}

template <typename F>
std::string mapCodePoints(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    // decode advances i itself, so the loop has no increment; the reserve is only a first size,
    // and the string grows if the output is longer.
    for (size_t i = 0; i < s.size();) encode(out, f(decode(s, i)));
    return out;
}

}  // namespace

std::string_view trimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

std::string asciiUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string asciiLower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// Only A-Z are folded; the bytes of non-ASCII letters must match exactly.
bool iequalsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// A prefix longer than s makes substr return all of s, so the comparison is simply false.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Empty fields are kept: "a,,b" gives three parts, "a," gives "a" and "", and an empty text gives
// one empty part.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string utf8Upper(std::string_view s) {
    return mapCodePoints(s, [](long cp) { return cp < 0 ? cp : toUpper(cp); });
}

std::string utf8Lower(std::string_view s) {
    return mapCodePoints(s, [](long cp) { return cp < 0 ? cp : toLower(cp); });
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0;
    // Each malformed byte counts as one code point.
    for (size_t i = 0; i < s.size(); ++n) decode(s, i);
    return n;
}

std::string utf8Left(std::string_view s, std::size_t n) {
    size_t i = 0;
    // The cut falls only after whole sequences, and an n past the end returns the whole text.
    for (std::size_t k = 0; k < n && i < s.size(); ++k) decode(s, i);
    return std::string(s.substr(0, i));
}

}  // namespace qor
