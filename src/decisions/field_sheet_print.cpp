// "Listeaza Fisa": the sheet printed on the Anexa 10 model.
#include <cstdio>

#include "admin/admin_values.h"
#include "core/fixed.h"
#include "core/messages.h"
#include "core/text.h"
#include "decisions/field_sheet.h"
#include "documents/rtf_replace.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Row;
using store::Value;

namespace {

// Caption of the missing-sheet error, also passed to startDocument for its own messages.
constexpr std::string_view kCaption = "Fisa de verificare in teren";

// An amount with two decimals: "1000.00".
std::string twoDecimals(Fixed v) {
    // Rounds to two decimals first, then prints the sign and the absolute value separately, so
    // -0.5 prints "-0.50" even though its integer part is 0.
    const Fixed r = fixedRoundTo(v, 2);
    const Fixed a = r < 0 ? -r : r;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", r < 0 ? "-" : "", static_cast<long long>(a / kFixedOne),
                  static_cast<long long>((a % kFixedOne) / 100));
    return buf;
}

// "[" + name + "]"
std::string bracket(std::string_view name) {
    std::string s;
    s.reserve(name.size() + 2);
    s += '[';
    s += name;
    s += ']';
    return s;
}

}  // namespace

std::filesystem::path printFieldSheet(const ActionContext& ctx, long long idFisa) {
    // The sheet row carries its own NRC, DATAC and applicant names, which fill the header fields.
    const std::optional<Row> f = ctx.store.queryOne("SELECT * FROM FiseV WHERE idFisa = ?", Params{Value(idFisa)});
    if (!f) {
        ctx.messages.ask(kCaption, "\nFisa nu mai exista!", MessageKind::Error, kButtonOk);
        return {};
    }
    // The application may no longer exist; then every Cereri-based replacement below is skipped.
    std::optional<Row> c =
        ctx.store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", Params{Value(f->integer("idCere"))});
    TRTFReplace rtf(&ctx.opener);
    // When starting the document fails, an empty path is returned and nothing is replaced.
    if (!startDocument(rtf, ctx, kCaption, "Anexa10.rtf", "Fisa")) return {};

    rtf.AddReplace("[NrC]", f->text("NRC"));
    rtf.AddReplace("[DataC]", dateText(f->date("DATAC")));
    rtf.AddReplace("[NumeS]", trim(f->text("NumeS")));
    rtf.AddReplace("[PrenumeS]", trim(f->text("PrenumeS")));
    rtf.AddReplace("[DataF]", dateText(f->date("DataF")));
    const std::string op = trim(f->text("Operator"));
    rtf.AddReplace("[Operator]", op);
    rtf.AddReplace("[Perioada]", trim(f->text("Perioada")));
    // Only chapters 1 and 3 have a yes/no answer here; a marked chapter means the declared
    // situation is not confirmed, hence "NU".
    rtf.AddReplace("[11]", trim(f->text("C1")) == "X" ? "NU" : "DA");
    rtf.AddReplace("[31]", trim(f->text("C3")) == "X" ? "NU" : "DA");
    for (std::string_view field : kObservationFields)
        rtf.AddReplace(bracket(field.substr(3)), trim(f->text(field)));
    rtf.AddReplace("[91]", trim(f->text("Concluzii")));
    // The operator text splits at its first blank: "AAA BB CC" gives NumeOp "AAA" and PrenumeOp
    // "BB CC"; with no blank, all of it goes to NumeOp.
    const std::size_t blank = op.find(' ');
    rtf.AddReplace("[NumeOp]", blank == std::string::npos ? op : op.substr(0, blank));
    rtf.AddReplace("[PrenumeOp]", blank == std::string::npos ? std::string() : trim(op.substr(blank + 1)));

    if (c) {
        for (const char* field : {"CNPS", "ActS", "CISeriaS", "CINrS", "TelS", "MobilS"})
            rtf.AddReplace(bracket(field), trim(c->text(field)));
        rtf.AddReplace("[AdresaS]", dispositionAddress(*c));
        const long long adults = c->integer("NrAdulti"), children = c->integer("NrCopii");
        rtf.AddReplace("[NrAd]", std::to_string(adults));
        rtf.AddReplace("[NrCop]", std::to_string(children));
        rtf.AddReplace("[NrMembri]", std::to_string(adults + children));
        // Each member after the first counts one half.
        const Fixed dFam = fixedFromInt(adults + children - 1) / 2 + kFixedOne;
        rtf.AddReplace("[DFam]", formatFixed(dFam));
        const Fixed tVenit = c->fixed("TVENIT");
        rtf.AddReplace("[TVenit]", twoDecimals(tVenit));
        rtf.AddReplace("[VenitAgr]", twoDecimals(c->fixed("VenitAgr")));
        // When fixedDiv yields no value, [VAj] is replaced with an empty text.
        const std::optional<Fixed> vAj = fixedDiv(tVenit, dFam);
        rtf.AddReplace("[VAj]", vAj ? formatFixed(*vAj) : std::string());
        rtf.AddReplace("[DetineB]", trim(c->text("BUN1")) == "X" ? "Detine" : "Nu detine");
        const bool conturi = trim(c->text("Conturi")) == "X";
        rtf.AddReplace("[DetineL]", conturi ? "detine" : "nu detine");
        rtf.AddReplace("[DepasesteL]", conturi ? "depaseste" : "nu depaseste");
        // Any count of one or more answers "DA".
        rtf.AddReplace("[Da1]", c->integer("AjutIncl") >= 1 ? "DA" : "NU");
        rtf.AddReplace("[Da2]", c->integer("AjutFam") >= 1 ? "DA" : "NU");
    }
    // Runs only after every replacement is registered: the body is appended, the document ended,
    // then opened, and its destination path returned.
    rtf.AppendBody();
    rtf.EndDoc();
    rtf.OpenDoc();
    return rtf.RTFDest;
}

}  // namespace qor::decisions
