// qorctl raport pontaj-plata / pontaj-cereri: the timesheets. The month one
// is kept in the data folder (no output argument) and only reported when it
// is already there.
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/raport_kinds.h"
#include "core/messages.h"
#include "documents/reports/timesheets.h"

namespace qor::cli {

namespace {

// --ore-zi as the dialog's NrOre holds it (a whole number of at most two
// digits): kUsage for what the field could not hold, the balloon and kFailed
// below 1, else kOk with hours set (untouched when the option is absent).
int hoursOption(const RaportArgs& args, Io& io, std::optional<int>& hours) {
    auto it = args.options.find("--ore-zi");
    if (it == args.options.end()) return kOk;
    const std::string& v = it->second;
    if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos) {
        io.err << "--ore-zi este un numar intreg de cel mult doua cifre: " << v << '\n';
        return kUsage;
    }
    hours = std::stoi(v);
    if (*hours < 1) {
        io.out << "balon\tNrOre\t" << reports::kBadHoursPerDay << '\n';
        return kFailed;
    }
    return kOk;
}

int runMonth(RaportArgs& args, Io& io) {
    if (args.positional.size() != 1) return raportUsage(io);
    if (int c = checkMonthOption(args, io); c != kOk) return c;
    std::optional<int> hours;
    if (int c = hoursOption(args, io, hours); c != kOk) return c;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    const int perDay = hours ? *hours : reports::timesheetHoursPerDay(s.settings());
    // "&Arata" writes the hours per day back.
    reports::saveTimesheetHoursPerDay(s.settings(), perDay);
    const std::filesystem::path kept = reports::timesheetFile(s.dataDir(), *args.month);
    if (args.flags.count("--sterge-fisa")) {
        std::error_code ec;
        if (std::filesystem::exists(kept, ec)) {
            ScriptedPerson yes(io.out);
            yes.answers = {kAnswerDa, kAnswerDa};
            reports::deleteTimesheet(&yes, kept);
        }
    }
    reports::TimesheetOutcome t;
    try {
        t = reports::TimesheetForMonth(s.store(), s.env(), s.dataDir(), *args.month, perDay);
    } catch (const std::exception& e) {
        t = {};
        t.report.error = e.what();
    }
    if (t.report.ok) io.out << "Existent\t" << (t.existing ? "da" : "nu") << '\n';
    if (t.existing) {
        io.out << "Document\t" << t.report.document.string() << '\n';
        return kOk;
    }
    return printOutcome(t.report, args, io);
}

int runCurrent(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    std::optional<int> hours;
    if (int c = hoursOption(args, io, hours); c != kOk) return c;
    if (int c = checkNewOutput(args, 1, io); c != kOk) return c;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    reports::ReportOutcome o;
    try {
        o = reports::TimesheetCurrent(s.store(), s.env(), hours ? *hours : reports::timesheetHoursPerDay(s.settings()));
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    return printOutcome(o, args, io);
}

QORCTL_RAPORT_KIND({"pontaj-plata",
                    "pontaj-plata DATADIR --luna LL.AAAA [--ore-zi N] [--sterge-fisa]   Fisa de pontaj, cererile aflate "
                    "in plata (DATADIR/PontajLLAAAA.xls; Existent da|nu)",
                    "--luna --ore-zi", "--sterge-fisa", runMonth});
QORCTL_RAPORT_KIND({"pontaj-cereri",
                    "pontaj-cereri DATADIR IESIRE [--ore-zi N]   Fisa de pontaj, situatia actualizata in Cereri",
                    "--ore-zi", nullptr, runCurrent});

}  // namespace
}  // namespace qor::cli
