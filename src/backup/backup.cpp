/*
 * Makes and restores backups of the data folder. MakeBackup copies the data files into a scratch
 * folder, leaving out the tables' own .mdx files and clearing the byte at offset 28 of each .dbf
 * copy, then packs the scratch folder with WriteBackupArchive. RestoreBackup unpacks an archive
 * into another scratch folder, and swapIn exchanges it with the data folder: the replaced files
 * are parked in DataBAK and put back when a step fails. RemoveOnExit deletes each scratch folder
 * and FinishProgress hides the progress window once, on every return path.
 */
#include "backup/backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "backup/file_io.h"
#include "backup/scratch.h"
#include "core/text.h"

namespace fs = std::filesystem;

namespace qor::backup {

namespace {

// The extension is compared without regard to ASCII case, so ".DBF" and ".dbf" both match.
bool hasExtension(const fs::path& p, std::string_view ext) { return iequalsAscii(p.extension().string(), ext); }

struct RemoveOnExit {
    fs::path p;
    // Removal errors are ignored, since this runs on every return and during unwinding.
    ~RemoveOnExit() {
        std::error_code ec;
        if (!p.empty()) fs::remove_all(p, ec);
    }
};

// Hides the progress window once, at the latest when leaving the scope.
struct FinishProgress {
    BackupUi* ui;
    bool done = false;
    // Callers call now() before showing a message so the progress window is gone first; the
    // destructor then does nothing.
    void now() {
        if (ui && !done) ui->progressFinish();
        done = true;
    }
    ~FinishProgress() { now(); }
};

// Regular files directly inside a folder (links are not followed).
std::vector<fs::path> plainFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code dirError;
    fs::directory_iterator it(folder, dirError);
    if (dirError) throw BackupError(ioMessage("Nu pot citi folderul", folder, dirError.value()));
    for (const auto& e : it) {
        std::error_code ec;
        // is_regular_file follows links, so the separate is_symlink test keeps links to files out.
        if (e.is_regular_file(ec) && !e.is_symlink(ec)) out.push_back(e.path());
    }
    return out;
}

}  // namespace

void clearIndexFlag(const fs::path& dbf) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so only the file itself can
    // be changed.
    int fd = ::open(dbf.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) throw BackupError(ioMessage("Nu pot scrie fisierul", dbf, errno));
    Fd guard(fd);
    const char zero = 0;
    unsigned char b = 0;
    ssize_t r = ::pread(fd, &b, 1, 28);
    if (r < 0) throw BackupError(ioMessage("Nu pot citi fisierul", dbf, errno));
    // Nothing is written to a file shorter than 29 bytes or whose byte is already 0; on these
    // returns the guard closes the file.
    if (r == 0 || b == 0) return;  // too short to have the flag, or already clear
    if (::pwrite(fd, &zero, 1, 28) != 1) throw BackupError(ioMessage("Nu pot scrie fisierul", dbf, errno));
    guard.closeChecked(dbf);
}

