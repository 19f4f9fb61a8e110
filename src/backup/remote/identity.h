#pragma once
// Who the remote copy says it is (packet 11), the address rule of the
// server's address file, and the remembered e-mail's stored form.
#include <optional>
#include <string>
#include <string_view>

namespace qor::remote {

// A serialized string: type 6 (ASCII, at most 255 characters: a length byte),
// 12 (longer ASCII: a 4-byte length) or 20 (otherwise: the UTF-8 byte length
// and the UTF-8 bytes).
std::string serializeString(std::string_view utf8);

// User "101" + the e-mail; room: the password padded with blanks to 40
// characters, then locality + "/" + county name, the whole padded to 140
// (each text cleaned first).
std::string identityUser(std::string_view email);
std::string identityRoom(std::string_view password, std::string_view locality, std::string_view county);
// The whole packet 11.
std::string identityPacket(std::string_view email, std::string_view password, std::string_view locality,
                           std::string_view county);

// The server's address from the address file: the trimmed text, counted with
// CR LF after each line, must be longer than 6 and at most 20 characters;
// then its first line. Nothing otherwise.
std::optional<std::string> serverAddress(std::string_view text);
inline constexpr std::string_view kAddressPath = "/demo/BackUpS/adr.txt";
inline constexpr int kDefaultPort = 1235;

// EM: each character's code (0-255, Windows-1250) as three decimal digits.
std::string encodeAccount(std::string_view utf8);
// Nothing when the text is not groups of three digits up to 255.
std::optional<std::string> decodeAccount(std::string_view digits);

}  // namespace qor::remote
