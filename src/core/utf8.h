#pragma once
// Reading and writing UTF-8 one code point at a time.
#include <string>
#include <string_view>

namespace qor {

// Decodes the code point at s[i] and advances i past it. Malformed input
// (a bad lead byte, a missing continuation, an overlong form, a surrogate,
// a value past U+10FFFF) gives -1 and advances one byte.
long utf8Next(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of a code point (0..U+10FFFF).
void utf8Append(std::string& out, long cp);

}  // namespace qor
