// qorctl raport ore-ajpis, aprobari and expira: the AJPIS situation of the
// work hours, the approvals of a month and the expiry schedule.
#include <exception>
#include <ostream>
#include <string>

#include "cli/raport_kinds.h"
#include "documents/reports/ajpis_reports.h"
#include "documents/reports/expiry_schedule.h"

namespace qor::cli {

namespace {

// expira takes a period from --de-la and --pana-la, while ore-ajpis and aprobari take a month.
// Both are checked before the output file and the session, so a refusal creates nothing.
int runAjpis(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    std::optional<reports::ReportPeriod> period;
    if (args.kind == "expira") {
        std::optional<Date> from = dateOption(args, "--de-la", io);
        // A missing or unreadable date returns kUsage; dateOption has already printed the reason.
        if (!from) return kUsage;
        std::optional<Date> to = dateOption(args, "--pana-la", io);
        if (!to) return kUsage;
        period = reports::ReportPeriod{*from, *to};
        std::string why = reports::checkPeriod(*period);
        if (!why.empty()) {
            // A refused period is printed on standard output as a balon line tagged Data1, with
            // kFailed as the exit code.
            io.out << "balon\tData1\t" << why << '\n';
            return kFailed;
        }
    } else if (int c = checkMonthOption(args, io); c != kOk) {
        return c;
    }
    if (int c = checkNewOutput(args, 1, io); c != kOk) return c;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    reports::ReportOutcome o;
    try {
        // For these two kinds, args.month is set because checkMonthOption passed. period is set
        // only for expira, the only kind that reaches the last branch.
        if (args.kind == "ore-ajpis") o = reports::AjpisSituation(s.store(), s.env(), *args.month);
        else if (args.kind == "aprobari") o = reports::ApprovalsByMonth(s.store(), s.env(), *args.month);
        else o = reports::ExpirySchedule(s.store(), s.env(), *period);
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    return printOutcome(o, args, io);
}

QORCTL_RAPORT_KIND({"ore-ajpis", "ore-ajpis DATADIR IESIRE --luna LL.AAAA   Borderou ore de munca pentru AJPIS",
                    "--luna", nullptr, runAjpis});
QORCTL_RAPORT_KIND({"aprobari", "aprobari DATADIR IESIRE --luna LL.AAAA   Anexa Acordari pe luni (cererile aprobate)",
                    "--luna", nullptr, runAjpis});
QORCTL_RAPORT_KIND({"expira",
                    "expira DATADIR IESIRE --de-la zz.ll.aaaa --pana-la zz.ll.aaaa   Borderou acte care expira",
                    "--de-la --pana-la", nullptr, runAjpis});

}  // namespace
}  // namespace qor::cli
