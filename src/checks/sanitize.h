#pragma once
// Cleaning of free text (names, addresses, reasons) before it is stored.
#include <string>
#include <string_view>

namespace qor {

// Trims the text; replaces every double quote with a blank; collapses runs of
// blanks into one; replaces "{" with "(" and "}" with ")".
std::string SanitizeText(std::string_view text);

}  // namespace qor
