/*
 * Runs the ordered checks on an adult or child member form. runAdultChecks and runChildChecks
 * first clean the texts and rewrite numbers in their stored form. They then test each rule in turn
 * and stop at the first failure, shown as a balloon through fail or as a message box, returning
 * false. Their last step, duplicates, looks for the same CNP in the working copy, among the page
 * 1-2 persons, and on other applications through elsewhere. Age rules use monthsOfAge.
 */
#include "applications/member_checks.h"

#include "checks/cnp.h"
#include "checks/sanitize.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::applications {

namespace {

using store::Value;

// A value of blanks only counts as empty.
bool blank(const Form& f, std::string_view c) { return trimView(f.get(c)).empty(); }

void clean(Form& f, std::initializer_list<std::string_view> controls) {
    // Each value passes through SanitizeText; set calls the listener only when the cleaned text
    // differs.
    for (std::string_view c : controls) f.set(c, SanitizeText(f.get(c)));
}

// It returns false so a check can report and stop in one statement.
bool fail(EditorUi& ui, std::string_view control, std::string_view text) {
    ui.balloon(control, text);
    return false;
}

std::string elsewhere(store::Store& store, std::string_view table, std::string_view idCol, std::string_view cnpCol,
                      const std::string& cnp, long long id, long long idCere) {
    const std::string t(table);
    // Finds the same CNP in another member row of another application, skipping applications whose
    // STARE is 2 or 6; a NULL STARE counts as 0. The earliest row by rowid wins.
    auto r = store.queryOne("SELECT c.NRC AS NRC, c.DATAC AS DATAC, c.NUMES AS NUMES, c.PRENUMES AS PRENUMES FROM " + t +
                                " m JOIN Cereri c ON c.IDCERE = m.IDCERE WHERE m." + std::string(idCol) +
                                " <> ? AND m." + std::string(cnpCol) +
                                " = ? AND m.IDCERE <> ? AND COALESCE(c.STARE, 0) NOT IN (2, 6) ORDER BY m.rowid LIMIT 1",
                            {Value(id), Value(cnp), Value(idCere)});
    if (!r) return {};
    auto d = r->date("DATAC");
    // Gives "NRC/date - NUMES PRENUMES"; the date part is empty when DATAC does not parse.
    return r->text("NRC") + "/" + (d ? formatDate(*d) : std::string()) + " - " + r->text("NUMES") + " " +
           r->text("PRENUMES");
}

// The duplicate checks with the progress counter, finished before any message.
bool duplicates(const MemberCheckContext& ctx, Messages& messages, Progress& progress, bool adult,
                const std::string& cnp) {
    const MemberHost& h = *ctx.host;
    // Two progress steps: the search inside this application, then the search in other
    // applications.
    progress.start("Verificare CNP...", 2);
    const std::string table = adult ? h.adultsTable : h.childrenTable;
    const char* idCol = adult ? "IDAD" : "IDCOP";
    const char* cnpCol = adult ? "CNPA" : "CNPC";
    bool inside = ctx.store->scalar("SELECT COUNT(*) FROM \"" + table + "\" WHERE " + idCol + " <> ? AND " + cnpCol +
                                        " = ?",
                                    {Value(ctx.id), Value(cnp)})
                      .toInt() > 0;
    // The entitled person and the partner are still on pages 1 and 2.
    if (adult && !inside)
        inside = cnp == h.cnpA || (!trimView(h.nume3).empty() && cnp == h.cnp3);
    progress.step();
    std::string other;
    // Other applications are searched only when no match was found here, so the in-application
    // message takes precedence.
    if (!inside) {
        other = adult ? adultCodeElsewhere(*ctx.store, cnp, ctx.id, h.idCere)
                      : childCodeElsewhere(*ctx.store, cnp, ctx.id, h.idCere);
    }
    progress.step();
    progress.finish();
    if (inside) {
        messages.ask("Verificare CNP", "\nAcest CNP mai exista la aceasta cerere!", MessageKind::Error, kButtonOk);
        return false;
    }
    if (!other.empty()) {
        messages.ask("Verificare CNP", "\nAcest CNP mai exista la Cererea " + other, MessageKind::Error, kButtonOk);
        return false;
    }
    return true;
}

bool interval(Form& f, EditorUi& ui, std::string_view box, std::string_view from, std::string_view to) {
    // An unticked box passes. Both dates must parse to be compared, and equal dates also fail.
    if (!f.checked(box)) return true;
    const auto a = f.date(from), b = f.date(to);
    if (a && b && *a >= *b) return fail(ui, to, "Interval de timp incorect!");
    return true;
}

}  // namespace

