/*
 * Converts between UTF-8 and Windows-1250 through one 128-entry table for the high bytes. Decoding
 * looks each byte up in that table directly. Encoding goes through encodeOne, which folds
 * comma-below letters to their cedilla forms and then consults a reverse array built on first use.
 * utf8ToCp1250 and cp1250Lossless both walk the input with utf8Next and share encodeOne, so the
 * lossless check agrees with exactly what the conversion would replace with '?'.
 */
#include "core/cp1250.h"

#include <array>
#include <cstdint>

#include "core/utf8.h"

namespace qor {

namespace {

// Unicode code points of the bytes 0x80..0xFF. The five bytes Windows-1250
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the
// same number, so that every byte survives a round trip.
constexpr std::array<std::uint16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The Windows-1250 byte of a code point, or -1.
int encodeOne(long cp) {
    // A negative value from utf8Next marks a malformed sequence; it maps to -1, so the caller
    // writes '?'.
    if (cp < 0) return -1;
    if (cp < 0x80) return static_cast<int>(cp);
    switch (cp) {  // comma-below letters take their cedilla forms
        case 0x0218: cp = 0x015E; break;
        case 0x0219: cp = 0x015F; break;
        case 0x021A: cp = 0x0162; break;
        case 0x021B: cp = 0x0163; break;
        default: break;
    }
    // Built once, on first use, and indexed by code point; each slot holds the byte or -1. Every
    // kHigh entry must stay below 0x2200, the array's size, or this fill writes out of range.
    static const std::array<int, 0x2200> reverse = [] {
        std::array<int, 0x2200> r{};
        r.fill(-1);
        for (int b = 0; b < 128; ++b) r[kHigh[b]] = 0x80 + b;
        return r;
    }();
    // Code points at or above 0x2200 fall outside the array and give -1 without a lookup.
    return cp < static_cast<long>(reverse.size()) ? reverse[cp] : -1;
}

}  // namespace

std::string utf8ToCp1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        int b = encodeOne(utf8Next(utf8, i));
        // Each step of utf8Next yields exactly one output byte.
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string cp1250ToUtf8(std::string_view cp1250) {
    std::string out;
    // ASCII bytes stay one byte while high bytes grow to two or three, so the extra quarter is
    // only a starting guess and the string may still grow.
    out.reserve(cp1250.size() + cp1250.size() / 4);
    for (char ch : cp1250) {
        unsigned char c = static_cast<unsigned char>(ch);
        // For a high byte, c - 0x80 lies in 0..127, always inside kHigh.
        utf8Append(out, c < 0x80 ? c : kHigh[c - 0x80]);
    }
    return out;
}

bool cp1250Lossless(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (encodeOne(utf8Next(utf8, i)) < 0) return false;
    return true;
}

bool isValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();)
        if (utf8Next(bytes, i) < 0) return false;
    return true;
}

}  // namespace qor
