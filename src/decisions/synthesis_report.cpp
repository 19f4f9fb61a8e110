/*
 * Prints the synthesis report. acceptSynthesisChoice normalises the dialog's period and checks the
 * number range. printSynthesisReport counts the applications in that NRC range, starts a document
 * from the RapSinteza.rtf model and fills one page per application as rows stream from the store.
 * Each row's replacements are set before AppendBody, and the progress counter advances once per
 * row. At the end the document is closed, opened and its path returned. The caller can collect the
 * (IDCERE, NRC) pairs printed.
 */
#include "decisions/synthesis_report.h"

#include "admin/admin_values.h"
#include "checks/sanitize.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "store/store.h"

namespace qor::decisions::forms {

using store::Params;
using store::Row;
using store::Value;

std::optional<Problem> acceptSynthesisChoice(SynthesisChoice& c) {
    // The text is sanitized, then capitalised, then cut. The period is kept even when the range
    // check below fails.
    c.perioada = utf8Left(utf8Upper(SanitizeText(c.perioada)), 21);
    if (c.nrC1 < c.nrC0) return Problem{"NrC0", "Interval incorect!"};
    return std::nullopt;
}

std::filesystem::path printSynthesisReport(const FormsContext& ctx, const SynthesisChoice& choice,
                                           std::vector<std::pair<long long, long long>>* printed) {
    // Only the columns the report prints, read by position.
    enum Col { IdCere, Nrc, NumeS, PrenumeS, Cnps, ActS, CISeriaS, CINrS, TelS, MobilS, NrAdulti, NrCopii, TVenit,
               // The positions must follow the SELECT's column order. StrS through JudetS must
               // stay the last eight adjacent columns, because the address loop reads StrS + k.
               VenitAgr, VenitLAj, Bun1, Conturi, AjutIncl, AjutFam, StrS };
    static const char* const kAddress[][2] = {{"str.", ""}, {" nr.", ""}, {" bl.", ""}, {" sc.", ""},
                                              {" et.", ""}, {" ap.", ""}, {" loc.", ""}, {" jud.", ""}};
    const std::string select =
        "SELECT IDCERE, NRC, NumeS, PrenumeS, CNPS, ActS, CISeriaS, CINrS, TelS, MobilS, NrAdulti, NrCopii, TVENIT, "
        "VenitAgr, VenitLAj, BUN1, Conturi, AjutIncl, AjutFam, StrS, StrNrS, BlocS, ScaraS, EtajS, AptS, LocalitS, "
        "JudetS FROM Cereri WHERE NRC >= ? AND NRC <= ? ORDER BY rowid";
    const Params range{Value(choice.nrC0), Value(choice.nrC1)};
    // How many, by a statement naming the same columns: the table is read
    // once for both. The applications themselves are not kept in memory:
    // each is printed as it is read.
    const std::int64_t total = ctx.store.scalar("SELECT COUNT(*) FROM (" + select + ")", range).toInt();
    // An empty range ends before any document or progress counter is started.
    if (total <= 0) {
        ctx.messages.ask("Rapoarte de Sinteza", "\nNu exista nicio Cerere in intervalul ales!", MessageKind::Error,
                         kButtonOk);
        return {};
    }
    TRTFReplace rtf(&ctx.opener);
    if (!startDocument(rtf, ctx, "Raport de Sinteza", "RapSinteza.rtf", "RapSin")) return {};

    std::string op = trim(ctx.admin.operatorName);
    std::size_t sp = op.find(' ');
    const std::string numeOp = sp == std::string::npos ? op : op.substr(0, sp);
    // The operator's name is split at its first blank: "Alfa Beta Gama" gives NumeOp "Alfa" and
    // PrenumeOp "Beta Gama"; a single word leaves PrenumeOp empty.
    const std::string prenumeOp = sp == std::string::npos ? std::string() : trim(op.substr(sp + 1));
    const std::string dataF = formatDate(choice.data0);

    ctx.progress.start("Raport de Sinteza", static_cast<int>(total));
    std::string scratch, address;
    std::size_t i = 0;
    ctx.store.queryEach(select, range, [&](const Row& c) {
        // Pages are separated only between applications, so no blank page follows the last one.
        if (i++ > 0) rtf.NewPage();
        // A value's text without blanks around it, read in place (valid until
        // the next call).
        auto text = [&](int col) -> std::string_view {
            // Text values are viewed without copying. Other types are converted into scratch,
            // which the next call overwrites, so each view is used before text is called again.
            const Value& v = c[static_cast<std::size_t>(col)];
            if (const auto* t = std::get_if<std::string>(&v.storage())) return trimView(*t);
            scratch = v.toText();
            return trimView(scratch);
        };
        // The operator goes with every report: each body clears the names.
        rtf.AddReplace("[NumeOp]", numeOp);
        rtf.AddReplace("[PrenumeOp]", prenumeOp);
        rtf.AddReplace("[DataF]", dataF);
        rtf.AddReplace("[Perioada]", choice.perioada);
        rtf.AddReplace("[NumeS]", text(NumeS));
        rtf.AddReplace("[PrenumeS]", text(PrenumeS));
        rtf.AddReplace("[CNPS]", text(Cnps));
        rtf.AddReplace("[ActS]", text(ActS));
        rtf.AddReplace("[CISeriaS]", text(CISeriaS));
        rtf.AddReplace("[CINrS]", text(CINrS));
        rtf.AddReplace("[TelS]", text(TelS));
        rtf.AddReplace("[MobilS]", text(MobilS));
        address.clear();
        // Empty parts are skipped. StrS "Mare", StrNrS "3", LocalitS "Arad" give "str.Mare nr.3
        // loc.Arad", with the outer blanks trimmed afterwards.
        for (int k = 0; k < 8; ++k) {
            std::string_view v = text(StrS + k);
            if (!v.empty()) address.append(kAddress[k][0]).append(v);
        }
        rtf.AddReplace("[AdresaS]", trimView(address));
        const long long ad = c[NrAdulti].toInt(), cop = c[NrCopii].toInt();
        rtf.AddReplace("[NrAd]", std::to_string(ad));
        rtf.AddReplace("[NrCop]", std::to_string(cop));
        rtf.AddReplace("[NrMembri]", std::to_string(ad + cop));
        // Half a share per member after the first, plus one, computed in fixed point: 1 member
        // gives 1.00, 2 give 1.50, 3 give 2.00.
        rtf.AddReplace("[DFam]", formatFixed((ad + cop - 1) * kFixedOne / 2 + kFixedOne));
        rtf.AddReplace("[TVenit]", twoDecimals(c[TVenit].toFixed()));
        rtf.AddReplace("[VenitAgr]", twoDecimals(c[VenitAgr].toFixed()));
        rtf.AddReplace("[VAj]", shortAmount(c[VenitLAj].toFixed()));
        // A mark counts only when it trims to exactly "X"; anything else reads as "no".
        const bool bun = text(Bun1) == "X";
        const bool conturi = text(Conturi) == "X";
        rtf.AddReplace("[DetineB]", bun ? "Detine" : "Nu detine");
        rtf.AddReplace("[DetineL]", conturi ? "detine" : "nu detine");
        rtf.AddReplace("[DepasesteL]", conturi ? "depaseste" : "nu depaseste");
        // Only a positive amount gives "DA".
        rtf.AddReplace("[Da1]", c[AjutIncl].toDouble() > 0 ? "DA" : "NU");
        rtf.AddReplace("[Da2]", c[AjutFam].toDouble() > 0 ? "DA" : "NU");
        rtf.AppendBody();
        // A row is recorded only after its page is appended.
        if (printed) printed->emplace_back(c[IdCere].toInt(), c[Nrc].toInt());
        ctx.progress.step();
    });
    // The document is ended before the progress counter is closed and the document opened.
    rtf.EndDoc();
    ctx.progress.finish();
    rtf.OpenDoc();
    return rtf.RTFDest;
}

}  // namespace qor::decisions::forms
