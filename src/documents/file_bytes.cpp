/*
 * Reads a whole regular file into a string through C stdio and reports a missing, non-regular or
 * unreadable file through the boolean result.
 */
#include "documents/file_bytes.h"

#include <cstdio>

namespace qor {

bool readFileBytes(const std::filesystem::path& p, std::string& out) {
    out.clear();
    std::error_code ec;
    if (p.empty() || !std::filesystem::is_regular_file(p, ec)) return false;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    const auto size = std::filesystem::file_size(p, ec);
    // A size that cannot be read only skips the reservation; reading still goes on.
    if (!ec) out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace qor
