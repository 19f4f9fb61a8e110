// qorctl backup / unpack / list / auto-backup: the backup archive (.qor).
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "backup/archive.h"
#include "backup/backup.h"
#include "backup/backup_flows.h"
#include "cli/command.h"
#include "core/dates.h"

namespace fs = std::filesystem;

namespace qor::cli {
namespace {

// Declared first so the Command tables below can point at the handlers.
int runBackup(const Args& args, Io& io);
int runUnpack(const Args& args, Io& io);
int runList(const Args& args, Io& io);
int runAutoBackup(const Args& args, Io& io);

const Command kBackup{
    "backup",
    "salveaza folderul de date intr-o arhiva .qor",
    "Utilizare: qorctl backup [--threads N] FOLDER_DATE ARHIVA\n"
    "\n"
    "Salveaza fisierele din FOLDER_DATE (cele nevide, fara fisierele .mdx; in\n"
    "copiile tabelelor .dbf indicatorul de index este sters) in ARHIVA. Folderul\n"
    "de date nu este modificat. O arhiva existenta este inlocuita doar cand noua\n"
    "arhiva este completa. --threads N: cate nuclee comprima (implicit toate).\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 esuat, 2 utilizare gresita.\n",
    runBackup,
};
const Command kUnpack{
    "unpack",
    "desface o arhiva .qor intr-un folder gol sau nou",
    "Utilizare: qorctl unpack ARHIVA FOLDER\n"
    "\n"
    "Desface ARHIVA in FOLDER (gol sau inexistent). O arhiva deteriorata sau\n"
    "nepermisa nu lasa nimic in FOLDER.\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 esuat, 2 utilizare gresita.\n",
    runUnpack,
};
const Command kList{
    "list",
    "listeaza fisierele dintr-o arhiva .qor",
    "Utilizare: qorctl list ARHIVA\n"
    "\n"
    "Verifica toata arhiva si afiseaza cate o linie pe fisier: nume<TAB>dimensiune.\n"
    "\n"
    "Cod de iesire: 0 arhiva buna, 1 arhiva deteriorata, 2 utilizare gresita.\n",
    runList,
};
const Command kAutoBackup{
    "auto-backup",
    "salvarea automata in folderul de salvari (ddMMyyyy_n.qor)",
    "Utilizare: qorctl auto-backup [--threads N] FOLDER_DATE FOLDER_SALVARI\n"
    "\n"
    "Salveaza FOLDER_DATE in FOLDER_SALVARI (creat daca lipseste) sub numele\n"
    "zilei de azi, ddMMyyyy_n.qor, cu n primul numar liber de la 0, si afiseaza\n"
    "calea arhivei scrise.\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 esuat, 2 utilizare gresita.\n",
    runAutoBackup,
};

// Registers each of the four commands under its name.
QORCTL_COMMAND(kBackup);
QORCTL_COMMAND(kUnpack);
QORCTL_COMMAND(kList);
QORCTL_COMMAND(kAutoBackup);

// A private scratch folder for the copy of the data, removed at the end.
class ScratchDir {
public:
    // mkdtemp fills in the XXXXXX part in place. If it fails, path_ stays empty, and every caller
    // checks for that before using the folder.
    ScratchDir() {
        std::string templ = (fs::temp_directory_path() / "qorctl-backup-XXXXXX").string();
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    // Uses the error_code overload so a failed cleanup cannot throw from the destructor.
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Takes "--threads N" out of the arguments; false on a bad value.
bool takeThreads(Args& args, backup::WriteOptions& opt) {
    // Only the first --threads is handled. A missing value, a value outside 1..256 or one
    // std::stoi cannot read all make the usage text appear.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--threads") continue;
        if (i + 1 >= args.size()) return false;
        try {
            int n = std::stoi(args[i + 1]);
            if (n < 1 || n > 256) return false;
            opt.threads = static_cast<unsigned>(n);
        } catch (const std::exception&) {
            return false;
        }
        // Both the option and its value are removed, so the caller's count of positional arguments
        // sees only the folders.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    // Without --threads, opt keeps its default and the arguments are unchanged.
    return true;
}

// Skipped files are printed on err for both the success and the failure paths.
void printSkipped(const std::vector<std::string>& skipped, Io& io) {
    for (const auto& s : skipped) io.err << "Fisier nesalvat: " << s << '\n';
}

// A backup that left files out is not a success: the archive stays, the
// count is said and the exit code tells a scheduled run.
int incomplete(std::size_t saved, std::size_t left, const fs::path& archive, Io& io) {
    // Reports the saved and unsaved counts. The archive is kept, but the exit code is kFailed.
    io.err << "Salvare incompleta: " << saved << " fisiere salvate in " << archive.string() << ", " << left
           << " fisiere nesalvate.\n";
    return kFailed;
}

int runBackup(const Args& given, Io& io) {
    // Works on a copy because takeThreads edits the argument list.
    Args args = given;
    backup::WriteOptions opt;
    if (!takeThreads(args, opt) || args.size() != 2) return usage(kBackup, io);
    const fs::path data = args[0], archive = args[1];
    if (!fs::is_directory(data)) {
        io.err << "Folderul de date " << data.string() << " nu exista.\n";
        return kFailed;
    }
    ScratchDir scratch;
    // An empty path means mkdtemp failed. The backup needs the scratch folder, so it stops here.
    if (scratch.path().empty()) {
        io.err << "Nu pot scrie pe harddisk!!\n";
        return kFailed;
    }
    auto r = backup::MakeBackup(archive, data, scratch.path(), nullptr, opt);
    printSkipped(r.skipped, io);
    if (!r.ok) {
        io.err << "Eroare la salvare! " << r.error << '\n';
        return kFailed;
    }
    // Checked only after ok: the archive was written, but a run that left files out still exits
    // with kFailed.
    if (!r.skipped.empty()) return incomplete(r.entries, r.skipped.size(), archive, io);
    io.out << "Salvare incheiata cu succes: " << r.entries << " fisiere in " << archive.string() << '\n';
    return kOk;
}

int runUnpack(const Args& args, Io& io) {
    if (args.size() != 2) return usage(kUnpack, io);
    const fs::path archive = args[0], dir = args[1];
    std::error_code ec;
    // A missing folder is accepted. An existing path is refused when it is a file or a folder with
    // content. Errors from the checks are not reported.
    if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec))) {
        io.err << "Folderul " << dir.string() << " nu este gol.\n";
        return kFailed;
    }
    // The unpacked files go straight into dir.
    auto r = backup::ReadBackupArchive(archive, dir);
    if (!r.ok) {
        io.err << "Dezarhivare esuata! " << r.error << '\n';
        return kFailed;
    }
    io.out << "Dezarhivare incheiata: " << r.entries << " fisiere in " << dir.string() << '\n';
    return kOk;
}

int runList(const Args& args, Io& io) {
    if (args.size() != 1) return usage(kList, io);
    // An archive that fails verification prints the reason and exits with kFailed, matching exit
    // code 1 in the help text.
    auto r = backup::ListBackupArchive(args[0]);
    if (!r.ok) {
        io.err << "Arhiva deteriorata! " << r.error << '\n';
        return kFailed;
    }
    // One line per file: the name, a tab, then the size.
    for (const auto& e : r.list) io.out << e.name << '\t' << e.size << '\n';
    return kOk;
}

int runAutoBackup(const Args& given, Io& io) {
    Args args = given;
    backup::WriteOptions opt;
    if (!takeThreads(args, opt) || args.size() != 2) return usage(kAutoBackup, io);
    if (!fs::is_directory(args[0])) {
        io.err << "Folderul de date " << args[0] << " nu exista.\n";
        return kFailed;
    }
    ScratchDir scratch;
    if (scratch.path().empty()) {
        io.err << "Nu pot scrie pe harddisk!!\n";
        return kFailed;
    }
    backup::AutomaticBackupRequest req;
    req.dataDir = args[0];
    req.backupFolder = args[1];
    req.documentsDir = scratch.path();
    // The archive name is built from today's local date.
    req.today = localNow().date;
    auto r = backup::AutomaticBackup(req, nullptr, opt);
    printSkipped(r.skipped, io);
    if (!r.ok) {
        io.err << "Eroare la salvare! " << r.error << '\n';
        return kFailed;
    }
    // The path is printed before the skipped check, so a scheduled run learns where the archive is
    // even when the backup was incomplete.
    io.out << r.archive.string() << '\n';
    if (!r.skipped.empty()) return incomplete(r.entries, r.skipped.size(), r.archive, io);
    return kOk;
}

}  // namespace
}  // namespace qor::cli