BackupResult MakeBackup(const fs::path& archive, const fs::path& dataDir, const fs::path& scratchDir, BackupUi* ui,
                        const WriteOptions& opt) {
    BackupResult r;
    r.archive = archive;
    FinishProgress finish{ui};
    if (ui) ui->progressText("Pregatesc datele...");
    auto scratch = makeScratchFolder(scratchDir, "SaveRA");
    // When the scratch folder cannot be made, the message is shown here and reported records that
    // it was. The failures further down only fill error, and reported stays false for them.
    if (!scratch) {
        finish.now();
        if (ui) ui->message("Salvare", "\nNu pot scrie pe harddisk!!", MessageKind::Error);
        r.error = "Nu pot scrie pe harddisk!!";
        r.reported = ui != nullptr;
        return r;
    }
    RemoveOnExit cleanup{*scratch};
    try {
        const std::vector<fs::path> files = archivableFiles(dataDir, &r.skipped);
        // The tables' own index files (the ".mdx" beside a ".dbf" of the same
        // name) stay out; any other ".mdx" is an ordinary file.
        std::set<std::string> tables;
        // The stems are gathered, upper-cased, over the whole list first. So "cereri.mdx" is left
        // out even when it is listed before "CERERI.DBF", while "extra.mdx" with no "extra.dbf" is
        // copied.
        for (const auto& f : files)
            if (hasExtension(f, ".dbf")) tables.insert(asciiUpper(f.stem().string()));
        for (const auto& f : files) {
            if (hasExtension(f, ".mdx") && tables.count(asciiUpper(f.stem().string()))) continue;
            fs::path copy = *scratch / f.filename();
            copyFile(f, copy, false);  // a scratch copy
            // Only the copy is changed; the data folder itself is never written.
            if (hasExtension(f, ".dbf")) clearIndexFlag(copy);
        }
    } catch (const std::exception& e) {
        r.error = e.what();
        return r;
    }
    if (ui) ui->progressText("Salvez datele...");
    // The archive is built from the scratch copies, not from the data folder.
    auto w = WriteBackupArchive(*scratch, archive, ui, opt);
    if (!w.ok) {
        r.error = w.error;
        return r;
    }
    // WriteBackupArchive reports zero entries as ok, but here it is a failure, e.g. for an empty
    // data folder or one holding only empty files.
    if (w.entries == 0) {
        r.error = "Nu exista date de salvat in " + dataDir.string() + ".";
        return r;
    }
    r.entries = w.entries;
    r.ok = true;
    return r;
}

ArchiveResult OpenBackupFolder(const fs::path& archive, const fs::path& dataFolder, BackupUi* ui) {
    FinishProgress finish{ui};
    if (ui) ui->progressText("Deschid baza de date...");
    // The progress window is hidden when this returns, whatever the outcome.
    return ReadBackupArchive(archive, dataFolder, ui);
}

namespace {

// Moves the current files of the data folder to DataBAK and copies the
// restored ones in; on any failure undoes what it did. Throws BackupError
// (with rolledBack telling whether the undo worked).
struct SwapFailure : BackupError {
    // rolledBack is true when the data folder was left as it was before, and false when some undo
    // step failed.
    SwapFailure(const std::string& what, bool undone) : BackupError(what), rolledBack(undone) {}
    bool rolledBack;
};

void swapIn(const fs::path& restored, const fs::path& dataDir, const fs::path& bak) {
    // DataBAK is emptied of the files kept by the previous restore.
    std::error_code ec;
    // Failures while preparing DataBAK happen before the data folder is touched, so they are
    // reported as rolled back.
    fs::create_directories(bak, ec);
    if (ec || !fs::is_directory(bak)) throw SwapFailure(ioMessage("Nu pot crea folderul", bak, ec.value()), true);
    try {
        // Plain files are removed first, then links; subfolders of DataBAK are left as they are.
        for (const auto& f : plainFiles(bak))
            if (!fs::remove(f, ec) || ec) throw BackupError(ioMessage("Nu pot sterge fisierul", f, ec.value()));
        for (const auto& e : fs::directory_iterator(bak)) {  // a leftover link
            if (e.is_symlink(ec)) fs::remove(e.path(), ec);
        }
    } catch (const std::exception& e) {
        throw SwapFailure(e.what(), true);
    }

    std::vector<std::string> moved, copied;
    try {
        std::vector<fs::path> incoming = plainFiles(restored);
        std::vector<std::string> names;
        for (const auto& f : incoming) names.push_back(f.filename().string());
        // The list is taken whole before anything moves out of the folder.
        std::vector<std::string> leaving;
        std::error_code dirError;
        fs::directory_iterator it(dataDir, dirError);
        if (dirError) throw BackupError(ioMessage("Nu pot citi folderul", dataDir, dirError.value()));
        for (const auto& e : it) {
            std::error_code ec2;
            bool file = e.is_regular_file(ec2) || e.is_symlink(ec2);
            if (!file) continue;
            std::string name = e.path().filename().string();
            // A link counts as empty. Say the data folder holds A.DBF (1 KB) and an empty LOCK,
            // and A.DBF and B.DBF are restored: only A.DBF moves to DataBAK, LOCK stays, and both
            // restored files are copied in.
            bool nonEmpty = !e.is_symlink(ec2) && e.file_size(ec2) > 0;
            // Empty files stay, unless a restored file takes their name.
            if (!nonEmpty && std::find(names.begin(), names.end(), name) == names.end()) continue;
            leaving.push_back(name);
        }
        for (const auto& name : leaving) {
            // Each name is recorded before its move or copy, so the undo also looks at a step that
            // failed halfway.
            moved.push_back(name);
            moveFile(dataDir / name, bak / name);
        }
        for (const auto& f : incoming) {
            std::string name = f.filename().string();
            copied.push_back(name);
            copyFile(f, dataDir / name, true);
        }
    } catch (const std::exception& e) {
        bool undone = true;
        // The copies are removed first, so their names are free when the moved files come back.
        for (const auto& name : copied) {
            // Only what the copy made: a folder that stood in its way stays.
            std::error_code ec2;
            auto st = fs::symlink_status(dataDir / name, ec2);
            if (!fs::exists(st) || fs::is_directory(st)) continue;
            fs::remove(dataDir / name, ec2);
            if (ec2) undone = false;
        }
        for (const auto& name : moved) {
            std::error_code ec2;
            // A move that never happened left the file where it was.
            if (fs::exists(fs::symlink_status(dataDir / name, ec2))) continue;
            if (!fs::exists(fs::symlink_status(bak / name, ec2))) continue;
            try {
                moveFile(bak / name, dataDir / name);
            } catch (const std::exception&) {
                undone = false;
            }
        }
        throw SwapFailure(e.what(), undone);
    }
}

}  // namespace

