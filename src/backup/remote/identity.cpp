/*
 * Builds packet 11 from two serialized strings. The user is "101" plus the cleaned e-mail; the
 * room is the padded password, locality and county. The file also holds the address-file rule and
 * the three-digit stored form of the e-mail. Padding counts characters, while the serialized
 * lengths count bytes.
 */
#include "backup/remote/identity.h"

#include "backup/remote/packets.h"
#include "checks/sanitize.h"
#include "core/cp1250.h"
#include "core/text.h"

namespace qor::remote {

// The type is chosen from the bytes. "ab" gives 6, 2, 'a', 'b'; 300 ASCII bytes give 12 and a
// 4-byte little-endian 300; "ă" gives 20 and the length 2.
std::string serializeString(std::string_view utf8) {
    bool ascii = true;
    for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string out;
    if (ascii && utf8.size() <= 255) {
        out += static_cast<char>(6);
        out += static_cast<char>(utf8.size());
    } else if (ascii) {
        out += static_cast<char>(12);
        appendU32(out, static_cast<std::uint32_t>(utf8.size()));
    } else {
        out += static_cast<char>(20);
        appendU32(out, static_cast<std::uint32_t>(utf8.size()));
    }
    out.append(utf8);
    return out;
}

namespace {

// Pads with blanks up to chars UTF-8 characters; a longer text is left as it is, not cut.
std::string padded(std::string s, std::size_t chars) {
    const std::size_t n = utf8Length(s);
    if (n < chars) s.append(chars - n, ' ');
    return s;
}

}  // namespace

std::string identityUser(std::string_view email) { return "101" + SanitizeText(email); }

std::string identityRoom(std::string_view password, std::string_view locality, std::string_view county) {
    // For a password of at most 40 characters, the locality starts at character 41: "abc" is
    // followed by 37 blanks. A longer password shifts everything after it.
    return padded(padded(SanitizeText(password), 40) + SanitizeText(locality) + "/" + SanitizeText(county), 140);
}

std::string identityPacket(std::string_view email, std::string_view password, std::string_view locality,
                           std::string_view county) {
    return encodePacket(kIdentity,
                        serializeString(identityUser(email)) + serializeString(identityRoom(password, locality, county)));
}

std::optional<std::string> serverAddress(std::string_view text) {
    const std::string_view t = trimView(text);
    std::size_t counted = 0;
    std::string first;
    bool firstLine = true;
    std::size_t pos = 0;
    while (pos <= t.size()) {
        std::size_t end = t.find('\n', pos);
        if (end == std::string_view::npos) end = t.size();
        std::string_view line = t.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        counted += line.size() + 2;
        if (firstLine) first = std::string(trimView(line));
        firstLine = false;
        pos = end + 1;
    }
    if (t.empty() || counted <= 6 || counted > 20 || first.empty()) return std::nullopt;
    return first;
}

// Three digits per Windows-1250 byte, so "A" (65) gives "065".
std::string encodeAccount(std::string_view utf8) {
    std::string out;
    for (char ch : utf8ToCp1250(utf8)) {
        const unsigned c = static_cast<unsigned char>(ch);
        out += static_cast<char>('0' + c / 100);
        out += static_cast<char>('0' + c / 10 % 10);
        out += static_cast<char>('0' + c % 10);
    }
    return out;
}

// Undoes encodeAccount: "065066" gives "AB". A length that is not a multiple of 3, a non-digit, or
// a group above 255 such as "256" gives nothing.
std::optional<std::string> decodeAccount(std::string_view digits) {
    if (digits.size() % 3 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        unsigned v = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const char c = digits[i + k];
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 255) return std::nullopt;
        bytes += static_cast<char>(v);
    }
    return cp1250ToUtf8(bytes);
}

}  // namespace qor::remote
