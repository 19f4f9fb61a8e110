/*
 * Implements the four-decimal fixed-point helpers. Parsing builds the value in 128-bit integers so
 * that overflow is caught before narrowing. Every rounding operation goes through roundDiv, which
 * rounds halves away from zero. Formatting splits the magnitude into whole units and a four-digit
 * fraction.
 */
#include "core/fixed.h"

#include <limits>

namespace qor {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Rounds num/den to nearest, halves away from zero (den > 0).
std::int64_t roundDiv(__int128 num, __int128 den) {
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    // num -15 with den 10 gives q -1 and r 5; since 2*5 >= 10, q becomes -2.
    if (2 * r >= den) q += (num < 0) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

}  // namespace

std::optional<Fixed> parseFixed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    text = text.substr(b, e - b);
    if (text.empty()) return std::nullopt;
    bool neg = false;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        neg = text[0] == '-';
        i = 1;
    }
    __int128 whole = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        // Checked after each digit, so the 128-bit value never grows past kMax*10+9.
        if (whole > kMax) return std::nullopt;
    }
    __int128 frac = 0;  // in 1e-4 units, first four decimals
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            if (fracDigits < 4) {
                frac = frac * 10 + (text[i] - '0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                // Only the fifth decimal decides rounding; later digits are read but ignored, so
                // 0.00004999 rounds down.
                roundUp = text[i] >= '5';
                ++fracDigits;
            }
        }
    }
    if (i != text.size() || digits == 0) return std::nullopt;
    for (; fracDigits < 4; ++fracDigits) frac *= 10;
    // "-1.23456" gives whole 1, frac 2345 and a round-up from the 6, so v is 12346 and the result
    // -12346.
    __int128 v = whole * kFixedOne + frac + (roundUp ? 1 : 0);
    if (v > kMax) return std::nullopt;
    return static_cast<Fixed>(neg ? -v : v);
}

Fixed parseFixedOr0(std::string_view text) { return parseFixed(text).value_or(0); }

std::string formatFixed(Fixed value) {
    bool neg = value < 0;
    // Negating through unsigned arithmetic keeps the minimum int64 in range.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string s = std::to_string(u / kFixedOne);
    unsigned frac = static_cast<unsigned>(u % kFixedOne);
    if (frac) {
        // Adding 10000 and dropping the first digit pads to four digits, so frac 5 gives "0005";
        // trailing zeros then go, so 5000 gives "5".
        std::string f = std::to_string(frac + 10000).substr(1);
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += '.' + f;
    }
    return neg ? "-" + s : s;
}

std::int64_t fixedRound(Fixed value) { return roundDiv(value, kFixedOne); }

std::int64_t fixedFloor(Fixed value) {
    std::int64_t q = value / kFixedOne;
    // Division truncates toward zero, so a negative value with a fraction needs one step down:
    // -1.5 gives -1, then -2.
    if (value % kFixedOne != 0 && value < 0) --q;
    return q;
}

std::int64_t fixedCeil(Fixed value) {
    std::int64_t q = value / kFixedOne;
    if (value % kFixedOne != 0 && value > 0) ++q;
    return q;
}

Fixed fixedRoundTo(Fixed value, int decimals) {
    if (decimals >= 4) return value;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = 1;
    // Two decimals give unit 100, so 1.2350 (12350) becomes 124*100 = 12400.
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return roundDiv(value, unit) * unit;
}

// The product is formed in 128 bits, so the multiplication itself cannot overflow.
Fixed fixedMul(Fixed a, Fixed b) { return roundDiv(static_cast<__int128>(a) * b, kFixedOne); }

std::optional<Fixed> fixedDiv(Fixed a, Fixed b) {
    if (b == 0) return std::nullopt;
    __int128 num = static_cast<__int128>(a) * kFixedOne;
    __int128 den = b;
    // The sign is moved to the numerator because roundDiv requires a positive denominator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return roundDiv(num, den);
}

}  // namespace qor