// Every failure is shown through ui when there is one and marked as reported; success shows a
// request to start the program again.
BackupResult RestoreBackup(const fs::path& archive, const BackupPaths& paths, BackupUi* ui) {
    BackupResult r;
    r.archive = archive;
    auto folder = makeScratchFolder(paths.documentsDir, "SaveRA");
    if (!folder) {
        if (ui) ui->message("Incarcare date", "\nNu pot scrie pe harddisk!", MessageKind::Error);
        r.error = "Nu pot scrie pe harddisk!";
        r.reported = ui != nullptr;
        return r;
    }
    // cleanup is declared before finish, so on return the progress window is hidden before the
    // scratch folder is removed.
    RemoveOnExit cleanup{*folder};
    FinishProgress finish{ui};
    if (ui) ui->progressText("Desfac baza de date...");
    auto read = ReadBackupArchive(archive, *folder, ui);
    std::error_code ec;
    // A read that succeeded but gave no entries, or left the folder empty, stops before the data
    // folder is touched, and the message then says the backup holds no file.
    if (!read.ok || read.entries == 0 || fs::is_empty(*folder, ec)) {
        finish.now();
        r.error = read.ok ? "Salvarea nu contine niciun fisier." : read.error;
        if (ui) ui->message("Restaurare date", "Restaurare esuata!\n" + r.error, MessageKind::Error);
        r.reported = ui != nullptr;
        return r;
    }
    const fs::path bak = paths.programDir / kDataBackupFolder;
    try {
        swapIn(*folder, paths.dataDir, bak);
    } catch (const SwapFailure& e) {
        finish.now();
        r.error = e.what();
        r.rolledBack = e.rolledBack;
        std::string text = "Restaurare esuata!\n" + r.error;
        // The message says whether the previous files were put back and, when they were not,
        // points to DataBAK, where they remain.
        text += e.rolledBack ? "\nDatele anterioare au fost puse la loc."
                             : "\nNu toate datele anterioare au putut fi puse la loc; ele se afla in " + bak.string() +
                                   " !";
        if (ui) ui->message("Restaurare date", text, MessageKind::Error);
        r.reported = ui != nullptr;
        return r;
    }
    finish.now();
    r.ok = true;
    r.entries = read.entries;
    if (ui)
        ui->message("Informatie", "Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !",
                    MessageKind::Information);
    return r;
}

}  // namespace qor::backup
