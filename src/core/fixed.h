#pragma once
// Fixed-point amounts: signed 64-bit counts of ten-thousandths (four decimals).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

using Fixed = std::int64_t;
inline constexpr Fixed kFixedOne = 10000;  // 1.0000

// Parses a decimal number with "." as separator: optional blanks around it,
// optional sign, digits, optional fraction ("2", "-3.5", ".5", "-.5", "7.").
// More than four decimals are rounded to nearest, halves away from zero.
// Returns nothing for any other text (empty, "1,5", "abc", "1e3") or on overflow.
std::optional<Fixed> parseFixed(std::string_view text);

// Same, with anything that is not a number reading as 0.
Fixed parseFixedOr0(std::string_view text);

// The shortest decimal text: "2.5", "165.334", "3", "-0.0001"; never "3.0000".
std::string formatFixed(Fixed value);

// Whole units, rounded: to nearest (halves away from zero), down (towards minus
// infinity) and up (towards plus infinity). Results are whole numbers of units,
// not ten-thousandths.
std::int64_t fixedRound(Fixed value);
std::int64_t fixedFloor(Fixed value);
std::int64_t fixedCeil(Fixed value);

inline constexpr Fixed fixedFromInt(std::int64_t units) { return units * kFixedOne; }

// value rounded to nearest (halves away from zero) with the given number of
// decimals (0..4), still in ten-thousandths.
Fixed fixedRoundTo(Fixed value, int decimals);

// a * b and a / b on fixed values, the result rounded to four decimals
// (halves away from zero). Division by zero returns nothing.
Fixed fixedMul(Fixed a, Fixed b);
std::optional<Fixed> fixedDiv(Fixed a, Fixed b);

}  // namespace qor
