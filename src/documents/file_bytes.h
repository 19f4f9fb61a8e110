#pragma once
// Reading a whole file without exceptions, for the operations that report a
// missing or unreadable file by their result.
#include <filesystem>
#include <string>

namespace qor {

// The bytes of a regular file; false when it is missing, not a regular file
// or cannot be read.
bool readFileBytes(const std::filesystem::path& p, std::string& out);

}  // namespace qor
