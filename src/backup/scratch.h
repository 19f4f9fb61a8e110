#pragma once
// Numbered scratch folders and files of the backup code ("SaveRA0",
// "TmpSv3.sav", ...): the first number whose name is free, or whose leftover
// can be removed, is taken.
#include <filesystem>
#include <optional>
#include <string_view>

namespace qor::backup {

// Creates `parent` when missing, then a fresh empty folder base+n for the
// first n in [0, limit) whose folder is absent or can be removed.
std::optional<std::filesystem::path> makeScratchFolder(const std::filesystem::path& parent, std::string_view base,
                                                       int limit = 50);
// A free file name base+n+ext in `parent` (created when missing), for the
// first n in [0, limit) whose file is absent or can be deleted. The file
// itself is not created.
std::optional<std::filesystem::path> scratchFileName(const std::filesystem::path& parent, std::string_view base,
                                                     std::string_view ext, int limit = 1000);

}  // namespace qor::backup
