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

class Store;
// Once the applications carry their calculated amounts: every disposition
// gets the amounts it would have been issued with (approval, change of
// holder, maintenance: the application's; extension: the previous inclusion
// aid; suspension, rejection, termination: none; the previous disposition's
// in AjutIncOld / AjutFamOld), the snapshots the application's amounts, and
// some adults who do not work an exemption (permanent or until a day), so
// that every report of the reports menu has rows.
void settleDemoDispositions(Store& store);
// Policies, certificates, children abroad and the end of suspensions and
// extensions, spread over the years around now (called by the above).
void settleDemoExpiries(Store& store);

}  // namespace qor::store
