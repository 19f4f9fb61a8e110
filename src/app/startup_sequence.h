#pragma once
// The start-up sequence, from the folders to the moment the main window
// runs. The splash window drives it; everything it needs from the screen, the
// desktop and the data store goes through StartupHooks, so tests run it with
// recorders and the real program with the store, the backup archive and Qt.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "core/dates.h"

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
    virtual void loadAdministration(const RunValues& v) { (void)v; }
    virtual void createMissingTables(const RunValues& v) { (void)v; }
    virtual void trimLog(const RunValues& v) { (void)v; }
    virtual void extractModels(const RunValues& v) { (void)v; }
    virtual void upgrade(const RunValues& v) { (void)v; }
    // Packs the tables when the week number changed since the last pack.
    virtual void weeklyPack(const RunValues& v, const Date& today) { (void)v, (void)today; }
    virtual void reinitCounters(const RunValues& v) { (void)v; }
    // Writes the updater out of the program and starts it (step after the
    // captions); the default does nothing.
    virtual void startUpdater(const RunValues& v) { (void)v; }
};

struct StartupInput {
    RunValues values;                    // from initialValues()
    std::filesystem::path exePath;       // the running executable
    std::vector<std::string> arguments;  // the command line after the program name
    Date today;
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
};

// The caption of the start-up's own error messages.
inline constexpr std::string_view kStartupCaption = "Pornire program";

StartupResult runStartupSequence(const StartupInput& in, StartupHooks& hooks);

// Deletes DocumentsDir and the scratch folder with everything inside; in the
// open-backup mode the caller removes the working folder (after the backup
// questions). Errors are ignored.
void cleanUpAtExit(const RunValues& v);

}  // namespace qor::startup
