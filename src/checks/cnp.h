#pragma once
// The personal numeric code (CNP) field: its checks and its key handling.
#include <string>
#include <string_view>

#include "checks/field_edit.h"
#include "core/dates.h"

namespace qor::cnp {

inline constexpr std::size_t kLength = 13;

// True when the text is a valid CNP. An empty text is valid exactly when the
// field accepts empty input (acceptGol; the forms set it to false). Otherwise:
// 13 digits; the first one of 1, 2, 5, 6, 7, 8, 9 (century 2000 for 5 and 6,
// 1900 for the others); digits 2-7 a real date (yyMMdd); the 13th digit the
// control digit of the first twelve (weights 279146358279, sum modulo 11, with
// 10 counted as 1).
bool Corect(std::string_view text, bool acceptGol);

// The control digit for the first twelve digits of text (0-9); -1 when the
// text does not begin with twelve digits.
int controlDigit(std::string_view text);

// The date of birth in digits 2-7 (century 2000 for a first digit 5 or 6,
// 1900 otherwise). A text of 6 characters or fewer, or non-digits in 2-7, give
// the zero date (30.12.1899); an impossible date gives 01.01.1900.
Date NascutLa(std::string_view text);

// "masculin" when the first digit is 1, 5, 7 or 9 or the text is empty;
// "feminin" otherwise.
std::string Sex(std::string_view text);

// The field's key handling: digits are inserted at the cursor (a field that
// shows only "0" is emptied first; nothing is inserted once it holds 13
// characters); Backspace removes the character before the cursor, Delete the
// one after it; a selection is deleted first by Backspace, Delete or a digit.
// Any other key is ignored. Nothing here ever beeps.
KeyResult key(const EditState& state, FieldKey k);

}  // namespace qor::cnp