int monthsOfAge(const Date& birth, const Date& today) {
    const long long days = static_cast<long long>(toDayNumber(today)) - toDayNumber(birth);
    // days / 30.4375, truncated: 30.4375 = 304375 / 10000
    const long long m = days * 10000 / 304375;
    return static_cast<int>(m);
}

std::string ageText(const Date& birth, const Date& today) {
    const int m = monthsOfAge(birth, today);
    // 30 months gives "2 ani 6 luni".
    return std::to_string(m / 12) + " ani " + std::to_string(m % 12) + " luni";
}

std::string adultCodeElsewhere(store::Store& store, const std::string& cnp, long long idAd, long long idCere) {
    return elsewhere(store, "Adulti", "IDAD", "CNPA", cnp, idAd, idCere);
}

std::string childCodeElsewhere(store::Store& store, const std::string& cnp, long long idCop, long long idCere) {
    return elsewhere(store, "Copii", "IDCOP", "CNPC", cnp, idCop, idCere);
}

bool runAdultChecks(Form& f, const MemberCheckContext& ctx, EditorUi& ui, Messages& messages, Progress& progress) {
    // 1
    clean(f, {"NumeA", "PrenumeA", "TaraA", "CISeriaA", "CINrA", "CIElibA", "Per1", "Tara1", "Per2", "Tara2"});
    // VenitA is rewritten from its Fixed value, so the box holds formatFixed's form.
    f.set("VenitA", formatFixed(f.number("VenitA")));
    // 2
    if (f.index("SitProfA") == 1 && f.checked("AptMunca")) {
        const int a = messages.ask("Verificare", "\nDaca persoana este pensionata, o scutim de munca?",
                                   MessageKind::Confirmation, kButtonDa | kButtonNu);
        if (a == kAnswerDa) {
            f.setChecked("AptMunca", false);
            f.setChecked("Presteaza", false);
            f.set("Scutit", "DA");
            f.setChecked("ScutPer", false);
            f.setIndex("MotivScut", 6);
            return false;
        }
        if (a != kAnswerNu) return false;
    }
    // 3
    f.set("SitProfA8", f.index("SitProfA") == 8 ? SanitizeText(f.get("SitProfA8")) : std::string());
    // 4-6
    if (f.checked("Presteaza") && !f.checked("AptMunca"))
        return fail(ui, "AptMunca", "Nu poate presta munca, daca nu este Apt de munca!");
    if (!cnp::Corect(f.get("CNPA"), false)) return fail(ui, "CNPA", "C.N.P.incorect!");
    if (f.index("AJOFM") == 2 && !f.checked("InCalcul"))
        return fail(ui, "InCalcul", "Daca a refuzat un loc de munca, nu se ia in calcul!");
    // 7
    if (f.checked("Presteaza")) {
        const MemberHost& h = *ctx.host;
        // Only one person may perform the work: the holder, the partner, or one other adult.
        if (h.presteaza) return fail(ui, "Presteaza", "Ati ales deja ca Persoana indreptatita sa presteze munca!");
        if (h.presteaza3) return fail(ui, "Presteaza", "Ati ales deja ca Partenera sa presteze munca!");
        const std::string who = anotherAdultWorks(*ctx.store, h.adultsTable, ctx.id);
        if (!who.empty()) {
            messages.ask("Verificare Adult", "\nAti ales deja pe " + who + " sa Presteze munca!", MessageKind::Error,
                         kButtonOk);
            return false;
        }
    }
    // 8
    if (!interval(f, ui, "AdevSomA", "AdevSomD0A", "AdevSomD1A")) return false;
    if (!interval(f, ui, "AdevVenA", "AdevVenD0A", "AdevVenD1A")) return false;
    // 9
    return duplicates(ctx, messages, progress, true, f.get("CNPA"));
}

