/*
 * Picks a free numbered file name in the program's Temp folder and clears any old file that holds
 * that name. TempFileName creates the folder and tries the numbers in order. An absent name is
 * used as it is. An existing file is used only when openInOfficeProgram finds no lock file beside
 * it and the file can be removed.
 */
#include "documents/temp_file_name.h"

#include <string>
#include <system_error>

namespace qor {

std::filesystem::path documentsFolder(const std::filesystem::path& programDir) { return programDir / "Temp"; }

bool openInOfficeProgram(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string name = file.filename().string();
    // For report.rtf this checks for ".~lock.report.rtf#" in the same folder. When exists reports
    // an error through ec, it returns false, so the file counts as not open.
    return std::filesystem::exists(file.parent_path() / (".~lock." + name + "#"), ec);
}

std::filesystem::path TempFileName(const std::filesystem::path& programDir, std::string_view base,
                                   std::string_view ext) {
    const std::filesystem::path dir = documentsFolder(programDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path p = dir / (std::string(base) + std::to_string(n) + std::string(ext));
        auto st = std::filesystem::symlink_status(p, ec);
        if (ec || st.type() == std::filesystem::file_type::not_found) {
            // symlink_status looks at a link itself rather than its target. Any error other than
            // "not found" skips the number, because the name can't be shown to be free.
            if (ec && ec != std::errc::no_such_file_or_directory) continue;
            return p;
        }
        if (st.type() == std::filesystem::file_type::directory) continue;
        if (openInOfficeProgram(p)) continue;
        if (std::filesystem::remove(p, ec) && !ec) return p;
    }
    return {};
}

}  // namespace qor
