#include "app/startup_sequence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <system_error>

#include "app/settings.h"
#include "core/files.h"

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

    // A pending installer takes over.
    const fs::path installer = v.programDir / kPendingInstallerName;
    if (fs::exists(installer, ec) && hooks.installerFree(installer)) {
        if (hooks.startProgram(installer, {in.exePath.string()}, v.programDir)) {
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

    dataStep(hooks, r, "Eroare la citirea datelor de administrare", [&] { hooks.loadAdministration(v); });
    hooks.splashText("Verific baza de date ...");
    hooks.splashProgress(0, 0);

    dataStep(hooks, r, "Eroare la crearea tabelelor", [&] { hooks.createMissingTables(v); });
    dataStep(hooks, r, "Eroare la curatarea istoricului", [&] { hooks.trimLog(v); });
    dataStep(hooks, r, "Eroare la scrierea modelelor", [&] { hooks.extractModels(v); });
    dataStep(hooks, r, "Eroare la actualizarea bazei de date", [&] { hooks.upgrade(v); });

    // The weekly pack (the store keeps the week of the last one).
    hooks.splashProgress(0, static_cast<int>(tableNames().size()));
    dataStep(hooks, r, "Eroare la compactarea tabelelor", [&] { hooks.weeklyPack(v, in.today); });

    dataStep(hooks, r, "Eroare la refacerea contoarelor", [&] { hooks.reinitCounters(v); });

    hooks.statusText(statusText(v));
    dataStep(hooks, r, "Eroare la pornirea actualizarii", [&] { hooks.startUpdater(v); });
    r.end = StartupEnd::RunMainWindow;
    return r;
}

void cleanUpAtExit(const RunValues& v) {
    std::error_code ec;
    if (!v.documentsDir.empty()) fs::remove_all(v.documentsDir, ec);
    if (!v.scratchDir.empty()) fs::remove_all(v.scratchDir, ec);
}

}  // namespace qor::startup
