// qorctl referat: the referrals of the records screen, through the same core
// functions as the screen.
#include <iostream>

#include "admin/admin_values.h"
#include "cli/action_io.h"
#include "core/opener.h"
#include "core/settings.h"
#include "decisions/referral.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using namespace qor::decisions;

// Declared ahead because kReferat names it before its body appears below.
int runReferat(const Args& args, Io& io);

// The command's name, its one-line summary and its full help text, tied to runReferat and
// registered by QORCTL_COMMAND.
const Command kReferat{
    "referat",
    "listeaza referate (aprobare, respingere, modificare, mentinere, suspendare, incetare, prelungire)",
    "Utilizare: qorctl referat TIP DATADIR DOCUMENT [optiuni]\n"
    "\n"
    "TIP: aprobare sau respingere (o lista de cereri fara dispozitie, cu --interval),\n"
    "     modificare, mentinere, suspendare, incetare sau prelungire (o cerere, cu --cerere).\n"
    "\n"
    "  --interval A-B        numerele de inregistrare ale cererilor (implicit 1-1)\n"
    "  --cerere IDCERE       cererea (tipurile pentru o singura cerere)\n"
    "  --nr N                primul numar de referat (implicit contorul NrRef)\n"
    "  --data-ref zz.ll.aaaa data referatului (implicit azi)\n"
    "  --data-start zz.ll.aaaa data de la care se propune (implicit azi)\n"
    "  --motiv TEXT          motivul (respingere, suspendare, incetare, prelungire)\n"
    "  --data \"zz.ll.aaaa hh:mm\"  ceasul: azi si ora din istoric\n"
    "  --operator NUME       referentul din referat si autorul randului din istoric\n"
    "                        (implicit CONST/OPERATOR si statia de lucru)\n"
    "  --model FISIER        alt model decat cel din DATADIR\n"
    "\n"
    "Modelul lipsa din DATADIR este scris mai intai din copia interna. DOCUMENT nu\n"
    "trebuie sa existe. Afiseaza balon, mesaj, progres, Referat NR IDCERE NRC,\n"
    "fisier, istoric si contor, in ordinea in care se intampla.\n"
    "Cod de iesire: 0 listat, 1 oprit sau esuat, 2 utilizare gresita.\n",
    runReferat,
};
QORCTL_COMMAND(kReferat);

