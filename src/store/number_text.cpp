/*
 * Turns doubles into short locale-free text, and into Fixed values by way of six-decimal text.
 */
#include "store/number_text.h"

#include <charconv>
#include <cmath>

namespace qor::store {

std::string shortestNumber(double v) {
    if (v == 0) return "0";
    // Integral values below 9e15 print as plain digits, where to_chars's shortest form could
    // choose an exponent.
    if (std::isfinite(v) && std::fabs(v) < 9e15 && v == std::trunc(v)) {
        return std::to_string(static_cast<long long>(v));
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

Fixed doubleToFixed(double v) {
    if (!std::isfinite(v)) return 0;
    double scaled = v * static_cast<double>(kFixedOne);
    // Past about the int64 range the result saturates.
    if (std::fabs(scaled) > 9.2e18) return v < 0 ? INT64_MIN : INT64_MAX;
    // Round the decimal text, not the binary value: 12.345 is meant as 12.345.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    auto f = parseFixed(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    // If parseFixed refuses the text, the scaled binary value is rounded instead.
    return f ? *f : static_cast<Fixed>(std::llround(scaled));
}

}  // namespace qor::store
