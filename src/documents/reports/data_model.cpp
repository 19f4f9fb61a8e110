/*
 * Returns dataDir/file. When exists reports no such file, or fails while checking, it first writes
 * the embedded xls/<builtin>.xls there; without an embedded copy the path is returned unwritten.
 */
#include "documents/reports/data_model.h"

#include <string>
#include <system_error>

#include "core/files.h"
#include "embedded.h"

namespace qor::reports {

std::filesystem::path dataFolderModel(const std::filesystem::path& dataDir, const char* file, const char* builtin) {
    std::filesystem::path model = dataDir / file;
    std::error_code ec;
    if (!std::filesystem::exists(model, ec))
        if (const embedded::File* f = embedded::find(std::string("xls/") + builtin + ".xls"))
            writeFileAtomic(model, f->data);
    return model;
}

}  // namespace qor::reports
