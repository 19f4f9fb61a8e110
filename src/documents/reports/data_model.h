#pragma once
// The workbooks an office keeps in its data folder and may edit (Stat.xls,
// Tichete.xls, the annexes): each a model of the model table.
#include <filesystem>
#include <string_view>

namespace qor::reports {

// The data folder's file of a model of the model table ("ANEXA7" ->
// dataDir/Anexa7.xls), first written from the built-in copy when missing.
// Empty when the name is not in the model table.
std::filesystem::path dataFolderModel(const std::filesystem::path& dataDir, std::string_view model);

}  // namespace qor::reports
