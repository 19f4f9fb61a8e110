#include "documents/reports/data_model.h"

#include <string>
#include <system_error>

#include "documents/model_files.h"
#include "documents/model_table.h"

namespace qor::reports {

std::filesystem::path dataFolderModel(const std::filesystem::path& dataDir, std::string_view model) {
    const ModelEntry* e = findModel(model);
    if (!e) return {};
    std::filesystem::path path = dataDir / std::string(e->file);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) SaveModel(e->name, path);
    return path;
}

}  // namespace qor::reports
