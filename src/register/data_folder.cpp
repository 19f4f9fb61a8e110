/*
 * Locates the register's ten .dbf table files in a data folder, where a file name may differ in
 * letter case, and reports which of the tables are absent.
 */
#include "register/data_folder.h"

#include <system_error>

#include "core/text.h"

namespace qor::store {

namespace fs = std::filesystem;

const std::array<std::string_view, 10>& tableNames() {
    static const std::array<std::string_view, 10> names = {"Cereri",    "Adulti",    "Copii",      "FiseV",
                                                           "CereriOld", "AdultiOld", "CopiiOld",   "Dispozitii",
                                                           "Adeverinte", "Log"};
    return names;
}

// The exact file name is tried first, then a case-insensitive scan of the folder. When nothing
// matches, or the folder cannot be read, the exact path is returned even though no such file
// exists, so callers must test for it.
fs::path tableFile(const fs::path& folder, std::string_view name) {
    const std::string wanted = std::string(name) + ".dbf";
    fs::path exact = folder / wanted;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (iequalsAscii(it->path().filename().string(), wanted)) return it->path();
    }
    return exact;
}

std::vector<std::string> missingTables(const fs::path& folder) {
    std::vector<std::string> missing;
    for (std::string_view name : tableNames()) {
        std::error_code ec;
        // is_regular_file counts a directory with the table's name as missing, and an error while
        // checking counts as missing too.
        if (!fs::is_regular_file(tableFile(folder, name), ec)) missing.emplace_back(name);
    }
    return missing;
}

}  // namespace qor::store
