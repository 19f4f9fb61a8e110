#pragma once
// Telephone number and e-mail address checks.
#include <string_view>

namespace qor {

// The digits of the text, exactly 10 of them, beginning with 07, 03, 02 or 01.
bool PhoneValid(std::string_view text);

// At least three characters before the first "@" and at least five after it;
// both parts of letters, digits, "-", "." and "_" only; and exactly two or
// three characters after the first "." of the part after the "@"
// ("nume@domeniu.ro" passes, "nume@mail.domeniu.ro" does not).
bool EmailValid(std::string_view text);

}  // namespace qor
