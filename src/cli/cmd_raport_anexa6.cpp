// qorctl raport anexa6 / anexa6-init: annex 6 written back into the data
// folder's Anexa6.xls, and its reset to the built-in model.
#include <ostream>
#include <string>

#include "cli/raport_kinds.h"
#include "documents/reports/annex6.h"

namespace qor::cli {

namespace {

int runAnexa6(RaportArgs& args, Io& io) {
    // Only DATADIR is taken, because the annex is written back into the data folder; there is no
    // IESIRE and no checkNewOutput.
    if (args.positional.size() != 1) return raportUsage(io);
    std::optional<Date> from = dateOption(args, "--de-la", io);
    if (!from) return kUsage;
    std::optional<Date> to = dateOption(args, "--pana-la", io);
    if (!to) return kUsage;
    const reports::ReportPeriod period{*from, *to};
    // The period is checked before the session, so a refusal creates no scratch folder.
    if (std::string why = reports::checkPeriod(period); !why.empty()) {
        io.out << "balon\tPerioada\t" << why << '\n';
        return kFailed;
    }
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    reports::Annex6Outcome o;
    try {
        // This runs before ShowAnnex6 inside the same try, so an exception from either one becomes
        // the outcome's error.
        dataModel(s.dataDir(), reports::kAnnex6File, reports::kAnnex6Model);
        o = reports::ShowAnnex6(s.store(), s.env(), s.dataDir(), period);
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    if (!o.ok) {
        io.err << o.error << '\n';
        return kFailed;
    }
    io.out << "Document\t" << o.document.string() << '\n';
    // Each filled cell is printed as a Celula line with its reference and text.
    for (const reports::Annex6Cell& c : o.cells) io.out << "Celula\t" << c.ref << '\t' << c.text << '\n';
    return kOk;
}

int runAnexa6Init(RaportArgs& args, Io& io) {
    if (args.positional.size() != 1) return raportUsage(io);
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    // This call is not wrapped in a try. On failure, an error line is printed only when the
    // outcome carries error text.
    reports::Annex6Outcome o = reports::ResetAnnex6(s.env(), s.dataDir());
    if (!o.ok) {
        if (!o.error.empty()) io.err << o.error << '\n';
        return kFailed;
    }
    io.out << "Document\t" << o.document.string() << '\n';
    return kOk;
}

QORCTL_RAPORT_KIND({"anexa6",
                    "anexa6 DATADIR --de-la zz.ll.aaaa --pana-la zz.ll.aaaa   Anexa 6, scrisa inapoi in Anexa6.xls "
                    "din DATADIR",
                    "--de-la --pana-la", nullptr, runAnexa6});
QORCTL_RAPORT_KIND({"anexa6-init", "anexa6-init DATADIR   Initializeaza Anexa 6 (Anexa6.xls devine Anexa6OLD.xls)",
                    nullptr, nullptr, runAnexa6Init});

}  // namespace

}  // namespace qor::cli
