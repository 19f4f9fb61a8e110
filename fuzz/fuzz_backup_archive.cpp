// Fuzzes the backup archive reader over bytes in memory: it must never crash,
// hang or read out of bounds, whatever the archive holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qor::backup::ArchiveLimits limits;
    limits.maxTotalSize = 64u << 20;  // keeps each run short; the checks are the same
    auto r = qor::backup::ListBackupArchiveBytes(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    if (r.ok && r.entries != static_cast<int>(r.list.size()) && r.entries > 0) __builtin_trap();
    for (const auto& e : r.list)
        if (e.size < 0 || e.name.empty()) __builtin_trap();
    return 0;
}
