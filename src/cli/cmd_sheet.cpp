// qorctl sheet | sheets: the calculation-sheet documents.
#include <cstdlib>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "cli/command.h"
#include "documents/calculation_sheet.h"
#include "store/store.h"

namespace qor::cli {
namespace {

// A scratch program folder for the temporary model copy, removed at the end.
class ScratchFolder {
public:
    // Writes calculation sheets as RTF, either for one request (sheet) or for every request
    // (sheets), and both paths go through run. run loads the admin values from the folder's
    // settings and opens the store. It then points a SheetEnvironment at a ScratchFolder made
    // under the system temporary directory, which holds the temporary model copy and is removed
    // with its contents when run returns. When mkdtemp fails, ScratchFolder leaves its path empty,
    // and run checks for that before any sheet is written.
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qorctl-sheet-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        // remove_all with an error_code does not throw, so the destructor never throws, and a
        // failed clean-up is ignored.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// When all is set, PrintAllSheets is used and idCere is ignored. Otherwise only request idCere is
// printed.
int run(const std::filesystem::path& dataDir, const std::filesystem::path& outFile, long long idCere, bool all,
        Io& io) {
    Settings settings(settingsPathsFor(dataDir));
    AdminValues admin;
    loadAdminValues(admin, settings);
    store::Store store(dataDir);
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        io.err << "Nu pot crea un folder temporar!\n";
        return kFailed;
    }
    SheetEnvironment env;
    env.programDir = scratch.path();
    env.admin = &admin;
    // The output path is made absolute before it is handed to the sheet code.
    env.output = std::filesystem::absolute(outFile);
    SheetOutcome o = all ? PrintAllSheets(store, env) : PrintCalculationSheet(store, idCere, env);
    if (!o.ok) {
        io.err << o.error << '\n';
        return kFailed;
    }
    // A successful outcome may still carry a message. It goes to stderr without changing the exit
    // code.
    if (!o.error.empty()) io.err << o.error << '\n';
    io.out << o.document.string() << '\n';
    // Only the whole-register run reports how many sheets were written.
    if (all) io.out << "Fise: " << o.sheets << '\n';
    return kOk;
}

const Command kSheet{
    "sheet", "scrie fisa de calcul a unei cereri (RTF)",
    "Utilizare: qorctl sheet DATADIR IDCERE DOCUMENT\n\n"
    "Calculeaza cererea IDCERE din DATADIR (fara sa scrie ceva in tabele) si\n"
    "scrie fisa ei de calcul in DOCUMENT, din modelul FisaCalcul.\n"
    "Iesire 1 cand cererea nu exista sau documentul nu poate fi scris.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 3) return usage(kSheet, io);
        long long id = 0;
        try {
            std::size_t used = 0;
            // The check on used rejects ids with trailing text such as 12a. stoll's own exceptions
            // for non-numbers or overflow land in the same catch.
            id = std::stoll(a[1], &used);
            if (used != a[1].size()) throw std::invalid_argument("id");
        } catch (const std::exception&) {
            io.err << "IDCERE incorect: " << a[1] << '\n';
            return usage(kSheet, io);
        }
        return run(a[0], a[2], id, false, io);
    }};
QORCTL_COMMAND(kSheet);

const Command kSheets{
    "sheets", "scrie fisele de calcul ale tuturor cererilor (RTF)",
    "Utilizare: qorctl sheets DATADIR DOCUMENT\n\n"
    "Scrie in DOCUMENT fisele de calcul ale tuturor cererilor din DATADIR,\n"
    "ordonate dupa nume si prenume, cate una pe pagina.\n"
    "Iesire 1 cu mesajul \"NU aveti nicio cerere!\" cand registrul este gol,\n"
    "sau cu motivul cand un calcul se opreste.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 2) return usage(kSheets, io);
        return run(a[0], a[1], 0, true, io);
    },
    true};  // the whole register
QORCTL_COMMAND(kSheets);

}  // namespace
}  // namespace qor::cli
