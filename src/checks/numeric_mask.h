#pragma once
// The numeric field used for every amount, count and number on the screens:
// a right-aligned box whose text is "0" by default, at most 10 characters,
// limited by MaskInt (digits before the decimal separator) and MaskZec
// (decimals; 0 for whole numbers). The decimal separator is ".".
#include <cstddef>
#include <string_view>

#include "checks/field_edit.h"
#include "core/fixed.h"

namespace qor::numeric {

inline constexpr std::size_t kMaxLength = 10;

struct Mask {
    int MaskInt = 9;  // largest number of digits before the separator
    int MaskZec = 0;  // largest number of decimals; 0: whole numbers
};

// True when text is a text the field may hold under the mask: at most 10
// characters; an optional leading "-", digits, and (when decimals are allowed)
// at most one "." followed by digits; no more digits on either side than the
// mask allows; the digits do not begin with "00". "", "-" and "." are
// well-formed (they read as 0).
bool wellFormed(std::string_view text, const Mask& mask);

// One key pressed in the field.
//  - Digits, "-", "." (when decimals are allowed) and Backspace are the keys it
//    takes; any other key is refused (the field beeps). Delete is ignored.
//  - A selection is deleted first by the key that is taken.
//  - A digit or "-" typed into a field that shows "0" replaces the "0".
//  - "-" only at the start of the text, once; "." only once and never before
//    the sign; a digit never before the sign.
//  - A key that would leave a text that is not wellFormed() is refused.
//    Backspace is refused only when it would spoil a well-formed text (so a
//    text put in from outside that breaks the mask can still be shortened).
//  - Removing the last character leaves "0".
KeyResult key(const EditState& state, FieldKey k, const Mask& mask);

// The field's value: the text read as a number with "." as the separator; a
// text that starts with "." or "-." reads as if a "0" stood before the "."; a
// text that is not a number reads as 0.
Fixed value(std::string_view text);

}  // namespace qor::numeric
