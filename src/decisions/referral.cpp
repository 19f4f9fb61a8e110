/*
 * Prints referrals for applications from per-kind RTF models. kKinds describes the seven kinds,
 * and referralEnabled decides from an application's STARE and TAJUT which kinds may be chosen.
 * prepareReferralParams fills the dialog, and confirmReferralParams validates it and stores the
 * reason, the next referral number and the dates kept for the next dialog. printReferralList
 * writes one referral per matching application in an NRC range into a single document.
 * printSingleReferral writes one referral that also cites the application's previous situation.
 */
#include "decisions/referral.h"

#include <array>
#include <charconv>

#include "admin/admin_values.h"
#include "checks/sanitize.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Row;
using store::Value;

namespace {

// Seven entries, one per ReferralKind; referralKinds, referralKind and findReferralKind all read
// this table.
constexpr std::array<ReferralKindInfo, 7> kKinds = {{
    {ReferralKind::Aprobare, "Referat1", "Referate de Aprobare", "Aprobare", "Referate Aprobare",
     "Se acorda ajutorul incepand cu", false, "RefAprobare.rtf", "aprobare"},
    {ReferralKind::Respingere, "Referat2", "Referat de Respingere", "Respingere", "Referate Respingere",
     "Se respinge ajutorul incepand cu", true, "RefRespingere.rtf", "respingere"},
    {ReferralKind::ModificareTitular, "Referat3", "Referat Modificare titular", "Modificare titular",
     "Referat Modificare titular", "Se modifica titularul incepand cu", false, "RefModificare.rtf", "modificare"},
    {ReferralKind::Mentinere, "Referat4", "Referat de Mentinere", "Mentinere", "Referat Mentinere",
     "Se mentine ajutorul incepand cu", false, "RefMentinere.rtf", "mentinere"},
    {ReferralKind::Suspendare, "Referat5", "Referat de Suspendare", "Suspendare", "Referat Suspendare",
     "Se suspenda ajutorul incepand cu", true, "RefSuspendare.rtf", "suspendare"},
    {ReferralKind::Incetare, "Referat6", "Referat de Incetare", "Incetare", "Referat Incetare",
     "Inceteaza ajutorul incepand cu", true, "RefIncetare.rtf", "incetare"},
    {ReferralKind::Prelungire, "Referat7", "Referat de Prelungire", "Prelungire", "Referat Prelungire",
     "Se prelungeste ajutorul incepand cu", true, "RefPrelungire.rtf", "prelungire"},
}};

constexpr std::string_view kCaption = "Referate";

// A whole number typed in a field; nothing when the text is not one.
std::optional<long long> wholeNumber(std::string_view text) {
    std::string_view t = trimView(text);
    // Text longer than ten characters is refused before parsing, which keeps the value far inside
    // the long long range.
    if (t.empty() || t.size() > 10) return std::nullopt;
    long long v = 0;
    // from_chars accepts a leading '-' but not '+' or inner spaces, and the whole trimmed text
    // must parse: " 12 " gives 12, while "12a" and "+3" give nothing.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// The office placeholders of a single referral; printReferralList sets the same four inline.
void addOffice(TRTFReplace& rtf, const AdminValues& admin) {
    rtf.AddReplace("[JUDET]", admin.judetName());
    rtf.AddReplace("[UNITATE]", admin.unitate);
    rtf.AddReplace("[PRIMAR]", admin.primar);
    rtf.AddReplace("[Referent]", admin.operatorName);
}

// The referral number, the referral date, and the start date both as month and year and as a full
// date.
void addDialog(TRTFReplace& rtf, long long number, const ReferralParams& p) {
    rtf.AddReplace("[NrRef]", std::to_string(number));
    rtf.AddReplace("[DataRef]", formatDate(p.dataRef));
    rtf.AddReplace("[LunaStart]", formatMonthYear(p.dataStart));
    rtf.AddReplace("[DataStart]", formatDate(p.dataStart));
    rtf.AddReplace("[Motiv]", p.motiv);
}

// Only when single is set are the dna form and the household counts added; NrPers is adults plus
// children, so 2 and 3 give 5.
void addApplicant(TRTFReplace& rtf, const Row& c, bool single) {
    rtf.AddReplace("[NUMES]", trim(c.text("NUMES")));
    rtf.AddReplace("[PRENUMES]", trim(c.text("PRENUMES")));
    rtf.AddReplace("[CNPS]", trim(c.text("CNPS")));
    rtf.AddReplace("[NrC]", c.text("NRC"));
    rtf.AddReplace("[DataC]", dateText(c.date("DATAC")));
    rtf.AddReplace("[LocalitS]", trim(c.text("LocalitS")));
    rtf.AddReplace("[JudetS]", trim(c.text("JudetS")));
    rtf.AddReplace("[AdresaS]", referralAddress(c));
    rtf.AddReplace("[TAjut]", std::to_string(c.integer("TAJUT")));
    // The forms of address are derived from the untrimmed CNP.
    const AddressForms f = addressForms(c.text("CNPS"));
    rtf.AddReplace("[dlui]", f.dlui);
    rtf.AddReplace("[domiciliat]", f.domiciliat);
    if (!single) return;
    rtf.AddReplace("[dna]", f.dna);
    const long long adults = c.integer("NrAdulti"), children = c.integer("NrCopii");
    rtf.AddReplace("[NrAdulti]", std::to_string(adults));
    rtf.AddReplace("[NrCopii]", std::to_string(children));
    rtf.AddReplace("[NrPers]", std::to_string(adults + children));
}

// The previous situation; every name empty (ten dots) without a snapshot.
void addPrevious(TRTFReplace& rtf, const std::optional<Row>& s) {
    auto text = [&](const char* field) { return s ? trim(s->text(field)) : std::string(); };
    auto whole = [&](const char* field) { return s ? std::to_string(s->integer(field)) : std::string(); };
    rtf.AddReplace("[NumeSOld]", text("NUMES"));
    rtf.AddReplace("[PrenumeSOld]", text("PRENUMES"));
    rtf.AddReplace("[CNPSOld]", text("CNPS"));
    rtf.AddReplace("[TAjutOld]", whole("TAJUT"));
    rtf.AddReplace("[AjutInclOld]", whole("AjutIncl"));
    rtf.AddReplace("[LocalitSOld]", text("LocalitS"));
    rtf.AddReplace("[JudetSOld]", text("JudetS"));
    rtf.AddReplace("[NrAdultiOld]", whole("NrAdulti"));
    rtf.AddReplace("[NrCopiiOld]", whole("NrCopii"));
    // NrPersOld is the sum of the snapshot's two counts, not a stored column.
    rtf.AddReplace("[NrPersOld]", s ? std::to_string(s->integer("NrAdulti") + s->integer("NrCopii")) : "");
    AddressForms f;
    // Without a snapshot the three forms keep a default-constructed AddressForms.
    if (s) f = addressForms(s->text("CNPS"));
    rtf.AddReplace("[dluiOld]", f.dlui);
    rtf.AddReplace("[dnaOld]", f.dna);
    rtf.AddReplace("[domiciliatOld]", f.domiciliat);
}

}  // namespace

std::span<const ReferralKindInfo> referralKinds() { return kKinds; }

// A kind missing from the table falls back to the first entry, Aprobare, instead of failing.
const ReferralKindInfo& referralKind(ReferralKind kind) {
    for (const ReferralKindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// Matched with ASCII case ignored; an unknown name gives nullptr.
const ReferralKindInfo* findReferralKind(std::string_view cliName) {
    for (const ReferralKindInfo& k : kKinds)
        if (iequalsAscii(k.cliName, cliName)) return &k;
    return nullptr;
}

// Aprobare needs STARE 0 or 6 and an amount. Respingere needs STARE 0 and no amount. Every other
// kind needs STARE 1, 3, 4 or 5, and Incetare also needs no amount. For example, STARE 0 with
// TAJUT 120 enables Aprobare alone, and STARE 3 with TAJUT 0 enables all kinds except Aprobare and
// Respingere.
bool referralEnabled(ReferralKind kind, int stare, long long tajut) {
    const bool decided = stare == 1 || stare == 3 || stare == 4 || stare == 5;
    switch (kind) {
        case ReferralKind::Aprobare: return (stare == 0 || stare == 6) && tajut > 0;
        case ReferralKind::Respingere: return stare == 0 && tajut == 0;
        case ReferralKind::Incetare: return decided && tajut == 0;
        default: return decided;
    }
}

// The number is read as text from the NrRef counter. Dates kept from the last confirmed dialog
// take precedence over today, and the reason is the one last saved under CONST for this kind's
// title.
ReferralParams prepareReferralParams(const Settings& settings, const ReferralKindInfo& kind,
                                     const ReferralDates& kept, const Date& today) {
    ReferralParams p;
    p.nrRef = settings.peekIdText("NrRef");
    p.dataRef = kept.dataRef.value_or(today);
    p.dataStart = kept.dataStart.value_or(today);
    p.motiv = settings.readSetting("CONST", kind.title);
    return p;
}

// Refuses, pointing at NrRef, unless the number is a whole number of at least 1, and writes
// nothing in that case. Otherwise it normalises the number, sanitises and saves the reason, sets
// the counter to the number plus one, and keeps both dates. For example, "  7" becomes "7" and
// leaves 8 in the counter.
std::optional<FieldProblem> confirmReferralParams(const Settings& settings, const ReferralKindInfo& kind,
                                                  ReferralParams& params, ReferralDates& kept) {
    const std::optional<long long> nr = wholeNumber(params.nrRef);
    if (!nr || *nr < 1) return FieldProblem{"NrRef", "Nu ati scris primul numar!"};
    params.nrRef = std::to_string(*nr);
    params.motiv = SanitizeText(params.motiv);
    settings.writeSetting("CONST", kind.title, params.motiv);
    settings.writeNumber("INDEX", "NrRef", fixedFromInt(*nr + 1));
    kept.dataRef = params.dataRef;
    kept.dataStart = params.dataStart;
    return std::nullopt;
}

// Falls back to 1 when the text is not a whole number.
long long referralFirstNumber(const ReferralParams& params) { return wholeNumber(params.nrRef).value_or(1); }

// Equal ends form a one-number range and pass; only a reversed range is refused.
std::optional<FieldProblem> checkReferralRange(const ReferralRange& range) {
    if (range.nrC1 < range.nrC0) return FieldProblem{"NrC0", "Interval incorect!"};
    return std::nullopt;
}

// Selects applications with STARE 0 and NRC inside the range, with TAJUT above zero for Aprobare
// and equal to zero for any other kind. They are ordered by DATAC and NRC and printed as one
// referral each into a single document.
ReferralOutcome printReferralList(const ActionContext& ctx, ReferralKind kind, const ReferralRange& range,
                                  const ReferralParams& params) {
    const ReferralKindInfo& k = referralKind(kind);
    ReferralOutcome out;
    const std::string cond = kind == ReferralKind::Aprobare ? "TAJUT > 0" : "TAJUT = 0";
    // Only the columns a list referral names: the rows of a whole register
    // are read at once.
    const store::Rows rows = ctx.store.query(
        "SELECT IDCERE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, JudetS, StrS, StrNrS, BlocS, ScaraS, EtajS, "
        "AptS, TAJUT FROM Cereri WHERE STARE = 0 AND " + cond +
                                                 " AND NRC >= ? AND NRC <= ? ORDER BY DATAC, NRC",
                                             Params{Value(range.nrC0), Value(range.nrC1)});
    TRTFReplace rtf(&ctx.opener);
    // When the model cannot be started, the function returns with printed false and the counter
    // untouched.
    if (!startDocument(rtf, ctx, kCaption, k.model, "Referat")) return out;
    // Numbers run on from the dialog's first number: starting at 5 with three applications gives
    // 5, 6 and 7.
    long long number = referralFirstNumber(params);
    // The names every referral of the list shares.
    const std::string judet = ctx.admin.judetName(), dataRef = formatDate(params.dataRef),
                      lunaStart = formatMonthYear(params.dataStart), dataStart = formatDate(params.dataStart);
    // The columns by their place in the SELECT above.
    enum { kId, kNrc, kDatac, kNume, kPrenume, kCnp, kLocalit, kJudet, kStr };
    // Prefixes for the six address columns StrS to AptS, which follow each other in the SELECT
    // starting at kStr.
    static constexpr const char* kAddress[] = {" str.", " nr.", " bl.", " sc.", " et.", " ap."};
    std::string address;
    ctx.progress.start(kCaption, static_cast<int>(rows.size()));
    // Every placeholder is set again for each application before its body is appended.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& c = rows[i];
        rtf.AddReplace("[JUDET]", judet);
        rtf.AddReplace("[UNITATE]", ctx.admin.unitate);
        rtf.AddReplace("[PRIMAR]", ctx.admin.primar);
        rtf.AddReplace("[Referent]", ctx.admin.operatorName);
        rtf.AddReplace("[NrRef]", std::to_string(number));
        rtf.AddReplace("[DataRef]", dataRef);
        rtf.AddReplace("[LunaStart]", lunaStart);
        rtf.AddReplace("[DataStart]", dataStart);
        rtf.AddReplace("[Motiv]", params.motiv);
        const std::string cnp = trim(c[kCnp].toText());
        rtf.AddReplace("[NUMES]", trimView(c[kNume].toText()));
        rtf.AddReplace("[PRENUMES]", trimView(c[kPrenume].toText()));
        rtf.AddReplace("[CNPS]", cnp);
        rtf.AddReplace("[NrC]", c[kNrc].toText());
        rtf.AddReplace("[DataC]", dateText(c[kDatac].toDate()));
        const std::string localit = trim(c[kLocalit].toText());
        rtf.AddReplace("[LocalitS]", localit);
        rtf.AddReplace("[JudetS]", trimView(c[kJudet].toText()));
        // One string is reused across rows: "loc." and the locality, then each non-empty part with
        // its prefix.
        address.assign("loc.");
        address += localit;
        for (int a = 0; a < 6; ++a) {
            const std::string part = trim(c[static_cast<std::size_t>(kStr + a)].toText());
            if (part.empty()) continue;
            address += kAddress[a];
            address += part;
        }
        rtf.AddReplace("[AdresaS]", trimView(address));
        // kStr + 6 is the column after AptS, which is TAJUT.
        rtf.AddReplace("[TAjut]", std::to_string(c[kStr + 6].toInt()));
        const AddressForms f = addressForms(cnp);
        rtf.AddReplace("[dlui]", f.dlui);
        rtf.AddReplace("[domiciliat]", f.domiciliat);
        // The page break comes from NewPage alone: a break in the body as
        // well would leave an empty page between two referrals.
        rtf.AddReplace("[page]", " ");
        rtf.AppendBody();
        // A page break goes only between two referrals, never after the last one.
        if (i + 1 < rows.size()) rtf.NewPage();
        // Each referral records its number, the application's IDCERE and its NRC.
        out.referrals.push_back({number, c[kId].toInt(), c[kNrc].toInt()});
        ++number;
        ctx.progress.step();
    }
    // An empty range still ends, opens and logs a document and reports printed true.
    rtf.EndDoc();
    ctx.progress.finish();
    out.printed = true;
    out.document = rtf.RTFDest;
    rtf.OpenDoc();
    // The counter is left at the number after the last one printed (8 after 5, 6 and 7), replacing
    // the first number plus one that confirmReferralParams stores.
    ctx.settings.writeNumber("INDEX", "NrRef", fixedFromInt(number));
    store::LogAction(ctx.store, ctx.settings,
                     kind == ReferralKind::Aprobare ? "Listare Referate Aprobare." : "Listare Referate Respingere.",
                     ctx.user, ctx.now);
    return out;
}

// The previous situation comes from the CereriOld row of the application's idDisp, when it has
// one.
ReferralOutcome printSingleReferral(const ActionContext& ctx, ReferralKind kind, long long idCere,
                                    const ReferralParams& params) {
    const ReferralKindInfo& k = referralKind(kind);
    ReferralOutcome out;
    const std::optional<Row> c = ctx.store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!c) {
        // An application deleted since the dialog opened is reported, and nothing is printed.
        ctx.messages.ask(kCaption, "\nCererea nu mai exista!", MessageKind::Error, kButtonOk);
        return out;
    }
    std::optional<Row> snapshot;
    if (!c->isNull("idDisp"))
        snapshot = ctx.store.queryOne("SELECT * FROM CereriOld WHERE idDisp = ?", Params{Value(c->integer("idDisp"))});
    // A title change is refused when the snapshot's CNP equals the current one; without a snapshot
    // the referral is printed.
    if (kind == ReferralKind::ModificareTitular && snapshot &&
        trim(snapshot->text("CNPS")) == trim(c->text("CNPS"))) {
        ctx.messages.ask("Referat de Modificare titular",
                         "\nTitularul din Cerere este acelasi cu cel din ultima dispozitie, CNP " +
                             trim(c->text("CNPS")) + "!\nModificati Titularul in Cerere!",
                         MessageKind::Error, kButtonOk);
        return out;
    }
    TRTFReplace rtf(&ctx.opener);
    if (!startDocument(rtf, ctx, kCaption, k.model, "Referat")) return out;
    // Uses the dialog's first number; unlike the list, this function writes no NrRef counter
    // itself.
    const long long number = referralFirstNumber(params);
    addOffice(rtf, ctx.admin);
    addDialog(rtf, number, params);
    addApplicant(rtf, *c, true);
    addPrevious(rtf, snapshot);
    rtf.AppendBody();
    rtf.EndDoc();
    out.printed = true;
    out.document = rtf.RTFDest;
    out.referrals.push_back({number, idCere, c->integer("NRC")});
    rtf.OpenDoc();
    store::LogAction(ctx.store, ctx.settings,
                     "Listare Referat " + std::string(k.name) + ": " + trim(c->text("NUMES")) + " " +
                         trim(c->text("PRENUMES")),
                     ctx.user, ctx.now);
    return out;
}

}  // namespace qor::decisions
