/*
 * Handles the certificates and notifications that table Adeverinte holds for one application:
 * listing them, the editor's starting state, checks, adding, editing, deleting and printing. Each
 * operation reaches the store, settings, messages and opener through FormsContext. The person list
 * and the printed text come from the snapshot tables AdultiOld, CopiiOld and CereriOld for the
 * reference disposition, the one with the highest idDisp dated on or before the certificate's
 * date. Adding takes idAdev from the INDEX counter, stores the row, moves the number counter,
 * prints and logs. addCertificate and editCertificate run checkCertificate themselves and report
 * its Problem through an optional pointer.
 */
#include "decisions/certificate.h"

#include <algorithm>

#include "admin/admin_values.h"
#include "checks/sanitize.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/settings.h"
#include "core/text.h"
#include "documents/rtf_replace.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::decisions::forms {

using store::Params;
using store::Row;
using store::Value;

namespace {

std::string fullName(const Row& r, const char* first, const char* second) {
    // Both parts are trimmed and joined by one blank, so two empty fields give " ".
    return trim(r.text(first)) + " " + trim(r.text(second));
}

std::string address(const Row& holder) {
    struct Part {
        const char* prefix;
        const char* field;
    };
    std::string out;
    // Only non-empty parts are added, and only the first prefix lacks a leading blank. The final
    // trim removes the blank left when the street is empty: no street, number "5" and flat "12"
    // give "nr.5 ap.12".
    for (const Part& p : {Part{"str.", "StrA"}, Part{" nr.", "StrNrA"}, Part{" bl.", "BlocA"}, Part{" sc.", "ScaraA"},
                          Part{" et.", "EtajA"}, Part{" ap.", "AptA"}}) {
        std::string v = trim(holder.text(p.field));
        if (!v.empty()) out += p.prefix + v;
    }
    return trim(out);
}

store::Rows snapshotAdults(store::Store& s, long long idCere, long long idDisp) {
    // Ordering by TipAD puts the lowest type first; printCertificate and certificateTexts treat
    // row 0 as the holder.
    return s.query("SELECT * FROM AdultiOld WHERE IDCERE = ? AND idDisp = ? ORDER BY TipAD, rowid",
                   Params{Value(idCere), Value(idDisp)});
}

store::Rows snapshotChildren(store::Store& s, long long idCere, long long idDisp) {
    return s.query("SELECT * FROM CopiiOld WHERE IDCERE = ? AND idDisp = ? ORDER BY NUMEC, PRENUMEC, rowid",
                   Params{Value(idCere), Value(idDisp)});
}

// Four models: common or individual, for a notification or for any other type.
std::string modelOf(int tip, bool common) {
    if (tip == kTipNotificare) return common ? "NotifCom.rtf" : "NotifIndiv.rtf";
    return common ? "AdevCom.rtf" : "AdevIndiv.rtf";
}

// Fills *problem only when a problem is found and the pointer is not null; callers test the
// returned optional.
std::optional<Problem> checkOrSet(const CertificateEditor& e, const CertificateInput& in, Problem* problem) {
    auto p = checkCertificate(e, in);
    if (p && problem) *problem = *p;
    return p;
}

// The row's columns apart from idAdev, idCere and Tip.
struct RowFields {
    int tipA, tipAD;
    std::string nume;
    long long idOm;
};
RowFields rowFields(const CertificateEditor& e, const CertificateInput& in) {
    // A common row has TipA 1, TipAD 4 (shown as "-" by listRole), a fixed name and no person id.
    if (in.common) return {1, 4, "Adeverinta comuna", 0};
    // at() throws on a bad index; checkCertificate has already refused such an index in both
    // callers.
    const CertificatePerson& p = e.persons.at(static_cast<std::size_t>(in.person));
    // The stored name is cut to 81 code points, never inside a multi-byte letter.
    return {0, p.tipAD, utf8Left(p.nume, 81), p.idOm};
}

}  // namespace

const CertificateKind& certificateKind(int tip) {
    static const CertificateKind adev{"Adeverinta",       "Adeverinte",        "Adeverinte eliberate",
                                      "Adeverinta Comuna", "Adeverinta Individuala", "Tipul Adeverintei", "NrA"};
    static const CertificateKind notif{"Notificare",       "Notificari",        "Notificari eliberate",
                                       "Notificare Comuna", "Notificare Individuala", "Tipul Notificarii", "Nr2"};
    // Any tip other than kTipNotificare gets the certificate words; the last field is the INDEX
    // key of the number counter, "NrA" or "Nr2".
    return tip == kTipNotificare ? notif : adev;
}

