#pragma once
// Changing the number and date of an issued disposition, with every
// disposition of its group (same number and date).
#include <optional>
#include <string>

#include "core/dates.h"
#include "decisions/disposition_rules.h"
#include "decisions/dispositions.h"

namespace qor::decisions {

struct RenumberForm {
    long long idDisp = 0;
    int tipD = 0;
    std::string tipDS;     // kind name, read-only
    long long nrDOld = 0;  // read-only
    Date dataDOld;         // read-only
    std::string nrD = "0"; // "Numar nou"
    Date dataD;            // "din data de"

    long long number() const;
};

// The dialog's opening values for a disposition; nothing when it is gone.
std::optional<RenumberForm> openRenumber(store::Store& store, long long idDisp);

// The checks of confirming, in order; NrD is rewritten in plain form.
std::optional<Problem> checkRenumber(store::Store& store, RenumberForm& form);

// The rows a renumbering changed.
struct Renumbered {
    std::vector<long long> dispositions;  // idDisp
    std::vector<long long> applications;  // IDCERE whose NrD/DataD followed
};

// Gives the group the new number and date in one transaction; the
// applications' NrD and DataD follow when the group holds an approval. One
// change-log line. On failure shows the reason and returns nothing.
std::optional<Renumbered> applyRenumber(store::Store& store, const Settings& settings, const RenumberForm& form,
                                        Messages& messages, const Author& author);

}  // namespace qor::decisions
