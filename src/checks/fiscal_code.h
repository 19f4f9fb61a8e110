#pragma once
// The Romanian fiscal code (CIF/CUI) check.
#include <string_view>

namespace qor {

// Upper-cased and without blanks, the text must have at least 3 characters;
// leading non-digits (a prefix such as "RO") are dropped; the rest must be 3 to
// 10 digits. Left-padded with zeros to 10 digits, the last is the control
// digit: the first nine times 7,5,3,2,1,7,5,3,2, summed, times 10, modulo 11,
// modulo 10.
bool FiscalCodeValid(std::string_view text);

}  // namespace qor
