#include "app/startup_sequence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <system_error>

#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/files.h"
#include "updater/package.h"

namespace qor::startup {

namespace fs = std::filesystem;

bool StartupHooks::installerFree(const fs::path& installer) {
    // Only a file of our own user that nobody else may change is started: the
    // program folder may be shared, and a package dropped there by someone
    // else must not run under this user.
    struct stat st {};
    if (::stat(installer.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
    // A running program cannot be opened for writing (ETXTBSY); a file held by
    // the updater still downloading it is locked.
    int fd = ::open(installer.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ofdLock(fd, 0, 0, true, false);
    if (free) ofdUnlock(fd, 0, 0);
    ::close(fd);
    return free;
}

namespace {

// Creates the folder and checks that a file can be written in it.
bool writableFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
    const fs::path probe = dir / ".qor-scriere";
    {
        std::ofstream f(probe, std::ios::binary | std::ios::trunc);
        if (!f || !(f << "1") || !f.flush()) {
            fs::remove(probe, ec);
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

std::string folderProblem(const fs::path& dir) {
    return "\nNu pot scrie in " + dir.string() + " !\nVerificati drepturile asupra dosarului si reporniti programul.";
}

// Runs one data step; a failure is shown and remembered, and the sequence goes on.
template <class F>
void dataStep(StartupHooks& hooks, StartupResult& r, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::string text = std::string("\n") + what + ":\n" + e.what();
        r.problems.push_back(text);
        hooks.error(std::string(kStartupCaption), text);
    }
}

// The preparation's messages through the hooks' dialog, or as errors.
class HookMessages final : public Messages {
public:
    explicit HookMessages(StartupHooks& hooks) : hooks_(hooks) {}
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        if (Messages* m = hooks_.messages()) return m->ask(caption, text, kind, buttons);
        hooks_.error(std::string(caption), std::string(text));
        return kAnswerOk;
    }

private:
    StartupHooks& hooks_;
};

// The preparation's progress (the pack's ten tables) on the splash window's bar.
class SplashProgress final : public Progress {
public:
    explicit SplashProgress(StartupHooks& hooks) : hooks_(hooks) {}
    void start(std::string_view, int maximum) override {
        maximum_ = maximum;
        position_ = 0;
        hooks_.splashProgress(position_, maximum_);
    }
    void step() override { hooks_.splashProgress(++position_, maximum_); }
    void finish() override {}

private:
    StartupHooks& hooks_;
    int position_ = 0, maximum_ = 0;
};

// The working folder of an opened archive is only ever tempRoot/DIR1..DIR99.
bool isWorkFolder(const RunValues& v) {
    if (v.backupWorkFolder.empty() || v.tempRoot.empty()) return false;
    if (v.backupWorkFolder.parent_path().lexically_normal() != v.tempRoot.lexically_normal()) return false;
    const std::string name = v.backupWorkFolder.filename().string();
    if (name.size() < 4 || name.size() > 5 || name.compare(0, 3, "DIR") != 0) return false;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 99 && name[3] != '0';
}

}  // namespace

StartupResult runStartupSequence(const StartupInput& in, StartupHooks& hooks) {
    StartupResult r;
    r.values = in.values;
    RunValues& v = r.values;
    std::error_code ec;

    // Folders. The scratch folder is a need of some storage engines; a failure
    // there is ignored. The data folder must be writable.
    fs::create_directories(v.scratchDir, ec);
    if (!writableFolder(v.dataDir)) {
        r.problems.push_back(folderProblem(v.dataDir));
        hooks.error(std::string(kStartupCaption), folderProblem(v.dataDir));
        return r;
    }
    fs::create_directories(v.documentsDir, ec);

    // The machine keys and the running version in the local data's settings.
    Settings settings(v.settingsPaths());
    try {
        settings.writeMachineSetting("CALE", v.programDir.string());
        settings.writeMachineSetting("VER", versionText());
    } catch (const std::exception&) {
        // The per-machine file lives in the user's configuration folder; a
        // failure there does not stop the program.
    }
    try {
        settings.writeLocalSetting(kProductSection, "VER", versionText());
    } catch (const std::exception& e) {
        r.problems.push_back(e.what());
        hooks.error(std::string(kStartupCaption), folderProblem(v.localDataDir));
        return r;
    }

    // A pending installer takes over, when it is free and verifies against
    // the running version; one that fails is deleted with its statement.
    const updater::Handover handover = updater::decideHandover(
        v.programDir, kVersion, in.updateKey.value_or(updater::PublicKey{}),
        [](const fs::path& p, void* hooksPtr) { return static_cast<StartupHooks*>(hooksPtr)->installerFree(p); },
        &hooks);
    if (handover.action == updater::HandoverAction::Start && in.updateKey) {
        if (hooks.startProgram(handover.package, {in.exePath.string()}, v.programDir)) {
            r.end = StartupEnd::InstallerStarted;
            return r;
        }
    }

    // The command line: an existing file may be a backup archive to open.
    if (!in.arguments.empty() && !in.arguments.front().empty() && fs::is_regular_file(in.arguments.front(), ec)) {
        v.openedBackupFile = fs::absolute(in.arguments.front(), ec);
        if (ec) v.openedBackupFile = in.arguments.front();
    } else {
        hooks.registerAssociation(v, in.exePath);
    }

    if (!v.openedBackupFile.empty() && isBackupArchive(v.openedBackupFile)) {
        auto work = chooseWorkFolder(v.tempRoot, removeFolderWhole);
        if (!work) {
            r.problems.push_back(noWorkFolderText(v.tempRoot));
            hooks.error("Deschidere Salvare", noWorkFolderText(v.tempRoot));
            return r;
        }
        v.backupWorkFolder = *work;
        v.programDir = *work;
        v.dataDir = *work / kDataFolder;
        v.localDataDir = v.dataDir;
        v.scratchDir = *work / kScratchFolder;
        if (!writableFolder(v.dataDir)) {
            r.problems.push_back(folderProblem(v.dataDir));
            hooks.error("Deschidere Salvare", folderProblem(v.dataDir));
            return r;
        }
        fs::create_directories(v.scratchDir, ec);
        hooks.statusText(openingBackupStatus(v.openedBackupFile));
        // A damaged archive is not worked on: an empty copy saved back at
        // exit would replace the archive and lose its data.
        bool unpacked = false;
        dataStep(hooks, r, "Eroare la deschiderea salvarii",
                 [&] { unpacked = hooks.unpackBackup(v.openedBackupFile, v.dataDir); });
        if (!unpacked) {
            const std::string text = damagedArchiveText(v.openedBackupFile);
            r.problems.push_back(text);
            hooks.error("Deschidere Salvare", text);
            removeFolderWhole(v.backupWorkFolder);
            return r;
        }
        fs::current_path(v.programDir, ec);
    } else {
        v.openedBackupFile.clear();
        // The network data, when a server path is set and holds every table.
        std::string server;
        try {
            server = Settings(v.settingsPaths()).readMachineSetting("SERVER");
        } catch (const std::exception&) {
        }
        while (!server.empty() && (server.back() == '/' || server.back() == '\\')) server.pop_back();
        if (!server.empty()) {
            if (missingTables(server).empty()) {
                v.dataDir = server;
            } else {
                r.problems.push_back(networkUnavailableText(server));
                hooks.error("Conectare server", networkUnavailableText(server));
            }
        }
    }

    hooks.splashText("Verific baza de date ...");
    hooks.splashProgress(0, 0);

    // The data folder: tables, change log, models, upgrade, weekly pack and
    // counters, exactly as `qorctl upgrade` does them.
    {
        HookMessages messages(hooks);
        SplashProgress progress(hooks);
        DataPreparationServices services = hooks.preparationServices();
        services.messages = &messages;
        services.progress = &progress;
        services.opener = hooks.opener();
        r.preparation = prepareDataFolder(v.settingsPaths(), v.workstationUser, in.now, services);
        for (const std::string& p : r.preparation.problems) r.problems.push_back(p);
        // The message has been shown; the program ends and the next start
        // goes on from where this one stopped.
        if (r.preparation.mustStop) return r;
    }

    hooks.statusText(statusText(v));
    dataStep(hooks, r, "Eroare la pornirea actualizarii", [&] { hooks.startUpdater(v); });
    r.end = StartupEnd::RunMainWindow;
    return r;
}

std::vector<fs::path> foldersRemovedAtEnd(const RunValues& v, RunEnd end) {
    std::vector<fs::path> out;
    if (!v.documentsDir.empty()) out.push_back(v.documentsDir);
    if (!v.scratchDir.empty()) out.push_back(v.scratchDir);
    const bool saved = end == RunEnd::Closed || end == RunEnd::Stopped;
    if (saved && v.mode() == Mode::Backup && isWorkFolder(v)) out.push_back(v.backupWorkFolder);
    return out;
}

fs::path cleanUpAtExit(const RunValues& v, RunEnd end) {
    std::error_code ec;
    const std::vector<fs::path> folders = foldersRemovedAtEnd(v, end);
    for (const fs::path& f : folders) fs::remove_all(f, ec);
    if (v.mode() != Mode::Backup || !isWorkFolder(v)) return {};
    for (const fs::path& f : folders)
        if (f == v.backupWorkFolder) return {};
    return v.backupWorkFolder;
}

std::string workCopyKeptText(const fs::path& workFolder) {
    return "\nModificarile nu au fost scrise in salvare.\nCopia de lucru a ramas in " + workFolder.string() +
           " pana la urmatoarea deschidere a unei salvari.";
}

}  // namespace qor::startup
