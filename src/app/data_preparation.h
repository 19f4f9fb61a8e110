#pragma once
// The preparation of the data folder at every start, the same for the
// program and for `qorctl upgrade`: load the administration values, create
// the missing tables, trim the change log, write the missing model files,
// upgrade the schema, pack the tables when the week changed, and set the id
// counters from the data.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/dates.h"
#include "register/upgrade.h"
#include "register/weekly_pack.h"

namespace qor {

class DocumentOpener;
class Messages;
class Progress;

struct DataPreparationServices {
    // Loads the administration values at the start, before anything else
    // (with the default automatic backup folder when none is stored).
    std::function<void(const Settings&)> loadAdministration;
    // Writes the missing model files (and the program's icon when a program
    // folder is given); returns how many were written.
    std::function<int(const SettingsPaths&)> extractModels;
    // Whether a model file of the data folder has a built-in copy.
    std::function<bool(std::string_view file)> hasBuiltinModel;
    // Loads the current administration values again from the settings.
    std::function<void(const Settings&)> reloadAdminValues;
    // Recalculates every application without asking, with the parameter
    // texts the reader gives.
    std::function<void(store::Store&, const Settings&, std::string_view user, const store::ParameterReader&)>
        recalculateAll;
    Messages* messages = nullptr;    // failures and the pack's warning; may be null
    Progress* progress = nullptr;    // the pack's ten tables; may be null
    DocumentOpener* opener = nullptr;  // the upgrade report; may be null
    // Interruption points inside the upgrade (tests).
    std::function<void(int step, std::string_view point)> checkpoint;
};

// ExtractModels, the current administration values (the default backup
// folder looked for in home) and the recalculation of the whole register;
// messages, progress and opener are left to the caller.
DataPreparationServices standardPreparationServices(const std::filesystem::path& home);

struct DataPreparationResult {
    // One line per step that ran, Romanian, for qorctl and the tests.
    std::vector<std::string> lines;
    std::vector<std::string> tablesCreated;
    long long logTrimmed = 0;
    int modelsWritten = 0;
    store::UpgradeResult upgrade;
    store::PackResult pack;
    bool countersDone = false;
    // Every failure met, as shown.
    std::vector<std::string> problems;
    // The folder cannot be used as it is (the tables cannot be created or
    // opened, or the upgrade stopped half-way): the message has been shown
    // and the program should end; the next start goes on from there.
    bool mustStop = false;
};

// The captions of the failure messages.
inline constexpr std::string_view kPreparationCaption = "Verificare baza de date";

// Runs the preparation on paths.dataDir; the upgrade report and the icon go
// to paths.programDir (nowhere when it is empty). user is written in the
// change-log lines; now gives the week of the pack and the time of the log
// lines. Never throws: every
// failure is shown through services.messages and listed in the result.
DataPreparationResult prepareDataFolder(const SettingsPaths& paths, std::string_view user, const DateTime& now,
                                        const DataPreparationServices& services);

}  // namespace qor
