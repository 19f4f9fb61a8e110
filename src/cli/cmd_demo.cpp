// qorctl demo: a realistic register for demonstrations and benchmarks.
#include <ostream>
#include <string>

#include "admin/admin_values.h"
#include "applications/demo_households.h"
#include "core/settings.h"
#include "calc/recalculation.h"
#include "cli/command.h"
#include "store/dbf_table.h"
#include "register/demo.h"
#include "register/upgrade.h"
#include "store/store.h"

namespace qor::cli {
namespace {

// The command registered under "demo": its lambda parses the options, rewrites DATADIR's tables,
// then aligns the settings, the households and the amounts with the calculation before printing
// the counts.
const Command kDemo{
    "demo", "scrie un registru de proba in DATADIR",
    "Utilizare: qorctl demo DATADIR --applications N [--seed S]\n\n"
    "Scrie din nou tabelele din DATADIR cu N cereri generate (cu adulti, copii,\n"
    "dispozitii si instantanee, fise de verificare, adeverinte si istoric) si\n"
    "muta contoarele dupa ultimele numere folosite. Aceeasi valoare S da\n"
    "aceleasi date. ATENTIE: datele existente din DATADIR se pierd.\n",
    [](const Args& a, Io& io) -> int {
        // a[0] is DATADIR, so with no arguments at all there is no folder to write.
        if (a.empty()) return usage(kDemo, io);
        store::DemoOptions o;
        bool haveN = false;
        // Options start after the folder; any argument that is not a recognised flag followed by a
        // valid number ends in usage.
        for (size_t i = 1; i < a.size(); ++i) {
            // Takes the next argument as a whole, non-negative integer and, only on success, moves
            // i past it; "12x" fails because used is 2 of 3 characters, and "-5" fails because it
            // is below zero.
            auto num = [&](long long& out) {
                if (i + 1 >= a.size()) return false;
                try {
                    size_t used = 0;
                    out = std::stoll(a[i + 1], &used);
                    if (used != a[i + 1].size() || out < 0) return false;
                } catch (...) {
                    return false;
                }
                ++i;
                return true;
            };
            // A flag whose value fails num falls through to the usage branch as well.
            long long v = 0;
            if (a[i] == "--applications" && num(v)) {
                o.applications = static_cast<int>(v);
                haveN = true;
            } else if (a[i] == "--seed" && num(v)) {
                o.seed = static_cast<std::uint64_t>(v);
            } else {
                return usage(kDemo, io);
            }
        }
        // --applications is required; --seed is optional and keeps DemoOptions' own default when
        // absent.
        if (!haveN || o.applications > 1000000) return usage(kDemo, io);
        try {
            // The tables are written first, so the settings, household and recalculation steps
            // below all work on the fresh register.
            store::DemoSummary s = store::writeDemoRegister(a[0], o);
            // The amounts come from the calculation, with the folder's parameters.
            Settings settings(settingsPathsFor(a[0]));
            // Tables at the current layouts: the program's start-up finds no
            // upgrade step to run on them.
            settings.writeSetting("CONST", "VER", std::to_string(store::kSchemaVersion));
            // Loads the administrative values from this folder's settings, so that
            // currentAdminValues() below supplies its parameters to recalculateAll.
            reloadCurrentAdminValues(settings);
            store::Store st(a[0]);
            // The households follow the member rules and their derived values.
            applications::ageDemoSingles(st);
            // Runs before recalculateAll, so the amounts are computed on households that already
            // follow the member rules.
            applications::conformHouseholds(st);
            RecalcOptions recalc;
            recalc.user = "demo";
            recalculateAll(st, settings, currentAdminValues()->parameters, recalc);
            // The dispositions and snapshots carry the amounts; some adults are exempt.
            store::settleDemoDispositions(st);
            io.out << "Cereri: " << s.applications << "\nAdulti: " << s.adults << "\nCopii: " << s.children
                   << "\nDispozitii: " << s.dispositions << "\nInstantanee: " << s.snapshots
                   << "\nFise de verificare: " << s.sheets << "\nAdeverinte: " << s.certificates
                   << "\nIstoric: " << s.logLines << '\n';
            return kOk;
        } catch (const std::exception& e) {
            io.err << "Eroare: " << e.what() << '\n';
            return kFailed;
        }
    }};
QORCTL_COMMAND(kDemo);

}  // namespace
}  // namespace qor::cli