std::optional<long long> referenceDisposition(store::Store& s, long long idCere, const Date& date) {
    Value v = s.scalar("SELECT MAX(idDisp) FROM Dispozitii WHERE idCere = ? AND DataD <= ?",
                       Params{Value(idCere), Value(date)});
    // MAX over no rows gives NULL, so having no disposition on or before the date gives nullopt.
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

std::vector<CertificatePerson> certificatePersons(store::Store& s, long long idCere, long long idDisp) {
    std::vector<CertificatePerson> out;
    // Adults keep their stored TipAD; every child gets 3.
    for (const Row& a : snapshotAdults(s, idCere, idDisp))
        out.push_back({a.integer("IDAD"), a.int32("TipAD"), fullName(a, "NUMEA", "PRENUMEA"), trim(a.text("CNPA"))});
    for (const Row& c : snapshotChildren(s, idCere, idDisp))
        out.push_back({c.integer("IDCOP"), 3, fullName(c, "NUMEC", "PRENUMEC"), trim(c.text("CNPC"))});
    // The sort is stable, so people with the same type and name keep the query order.
    std::stable_sort(out.begin(), out.end(), [](const CertificatePerson& a, const CertificatePerson& b) {
        if (a.tipAD != b.tipAD) return a.tipAD < b.tipAD;
        return a.nume < b.nume;
    });
    return out;
}

std::string personRole(int tipAD) {
    switch (tipAD) {
        case 0: return "Beneficiar";
        case 1: return "Partener/a";
        case 2: return "Pers.majora";
        case 3: return "Copil";
    }
    // Any other value gives an empty role.
    return "";
}

std::string listRole(int tipAD) {
    switch (tipAD) {
        case 0: return "Beneficiar";
        case 1: return "Partener/a";
        case 2: return "Pers.majota";
        case 3: return "Copil";
        case 4: return "-";
    }
    return "";
}

std::string certificateHeader(store::Store& s, long long idCere) {
    auto r = s.queryOne("SELECT NRC, DATAC, NUMES, PRENUMES FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    // An unknown application gives an empty header, and the log texts built from it then end
    // without it.
    if (!r) return "";
    return "Nr." + r->text("NRC") + "/" + dateText(r->date("DATAC")) + " - " + trim(r->text("NUMES")) + " " +
           trim(r->text("PRENUMES"));
}

std::vector<CertificateListRow> certificateList(store::Store& s, long long idCere, int tip) {
    std::vector<CertificateListRow> out;
    for (const Row& r : s.query("SELECT * FROM Adeverinte WHERE idCere = ? AND Tip = ? ORDER BY DataA DESC, rowid",
                                Params{Value(idCere), Value(tip)})) {
        CertificateListRow l;
        l.idAdev = r.integer("idAdev");
        l.nrA = r.integer("NrA");
        l.dataA = r.date("DataA");
        // A non-zero TipA marks a common certificate, which is shown with a fixed label instead of
        // a person.
        l.pentru = r.integer("TipA") != 0 ? "Adeverinta comuna" : trim(r.text("Nume"));
        l.calitate = listRole(r.int32("TipAD"));
        l.serveste = trim(r.text("Serveste"));
        out.push_back(std::move(l));
    }
    return out;
}

bool canAddCertificate(int stare) { return stare == 1 || stare == 3 || stare == 4 || stare == 7; }

std::vector<std::string> servesteChoices(store::Store& s, int tip) {
    std::vector<std::string> out;
    // COALESCE makes NULL count as empty, so only non-blank purposes are offered, each once and
    // sorted.
    for (const Row& r : s.query("SELECT DISTINCT TRIM(Serveste) AS S FROM Adeverinte WHERE Tip = ? AND "
                                "TRIM(COALESCE(Serveste, '')) <> '' ORDER BY 1",
                                Params{Value(tip)}))
        out.push_back(r.text("S"));
    return out;
}

std::optional<CertificateEditor> openCertificateEditor(const FormsContext& ctx, long long idCere, int tip,
                                                       long long idAdev) {
    const CertificateKind& k = certificateKind(tip);
    CertificateEditor e;
    e.caption = idAdev == 0 ? k.word + " noua" : "Modificare " + k.word;
    e.dataA = ctx.now.date;
    // A new certificate shows the next number without reserving it; the division turns the Fixed
    // value into a whole number, 580000 giving 58.
    e.nrA = ctx.settings.peekId(k.counter) / kFixedOne;
    std::string nume;
    if (idAdev != 0) {
        auto r = ctx.store.queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", Params{Value(idAdev)});
        if (!r) return std::nullopt;
        e.nrA = r->integer("NrA");
        // A stored row without a date falls back to today, and that date then also picks the
        // reference disposition.
        e.dataA = r->date("DataA").value_or(ctx.now.date);
        e.serveste = trim(r->text("Serveste"));
        e.common = r->integer("TipA") != 0;
        nume = trim(r->text("Nume"));
    }
    // The person list comes from the disposition in force at the certificate's date, not from the
    // application's current members.
    auto ref = referenceDisposition(ctx.store, idCere, e.dataA);
    if (!ref) {
        ctx.messages.ask(e.caption, "\nNu gasesc nicio Dispozitie memorata inainte de " + formatDate(e.dataA) + " !",
                         MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    e.referenceDisp = *ref;
    e.persons = certificatePersons(ctx.store, idCere, *ref);
    // The saved person is found again by name. The first equal name wins; when none is equal,
    // selected keeps its default.
    if (idAdev != 0)
        for (std::size_t i = 0; i < e.persons.size(); ++i)
            if (e.persons[i].nume == nume) {
                e.selected = static_cast<int>(i);
                break;
            }
    auto c = ctx.store.queryOne("SELECT TipPers FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    // Applications with TipPers 3 or more allow only individual certificates: common is forced
    // off, and typeFixed makes checkCertificate refuse a common one.
    if (c && c->int32("TipPers") >= 3) {
        e.typeFixed = true;
        e.common = false;
    }
    return e;
}

std::optional<Problem> checkCertificate(const CertificateEditor& e, const CertificateInput& in) {
    // The checks run in this order and only the first failure is returned, named by the field to
    // focus.
    if (in.nrA < 1) return Problem{"NrA", "Numar incorect!"};
    if (!in.common && (in.person < 0 || static_cast<std::size_t>(in.person) >= e.persons.size()))
        return Problem{"Persoane", "Alegeti persoana!"};
    if (e.typeFixed && in.common) return Problem{"TipA", "Alegeti persoana!"};
    return std::nullopt;
}

std::optional<long long> addCertificate(const FormsContext& ctx, long long idCere, int tip,
                                        const CertificateEditor& e, const CertificateInput& in, Problem* problem) {
    if (checkOrSet(e, in, problem)) return std::nullopt;
    const CertificateKind& k = certificateKind(tip);
    RowFields f = rowFields(e, in);
    // nextId returns a Fixed value, so dividing by kFixedOne gives the whole id.
    long long id = ctx.settings.nextId("idAdev") / kFixedOne;
    ctx.store.exec("INSERT INTO Adeverinte (idAdev, idCere, Tip, TipA, TipAD, NrA, DataA, Nume, idOm, Serveste) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   Params{Value(id), Value(idCere), Value(tip), Value(f.tipA), Value(f.tipAD), Value(in.nrA),
                          Value(in.dataA), Value(f.nume), Value(f.idOm), Value(SanitizeText(in.serveste))});
    // The number counter is set from the number actually saved: saving 57 leaves 58 for the next
    // editor.
    ctx.settings.writeNumber("INDEX", k.counter, fixedFromInt(in.nrA + 1));
    // Printing reads the row back by id, so it has to follow the insert.
    printCertificate(ctx, id);
    store::LogAction(ctx.store, ctx.settings, "Adaugare " + k.word + " la " + certificateHeader(ctx.store, idCere),
                     ctx.user, ctx.now);
    return id;
}

bool editCertificate(const FormsContext& ctx, long long idAdev, const CertificateEditor& e,
                     const CertificateInput& in, Problem* problem) {
    if (checkOrSet(e, in, problem)) return false;
    // Editing never changes Tip or idCere; they are read only for the log text, and a missing row
    // returns false before anything is written.
    auto r = ctx.store.queryOne("SELECT idCere, Tip FROM Adeverinte WHERE idAdev = ?", Params{Value(idAdev)});
    if (!r) return false;
    RowFields f = rowFields(e, in);
    ctx.store.exec("UPDATE Adeverinte SET TipA = ?, TipAD = ?, NrA = ?, DataA = ?, Nume = ?, idOm = ?, Serveste = ? "
                   "WHERE idAdev = ?",
                   Params{Value(f.tipA), Value(f.tipAD), Value(in.nrA), Value(in.dataA), Value(f.nume), Value(f.idOm),
                          Value(SanitizeText(in.serveste)), Value(idAdev)});
    store::LogAction(ctx.store, ctx.settings,
                     "Modificare " + certificateKind(r->int32("Tip")).word + " la " +
                         certificateHeader(ctx.store, r->integer("idCere")),
                     ctx.user, ctx.now);
    return true;
}

bool deleteCertificate(const FormsContext& ctx, long long idAdev) {
    auto r = ctx.store.queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", Params{Value(idAdev)});
    if (!r) return false;
    const CertificateKind& k = certificateKind(r->int32("Tip"));
    // Any answer other than kAnswerDa leaves the row and the log untouched.
    if (ctx.messages.ask("Stergere " + k.word, "\nDoriti sa stergeti " + k.word + " selectata?",
                         MessageKind::Confirmation, kButtonDa | kButtonNu) != kAnswerDa)
        return false;
    // The log entry is written before the delete, from the row read above.
    store::LogAction(ctx.store, ctx.settings,
                     "Stergere " + k.word + " nr." + r->text("NrA") + "/" + dateText(r->date("DataA")) + " - " +
                         certificateHeader(ctx.store, r->integer("idCere")),
                     ctx.user, ctx.now);
    ctx.store.exec("DELETE FROM Adeverinte WHERE idAdev = ?", Params{Value(idAdev)});
    return true;
}

CertificateTexts certificateTexts(store::Store& s, long long idCere, long long idDisp, int tip, bool common,
                                  int tipAD, long long idOm) {
    const bool cert = tip != kTipNotificare;
    store::Rows adults = snapshotAdults(s, idCere, idDisp);
    store::Rows children = snapshotChildren(s, idCere, idDisp);
    CertificateTexts t;
    std::vector<std::string> lines;
    // Starts at 1 so the holder in row 0 is left out of the member lines.
    for (std::size_t i = 1; i < adults.size(); ++i) {
        const Row& a = adults[i];
        std::string line = fullName(a, "NUMEA", "PRENUMEA");
        // Only certificates show CNPs; notifications list names and roles alone.
        if (cert) line += "  - C.N.P. " + trim(a.text("CNPA"));
        // A partner's wording follows the sex read from the CNP. Any other adult type is "alta
        // persoana majora", including a holder-type row that is not row 0.
        std::string role = a.int32("TipAD") == 1 ? (maleCnp(a.text("CNPA")) ? "partener" : "partenera")
                                                 : "alta persoana majora";
        lines.push_back(line + ", in calitate de " + role + ";");
    }
    for (const Row& c : children) {
        std::string line = fullName(c, "NUMEC", "PRENUMEC");
        if (cert) line += "  - C.N.P. " + trim(c.text("CNPC"));
        lines.push_back(line + ", in calitate de copil;");
    }
    // Lines are joined with the RTF paragraph mark "\par", so each member starts a new paragraph
    // in the model.
    for (std::size_t i = 0; i < lines.size(); ++i) t.memberLines += (i ? " \\par " : "") + lines[i];

    // A single blank is the default, so the [CoAsigurat] placeholder is replaced even for a common
    // certificate or when no person is found.
    t.coAsigurat = " ";
    if (common) return t;
    const bool child = tipAD == 3;
    std::optional<Row> person;
    if (child) {
        // When several rows match, the last one is kept.
        for (const Row& c : children)
            if (c.integer("IDCOP") == idOm) person = c;
    } else {
        for (std::size_t i = 0; i < adults.size(); ++i)
            if (adults[i].integer("IDAD") == idOm) {
                // A certificate for the holder gets no co-insured text.
                if (i == 0) return t;  // the holder
                person = adults[i];
            }
    }
    if (!person) return t;
    std::string name = child ? fullName(*person, "NUMEC", "PRENUMEC") : fullName(*person, "NUMEA", "PRENUMEA");
    std::string cnp = trim(person->text(child ? "CNPC" : "CNPA"));
    std::string text = "impreuna cu ";
    // Only adults get "domnul" or "doamna" from their CNP; a child's name follows "impreuna cu"
    // directly.
    if (!child) text += std::string(maleCnp(cnp) ? "domnul" : "doamna") + " ";
    text += name;
    if (cert) text += ", C.N.P. " + cnp;
    t.coAsigurat = text + ", in calitate de co-asigurat,";
    return t;
}

std::filesystem::path printCertificate(const FormsContext& ctx, long long idAdev) {
    auto d = ctx.store.queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", Params{Value(idAdev)});
    if (!d) return {};
    const int tip = d->int32("Tip");
    const bool common = d->integer("TipA") != 0;
    const long long idCere = d->integer("idCere");
    const CertificateKind& k = certificateKind(tip);
    auto dataA = d->date("DataA");
    // The reference disposition follows the certificate's stored date; a row without a date has
    // none, and printing stops with a message.
    std::optional<long long> ref = dataA ? referenceDisposition(ctx.store, idCere, *dataA) : std::nullopt;
    if (!ref) {
        ctx.messages.ask("Problema", "\nNu gasesc Dispozitia anterioara!", MessageKind::Error, kButtonOk);
        return {};
    }
    TRTFReplace rtf(&ctx.opener);
    // When startDocument fails an empty path is returned, as for a missing row or a missing
    // disposition.
    if (!startDocument(rtf, ctx, k.caption, modelOf(tip, common), "Formular")) return {};

    // The application as the reference disposition froze it.
    auto c = ctx.store.queryOne("SELECT * FROM CereriOld WHERE IDCERE = ? AND idDisp = ?",
                                Params{Value(idCere), Value(*ref)});
    store::Rows adults = snapshotAdults(ctx.store, idCere, *ref);
    const AdminValues& a = ctx.admin;
    rtf.AddReplace("[NrA]", d->text("NrA"));
    rtf.AddReplace("[DataA]", dateText(dataA));
    rtf.AddReplace("[Serveste]", trim(d->text("Serveste")));
    rtf.AddReplace("[Judet]", a.judetName());
    rtf.AddReplace("[Primaria]", a.unitate);
    rtf.AddReplace("[CF]", a.codFiscal);
    rtf.AddReplace("[Primar]", a.primar);
    rtf.AddReplace("[Secretar]", a.secretar);
    rtf.AddReplace("[Operator]", a.operatorName);
    // A snapshot without its application row or without adults still fills
    // every name (ten dots), so no placeholder is left in the document.
    auto textOf = [](const std::optional<Row>& r, const char* f) { return r ? trim(r->text(f)) : std::string(); };
    rtf.AddReplace("[NrC]", textOf(c, "NRC"));
    rtf.AddReplace("[DataC]", c ? dateText(c->date("DATAC")) : std::string());
    rtf.AddReplace("[Suma]", textOf(c, "TAJUT"));
    // The person count is the adults plus the children recorded on the frozen application.
    rtf.AddReplace("[NrPers]", c ? std::to_string(c->integer("NrAdulti") + c->integer("NrCopii")) : std::string());
    std::optional<Row> h;
    if (!adults.empty()) h = adults[0];
    // The holder's CNP decides the gendered words in the model.
    const bool male = maleCnp(textOf(h, "CNPA"));
    rtf.AddReplace("[dl]", male ? "domnul" : "doamna");
    rtf.AddReplace("[domiciliat]", male ? "domiciliat" : "domiciliata");
    rtf.AddReplace("[NumeB]", h ? fullName(*h, "NUMEA", "PRENUMEA") : std::string());
    rtf.AddReplace("[CNPB]", textOf(h, "CNPA"));
    rtf.AddReplace("[ACTB]", textOf(h, "ACTA"));
    rtf.AddReplace("[CISeriaB]", textOf(h, "CISeriaA"));
    rtf.AddReplace("[CINrB]", textOf(h, "CINrA"));
    rtf.AddReplace("[CIElibB]", textOf(h, "CIElibA"));
    rtf.AddReplace("[CIDataB]", h ? dateText(h->date("CIDataA")) : std::string());
    rtf.AddReplace("[LocalitB]", textOf(h, "LocalitA"));
    rtf.AddReplace("[JudetB]", textOf(h, "JudetA"));
    rtf.AddReplace("[Adresa]", h ? address(*h) : std::string());
    // The member and co-insured texts use the same disposition, with the certificate's own TipAD
    // and idOm choosing the co-insured person.
    CertificateTexts t = certificateTexts(ctx.store, idCere, *ref, tip, common, d->int32("TipAD"), d->integer("idOm"));
    rtf.AddReplace("[NumeCNPA]", t.memberLines);
    rtf.AddReplace("[CoAsigurat]", t.coAsigurat);
    // The replacements are registered first and the body is appended after them; the document is
    // then ended and opened, and its destination path is returned.
    rtf.AppendBody();
    rtf.EndDoc();
    rtf.OpenDoc();
    return rtf.RTFDest;
}

}  // namespace qor::decisions::forms
