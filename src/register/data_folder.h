#pragma once
// The ten tables of a data folder by name, and which of them a folder lacks.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor::store {

// The ten tables of the data store, in their fixed order.
const std::array<std::string_view, 10>& tableNames();

// Names of the tables whose files ("<name>.dbf", in any case) are missing
// from a folder, in table order. Empty when the folder holds all ten.
std::vector<std::string> missingTables(const std::filesystem::path& folder);

// The file of a table inside a folder, found whatever the case of its name;
// folder/"<name>.dbf" when it does not exist.
std::filesystem::path tableFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace qor::store
