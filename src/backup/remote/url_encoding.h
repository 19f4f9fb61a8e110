#pragma once
// Query values for the maker's web endpoints (suggestions, update list).
#include <string>
#include <string_view>

namespace qor::remote {

// One query value: the text goes as Windows-1250 bytes; a blank becomes "+",
// ASCII letters, digits and -._~:(),!*' go as they are, a line break (CR LF,
// LF or CR) becomes "%0D%0A", and every other byte "%XX" (so "@" is "%40",
// "/" "%2F", "&" "%26").
std::string encodeQueryValue(std::string_view utf8);

}  // namespace qor::remote
