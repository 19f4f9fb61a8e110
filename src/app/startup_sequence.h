#pragma once
// The start-up sequence, from the folders to the moment the main window
// runs. The splash window drives it; everything it needs from the screen, the
// desktop and the data store goes through StartupHooks, so tests run it with
// recorders and the real program with the store, the backup archive and Qt.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_preparation.h"
#include "app/startup.h"
#include "core/dates.h"
#include "updater/statement.h"

namespace qor {
class DocumentOpener;
class Messages;
}  // namespace qor

namespace qor::startup {

class StartupHooks {
public:
    virtual ~StartupHooks() = default;

    // The screen.
    virtual void splashText(const std::string& text) { (void)text; }
    virtual void splashProgress(int position, int maximum) { (void)position, (void)maximum; }
    virtual void statusText(const std::string& text) { (void)text; }
    // An error message with the single button OK.
    virtual void error(const std::string& caption, const std::string& text) { (void)caption, (void)text; }

    // The desktop.
    // True when the pending installer is not in use (it can be opened).
    virtual bool installerFree(const std::filesystem::path& installer);
    // Starts a program without waiting for it; false when it could not start.
    virtual bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& workDir) {
        (void)program, (void)args, (void)workDir;
        return false;
    }
    // Registers the ".qor" extension with the desktop; failures are ignored.
    virtual void registerAssociation(const RunValues& v, const std::filesystem::path& exe) { (void)v, (void)exe; }

    // The data. Each may throw; a failure is reported and the program goes on
    // to the main window with what it has.
    virtual bool unpackBackup(const std::filesystem::path& archive, const std::filesystem::path& dataDir) {
        (void)archive, (void)dataDir;
        return false;
    }
    // No longer called: the preparation below loads the administration
    // values (the same call as `qorctl upgrade`).
    virtual void loadAdministration(const RunValues& v) { (void)v; }
    // The preparation of the data folder (the same as `qorctl upgrade`),
    // which first loads the administration values. The sequence adds the
    // messages, the splash window's bar as the progress and the opener
    // below; the default is the standard services.
    virtual DataPreparationServices preparationServices() { return standardPreparationServices(userHome()); }
    // The message dialog for the preparation's messages; null shows them
    // through error().
    virtual Messages* messages() { return nullptr; }
    // Opens the upgrade report; null leaves it unopened.
    virtual DocumentOpener* opener() { return nullptr; }
    // Writes the updater out of the program and starts it (step after the
    // captions); the default does nothing.
    virtual void startUpdater(const RunValues& v) { (void)v; }
};

struct StartupInput {
    RunValues values;                    // from initialValues()
    std::filesystem::path exePath;       // the running executable
    std::vector<std::string> arguments;  // the command line after the program name
    DateTime now;                        // the week of the pack, the time of the log lines
    // The key a pending package must be signed with (the built-in one; tests
    // pass their own). Without a key no package is started.
    std::optional<updater::PublicKey> updateKey = updater::builtInPublicKey();
};

enum class StartupEnd {
    RunMainWindow,     // go on to the main window
    InstallerStarted,  // the pending installer took over; end at once
    Stop,              // a message was shown; end (after cleaning up)
};

struct StartupResult {
    StartupEnd end = StartupEnd::Stop;
    RunValues values;
    std::vector<std::string> problems;  // failures reported on the way (for the log of tests)
    DataPreparationResult preparation;  // what the preparation of the data folder did
};

// The caption of the start-up's own error messages.
inline constexpr std::string_view kStartupCaption = "Pornire program";

StartupResult runStartupSequence(const StartupInput& in, StartupHooks& hooks);

// How the run ended, for what the clean-up removes.
enum class RunEnd {
    Closed,      // the exit flow ran: the changes were written back, declined, or never made
    SaveFailed,  // writing back into the opened archive failed
    Stopped,     // the start-up stopped before the main window
    Failed,      // an error ended the main window before the exit flow
};

// The folders deleted at the end, each with everything inside: DocumentsDir
// and the scratch folder always; in the open-backup mode the archive's
// working folder (tempRoot/DIRn, nothing else) as well, unless the changes
// made in it were not saved (SaveFailed, Failed): then it stays for the user.
std::vector<std::filesystem::path> foldersRemovedAtEnd(const RunValues& v, RunEnd end);
// Deletes them; errors are ignored. Returns the working folder kept, or empty.
std::filesystem::path cleanUpAtExit(const RunValues& v, RunEnd end);
// The message when the working folder is kept ("Salvare modificari").
std::string workCopyKeptText(const std::filesystem::path& workFolder);

}  // namespace qor::startup
