#pragma once
// Backing up the data folder into an archive and restoring it from one.
// Folders are passed in by the caller (the run-wide values of the program),
// so these functions work the same from the screens, from qorctl and in tests.
#include <filesystem>
#include <string>
#include <vector>

#include "backup/archive.h"
#include "backup/backup_ui.h"

namespace qor::backup {

struct BackupPaths {
    std::filesystem::path dataDir;       // the data folder in use
    std::filesystem::path localDataDir;  // the workstation's own data folder
    std::filesystem::path documentsDir;  // scratch folders and files go here
    std::filesystem::path programDir;    // "DataBAK" (data kept by the last restore) lives here
};

struct BackupResult {
    bool ok = false;
    std::string error;                  // Romanian, when !ok
    int entries = 0;                    // files in the archive written or restored
    std::filesystem::path archive;      // the archive written (automatic backup: the target)
    std::vector<std::string> skipped;   // files that could not be stored ("name: reason"); the
                                        // flows show them instead of the success message
    bool rolledBack = false;            // restore: the swap failed and the previous files were put back
    bool reported = false;              // the failure was already shown through BackupUi
};

inline constexpr const char* kDataBackupFolder = "DataBAK";

// Copies the data folder aside (a "SaveRA" scratch folder in scratchDir):
// every file directly inside it with size > 0 except the tables' own index
// files (an ".mdx" beside a ".dbf" of the same name; any letter case), with
// byte 28 of each ".dbf" header set to 0 in the copy. Then packs the copy into
// `archive` and removes the scratch folder. The data folder is only read. The
// archive replaces an existing file only when it is complete. No scratch
// folder: the message "Nu pot scrie pe harddisk!!"; an empty data folder is a
// failure (there is nothing to keep).
BackupResult MakeBackup(const std::filesystem::path& archive, const std::filesystem::path& dataDir,
                        const std::filesystem::path& scratchDir, BackupUi* ui = nullptr,
                        const WriteOptions& opt = {});

// Restores the data folder from an archive: unpacks it into a fresh scratch
// folder first; only when that fully succeeded (and gave at least one file)
// the current files are moved to programDir/DataBAK and the restored ones
// copied in. When the swap fails halfway the previous files are put back.
// Reports the outcome through ui.
BackupResult RestoreBackup(const std::filesystem::path& archive, const BackupPaths& paths, BackupUi* ui = nullptr);

// Unpacks an archive into the working data folder of the open-backup mode.
// A damaged archive leaves the folder as it was (nothing half unpacked) and
// the result says why, so the caller can refuse to work on it.
ArchiveResult OpenBackupFolder(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                               BackupUi* ui = nullptr);

// Sets byte 28 (the production index flag) of a dBase file to 0. Throws BackupError.
void clearIndexFlag(const std::filesystem::path& dbf);

}  // namespace qor::backup
