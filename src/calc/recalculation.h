#pragma once
// The recalculation of every application: when the legal amounts change, the
// stored results of the calculation (AjutIncl, AjutFam, TAJUT, VenitLAj) of
// every Cereri row are computed again from the row's own data and written
// back. Dispositions and their snapshots keep the amounts they were issued
// with.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/parameters.h"
#include "core/dates.h"

namespace qor {

class Settings;
class Messages;
namespace store {
class Store;
}

inline constexpr const char* kRecalcCaption = "Recalculare Cereri";
inline constexpr const char* kRecalcLogText = "Recalculare Cereri.";

struct RecalcOptions {
    // Interactive (the administration screen's button): asks first and says
    // when it is done. Silent (the schema upgrade): asks and says nothing.
    bool interactive = false;
    Messages* messages = nullptr;  // required when interactive
    std::string user;              // the workstation user written in the change log
    std::function<DateTime()> clock = localNow;
};

// An application whose calculation stopped, or whose results do not fit the
// table's fields: its row is left as it was.
struct RecalcSkipped {
    std::int64_t idCere = 0;
    std::string nrC;
    std::string reason;
};

struct RecalcOutcome {
    bool cancelled = false;       // the question was not answered with Da: nothing done, nothing logged
    std::int64_t visited = 0;     // Cereri rows read
    std::int64_t recalculated = 0;
    std::int64_t changed = 0;     // rows whose stored amounts were different
    std::vector<RecalcSkipped> skipped;
};

// Visits every Cereri row in file order, computes it with NuDoreste = (QOR is
// not "X") and no worker, and writes AjutIncl, AjutFam, VenitLAj and TAJUT.
// The whole pass is one store transaction: either every computed row is
// written or, when the store fails (a record changed by another workstation,
// a full disk), none is, and the StoreError reaches the caller. Called inside
// a transaction of the caller, the pass joins it. Afterwards "Recalculare
// Cereri." is written to the change log.
RecalcOutcome recalculateAll(store::Store& store, const Settings& settings, const CalcParameters& params,
                             const RecalcOptions& options);

// The closing message of the interactive flavour.
std::string recalcEndMessage(const RecalcOutcome& outcome);

}  // namespace qor
