/*
 * Fills the "Alte formulare" word-processor documents from one application. otherForms holds the
 * six forms, each with its qorctl key, caption, RTF model and log label, and findOtherForm looks a
 * key up. printOtherForm loads the Cereri row and opens the form's model through startDocument. It
 * registers every placeholder value with TRTFReplace, then appends the body, ends and opens the
 * document, and logs. documentBoxes, adultLines and childLines supply the boxed and repeated
 * values.
 */
#include "decisions/other_forms.h"

#include "admin/admin_values.h"
#include "core/opener.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions::forms {

using store::Params;
using store::Row;
using store::Value;

const std::vector<OtherFormInfo>& otherForms() {
    // A function-local static, built on the first call and shared by every call after it.
    static const std::vector<OtherFormInfo> items = {
        {OtherForm::Anexa3, "anexa3", "Anexa 3 - Declaratie pe proprie raspundere - Venit", "ModelDeclaratie.rtf",
         "Anexa 3"},
        {OtherForm::Anexa5, "anexa5", "Anexa 5 - Declaratie pe proprie raspundere - Modificari", "ModelAnexa5.rtf",
         "Anexa 5"},
        {OtherForm::Anexa12, "anexa12", "Anexa 12 - Cerere ajutor urgenta", "Anexa12.rtf",
         "Anexa 12 - Cerere ajutor de urgenta"},
        {OtherForm::PlanAdulti, "plan-adulti", "Pentru Adulti", "PlanIntAd.rtf", "Plan de interventie adulti"},
        {OtherForm::PlanFamilie, "plan-familie", "Pentru Familia cu copii", "PlanIntFam.rtf",
         "Plan de interventie familie"},
        {OtherForm::Plan2, "plan2", "Modelul 2", "PlanInt2.rtf", "Plan de interventie Model 2"},
    };
    return items;
}

const OtherFormInfo* findOtherForm(std::string_view key) {
    // ASCII case is ignored, so "ANEXA3" finds the same entry as "anexa3"; any other key gives
    // nullptr.
    for (const OtherFormInfo& f : otherForms())
        if (iequalsAscii(f.key, key)) return &f;
    return nullptr;
}

std::vector<std::string> documentBoxes(std::string_view actA) {
    static const char* const codes[] = {"CI", "P", "BI", "CIP", "PST", "PSTL", "DI", "CR", "CIN"};
    // The code is trimmed and upper-cased before an exact comparison, so " cip" ticks box 4 only,
    // not box 1. A code outside the list leaves all nine boxes "[]".
    std::string a = asciiUpper(trim(actA));
    std::vector<std::string> out;
    for (const char* c : codes) out.push_back(a == c ? "[X]" : "[]");
    return out;
}

std::vector<std::string> adultLines(store::Store& s, long long idCere) {
    std::vector<std::string> out;
    int n = 0;
    // Numbered from 1 in query order (TipAD, then rowid). \b and \b0 are RTF control words that
    // turn bold on and off around the name.
    for (const Row& a :
         s.query("SELECT * FROM Adulti WHERE IDCERE = ? ORDER BY TipAD, rowid", Params{Value(idCere)}))
        out.push_back(std::to_string(++n) + ". Nume si prenume \\b " + trim(a.text("NUMEA")) + " " +
                      trim(a.text("PRENUMEA")) + " \\b0 , avand CNP " + trim(a.text("CNPA")) +
                      ", posesor al actului de identitate " + trim(a.text("ACTA")) + " seria " +
                      trim(a.text("CISeriaA")) + " nr." + trim(a.text("CINrA")) + " eliberat de " +
                      trim(a.text("CIElibA")) + " la data de " + dateText(a.date("CIDataA")) + ";");
    // One empty value, so the [Adulti] placeholder still receives a value when the application has
    // no adults.
    if (out.empty()) out.emplace_back();
    return out;
}

std::vector<std::string> childLines(store::Store& s, long long idCere) {
    std::vector<std::string> out;
    int n = 0;
    for (const Row& c :
         s.query("SELECT * FROM Copii WHERE IDCERE = ? ORDER BY NUMEC, PRENUMEC, rowid", Params{Value(idCere)}))
        out.push_back(std::to_string(++n) + ". Nume si prenume \\b " + trim(c.text("NUMEC")) + " " +
                      trim(c.text("PRENUMEC")) + " \\b0 , avand CNP " + trim(c.text("CNPC")) + ";");
    // Same rule for [Copii] when the application has no children.
    if (out.empty()) out.emplace_back();
    return out;
}

