// qorctl raport anexa7, anexa9-noi, anexa9-toate: the annexes filled from
// the data folder's Anexa7.xls and Anexa9.xls (written from the built-in
// copies when missing).
#include <ostream>

#include "cli/raport_kinds.h"
#include "documents/reports/annex7.h"
#include "documents/reports/annex9.h"

namespace qor::cli {

namespace {

// --de-la and --pana-la, checked as the period dialog checks them.
int periodOption(const RaportArgs& args, Io& io, reports::ReportPeriod& period) {
    // Returns kUsage when a date is missing or unreadable, and kFailed when the check refuses the
    // period, which is printed as a balon line tagged Data1. period is assigned before the check,
    // even when refused.
    std::optional<Date> from = dateOption(args, "--de-la", io);
    if (!from) return kUsage;
    std::optional<Date> to = dateOption(args, "--pana-la", io);
    if (!to) return kUsage;
    period = {*from, *to};
    std::string why = reports::checkPeriod(period);
    if (!why.empty()) {
        io.out << "balon\tData1\t" << why << '\n';
        return kFailed;
    }
    return kOk;
}

int runAnnex(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    reports::ReportPeriod period;
    // Only anexa9-noi uses a period. For the other two kinds, period keeps its default and is
    // never passed on.
    if (args.kind == "anexa9-noi")
        if (int c = periodOption(args, io, period); c != kOk) return c;
    // The output is checked after the period, so a bad period is reported even when IESIRE already
    // exists.
    if (int c = checkNewOutput(args, 1, io); c != kOk) return c;
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    reports::ReportOutcome o;
    try {
        if (args.kind == "anexa7") {
            o = reports::Annex7(s.store(), s.env(), reports::dataFolderModel(s.dataDir(), "ANEXA7"));
        } else {
            // Both anexa9 kinds fill the same ANEXA9 model from the data folder and differ only in
            // which requests they take.
            std::filesystem::path model = reports::dataFolderModel(s.dataDir(), "ANEXA9");
            o = args.kind == "anexa9-noi" ? reports::Annex9New(s.store(), s.env(), period, model)
                                           : reports::Annex9All(s.store(), s.env(), model);
        }
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    return printOutcome(o, args, io);
}

QORCTL_RAPORT_KIND({"anexa7", "anexa7 DATADIR IESIRE   Anexa 7 - Lista copiilor - unitati de invatamant (Anexa7.xls)",
                    nullptr, nullptr, runAnnex});
QORCTL_RAPORT_KIND({"anexa9-noi",
                    "anexa9-noi DATADIR IESIRE --de-la zz.ll.aaaa --pana-la zz.ll.aaaa   Anexa 9 - Solicitari noi "
                    "(adeverintele de somaj care expira in perioada; Anexa9.xls)",
                    "--de-la --pana-la", nullptr, runAnnex});
QORCTL_RAPORT_KIND({"anexa9-toate", "anexa9-toate DATADIR IESIRE   Anexa 9 - Toate solicitarile (Anexa9.xls)", nullptr,
                    nullptr, runAnnex});

}  // namespace
}  // namespace qor::cli
