#pragma once
// Storing and deleting a whole application: the Cereri row, its members and
// the change-log line, each one store transaction. When anything fails,
// nothing of it remains and the reason is given.
#include <string>
#include <vector>

#include "applications/editor_encoding.h"
#include "calc/entitlement.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/settings.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// What a save receives: the editor's Cereri values (any subset of the
// columns; absent columns are stored empty or 0) and the member rows, column
// for column (IDCERE is replaced; an absent or 0 IDAD / IDCOP takes the next
// id of its counter).
struct ApplicationValues {
    ColumnValues cereri;
    std::vector<ColumnValues> adults, children;
};

// The values an editor closed as saved leaves: its Cereri values and the
// rows of its two temporary member tables.
ApplicationValues applicationValuesOf(store::Store& store, const ColumnValues& cereri, const std::string& adultsTable,
                                      const std::string& childrenTable);

// The Cereri columns a save computes itself; given values for them are refused.
const std::vector<std::string>& savedByTheSave();

struct SaveOutcome {
    bool ok = false;
    long long idCere = 0;
    std::string logText;          // the change-log line written
    std::string error;            // why nothing was written
    EntitlementResult result;     // the calculation's result
};

// Adds (idCere <= 0) or changes an application. The calculation runs on the
// given values; a stopped calculation stores nothing. A change keeps IDCERE,
// idDisp, STARE, NrD, DataD and AjIncStop and replaces the Copii, then the
// Adulti rows; an application no longer there (deleted elsewhere) is not
// written. The IDCERE counter is taken only when the calculation passed (a
// write that fails after it leaves a gap in the ids).
SaveOutcome saveApplication(store::Store& store, const Settings& settings, const CalcParameters& params,
                            long long idCere, const ApplicationValues& values, std::string_view user,
                            const DateTime& now);

// The calculation's input from stored (or given) Cereri values, with the
// person who performs the work (empty when none).
EntitlementInput entitlementInputOfRow(const store::Row& cereri, const std::string& worker);

// ---- delete

// The tables a delete empties of the application's rows, in this order.
const std::vector<std::string>& deletedTables();

struct DeleteOutcome {
    bool ok = false;
    bool asked = false;      // the question was shown
    bool confirmed = false;  // answered Da
    std::string logText;
    std::vector<std::pair<std::string, long long>> deleted;  // table, rows
    std::string error;
};

// "Sterge Cerere": the question, then (on Da) the change-log line and the
// rows of the eight tables, one transaction; Adeverinte and the counter are
// left alone. The closing message is shown after the commit only; a failure
// shows the reason and nothing is deleted. An unknown id asks nothing.
DeleteOutcome deleteApplication(store::Store& store, const Settings& settings, long long idCere, Messages& messages,
                                std::string_view user, const DateTime& now);

// The question's text: "\nSigur doriti sa stergeti Cererea " + NRC + "?".
std::string deleteQuestion(const std::string& nrc);

}  // namespace qor::applications
