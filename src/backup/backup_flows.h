#pragma once
// The backup window's two buttons and the automatic backup at exit, with
// their questions and messages. The window calls these and only shows what
// they ask through BackupUi.
#include <filesystem>
#include <optional>
#include <string>

#include "backup/backup.h"
#include "backup/file_io.h"
#include "core/dates.h"

namespace qor::backup {

// "ddMMyyyy_n.qor", e.g. 25032024_0.qor.
std::string automaticBackupName(const Date& day, int n);

// The first free name of the day in `folder` (created when missing); nothing
// when the folder cannot be made.
std::optional<std::filesystem::path> automaticBackupTarget(const std::filesystem::path& folder, const Date& day);

struct AutomaticBackupRequest {
    std::filesystem::path dataDir;
    std::filesystem::path documentsDir;   // scratch files
    std::filesystem::path backupFolder;   // the workstation's automatic backup folder
    std::filesystem::path openedArchive;  // open-backup mode: the archive opened (written back); else empty
    Date today;
};

// Makes the backup into a "TmpSv" scratch file, then puts it in place: over
// the opened archive, or under the first free name of the day (two
// workstations backing up at once never take the same name). Any failure:
// "Eroare la salvare!"; success: lists the files that could not be stored
// (if any), then offers to send it to the server.
// result.archive is the file written.
BackupResult AutomaticBackup(const AutomaticBackupRequest& req, BackupUi* ui = nullptr, const WriteOptions& opt = {});

// "Salveaza o copie a datelor": asks for the file (ui->chooseSaveFile),
// refuses the data folders, asks before replacing, writes, reports (files
// that could not be stored are listed instead of "Salvare incheiata cu
// succes !"), offers the remote copy. Nothing chosen or refused: ok = false with an empty error.
BackupResult ManualBackup(const BackupPaths& paths, BackupUi* ui);

// "Incarca o salvare anterioara": the warning, the file (ui->chooseOpenFile),
// then RestoreBackup. ok = true when the data were replaced (the program must
// then end).
BackupResult RestoreFromWindow(const BackupPaths& paths, BackupUi* ui);

// Thrown by installArchive with noReplace when the target name is taken.
struct ArchiveExists : BackupError {
    using BackupError::BackupError;
};

// Puts a finished archive at `target`, replacing it only when the copy is
// complete (written beside it, then renamed). With noReplace an existing
// target is left alone and ArchiveExists is thrown. Throws BackupError.
void installArchive(const std::filesystem::path& from, const std::filesystem::path& target, bool noReplace);

}  // namespace qor::backup
