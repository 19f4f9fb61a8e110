// qorctl calc: the entitlement calculation of one household, with its sheet.
// qorctl recalc: the silent recalculation of every application of a data folder.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "app/startup.h"
#include "calc/entitlement.h"
#include "calc/entitlement_text.h"
#include "calc/parameters.h"
#include "calc/recalculation.h"
#include "cli/command.h"
#include "core/cp1250.h"
#include "core/dates.h"
#include "core/ini.h"
#include "store/dbf_table.h"
#include "store/store.h"

namespace qor::cli {
namespace {

// Declared ahead of kCalc, which names it as the handler of the calc command.
int runCalc(const Args& args, Io& io);

// The command record: the name, a one-line summary, the help text passed to usage(kCalc, io) on
// malformed arguments, and the handler. QORCTL_COMMAND below registers it.
const Command kCalc{
    "calc",
    "calculeaza ajutoarele unei cereri si afiseaza fisa de calcul",
    "Utilizare: qorctl calc [--settings FISIER] [--operator NUME] [--data \"zz.ll.aaaa hh:mm\"]\n"
    "\n"
    "Citeste de la intrarea standard linii cheie=valoare cu datele cererii:\n"
    "  NrC, DataC, NumeS, PrenumeS, Despartita (X), RefuzaVMG (X), NuDoreste (DA/NU),\n"
    "  TipPers (0-4), NrAdulti, NrCopii, NrAdCalc, NrCopCalc, NrCopExcl, Vt, Stimulent,\n"
    "  Bun7 (X), Conturi (X), Worker.\n"
    "O cheie lipsa este goala sau 0.\n"
    "\n"
    "  --settings FISIER  fisierul QOR.set din care se iau parametrii de calcul\n"
    "                     (sectiunea CONST); fara el se folosesc valorile implicite\n"
    "  --operator NUME    numele celui care intocmeste fisa\n"
    "  --data DATA        data si ora scrise pe fisa (implicit: acum)\n"
    "\n"
    "Afiseaza liniile fisei de calcul, o linie ---, apoi Vaj=, AjInc=, AjFam= si Total=.\n"
    "Daca un parametru nu poate fi folosit, afiseaza Eroare=motivul in locul rezultatelor.\n"
    "Cod de iesire: 0 calculat, 1 calcul oprit, 2 utilizare gresita.\n",
    runCalc,
};
QORCTL_COMMAND(kCalc);

// "dd.MM.yyyy HH:mm"
std::optional<DateTime> parseDateTimeMinutes(const std::string& text) {
    // Splits at the first blank. The left part goes to parseDate, and the right part must be
    // exactly five characters with a colon in the middle. Unlike parseClock, the time is
    // mandatory, so a bare date returns nothing.
    std::size_t sp = text.find(' ');
    if (sp == std::string::npos) return std::nullopt;
    std::optional<Date> d = parseDate(text.substr(0, sp));
    std::string t = text.substr(sp + 1);
    if (!d || t.size() != 5 || t[2] != ':') return std::nullopt;
    // Positions 0, 1, 3 and 4 must be digits; position 2 was already checked to be the colon.
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    DateTime dt;
    dt.date = *d;
    // For 07:45 this gives hour 0*10+7 = 7 and minute 4*10+5 = 45.
    dt.hour = (t[0] - '0') * 10 + (t[1] - '0');
    dt.minute = (t[3] - '0') * 10 + (t[4] - '0');
    // Two digits allow values up to 99, so 24:00 or 12:60 are refused here.
    if (dt.hour > 23 || dt.minute > 59) return std::nullopt;
    return dt;
}

// Reads the options in pairs, then the whole of stdin as key=value lines. It runs the calculation
// and prints the sheet, a --- line and the results. It returns kUsage for bad options or input,
// kFailed when the calculation stopped, and kOk otherwise.
int runCalc(const Args& args, Io& io) {
    // Keeps its default values unless --settings loads the CONST section over them.
    CalcParameters params;
    SheetSigner signer;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option needs a value, so an option in last place, or any odd count of arguments,
        // ends in usage.
        if (i + 1 >= args.size()) return usage(kCalc, io);
        const std::string& v = args[++i];
        if (a == "--settings") {
            std::error_code ec;
            // A missing settings file is refused rather than falling back to the default
            // parameters.
            if (!std::filesystem::is_regular_file(v, ec)) {
                io.err << "Fisierul de setari " << v << " nu exista.\n";
                return kUsage;
            }
            // The settings file holds CP1250 text, so each key is converted before the INI lookup
            // and each value is converted back to UTF-8.
            params.load([&](std::string_view key) {
                return cp1250ToUtf8(iniRead(v, kCalcParamSection, utf8ToCp1250(key)));
            });
        } else if (a == "--operator") {
            signer.operatorName = v;
        } else if (a == "--data") {
            std::optional<DateTime> dt = parseDateTimeMinutes(v);
            if (!dt) {
                io.err << "Data trebuie scrisa zz.ll.aaaa hh:mm: " << v << '\n';
                return kUsage;
            }
            // The lambda holds a copy of the parsed time, so every stamp on the sheet shows that
            // moment; without --data the signer keeps its own clock.
            signer.clock = [t = *dt] { return t; };
        } else {
            return usage(kCalc, io);
        }
    }
    // Reads until end of input; the parser needs the whole text, and missing keys count as empty
    // or 0.
    std::string text((std::istreambuf_iterator<char>(io.in)), std::istreambuf_iterator<char>());
    EntitlementInput input;
    std::string error;
    // Malformed input is a usage error (2), unlike a calculation that stops (1).
    if (!parseEntitlementInput(text, input, error)) {
        io.err << error << '\n';
        return kUsage;
    }
    EntitlementResult r = calculateEntitlement(input, params, signer);
    // The sheet lines are printed whether or not r.stopped is set; formatEntitlementResult decides
    // what follows the separator.
    for (const std::string& line : r.calculationSheet) io.out << line << '\n';
    io.out << "---\n" << formatEntitlementResult(r);
    return r.stopped ? kFailed : kOk;
}

// Builds the change-log user from the host name and USER. The buffer is zero-filled and
// gethostname gets one byte less, so a truncated name still ends in a zero. A failed call or a
// missing USER leaves that part empty.
std::string thisWorkstation() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

int runRecalc(const Args& args, Io& io);

const Command kRecalc{
    "recalc",
    "recalculeaza ajutoarele tuturor cererilor dintr-un dosar de date",
    "Utilizare: qorctl recalc DATADIR\n"
    "\n"
    "Recalculeaza, fara intrebari, ajutoarele tuturor cererilor din DATADIR/Cereri.dbf\n"
    "cu parametrii de calcul din DATADIR/QOR.set (sectiunea CONST) si scrie in istoric\n"
    "\"Recalculare Cereri.\". Toate cererile se scriu impreuna: daca scrierea esueaza,\n"
    "nu se schimba nimic. O cerere al carei calcul se opreste ramane neschimbata.\n"
    "\n"
    "Afiseaza recalculate=N, modificate=N, neschimbate=N, apoi cate o linie\n"
    "pentru fiecare cerere ramasa neschimbata.\n"
    "Cod de iesire: 0 gata, 1 unele cereri au ramas neschimbate sau scrierea a esuat,\n"
    "2 utilizare gresita.\n",
    runRecalc,
    true,  // the whole register
};
QORCTL_COMMAND(kRecalc);

// Takes exactly one argument, the data folder. Settings, admin values and the store are all opened
// inside the try, so any exception on the way, including one from recalculateAll, becomes exit 1
// with its message on stderr.
int runRecalc(const Args& args, Io& io) {
    if (args.size() != 1 || wantsHelp(args)) return usage(kRecalc, io);
    std::error_code ec;
    if (!std::filesystem::is_directory(args[0], ec)) {
        io.err << "Dosarul de date " << args[0] << " nu exista.\n";
        return kUsage;
    }
    try {
        Settings settings(settingsPathsFor(args[0]));
        // Reloads the shared admin values from this folder's settings before taking the snapshot,
        // so the parameters used below belong to this data folder.
        reloadCurrentAdminValues(settings);
        std::shared_ptr<const AdminValues> admin = currentAdminValues();
        store::Store store(args[0]);
        RecalcOptions options;
        // Recorded as the user of the change-log entry.
        options.user = thisWorkstation();
        const RecalcOutcome o = recalculateAll(store, settings, admin->parameters, options);
        io.out << "recalculate=" << o.recalculated << '\n';
        io.out << "modificate=" << o.changed << '\n';
        io.out << "neschimbate=" << o.skipped.size() << '\n';
        for (const RecalcSkipped& s : o.skipped) io.out << "Cererea Nr. " << s.nrC << ": " << s.reason << '\n';
        // Any skipped application makes the exit code 1, even though the others were written.
        return o.skipped.empty() ? kOk : kFailed;
    } catch (const std::exception& e) {
        io.err << "Recalcularea nu s-a facut: " << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace qor::cli
