#pragma once
// The data check ("Verificare baza"): repairs applications whose termination
// was recorded without their status, and snapshot rows of persons whose ids
// no longer match the live rows, with the certificates that point at them.
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "store/store.h"

namespace qor {
class Messages;
}

namespace qor::store {

struct DataCheckResult {
    int terminations = 0;  // applications set to "Incetata"
    int personLinks = 0;   // snapshot adults and children given their live id
};

// Runs the check and its repairs as one transaction, with one change-log
// line when anything was repaired. Throws StoreError (nothing changed).
DataCheckResult checkData(Store& store, const Settings& settings, std::string_view user);

struct CheckMessage {
    std::string caption;
    std::string text;  // begins with a line break
};
// The report: one message per kind of repair, or "Nicio problema detectata.".
std::vector<CheckMessage> dataCheckMessages(const DataCheckResult& r);

// checkData, then each report message as an information with the button OK.
DataCheckResult runDataCheck(Store& store, const Settings& settings, std::string_view user, Messages& messages);

}  // namespace qor::store
