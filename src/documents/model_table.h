#pragma once
// The built-in model files. Models of the model table are kept in the data
// folder, where each office may edit them, and are written out from the
// built-in copy when missing; the other built-in files (the calculation sheet,
// the icon) are written afresh wherever they are needed.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

struct ModelEntry {
    std::string_view name;      // built-in name, such as "ANEXA10"
    std::string_view file;      // file name in the data folder
    std::string_view menu;      // entry under "Modele de Listare", levels joined by " / "; empty: none
    std::string_view resource;  // path of the built-in copy under models/
};

// Every model kept in the data folder, in menu order.
const std::vector<ModelEntry>& modelTable();
// The entry of a built-in name (any case), or nullptr.
const ModelEntry* findModel(std::string_view name);
// The menu levels of an entry ("Referate / Aprobare" -> {"Referate", "Aprobare"}).
std::vector<std::string> menuLevels(const ModelEntry& e);

// Built-in names of files that are not kept in the data folder.
inline constexpr std::string_view kCalculationSheetModel = "FisaCalcul";
inline constexpr std::string_view kIconName = "ico1.ico";

// The built-in bytes of a model entry (by its resource); nullptr when none.
const std::string_view* builtinData(const ModelEntry& e);

// Every built-in name: the model table's, then the other built-in files'.
std::vector<std::string_view> builtinNames();

// The bytes of a built-in file by its built-in name (model table names, the
// other built-in names above; any case); nullptr when there is none.
const std::string_view* builtinData(std::string_view name);

}  // namespace qor
