/*
 * Runs the backup window's flows and the automatic backup at exit on top of MakeBackup and
 * RestoreBackup. Each backup is first written by MakeBackup into a scratch file in the documents
 * folder, which a RemoveFile guard deletes on every return. installArchive then copies that
 * scratch file, synced, to a ".part<pid>" file beside the target and gives it the final name,
 * either by link() (never replacing) or by rename() (replacing). The manual and automatic flows
 * share the skipped-files text and the offer of a server copy. The restore flow only asks its
 * questions and leaves the rest to RestoreBackup.
 */
#include "backup/backup_flows.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "backup/scratch.h"
#include "core/text.h"

namespace fs = std::filesystem;

namespace qor::backup {

namespace {

// The description and pattern are split by "|"; the same filter is given to both file dialogs.
const char* const kFilter = "Salvare Q.O.R.|*.qor";

// Deletes the path when the scope ends unless p was cleared first; removal errors are ignored.
struct RemoveFile {
    fs::path p;
    ~RemoveFile() {
        std::error_code ec;
        if (!p.empty()) fs::remove(p, ec);
    }
};

// Two spellings of one folder: same place on disk, or the same text up to
// letter case and a trailing separator (as the data folders are compared).
bool sameFolder(const fs::path& a, const fs::path& b) {
    // An empty path never matches anything, not even another empty path.
    if (a.empty() || b.empty()) return false;
    std::error_code ec1, ec2;
    // When either path cannot be resolved, or they resolve to different places, the check falls
    // back to comparing text.
    fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    if (!ec1 && !ec2 && ca == cb) return true;
    auto norm = [](const fs::path& p) {
        // For example "/srv/Data//" and "/SRV/DATA" both become "/SRV/DATA"; the size > 1 check
        // keeps a lone "/".
        std::string s = asciiUpper(p.string());
        while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
        return s;
    };
    return norm(a) == norm(b);
}

// The files a backup had to leave out, as the person is told of them.
std::string leftOutText(const std::vector<std::string>& skipped) {
    // At most 15 names are listed; with 18 skipped files the text ends with "... si inca 3
    // fisiere.".
    constexpr std::size_t kShown = 15;
    std::string text = "\nSalvarea nu cuprinde toate fisierele!\nNu au putut fi salvate:";
    for (std::size_t i = 0; i < skipped.size() && i < kShown; ++i) text += "\n" + skipped[i];
    if (skipped.size() > kShown) text += "\n... si inca " + std::to_string(skipped.size() - kShown) + " fisiere.";
    return text;
}

// Without a ui nothing is asked; the archive is sent only when the answer is Da.
void offerRemoteCopy(BackupUi* ui, const fs::path& archive) {
    if (ui && ui->ask("Copie la Distanta", "\nDoriti sa transmiteti salvarea si pe Server?",
                      MessageKind::Confirmation))
        ui->sendToServer(archive);
}

}  // namespace

std::string automaticBackupName(const Date& day, int n) {
    char buf[32];
    // For day 5, month 3, year 2024 and n = 2 this gives "05032024_2.qor".
    std::snprintf(buf, sizeof buf, "%02d%02d%04d_%d.qor", day.day, day.month, day.year, n);
    return buf;
}

std::optional<fs::path> automaticBackupTarget(const fs::path& folder, const Date& day) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    // symlink_status counts a dangling link as a taken name. The first absent name is only a
    // candidate, because installArchive with noReplace is what actually claims it.
    for (int n = 0; n < 100000; ++n) {
        fs::path p = folder / automaticBackupName(day, n);
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
    return std::nullopt;
}

void installArchive(const fs::path& from, const fs::path& target, bool noReplace) {
    fs::path part = target;
    // The process id in the temporary name keeps two programs writing the same target from sharing
    // one ".part" file.
    part += ".part" + std::to_string(::getpid());
    RemoveFile cleanup{part};
    // The copy is synced before it gets its final name, so the name never points at unwritten
    // data.
    copyFile(from, part, true);
    if (noReplace) {
        // link() claims the name only when it is free, even on a shared folder.
        if (::link(part.c_str(), target.c_str()) == 0) return;
        if (errno == EEXIST) throw ArchiveExists("Fisierul " + target.string() + " exista deja.");
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec)))
            throw ArchiveExists("Fisierul " + target.string() + " exista deja.");
    }
    // rename() inside one folder replaces the target in a single step, so readers see either the
    // old archive or the complete new one.
    if (::rename(part.c_str(), target.c_str()) != 0)
        throw BackupError(ioMessage("Nu pot scrie fisierul", target, errno));
    // The ".part" name no longer exists after the rename; clearing it keeps the guard from
    // touching that path.
    cleanup.p.clear();
}