std::filesystem::path printOtherForm(const FormsContext& ctx, OtherForm form, long long idCere) {
    const OtherFormInfo* info = nullptr;
    // Linear search by enum value; an unknown form or a missing application gives an empty path
    // without a message.
    for (const OtherFormInfo& f : otherForms())
        if (f.form == form) info = &f;
    auto c = ctx.store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!info || !c) return {};
    TRTFReplace rtf(&ctx.opener);
    if (!startDocument(rtf, ctx, "Alte formulare", info->model, "Act")) return {};

    rtf.AddReplace("[UAT]", ctx.admin.unitate);
    rtf.AddReplace("[Operator]", ctx.admin.operatorName);
    rtf.AddReplace("[AZI]", formatDate(ctx.now.date));
    // These thirteen columns go in trimmed, each under its own name as placeholder, for example
    // [LocalitS].
    for (const char* f : {"NUMES", "PRENUMES", "CNPS", "ActS", "CISeriaS", "CINrS", "LocalitS", "StrS", "StrNrS",
                          "BlocS", "AptS", "JudetS", "VenitAlte"})
        rtf.AddReplace("[" + std::string(f) + "]", trim(c->text(f)));
    // Without an approving disposition there is no number to cite.
    const long long nrD = c->integer("NrD");
    rtf.AddReplace("[NrD]", nrD > 0 ? std::to_string(nrD) : "");
    rtf.AddReplace("[DataD]", nrD > 0 ? dateText(c->date("DataD")) : "");
    rtf.AddReplace("[TelS]", trim(c->text("TelS")) + " ");
    rtf.AddReplace("[MobilS]", trim(c->text("MobilS")) + " ");
    // TVENIT is printed with two decimals.
    rtf.AddReplace("[TVenit]", twoDecimals(c->fixed("TVENIT")));
    // Empty parts are skipped with their prefix: locality "Arad", county "Arad", street "Mare" and
    // number "5" give "loc.Arad jud.Arad str.Mare nr.5".
    std::string addr = "loc." + trim(c->text("LocalitS")) + " jud." + trim(c->text("JudetS"));
    for (auto [prefix, field] : {std::pair{" str.", "StrS"}, {" nr.", "StrNrS"}, {" bl.", "BlocS"},
                                 {" sc.", "ScaraS"}, {" et.", "EtajS"}, {" ap.", "AptS"}}) {
        std::string v = trim(c->text(field));
        if (!v.empty()) addr += prefix + v;
    }
    rtf.AddReplace("[Adresa]", addr);

    // The holder is the first adult of type 0, in rowid order.
    auto h = ctx.store.queryOne("SELECT * FROM Adulti WHERE IDCERE = ? AND TipAD = 0 ORDER BY rowid LIMIT 1",
                                Params{Value(idCere)});
    // Without a holder the names still get their ten dots.
    for (const char* f : {"NumeA", "PrenumeA", "CNPA", "CISeriaA", "CINrA", "CIElibA"})
        rtf.AddReplace("[" + std::string(f) + "]", h ? trim(h->text(f)) : std::string());
    rtf.AddReplace("[CIDataA]", h ? dateText(h->date("CIDataA")) : std::string());
    // Without a holder the code is empty, so every box reads "[]".
    std::vector<std::string> boxes = documentBoxes(h ? h->text("ACTA") : "");
    // Box i goes to [C<i+1>]: [C1] for CI, up to [C9] for CIN.
    for (std::size_t i = 0; i < boxes.size(); ++i) rtf.AddReplace("[C" + std::to_string(i + 1) + "]", boxes[i]);
    for (const std::string& v : adultLines(ctx.store, idCere)) rtf.AddReplace("[Adulti]", v);
    for (const std::string& v : childLines(ctx.store, idCere)) rtf.AddReplace("[Copii]", v);
    // A TipPers below 3 prints as a family representative; 3 and above prints as a single person.
    rtf.AddReplace("[TipPers]", c->integer("TipPers") < 3 ? "reprezentant al familiei" : "persoana singura");
    // Exactly one of the two boxes gets " X " and the other gets three spaces, so both keep the
    // same width.
    const bool alte = c->real("VenitAlte") > 0;
    rtf.AddReplace("[Alte1]", alte ? " X " : "   ");
    rtf.AddReplace("[Alte2]", alte ? "   " : " X ");
    // All values are registered before AppendBody fills the model; the log line is written only
    // after the document is ended and opened.
    rtf.AppendBody();
    rtf.EndDoc();
    rtf.OpenDoc();
    store::LogAction(ctx.store, ctx.settings,
                     "Listare " + std::string(info->logLabel) + ": " + trim(c->text("NUMES")) + " " +
                         trim(c->text("PRENUMES")),
                     ctx.user, ctx.now);
    return rtf.RTFDest;
}

}  // namespace qor::decisions::forms
