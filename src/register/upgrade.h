#pragma once
// The schema upgrade: brings a data folder written by any earlier version of
// the program to the current table layouts and legal parameters.
//
// Steps 1-29 run in their fixed order. Version steps are chosen once from
// CONST/VER (which is then set to the current version at once), column steps
// from the tables themselves. So that an interrupted upgrade (a killed
// process, a power loss) is finished at the next start instead of being
// forgotten, the chosen steps are written to section ACTUALIZARE of QOR.set
// before anything changes, and each step is struck off only when it has
// finished. Each step is resumable:
//   - every column change writes a new file and renames it over the table,
//     so a table is either before or after the change;
//   - each step's row changes are one store transaction, written with the
//     step's change-log line, so they are either all there or none;
//   - a step that was cut off runs again from the start; its column changes
//     look at the table first, and the two steps whose row changes could not
//     run twice (11 and 24) are recognised as done by their change-log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/dates.h"
#include "core/fixed.h"
#include "store/store.h"

namespace qor {
class DocumentOpener;
}

namespace qor::store {

// The version whose layout this program writes: version x 10000, stored in
// CONST/VER as the whole number "10167".
inline constexpr std::int64_t kSchemaVersion = 10167;
// The report of the separated-holder migration, written into ProgramDir.
inline constexpr std::string_view kUpgradeReportName = "Actualizare_1_0069.txt";
// Where the steps still to be done are kept (QOR.set of the data folder).
inline constexpr std::string_view kUpgradeSection = "ACTUALIZARE";
inline constexpr std::string_view kUpgradePendingKey = "PASI";
inline constexpr std::string_view kUpgradeMarkKey = "MARCA";
// The parameters in force when step 20 came, kept while its recalculation
// waits for the columns that the calculation reads.
inline constexpr std::string_view kUpgradeStep20ParametersKey = "PARAMETRI20";
// Old model files whose deletion waits for their built-in replacement.
inline constexpr std::string_view kUpgradeWaitingModelsKey = "MODELE";

// Reads the text of CONST/VER as a version x 10000. Offices' folders hold the
// whole number ("10100"); earlier builds of this program wrote the version
// divided by 10000 ("1.0167"): a value with a fractional part, or below 100,
// is read that way (1.0167 -> 10167). Empty or not a number: 0.
std::int64_t storedSchemaVersion(std::string_view text);

// The calculation parameters' texts, by their key in section CONST.
using ParameterReader = std::function<std::string(std::string_view key)>;

// What the upgrade needs from the rest of the program.
struct UpgradeServices {
    // Writes the missing model files of the data folder.
    std::function<void()> extractModels;
    // Loads the administration values again from the settings.
    std::function<void()> reloadAdminValues;
    // Recalculates every application without asking, with the calculation
    // parameters read through the reader given (a text that is not a number
    // keeps the administration value loaded).
    std::function<void(Store&, const ParameterReader&)> recalculateAll;
    // Whether the program has a built-in copy of a model file of the data
    // folder (file name, any case). An old model file is deleted only when
    // its replacement can be written; null: every deletion waits.
    std::function<bool(std::string_view file)> hasBuiltinModel;
    // Opens the report with the desktop; may be null.
    DocumentOpener* opener = nullptr;
    // Called at named points inside the steps (tests interrupt the upgrade
    // there); may be empty.
    std::function<void(int step, std::string_view point)> checkpoint;
};

struct UpgradeResult {
    std::vector<int> stepsRun;      // in order, step 1 included
    std::filesystem::path report;   // the report written, empty when none
    std::vector<std::string> reportLines;  // the report's lines, also when no program folder was given
    std::vector<std::string> modelsDeleted;  // old model files deleted
    std::vector<std::string> modelsWaiting;  // old model files kept until their replacement ships
    bool complete = true;           // false: a step failed and is kept for the next start
    int failedStep = 0;
    std::string error;              // why it failed (the store's message)
    std::vector<std::string> ignored;  // column changes and model files that failed and were passed over
};

// Runs the upgrade on the data folder of store. programDir receives the
// report (empty: the report is only returned); user is written into the change-log lines. Never throws for a
// failed step: the step's own changes are rolled back, it stays recorded for
// the next start, the steps after it are not run, and the result says so.
UpgradeResult upgradeSchema(Store& store, const Settings& settings, const std::filesystem::path& programDir,
                            const UpgradeServices& services, std::string_view user, const DateTime& now);

// The version steps triggered by a stored VER (version x 10000), in order.
std::vector<int> versionSteps(std::int64_t storedVersion);

// The parameter sets A, B and C: key and text, in the order written.
struct ParameterValue {
    std::string_view key;
    std::string_view text;
};
const std::vector<ParameterValue>& parameterSet(char set);

// The message shown when a step failed (caption and text).
inline constexpr std::string_view kUpgradeCaption = "Actualizare baza de date";
std::string upgradeFailureText(const UpgradeResult& r);

}  // namespace qor::store
