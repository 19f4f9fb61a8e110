/*
 * Percent-encodes a query value over its Windows-1250 bytes, not its UTF-8 bytes.
 */
#include "backup/remote/url_encoding.h"

#include "core/cp1250.h"

namespace qor::remote {

namespace {

// Letters, digits and the listed marks are written unchanged; every other byte except blank, CR
// and LF is escaped.
bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '(': case ')': case ',': case '!': case '*': case '\'':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string encodeQueryValue(std::string_view utf8) {
    static const char* hex = "0123456789ABCDEF";
    const std::string bytes = utf8ToCp1250(utf8);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // CR LF, a lone LF and a lone CR each become one %0D%0A, so "a\r\nb" and "a\nb" both give
        // "a%0D%0Ab".
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            out += "%0D%0A";
        } else if (c == ' ') {
            // A blank becomes '+', not %20.
            out += '+';
        } else if (keptAsIs(c)) {
            out += static_cast<char>(c);
        } else {
            // Two upper-case hex digits of the byte: '/' (0x2F) gives %2F.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace qor::remote
