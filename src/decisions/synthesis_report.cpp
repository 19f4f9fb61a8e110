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
    c.perioada = utf8Left(utf8Upper(SanitizeText(c.perioada)), 21);
    if (c.nrC1 < c.nrC0) return Problem{"NrC0", "Interval incorect!"};
    return std::nullopt;
}

std::filesystem::path printSynthesisReport(const FormsContext& ctx, const SynthesisChoice& choice,
                                           std::vector<std::pair<long long, long long>>* printed) {
    store::Rows rows = ctx.store.query("SELECT * FROM Cereri WHERE NRC >= ? AND NRC <= ? ORDER BY rowid",
                                       Params{Value(choice.nrC0), Value(choice.nrC1)});
    if (rows.empty()) {
        ctx.messages.ask("Rapoarte de Sinteza", "\nNu exista nicio Cerere in intervalul ales!", MessageKind::Error,
                         kButtonOk);
        return {};
    }
    TRTFReplace rtf(&ctx.opener);
    if (!startDocument(rtf, ctx, "Raport de Sinteza", "RapSinteza.rtf", "RapSin")) return {};

    std::string op = trim(ctx.admin.operatorName);
    std::size_t sp = op.find(' ');
    const std::string numeOp = sp == std::string::npos ? op : op.substr(0, sp);
    const std::string prenumeOp = sp == std::string::npos ? std::string() : trim(op.substr(sp + 1));
    const std::string dataF = formatDate(choice.data0);

    ctx.progress.start("Raport de Sinteza", static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& c = rows[i];
        // The operator goes with every report: each body clears the names.
        rtf.AddReplace("[NumeOp]", numeOp);
        rtf.AddReplace("[PrenumeOp]", prenumeOp);
        rtf.AddReplace("[DataF]", dataF);
        rtf.AddReplace("[Perioada]", choice.perioada);
        for (const char* f : {"NumeS", "PrenumeS", "CNPS", "ActS", "CISeriaS", "CINrS", "TelS", "MobilS"})
            rtf.AddReplace("[" + std::string(f) + "]", trim(c.text(f)));
        rtf.AddReplace("[AdresaS]", applicantAddress(c));
        const long long ad = c.integer("NrAdulti"), cop = c.integer("NrCopii");
        rtf.AddReplace("[NrAd]", std::to_string(ad));
        rtf.AddReplace("[NrCop]", std::to_string(cop));
        rtf.AddReplace("[NrMembri]", std::to_string(ad + cop));
        rtf.AddReplace("[DFam]", formatFixed((ad + cop - 1) * kFixedOne / 2 + kFixedOne));
        rtf.AddReplace("[TVenit]", twoDecimals(c.fixed("TVENIT")));
        rtf.AddReplace("[VenitAgr]", twoDecimals(c.fixed("VenitAgr")));
        rtf.AddReplace("[VAj]", shortAmount(c.fixed("VenitLAj")));
        const bool bun = trim(c.text("BUN1")) == "X";
        const bool conturi = trim(c.text("Conturi")) == "X";
        rtf.AddReplace("[DetineB]", bun ? "Detine" : "Nu detine");
        rtf.AddReplace("[DetineL]", conturi ? "detine" : "nu detine");
        rtf.AddReplace("[DepasesteL]", conturi ? "depaseste" : "nu depaseste");
        rtf.AddReplace("[Da1]", c.real("AjutIncl") > 0 ? "DA" : "NU");
        rtf.AddReplace("[Da2]", c.real("AjutFam") > 0 ? "DA" : "NU");
        rtf.AppendBody();
        if (i + 1 < rows.size()) rtf.NewPage();
        if (printed) printed->emplace_back(c.integer("IDCERE"), c.integer("NRC"));
        ctx.progress.step();
    }
    rtf.EndDoc();
    ctx.progress.finish();
    rtf.OpenDoc();
    return rtf.RTFDest;
}

}  // namespace qor::decisions::forms
