// qorctl formular and sinteza: the other forms of an application, the
// intervention plans and the synthesis report.
#include <ostream>
#include <string>

#include "cli/forms_io.h"
#include "decisions/intervention_plan.h"
#include "decisions/other_forms.h"
#include "decisions/synthesis_report.h"

namespace qor::cli {
namespace {

namespace f = decisions::forms;
using forms::Options;
using forms::Session;

// Two commands share one pattern: options are parsed with forms::parseOptions, everything is
// validated and an existing output file refused, then a forms::Session is opened on the data
// directory, its context's document set to the output, and a decisions printing function called.
// formular prints either a Word-model form found by findOtherForm or one of two Excel intervention
// plans whose chapters are chosen with --capitole. sinteza prints the synthesis report for a range
// of application numbers. The Command objects are defined after the run functions that pass them
// to usage(), so they are declared here first.
extern const Command kFormular;
extern const Command kSinteza;

int runFormular(const Args& args, Io& io) {
    if (wantsHelp(args) || args.empty()) return usage(kFormular, io);
    Options o;
    if (!forms::parseOptions(args, {"--capitole"}, o, io.err)) return usage(kFormular, io);
    if (o.positional.size() != 4) return usage(kFormular, io);
    const std::string& item = o.positional[0];
    auto id = forms::wholeNumber(o.positional[2]);
    if (!id) return usage(kFormular, io);
    const std::filesystem::path out = o.positional[3];
    // The two Excel plan items are recognised by name and do not go through findOtherForm.
    const bool xlsAdulti = item == "plan-adulti-xls", xlsFamilie = item == "plan-familie-xls";
    const f::OtherFormInfo* word = f::findOtherForm(item);
    if (!word && !xlsAdulti && !xlsFamilie) {
        io.err << "Formular necunoscut: " << item << '\n';
        return usage(kFormular, io);
    }
    std::string letters;
    if (xlsAdulti || xlsFamilie) {
        auto c = o.get("--capitole");
        // One letter per plan chapter is required, each D or N in either case, then uppercased;
        // for example "dnDdnnd" for the family plan becomes "DNDDNND".
        std::size_t want = f::planChapters(xlsFamilie).size();
        if (!c || c->size() != want || c->find_first_not_of("DNdn") != std::string::npos) {
            io.err << "--capitole cere " << want << " litere D sau N\n";
            return usage(kFormular, io);
        }
        letters = asciiUpper(*c);
    } else if (o.get("--capitole")) {
        io.err << "--capitole este numai pentru planurile in format Excel\n";
        return usage(kFormular, io);
    }
    if (std::filesystem::exists(out)) {
        io.err << "Fisierul exista deja: " << out.string() << '\n';
        return kFailed;
    }
    try {
        Session s(o.positional[1], o, io);
        s.ctx->document = out;
        // The last log id is taken before printing, so only the entries this print writes are
        // listed afterwards.
        long long log = forms::lastLogId(s.store);
        if (word) {
            forms::ensureModel(s.ctx->dataDir, word->model);
            auto p = f::printOtherForm(*s.ctx, word->form, *id);
            // An empty path means the form was not written; the command exits 1 without printing
            // the log.
            if (p.empty()) return kFailed;
            io.out << "fisier\t" << p.string() << '\n';
            forms::printLogSince(io.out, s.store, log);
            return kOk;
        }
        std::vector<bool> checked;
        // Each D letter becomes a checked chapter, and planChoice may still decline, which exits 1
        // before any model is copied.
        for (char c : letters) checked.push_back(c == 'D');
        if (!f::planChoice(s.messages, checked)) return kFailed;
        forms::ensureModel(s.ctx->dataDir, xlsFamilie ? "PlanIntFamX.xls" : "PlanIntAdX.xls");
        f::PlanResult r = f::printWorkbookPlan(*s.ctx, xlsFamilie, *id, letters);
        if (r.file.empty()) return kFailed;
        io.out << "fisier\t" << r.file.string() << '\n';
        forms::printLogSince(io.out, s.store, log);
        // A workbook flagged defective is still reported with its path, but the command exits 1.
        return r.defective ? kFailed : kOk;
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
}

int runSinteza(const Args& args, Io& io) {
    if (wantsHelp(args) || args.empty()) return usage(kSinteza, io);
    Options o;
    if (!forms::parseOptions(args, {"--interval", "--perioada", "--data-raport"}, o, io.err))
        return usage(kSinteza, io);
    auto interval = o.get("--interval");
    if (o.positional.size() != 2 || !interval) return usage(kSinteza, io);
    // The interval is split at the first dash: "10-25" gives a = 10 and b = 25, while "10" has no
    // dash, so b stays empty and the interval is refused.
    std::size_t dash = interval->find('-');
    auto a = forms::wholeNumber(interval->substr(0, dash));
    auto b = dash == std::string::npos ? std::nullopt : forms::wholeNumber(interval->substr(dash + 1));
    if (!a || !b) {
        io.err << "--interval se scrie A-B: " << *interval << '\n';
        return usage(kSinteza, io);
    }
    f::SynthesisChoice choice;
    // The report date defaults to the clock date (from --data when given) unless --data-raport
    // overrides it.
    choice.data0 = o.now.date;
    if (auto d = o.get("--data-raport")) {
        auto pd = parseDate(*d);
        if (!pd) {
            io.err << "Data raportului incorecta: " << *d << '\n';
            return usage(kSinteza, io);
        }
        choice.data0 = *pd;
    }
    choice.perioada = o.get("--perioada").value_or("");
    choice.nrC0 = *a;
    choice.nrC1 = *b;
    const std::filesystem::path out = o.positional[1];
    if (std::filesystem::exists(out)) {
        io.err << "Fisierul exista deja: " << out.string() << '\n';
        return kFailed;
    }
    try {
        Session s(o.positional[0], o, io);
        s.ctx->document = out;
        // The choice is checked only after the session is open. A problem is printed as a balloon
        // line and nothing is written.
        if (auto p = f::acceptSynthesisChoice(choice)) {
            io.out << "balon\t" << p->field << '\t' << p->text << "\nrezultat=oprit\n";
            return kFailed;
        }
        forms::ensureModel(s.ctx->dataDir, "RapSinteza.rtf");
        std::vector<std::pair<long long, long long>> printed;
        // printed collects an (idCere, nrc) pair for each application in the report, listed before
        // the file line.
        auto p = f::printSynthesisReport(*s.ctx, choice, &printed);
        if (p.empty()) return kFailed;
        for (auto [idCere, nrc] : printed) io.out << "Cerere\t" << idCere << '\t' << nrc << '\n';
        io.out << "fisier\t" << p.string() << '\n';
        return kOk;
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
}

const Command kFormular{
    "formular", "Declaratii si planuri de interventie ale unei cereri",
    "formular ITEM DATADIR IDCERE OUT [--capitole LITERE] [--data D] [--operator NUME] [--model FILE]\n"
    "  ITEM: anexa3, anexa5, anexa12, plan-adulti, plan-familie, plan2,\n"
    "        plan-adulti-xls (--capitole cu 6 litere D/N), plan-familie-xls (7 litere).\n",
    runFormular};
QORCTL_COMMAND(kFormular);

const Command kSinteza{
    "sinteza", "Raportul de sinteza pentru un interval de cereri",
    "sinteza DATADIR OUT --interval A-B [--perioada TEXT] [--data-raport zz.ll.aaaa] [--operator NUME]\n",
    runSinteza, true};  // the whole register
QORCTL_COMMAND(kSinteza);

}  // namespace
}  // namespace qor::cli
