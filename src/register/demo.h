#pragma once
// A realistic register for demonstrations and benchmarks.
#include <cstdint>
#include <filesystem>

#include "core/settings.h"

namespace qor::store {

struct DemoOptions {
    int applications = 100;
    std::uint64_t seed = 1;
};

struct DemoSummary {
    long long applications = 0, adults = 0, children = 0, dispositions = 0, snapshots = 0, sheets = 0,
              certificates = 0, logLines = 0;
};

// Writes the ten tables of dataDir anew (replacing them) with generated
// applications and everything that hangs on them, and sets the counters of
// QOR.set past the ids used. Amounts are written as 0. The same options give
// the same files. Throws StoreError / FileError.
DemoSummary writeDemoRegister(const std::filesystem::path& dataDir, const DemoOptions& options);

}  // namespace qor::store
