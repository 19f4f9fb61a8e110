#pragma once
// Small text helpers over UTF-8 strings.
#include <string>
#include <string_view>
#include <vector>

namespace qor {

std::string_view trimView(std::string_view s);  // blanks, tabs, CR and LF
std::string trim(std::string_view s);
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);
bool iequalsAscii(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
std::vector<std::string> split(std::string_view s, char sep);

// Upper case of a UTF-8 text, Romanian letters included (a-z, ă â î ş ţ ș ț...).
std::string utf8Upper(std::string_view s);
// Lower case, the same letters.
std::string utf8Lower(std::string_view s);
// Number of code points.
std::size_t utf8Length(std::string_view s);
// The first n code points.
std::string utf8Left(std::string_view s, std::size_t n);

}  // namespace qor
