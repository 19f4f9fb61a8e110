#pragma once
// INI files as Windows writes them: "[section]" lines and "key=value" lines.
// Sections and keys are compared without regard to case. A value reads as
// Windows reads it, without the blanks and tabs around it; it is written as
// given (bytes). A write changes or adds one line
// and keeps every other line, including comments, blank lines, CRLF endings and
// lines it cannot understand. Nothing is cached: each call reads the file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

// Pure text operations.
std::optional<std::string> iniGet(std::string_view text, std::string_view section, std::string_view key);
std::string iniSet(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

// File operations. A missing or unreadable file reads as empty. A write takes
// an exclusive lock, re-reads, changes one value and replaces the file
// atomically; it throws FileError on failure and leaves the file as it was.
std::string iniRead(const std::filesystem::path& file, std::string_view section, std::string_view key);
void iniWrite(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace qor