// Accepts the text only when std::stoll consumes all of it. "12" gives 12; "12a" stops after two
// of three characters and gives nullopt. Empty, non-numeric or out-of-range text makes stoll
// throw, which also gives nullopt. stoll skips leading whitespace, so " 5" gives 5.
std::optional<long long> wholeArg(std::string_view t) {
    try {
        std::size_t used = 0;
        const std::string s(t);
        long long v = std::stoll(s, &used);
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Checks the arguments, then inside the try block loads settings and admin values, opens the store
// and prints the referrals. Output lines keep the order in which things happen. Exit codes: 0 when
// listed, 1 when stopped or failed, 2 for wrong usage.
int runReferat(const Args& args, Io& io) {
    if (wantsHelp(args)) return usage(kReferat, io);
    action::Options o;
    // Only these six options are named for the command's own parsing. Exactly TIP, DATADIR and
    // DOCUMENT must remain as positional arguments.
    if (!action::parseOptions(args, {"--interval", "--cerere", "--nr", "--data-ref", "--data-start", "--motiv"}, o,
                              io.err) ||
        o.positional.size() != 3)
        return usage(kReferat, io);
    const ReferralKindInfo* kind = findReferralKind(o.positional[0]);
    if (!kind) {
        io.err << "Tip de referat necunoscut: " << o.positional[0] << '\n';
        return usage(kReferat, io);
    }
    const fs::path dataDir = o.positional[1];
    const fs::path document = o.positional[2];
    std::error_code ec;
    // A missing data folder is wrong usage (2), but an existing document is a failure (1). The
    // error code is ignored, so a failed check counts as "not a directory".
    if (!fs::is_directory(dataDir, ec)) {
        io.err << "Dosarul de date " << dataDir.string() << " nu exista.\n";
        return kUsage;
    }
    // The document must not exist yet. If exists() fails, it returns false and the run goes on.
    if (fs::exists(document, ec)) {
        io.err << "Documentul " << document.string() << " exista deja.\n";
        return kFailed;
    }

    ReferralRange range;
    std::optional<long long> idCere;
    std::optional<std::string> nr, motiv;
    std::optional<Date> dataRef, dataStart;
    for (const auto& [name, value] : o.own) {
        if (name == "--interval") {
            // The search starts at index 1 so a minus sign on A is not taken as the separator.
            // "-3-5" splits at index 2 into -3 and 5, and "1-10" into 1 and 10. Text with no dash
            // after its first character is rejected.
            const std::size_t dash = value.find('-', 1);
            auto a = dash == std::string::npos ? std::nullopt : wholeArg(value.substr(0, dash));
            auto b = dash == std::string::npos ? std::nullopt : wholeArg(value.substr(dash + 1));
            // Even a well-formed interval is refused for the single-request kinds.
            if (!a || !b || !kind->isList()) {
                io.err << "Interval gresit (A-B, doar pentru aprobare si respingere): " << value << '\n';
                return kUsage;
            }
            range = {*a, *b};
        } else if (name == "--cerere") {
            idCere = wholeArg(value);
            // Refused when the id is not a whole number or the kind works on a list.
            if (!idCere || kind->isList()) {
                io.err << "--cerere IDCERE este doar pentru referatele unei cereri: " << value << '\n';
                return kUsage;
            }
        } else if (name == "--nr") {
            nr = value;
        } else if (name == "--motiv") {
            if (!kind->asksReason) {
                io.err << "Referatul de " << kind->name << " nu are motiv.\n";
                return kUsage;
            }
            motiv = value;
        } else {
            auto d = parseDate(value);
            if (!d) {
                io.err << "Data trebuie scrisa zz.ll.aaaa: " << value << '\n';
                return kUsage;
            }
            (name == "--data-ref" ? dataRef : dataStart) = *d;
        }
    }
    // Single-request kinds need --cerere; list kinds fall back to the default-constructed range
    // when --interval is absent.
    if (!kind->isList() && !idCere) {
        io.err << "Referatul de " << kind->name << " cere --cerere IDCERE.\n";
        return kUsage;
    }

    try {
        Settings settings(settingsPathsFor(dataDir));
        AdminValues admin;
        loadAdminValues(admin, settings);
        // The operator named on the referrals ([Referent]) is the one of this run.
        if (o.operatorName) admin.operatorName = *o.operatorName;
        store::Store store(dataDir);
        action::Answers messages(io.out, o.answers);
        action::PrintedProgress progress(io.out);
        RecordingOpener opener;
        ActionContext ctx{store,   settings,  admin,   messages, opener, progress,
                          dataDir, dataDir,   o.user(), o.now,   document, o.model};

        if (kind->isList()) {
            // Only list kinds check the range, and they do it before any parameter or counter is
            // touched.
            if (auto p = checkReferralRange(range)) {
                io.out << "balon\t" << p->field << '\t' << p->text << "\nrezultat=oprit\n";
                return kFailed;
            }
        }
        ReferralDates kept;
        // Defaults come from settings and today's date. The command-line values then override them
        // before confirmReferralParams, so the overrides are validated too.
        ReferralParams params = prepareReferralParams(settings, *kind, kept, o.now.date);
        if (nr) params.nrRef = *nr;
        if (motiv) params.motiv = *motiv;
        if (dataRef) params.dataRef = *dataRef;
        if (dataStart) params.dataStart = *dataStart;
        if (auto p = confirmReferralParams(settings, *kind, params, kept)) {
            io.out << "balon\t" << p->field << '\t' << p->text << "\nrezultat=oprit\n";
            return kFailed;
        }
        // The NrRef counter is printed before printing and, for list kinds only, again afterwards.
        io.out << "contor\tNrRef=" << counterText(settings.peekId("NrRef")) << '\n';
        // The built-in model is written only when no --model is given.
        if (o.model.empty()) action::ensureModel(dataDir, kind->model);
        // The last log id before printing lets printLogSince show only the history rows this run
        // added.
        const long long logBefore = action::lastLogId(store);
        ReferralOutcome r = kind->isList() ? printReferralList(ctx, kind->kind, range, params)
                                           : printSingleReferral(ctx, kind->kind, *idCere, params);
        // The referrals are printed before the check on r.printed, so a stopped run still lists
        // what it produced.
        for (const PrintedReferral& p : r.referrals)
            io.out << "Referat\t" << p.number << '\t' << p.idCere << '\t' << p.nrC << '\n';
        if (!r.printed) {
            io.out << "rezultat=oprit\n";
            return kFailed;
        }
        io.out << "fisier\t" << r.document.string() << '\n';
        action::printLogSince(io.out, store, logBefore);
        if (kind->isList()) io.out << "contor\tNrRef=" << counterText(settings.peekId("NrRef")) << '\n';
        io.out << "rezultat=listat\n";
        return kOk;
    } catch (const std::exception& e) {
        io.err << "Referatul nu s-a listat: " << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace qor::cli
