#pragma once
// The models an office keeps in its data folder and may edit (Stat.xls,
// Tichete.xls).
#include <filesystem>

namespace qor::reports {

// The path of the data folder's model; a missing one is first written from
// the built-in copy (xls/<builtin>.xls). Throws FileError when it cannot be
// written.
std::filesystem::path dataFolderModel(const std::filesystem::path& dataDir, const char* file, const char* builtin);

}  // namespace qor::reports
