#pragma once
// The run-wide values of the program and the decisions of its start-up:
// where the program, data and scratch folders are, which working mode the
// run uses (local data, network data, or an opened backup archive), and the
// texts the main window shows for each mode.
//
// Everything here is plain data and file-system checks; the screens call it
// and show what it decides (see startup_sequence.h for the whole sequence).
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "register/data_folder.h"
#include "register/weekly_pack.h"
#include "core/dates.h"
#include "core/fixed.h"

namespace qor::startup {

inline constexpr std::string_view kAppTitle = "Q.O.R.";
inline constexpr int kProductNumber = 101;
inline constexpr std::string_view kProductSection = "101";
inline constexpr Fixed kVersion = 10167;  // 1.0167
inline constexpr std::string_view kBackupExtension = "qor";
// Executables in the program folder ("UpQOR.exe" and "VuRedir.exe" elsewhere).
inline constexpr std::string_view kPendingInstallerName = "UpQOR";
inline constexpr std::string_view kUpdaterName = "VuRedir";
// Folders inside the program folder.
inline constexpr std::string_view kDataFolder = "Data";
inline constexpr std::string_view kDocumentsFolder = "Temp";
inline constexpr std::string_view kScratchFolder = "TEMPORAR";

// "1.0167": the version formatted with four decimals.
std::string versionText(Fixed version = kVersion);
// "ver. 1.0167" (the splash window's label).
std::string splashVersionLabel();
// "Q.O.R.  ver.1.0167" (the main window's caption).
std::string mainWindowCaption();

using store::tableNames;

enum class Mode { Local, Network, Backup };

// The values every screen reads for the whole run.
struct RunValues {
    std::filesystem::path programDir;    // ProgramDir
    std::filesystem::path dataDir;       // DataDir
    std::filesystem::path localDataDir;  // LocalDataDir
    std::filesystem::path documentsDir;  // DocumentsDir: ProgramDir/Temp, emptied at exit
    std::filesystem::path scratchDir;    // ProgramDir/TEMPORAR
    std::filesystem::path tempRoot;      // the per-user temporary folder (WindowsDir\TEMP elsewhere)
    std::filesystem::path machineFile;   // the per-machine settings file
    std::filesystem::path openedBackupFile;  // the archive opened at start-up, empty otherwise
    std::filesystem::path backupWorkFolder;  // the DIRn folder of the opened archive, empty otherwise
    std::string workstationUser;         // "computer - user"
    bool adminUnlocked = false;

    Mode mode() const;
    SettingsPaths settingsPaths() const;
};

// "computer - user": the computer name cut to 15 characters, " - ", the user
// name (when empty, the system account's name: accountName("")).
std::string workstationUser(std::string_view host, std::string_view user);
// The operator's account: user trimmed when not empty (USER), otherwise the
// name of the process's system account, otherwise its number ("uid 1000").
std::string accountName(std::string_view user);
// The user's home folder: HOME, otherwise the system account's; empty when
// neither is known.
std::filesystem::path userHome();

// ProgramDir: QOR_HOME when set; otherwise the executable's folder, or the
// per-user data folder when the executable's folder is not writable.
std::filesystem::path resolveProgramDir(const std::filesystem::path& exeDir, std::string_view qorHome,
                                        bool exeDirWritable, const std::filesystem::path& perUserDataDir);

// The values before the working mode is chosen: every data folder is
// ProgramDir/Data.
RunValues initialValues(const std::filesystem::path& programDir, const std::filesystem::path& tempRoot,
                        const std::filesystem::path& machineFile, std::string workstationUser);

// True for a path whose extension is ".qor", in any case.
bool isBackupArchive(const std::filesystem::path& p);

// The working folder of an opened archive: tempRoot/DIR1 ... DIR99, the first
// that does not exist or that `removeAll` can delete whole. Nothing when none
// of the 99 can be used.
std::optional<std::filesystem::path> chooseWorkFolder(
    const std::filesystem::path& tempRoot, const std::function<bool(const std::filesystem::path&)>& removeAll);
// The default removal: std::filesystem::remove_all, false on any error or
// when something is left.
bool removeFolderWhole(const std::filesystem::path& p);

using store::missingTables;
using store::tableFile;

// The texts of the network check's message ("Conectare server").
std::string networkUnavailableText(const std::filesystem::path& server);
// "Nu pot scrie in <tempRoot> !" after a line break ("Deschidere Salvare").
std::string noWorkFolderText(const std::filesystem::path& tempRoot);

// "Salvarea <archive> este deteriorata ..." after a line break.
std::string damagedArchiveText(const std::filesystem::path& archive);

// The working-mode text of the status bar.
std::string statusText(const RunValues& v);
// "Salvare: <archive>", shown while an archive is being opened.
std::string openingBackupStatus(const std::filesystem::path& archive);

using store::packDue;
using store::weekNumber;

// The updater's arguments, one argv entry each: "101", the version, the
// county index, the trimmed locality ("nespecificata" when empty) and "-".
// (The double quotes of a Windows command line only group words; argv
// entries need none.)
std::vector<std::string> updaterArguments(int countyIndex, std::string_view locality);

}  // namespace qor::startup
