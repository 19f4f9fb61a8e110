// qorctl export: "Export in Excel" of the records screen, the list as
// qorctl cerere lista selects and orders it, written to OUT.
#include <map>
#include <string>

#include "applications/records_export_list.h"
#include "cli/cmd_cerere_io.h"
#include "cli/cmd_cerere_records.h"
#include "cli/command.h"
#include "cli/raport_kinds.h"

namespace qor::cli {

namespace {

// Parses the export command's arguments into a RaportArgs and a map of list filter options, turns
// those options into a RecordsFilter, checks that the output does not exist yet, opens a
// RaportSession and hands the store, parameters, filter and environment to exportRecordsList.
// Positional words, the --randuri switch and the valued options may come in any order. Each check
// runs before the session is opened, so bad input exits without touching the data. An exception
// from the export becomes an outcome carrying only its message, which printOutcome reports like
// any other failure.
int runExport(const Args& args, Io& io);

const Command kExport{
    "export",
    "Export in Excel al listei de cereri, ca in ecranul Evidenta",
    "Utilizare: qorctl export DATADIR IESIRE [--nume TEXT] [--stare STARE] [--ordine COLOANA]\n"
    "                         [--data \"zz.ll.aaaa[ hh:mm]\"] [--operator NUME] [--randuri]\n"
    "Lista cererilor filtrata si ordonata ca in qorctl cerere lista, scrisa in IESIRE (care nu trebuie\n"
    "sa existe) din modelul EXPTABXLS. Tipareste Document, Randuri si Total AjutIncl, AjutFam, TAjut;\n"
    "cu --randuri, apoi ---, numele campurilor si cate o linie pe cerere.\n",
    runExport,
    true,  // the whole register
};
QORCTL_COMMAND(kExport);

int runExport(const Args& args, Io& io) {
    if (args.empty() || wantsHelp(args)) return usage(kExport, io);
    RaportArgs ra;
    ra.kind = "export";
    std::map<std::string, std::string> filterOptions;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word that does not start with "--" is positional: DATADIR first, then IESIRE.
        if (a.rfind("--", 0) != 0) {
            ra.positional.push_back(a);
            continue;
        }
        if (a == "--randuri") {
            ra.keepRows = true;
            continue;
        }
        // Every option except --randuri takes the next word as its value, so an option at the very
        // end is a usage error.
        if (i + 1 >= args.size()) return usage(kExport, io);
        const std::string& v = args[++i];
        if (a == "--nume" || a == "--stare" || a == "--ordine") {
            filterOptions[a] = v;
        } else if (a == "--data") {
            ra.clock = parseClock(v);
            if (!ra.clock) {
                io.err << "Data trebuie scrisa zz.ll.aaaa: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--operator") {
            ra.operatorName = v;
        } else {
            return usage(kExport, io);
        }
    }
    // Exactly DATADIR and IESIRE must remain after the options; a third positional word is
    // refused.
    if (ra.positional.size() != 2) return usage(kExport, io);
    applications::RecordsFilter filter;
    if (!recordsFilterOf(filterOptions, filter, io)) return kUsage;
    if (int c = checkNewOutput(ra, 1, io); c != kOk) return c;
    RaportSession s(ra, io);
    if (!s.ok()) return s.failureCode();
    reports::ReportOutcome o;
    try {
        o = applications::exportRecordsList(s.store(), s.admin().parameters, filter, s.env(), s.env().programDir);
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    return printOutcome(o, ra, io);
}

}  // namespace

}  // namespace qor::cli