bool runChildChecks(Form& f, const MemberCheckContext& ctx, EditorUi& ui, Messages& messages, Progress& progress) {
    // 1
    clean(f, {"NumeC", "PrenumeC", "CISeriaA", "CINrA", "Scoala", "Loc"});
    f.set("NrAbsente", formatFixed(f.number("NrAbsente")));
    if (f.index("SitScol") != 1) f.setChecked("Tichete", false);
    // 2-4
    if (blank(f, "NumeC")) return fail(ui, "NumeC", "Lipseste Numele!");
    if (blank(f, "PrenumeC")) return fail(ui, "PrenumeC", "Lipseste Preumele!");
    if (!cnp::Corect(f.get("CNPC"), false)) return fail(ui, "CNPC", "C.N.P. incorect!");
    // 5
    if (auto exp = f.date("CIDataExpA"); exp && !(ctx.today < *exp)) {
        if (messages.ask("Verificare " + f.get("ActA"), "\nActul de identitate este Expirat!\nContinuam asa ?",
                         MessageKind::Warning, kButtonDa | kButtonNu) != kAnswerDa)
            return false;
    }
    // 6-8
    const int m = monthsOfAge(cnp::NascutLa(f.get("CNPC")), ctx.today);
    // Above 216 months asks to continue. Up to 24 months forces SitScol to 0 and fails. From 36
    // months, SitScol 0 is refused. Between 25 and 35 months neither rule applies.
    if (m > 216) {
        if (messages.ask("Verificare Varsta",
                         "\nAceasta persoana are " + std::to_string(m / 12) + " ani si " + std::to_string(m % 12) +
                             " luni !\nContinuam asa ?",
                         MessageKind::Warning, kButtonDa | kButtonNu) != kAnswerDa)
            return false;
    }
    if (m <= 24 && f.index("SitScol") != 0) {
        f.setIndex("SitScol", 0);
        return fail(ui, "SitScol", "Acest copil este anteprescolar!");
    }
    if (m >= 36 && f.index("SitScol") == 0) {
        messages.ask("Verificare Varsta", "\nAcest copil NU este anteprescolar!", MessageKind::Error, kButtonOk);
        return false;
    }
    // 9-11
    const int s = f.index("SitScol");
    // SitScol 0 or 4 empties the school and locality.
    if (s == 0 || s == 4) {
        f.set("Scoala", "");
        f.set("Loc", "");
    }
    // The form is corrected and the reason written before failing, so the user sees the change.
    if (s == 4 && !f.checked("InCalcul")) {
        f.setChecked("InCalcul", true);
        f.set("InCalculS", "nu urmeaza nicio forma de invatamant");
        return fail(ui, "InCalcul", "Daca nu urmeaza nicio forma de invatamant, este exclus din calcul!");
    }
    // More than 30 absences ticks InCalcul with a balloon but does not stop; the duplicate check
    // still runs.
    if (f.number("NrAbsente") > 30 * kFixedOne && !f.checked("InCalcul")) {
        f.setChecked("InCalcul", true);
        f.set("InCalculS", "are mai mult de 30 de absente nemotivate");
        ui.balloon("InCalcul", "Daca are peste 30 absente nemotivate, este exclus din calcul!");
    }
    // 12
    return duplicates(ctx, messages, progress, false, f.get("CNPC"));
}

}  // namespace qor::applications
