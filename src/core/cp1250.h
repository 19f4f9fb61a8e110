#pragma once
// Windows-1250 <-> UTF-8. The program works in UTF-8; tables, settings files
// and documents are Windows-1250.
//
// The one rule for characters Windows-1250 cannot hold: s and t with comma
// below (U+0218..U+021B) become their cedilla forms (U+015E, U+015F, U+0162,
// U+0163); every other such character, and every byte of malformed UTF-8,
// becomes '?'. cp1250Lossless() tells beforehand whether a text survives.
#include <string>
#include <string_view>

namespace qor {

std::string utf8ToCp1250(std::string_view utf8);
std::string cp1250ToUtf8(std::string_view cp1250);

// True when utf8ToCp1250 would replace nothing with '?'.
bool cp1250Lossless(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace qor
