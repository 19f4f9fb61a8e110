// qorctl init, sql, pack, log, trim-log: the tables of a data folder.
#include <ostream>
#include <unistd.h>

#include "core/settings.h"
#include "cli/command.h"
#include "core/files.h"
#include "store/change_log.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::cli {
namespace {

// Registers the data-folder commands init, sql, pack, log and trim-log. Each is a lambda that
// checks its argument count, opens what it needs on the folder given first, and turns any thrown
// std::exception into a message and kFailed through failed. sql removes --statistici wherever it
// appears before counting arguments, so the flag may come anywhere. pack keeps going after one
// table fails. log names the user as the host name and USER joined by a dash.
int failed(Io& io, const std::exception& e) {
    io.err << "Eroare: " << e.what() << '\n';
    return kFailed;
}

const Command kInit{
    "init", "creeaza tabelele care lipsesc din DATADIR",
    "Utilizare: qorctl init DATADIR\n\n"
    "Creeaza in DATADIR tabelele care lipsesc, cu structura lor. Tabelele\n"
    "existente nu sunt atinse. Afiseaza numele tabelelor create.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 1) return usage(kInit, io);
        try {
            // Prints one line for each table that createMissingTables returns. Nothing is printed
            // when no table was missing.
            for (const auto& n : store::createMissingTables(a[0])) io.out << n << '\n';
            return kOk;
        } catch (const std::exception& e) {
            return failed(io, e);
        }
    }};
QORCTL_COMMAND(kInit);

const Command kSql{
    "sql", "ruleaza o instructiune SQL pe tabelele din DATADIR",
    "Utilizare: qorctl sql DATADIR INSTRUCTIUNE [PARAMETRU ...] [--statistici]\n\n"
    "Ruleaza o singura instructiune SQL. Semnele ? primesc, in ordine, valorile\n"
    "PARAMETRU (ca text). Un SELECT afiseaza numele coloanelor, apoi cate un rand\n"
    "pe linie, cu valorile separate prin TAB; celelalte instructiuni afiseaza\n"
    "numarul de randuri modificate. Cu --statistici, scrie la iesirea de erori\n"
    "cate apeluri la sistemul de fisiere si cati octeti a costat instructiunea.\n",
    [](const Args& all, Io& io) -> int {
        // Filtering into a new Args keeps the positional order: a[0] is the folder, a[1] the
        // statement, and the rest are parameters bound to each ? in turn.
        Args a;
        bool stats = false;
        for (const auto& x : all) {
            if (x == "--statistici") stats = true;
            else a.push_back(x);
        }
        if (a.size() < 2) return usage(kSql, io);
        try {
            store::Store s(a[0]);
            // Every remaining argument becomes a text parameter. With none, the statement gets no
            // bindings.
            store::Params params(a.begin() + 2, a.end());
            store::Rows rows = s.query(a[1], params);
            // Statistics come from lastIo right after the query and go to stderr, so they never
            // mix with the result rows.
            if (stats) io.err << "statistici: " << store::describe(s.lastIo()) << '\n';
            // A result with no column names is treated as a non-query, and the statement's change
            // count is printed instead of rows.
            if (rows.columns->names.empty()) {
                io.out << s.changes() << '\n';
                return kOk;
            }
            const auto& names = rows.columns->names;
            for (size_t i = 0; i < names.size(); ++i) io.out << (i ? "\t" : "") << names[i];
            io.out << '\n';
            for (const auto& r : rows) {
                // Values are written with toText and joined by tabs with no escaping. A tab or
                // newline inside a value therefore appears unquoted in the output.
                for (size_t i = 0; i < r.size(); ++i) io.out << (i ? "\t" : "") << r[i].toText();
                io.out << '\n';
            }
            return kOk;
        } catch (const std::exception& e) {
            return failed(io, e);
        }
    }};
QORCTL_COMMAND(kSql);

const Command kPack{
    "pack", "elimina randurile sterse din tabelele din DATADIR",
    "Utilizare: qorctl pack DATADIR [TABELA ...]\n\n"
    "Deschide exclusiv fiecare tabela (toate cele zece, in ordinea lor, cand nu\n"
    "se dau nume) si elimina randurile marcate ca sterse. O tabela folosita de\n"
    "alt utilizator este sarita, cu un mesaj.\n",
    [](const Args& a, Io& io) -> int {
        if (a.empty()) return usage(kPack, io);
        try {
            store::Store s(a[0]);
            std::vector<std::string> names(a.begin() + 1, a.end());
            // With no names given, tables are taken in tableDefs order, and only the tables the
            // folder already has are packed.
            if (names.empty())
                for (const auto& d : store::tableDefs())
                    if (s.hasTable(d.name)) names.emplace_back(d.name);
            int rc = kOk;
            for (const auto& n : names) {
                try {
                    long long removed = s.pack(n);
                    io.out << n << ": " << removed << " randuri eliminate\n";
                } catch (const store::StoreError& e) {
                    io.err << "Eroare: " << e.what() << '\n';
                    rc = kFailed;
                }
            }
            return rc;
        } catch (const std::exception& e) {
            return failed(io, e);
        }
    }};
QORCTL_COMMAND(kPack);

std::string currentUser() {
    // The buffer is zeroed and gethostname is given one byte less than its size, so the name stays
    // terminated even when truncated. A failed call leaves the host empty.
    char host[256] = {0};
    ::gethostname(host, sizeof host - 1);
    const char* u = std::getenv("USER");
    // A missing USER leaves the second part empty, giving a string such as host - .
    return std::string(host) + " - " + (u ? u : "");
}

const Command kLog{
    "log", "scrie un rand in istoricul modificarilor",
    "Utilizare: qorctl log DATADIR TEXT\n\n"
    "Adauga un rand in tabela Log din DATADIR, cu data si ora curente si\n"
    "utilizatorul \"calculator - utilizator\". Afiseaza numarul randului.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 2) return usage(kLog, io);
        try {
            store::Store s(a[0]);
            Settings settings(settingsPathsFor(a[0]));
            io.out << store::LogAction(s, settings, a[1], currentUser()) << '\n';
            return kOk;
        } catch (const std::exception& e) {
            return failed(io, e);
        }
    }};
QORCTL_COMMAND(kLog);

const Command kTrimLog{
    "trim-log", "pastreaza doar ultimele 1000 de randuri din istoric",
    "Utilizare: qorctl trim-log DATADIR\n\n"
    "Sterge din tabela Log randurile mai vechi de ultimele 1000 si afiseaza\n"
    "cate au fost sterse.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 1) return usage(kTrimLog, io);
        try {
            store::Store s(a[0]);
            // Prints the count that TrimLog returns.
            io.out << store::TrimLog(s) << '\n';
            return kOk;
        } catch (const std::exception& e) {
            return failed(io, e);
        }
    }};
QORCTL_COMMAND(kTrimLog);

}  // namespace
}  // namespace qor::cli
