#pragma once
// The request and answer files of the remote copy: command lines, one
// "#ATTACH name : size" line per attached file, "/END", then the attached
// files' bytes one after the other. Files move file to file, never whole in
// memory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::remote {

// Writes the request (owner-only). Attachments that do not exist are left
// out of the lines and the bytes. Throws FileError.
void writeRequest(const std::filesystem::path& out, const std::vector<std::string>& commands,
                  const std::vector<std::filesystem::path>& attachments);

struct Attachment {
    std::string name;
    std::uint64_t size = 0;
};

// What an answer says.
struct Answer {
    bool refused = false;                // broken: nothing was deleted or written
    bool wrongPassword = false;          // "/PASS NO": the rest was not read
    std::optional<bool> confirmed;       // "/CODCONF": NO (exactly) is false
    std::string createdOn;               // "/DATAIN"
    std::vector<std::string> messages;   // "/MSG_DLG", in order
    std::vector<Attachment> attachments;
    std::uint64_t headerSize = 0;        // bytes up to and with the "/END" line
    bool ended = false;                  // a "/END" line was found
};

// Reads the lines of an answer held in memory whose whole file has fileSize
// bytes (text is at least the part up to "/END"). Refused when an attachment
// name is not a plain file name, or the sizes pass the bytes after "/END".
Answer parseAnswer(std::string_view text, std::uint64_t fileSize);

// Reads an answer file and, when its attachments add up to more than 0,
// deletes the files directly inside documentsDir and writes each attachment
// there. A refused answer touches nothing.
Answer readAnswer(const std::filesystem::path& answerFile, const std::filesystem::path& documentsDir);

// A plain attachment name: no "/" or "\", not "." or "..", no control
// characters, at most 255 bytes.
bool plainAttachmentName(std::string_view name);

inline constexpr std::string_view kTransferError = "Eroare la transmisie.";

}  // namespace qor::remote