BackupResult AutomaticBackup(const AutomaticBackupRequest& req, BackupUi* ui, const WriteOptions& opt) {
    BackupResult r;
    // Returns a copy of r carrying the error; reported is true only when the message could
    // actually be shown.
    auto fail = [&](const std::string& why) {
        r.ok = false;
        r.error = why;
        if (ui) ui->message("Salvare automata", "\nEroare la salvare!\n" + why, MessageKind::Error);
        r.reported = ui != nullptr;
        return r;
    };
    const bool openedMode = !req.openedArchive.empty();
    // This checks that the backup folder can be made before the costly MakeBackup runs. In
    // open-backup mode the opened archive is written back instead, so no folder is needed.
    if (!openedMode && !automaticBackupTarget(req.backupFolder, req.today))
        return fail("Nu pot crea folderul " + req.backupFolder.string() + ".");
    auto scratch = scratchFileName(req.documentsDir, "TmpSv", ".sav");
    if (!scratch) return fail("Nu pot scrie in " + req.documentsDir.string() + ".");
    RemoveFile cleanup{*scratch};
    auto made = MakeBackup(*scratch, req.dataDir, req.documentsDir, ui, opt);
    if (!made.ok) return fail(made.error);
    r.entries = made.entries;
    r.skipped = made.skipped;
    try {
        if (openedMode) {
            installArchive(*scratch, req.openedArchive, false);
            r.archive = req.openedArchive;
        } else {
            // Each ArchiveExists restarts the search for a free name. On the 101st clash the
            // exception is rethrown and ends up in the outer catch as an ordinary failure.
            for (int attempt = 0;; ++attempt) {
                auto target = automaticBackupTarget(req.backupFolder, req.today);
                if (!target) return fail("Nu pot crea folderul " + req.backupFolder.string() + ".");
                try {
                    installArchive(*scratch, *target, true);
                    r.archive = *target;
                    break;
                } catch (const ArchiveExists&) {
                    if (attempt >= 100) throw;  // someone else keeps taking the names
                }
            }
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    r.ok = true;
    // In the automatic flow, skipped files only add a warning; the server copy is still offered.
    if (ui && !r.skipped.empty()) ui->message("Salvare automata", leftOutText(r.skipped), MessageKind::Warning);
    offerRemoteCopy(ui, r.archive);
    return r;
}

BackupResult ManualBackup(const BackupPaths& paths, BackupUi* ui) {
    BackupResult r;
    // Without a ui no file can be chosen, so the result is ok = false with an empty error.
    if (!ui) return r;
    fs::path file = ui->chooseSaveFile("Unde salvam datele ?", kFilter);
    if (file.empty()) return r;
    // "copie" becomes "copie.qor", while a name with any extension is kept as typed.
    if (!file.has_extension()) file += ".qor";
    fs::path folder = file.parent_path();
    // A bare file name with no folder is checked against the current folder.
    if (folder.empty()) folder = fs::current_path();
    if (sameFolder(folder, paths.dataDir) || sameFolder(folder, paths.localDataDir)) {
        ui->message("Salvare date", "\nNu puteti salva aici!", MessageKind::Error);
        r.reported = true;
        return r;
    }
    std::error_code ec;
    // Answering Nu returns ok = false with an empty error and reported still false.
    if (fs::exists(file, ec) &&
        !ui->ask("Atentionare", "\nVreti sa inlocuiti salvarea " + file.string() + "?", MessageKind::Warning))
        return r;

    auto scratch = scratchFileName(paths.documentsDir, "SaveTmp", ".tmp");
    if (!scratch) {
        ui->message("Salvare", "\nNu pot scrie pe harddisk!!", MessageKind::Error);
        r.reported = true;
        return r;
    }
    RemoveFile cleanup{*scratch};
    auto made = MakeBackup(*scratch, paths.dataDir, paths.documentsDir, ui);
    r.skipped = made.skipped;
    if (made.ok) {
        try {
            installArchive(*scratch, file, false);
        } catch (const std::exception& e) {
            made.ok = false;
            made.error = e.what();
        }
    }
    if (!made.ok) {
        r.error = made.error;
        // MakeBackup may already have shown its failure through ui; reported keeps the message
        // from appearing twice.
        if (!made.reported) ui->message("Salvare", "\nEroare la salvare!\n" + made.error, MessageKind::Error);
        r.reported = true;
        return r;
    }
    r.ok = true;
    r.entries = made.entries;
    r.archive = file;
    if (r.skipped.empty())
        ui->message("Informatie", "\nSalvare incheiata cu succes !", MessageKind::Information);
    else
        ui->message("Salvare", leftOutText(r.skipped), MessageKind::Warning);
    offerRemoteCopy(ui, file);
    return r;
}

BackupResult RestoreFromWindow(const BackupPaths& paths, BackupUi* ui) {
    BackupResult r;
    if (!ui) return r;
    // The default ask() returns false, so a plain BackupUi ends the flow here with nothing done.
    if (!ui->ask("Incarcare date",
                 "Prin preluarea datelor dintr-o salvare anterioara,\n"
                 "se sterg datele curente si sunt inlocuite cu cele din salvare!\n"
                 "Continuam operatiunea?",
                 MessageKind::Warning))
        return r;
    fs::path file = ui->chooseOpenFile("Indicati o salvare Q.O.R.!", kFilter);
    if (file.empty()) return r;
    // RestoreBackup shows its own outcome, so the result is passed on unchanged.
    return RestoreBackup(file, paths, ui);
}

}  // namespace qor::backup
