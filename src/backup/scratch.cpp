/*
 * Finds numbered scratch names inside a parent folder, which is created first with its error
 * ignored. Both functions try base+0, base+1, and so on below limit, and take the first name that
 * is free or whose leftover entry could be removed. A folder is removed and created anew, empty; a
 * file name is only freed, never created.
 */
#include "backup/scratch.h"

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace qor::backup {

std::optional<fs::path> makeScratchFolder(const fs::path& parent, std::string_view base, int limit) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    for (int n = 0; n < limit; ++n) {
        fs::path p = parent / (std::string(base) + std::to_string(n));
        ec.clear();
        // symlink_status does not follow links, so a leftover link is removed itself rather than
        // its target; a removal that fails moves on to the next number.
        if (fs::exists(fs::symlink_status(p, ec))) {
            fs::remove_all(p, ec);
            if (ec) continue;
        }
        if (fs::create_directory(p, ec) && !ec) return p;
    }
    return std::nullopt;
}

std::optional<fs::path> scratchFileName(const fs::path& parent, std::string_view base, std::string_view ext,
                                        int limit) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    for (int n = 0; n < limit; ++n) {
        fs::path p = parent / (std::string(base) + std::to_string(n) + std::string(ext));
        ec.clear();
        auto st = fs::symlink_status(p, ec);
        if (!fs::exists(st)) return p;
        // A folder that has the file's name is skipped rather than removed.
        if (fs::is_directory(st)) continue;
        if (fs::remove(p, ec) && !ec) return p;
    }
    return std::nullopt;
}

}  // namespace qor::backup
