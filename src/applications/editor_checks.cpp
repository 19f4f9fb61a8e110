/*
 * Runs the editor's save checks over a Form in fixed numbered steps, stopping at the first
 * failure. A failure shows the given page (unless it is negative) and a balloon on the control,
 * then returns false. On the way the checks rewrite fields: they sanitise each page's texts,
 * reformat numbers, clear fields that do not apply, and may change Stimulent or the exemption
 * fields after asking through Messages. The helpers for duplicate numbers, the proposed stimulent
 * and family income are also used outside the run.
 */
#include "applications/editor_checks.h"

#include <array>

#include "applications/editor_rules.h"
#include "checks/cnp.h"
#include "checks/iban.h"
#include "checks/sanitize.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::applications {

namespace {

// kBan is one hundredth in Fixed units and serves as the rounding tolerance in the stimulent
// steps.
constexpr Fixed kBan = 100;                      // 0.01
constexpr Fixed kMaxStimulent = 500 * kFixedOne;  // 500 lei

// Text made only of whitespace counts as blank.
bool blank(const Form& f, std::string_view c) { return trimView(f.get(c)).empty(); }

// Sanitises only the Text fields of the given page, except controls named in except.
void cleanTexts(Form& f, int page, std::initializer_list<std::string_view> except = {}) {
    for (const FieldSpec& s : f.table().fields()) {
        if (s.page != page || s.kind != FieldKind::Text) continue;
        bool skip = false;
        for (std::string_view e : except) skip = skip || e == s.control;
        if (!skip) f.set(s.control, SanitizeText(f.get(s.control)));
    }
}

// Rewrites the field's text as the formatted value of its parsed number.
void rewriteNumber(Form& f, std::string_view c) { f.set(c, formatFixed(f.number(c))); }

// A run of the checks, stopping at the first failure.
struct Run {
    Form& f;
    const EditorCheckContext& ctx;
    EditorUi& ui;
    Messages& msg;

    // Always returns false, so checks write return fail(...).
    bool fail(int page, std::string_view control, std::string_view text) {
        if (page >= 0) ui.showPage(page);
        ui.balloon(control, text);
        return false;
    }

    // Steps 7-10 for one person; page < 0 leaves the page as it is.
    bool identity(int page, std::string_view cetat, std::string_view tara, std::string_view seria,
                  std::string_view nr, std::string_view data, std::string_view exp) {
        // Citizenship index 0 clears the country; otherwise the country is required. A date that
        // does not parse skips the date checks that use it.
        if (f.index(cetat) == 0) f.set(tara, "");
        else if (blank(f, tara)) return fail(page, tara, "Lipseste Tara!");
        if (blank(f, seria)) return fail(page, seria, "Lipseste Seria C.I.!");
        if (blank(f, nr)) return fail(page, nr, "Lipseste Numarul C.I.!");
        const std::optional<Date> e = f.date(exp);
        const std::optional<Date> d = f.date(data);
        if (e && ctx.today > *e) return fail(page, exp, "Act de identitate EXPIRAT!");
        // An issue date equal to the expiry date is refused too.
        if (d && e && *d >= *e) return fail(page, exp, "Data incorecta! Este mai mica decat data eliberarii!");
        return true;
    }

    // Step 25 for one certificate: "de la" on or after "pana la" is refused.
    bool interval(std::string_view box, std::string_view from, std::string_view to) {
        // An unchecked certificate skips the check; equal from and to dates are refused.
        if (!f.checked(box)) return true;
        const auto a = f.date(from), b = f.date(to);
        if (a && b && *a >= *b) return fail(-1, to, "Interval de timp incorect!");
        return true;
    }

    // Steps 16 / 27: 1 continue, 0 stop (Da changed the fields, or no answer).
    bool pensioner(std::string_view suffix) {
        // An empty suffix reads SitProfA but AptMunca; suffix "3" reads SitProf3 and AptMunca3.
        // The question is asked only for index 1 with AptMunca checked.
        const std::string s(suffix);
        if (f.index("SitProf" + std::string(s.empty() ? "A" : s)) != 1 || !f.checked("AptMunca" + s)) return true;
        const int a = msg.ask("Verificare", "\nDaca persoana este pensionata, o scutim de munca?",
                              MessageKind::Confirmation, kButtonDa | kButtonNu);
        if (a == kAnswerNu) return true;
        // Da fills in the exemption and still stops the run, so the changed fields are shown; any
        // other answer than Nu or Da stops with nothing changed.
        if (a == kAnswerDa) {
            f.setChecked("AptMunca" + s, false);
            f.setChecked("Presteaza" + s, false);
            f.set("Scutit" + s, "DA");
            f.setChecked("ScutPer" + s, false);
            f.setIndex("MotivScut" + s, 6);
        }
        return false;
    }

    bool run();
};

bool Run::run() {
    // 1
    rewriteNumber(f, "NrC");
    cleanTexts(f, 0);
    rewriteNumber(f, "Stimulent");
    // A hidden agricultural income is set to 0, so later steps see 0.
    if (editorIsHidden(f, "VenitAgr")) f.set("VenitAgr", "0");
    // 2
    const Fixed nrC = f.number("NrC");
    if (nrC == 0) return fail(0, "NrC", "Lipseste Numarul cererii!");
    // 3
    if (ctx.store) {
        // The duplicate check runs only with a store and a parsable DataC.
        if (auto d = f.date("DataC"); d && duplicateApplicationNumber(*ctx.store, ctx.idCere, nrC, *d))
            return fail(0, "NrC", "Mai exista acest Numar de cerere in acelasi an!");
    }
    // 4-6
    if (blank(f, "NumeS")) return fail(0, "NumeS", "Lipseste Numele Solicitantului!");
    if (blank(f, "PrenumeS")) return fail(-1, "PrenumeS", "Lipseste Prenumele Solicitantului!");
    if (!cnp::Corect(f.get("CNPS"), false)) return fail(-1, "CNPS", "C.N.P. incorect!");
    // 7-10
    if (!identity(-1, "CetatS", "TaraS", "CISeriaS", "CINrs", "CIDataS", "CIDataExpS")) return false;
    // 11, 12
    if (blank(f, "LocalitS")) return fail(-1, "LocalitS", "Lipseste Localitatea!");
    if (f.number("Stimulent") > kMaxStimulent) return fail(-1, "Stimulent", "Stimulentul este maxim 500 lei!");
    // 13
    if (!f.checked("QOR")) {
        const int a = msg.ask("Verificare date", "\nNU ati bifat ca Ajutor solicitat, Q.O.R.!\nContinuam asa?",
                              MessageKind::Warning, kButtonDa | kButtonNu);
        if (a != kAnswerDa) {
            ui.showPage(0);
            return false;
        }
    }
    // 14
    const Fixed venitAgr = f.number("VenitAgr");
    // For example, VenitAgr 300.00 with Stimulent 0 asks with a proposal of 150.00; Stimulent
    // 149.99 gives 299.98 against 299.98 and asks nothing.
    if (f.number("Stimulent") * 2 < venitAgr - 2 * kBan) {
        const Fixed proposal = proposedStimulent(venitAgr);
        ui.showPage(0);
        const int a = msg.ask("Stimulent",
                              "Nu ati acordat Stimulent pentru activitati agricole\nconf.L.196/2016 Art.11 a), in "
                              "valoare de " + formatFixed(proposal) + " lei !\nIl corectam automat?",
                              MessageKind::Warning, kButtonDa | kButtonNu);
        if (a == kAnswerDa) f.set("Stimulent", formatFixed(proposal));
    }
    // 15
    const Fixed income = editorFamilyIncome(f, ctx.otherAdultsIncome);
    const Fixed stim = f.number("Stimulent");
    // With an income of 600.00, Stimulent 300.01 fails (600.01 < 600.02), while 300.00 passes.
    if (income + kBan < 2 * stim)
        return fail(0, "Stimulent", "Stimulentul este mai mare ca 50% din venit! (Venit=" + formatFixed(income) + " lei)");
    // With an income of 600.00 and Stimulent 200.00, 600.00 exceeds 401.00, so a confirmation is
    // asked; no Da stops on page 0.
    if (stim < kMaxStimulent && income > 2 * stim + kFixedOne) {
        const int a = msg.ask("Valoare Stimulent",
                              "\nSunteti sigur ca ati acordat Stimulentul corect?\nCf.Legii 196/2016 Art.11 a).",
                              MessageKind::Confirmation, kButtonDa | kButtonNu);
        if (a != kAnswerDa) {
            ui.showPage(0);
            return false;
        }
    }
    // 16, 17
    if (!pensioner("")) return false;
    // TipS index 1 copies the signer into the holder's fields before page 1 is checked.
    if (f.index("TipS") == 1) copySignerToHolder(f);
    // 18
    cleanTexts(f, 1);
    rewriteNumber(f, "VenitA");
    // 19-20
    if (blank(f, "NumeA")) return fail(1, "NumeA", "Lipseste Numele Solicitantului!");
    if (blank(f, "PrenumeA")) return fail(1, "PrenumeA", "Lipseste Prenumele Solicitantului!");
    if (!cnp::Corect(f.get("CNPA"), false)) return fail(1, "CNPA", "C.N.P. incorect!");
    if (!identity(1, "CetatA", "TaraA", "CISeriaA", "CINrA", "CIDataA", "CIDataExpA")) return false;
    if (blank(f, "LocalitA")) return fail(1, "LocalitA", "Lipseste Localitatea!");
    // 21-23
    if (f.get("AlteDreptA") == "DA") {
        // When AlteDreptA is "DA", at least one aid must be ticked, and heating aid needs at least
        // one energy box.
        if (!f.checked("QORA") && !f.checked("SuplimA") && !f.checked("AjutCaldA"))
            return fail(1, "AlteDreptA", "Nu ati bifat niciun Ajutor!");
        if (f.checked("AjutCaldA") && !f.checked("TermicaA") && !f.checked("GazeA") && !f.checked("ElectricaA") &&
            !f.checked("LemneA"))
            return fail(1, "AjutCaldA", "Nu ati bifat niciun Ajutor de incalzire!");
    }
    if (f.checked("Presteaza") && !f.checked("AptMunca"))
        return fail(1, "AptMunca", "Ca sa presteze munca, trebuie sa fie apt de munca!");
    // 24, 25
    applyAjofmRule(f, "");
    if (!interval("AdevSomA", "AdevSomD0A", "AdevSomD1A")) return false;
    if (!interval("AdevVenA", "AdevVenD0A", "AdevVenD1A")) return false;
    // 26
    cleanTexts(f, 2);
    rewriteNumber(f, "Venit3");
    // 27
    if (blank(f, "Nume3")) {
        FormContext keep;
        keep.today = ctx.today;
        f.reset(keep, true, 2);
    } else {
        if (blank(f, "Prenume3")) return fail(2, "Prenume3", "Lipseste Prenumele Solicitantului!");
        if (!cnp::Corect(f.get("CNP3"), false)) return fail(2, "CNP3", "C.N.P. incorect!");
        if (!identity(2, "Cetat3", "Tara3", "CISeria3", "CINr3", "CIData3", "CIDataExp3")) return false;
        if (f.index("SitProf3") == 8 && blank(f, "SitProf83"))
            return fail(2, "SitProf83", "Nu ati specificat Situatia profesionala!");
        if (f.checked("Presteaza3") && !f.checked("AptMunca3"))
            return fail(2, "AptMunca3", "Ca sa presteze munca, trebuie sa fie apt de munca!");
        applyAjofmRule(f, "3");
        if (!interval("AdevSom3", "AdevSomD03", "AdevSomD13")) return false;
        if (!interval("AdevVen3", "AdevVenD03", "AdevVenD13")) return false;
        if (!pensioner("3")) return false;
        // Only one of the holder and the partner may be ticked to work.
        if (f.checked("Presteaza3") && f.checked("Presteaza"))
            return fail(2, "Presteaza3", "Ati ales deja sa presteze munca Persoana indreptatita!");
    }
    // 28-32
    for (std::string_view c : {"RJLocS", "ModDobS", "PolSoc", "PolNr", "Furnizor", "CodCL", "POD"})
        f.set(c, SanitizeText(f.get(c)));
    // The free text is required only at index 2 and cleared for any other index; ModDob follows
    // the same rule.
    if (f.index("RJLoc") == 2) {
        if (blank(f, "RJLocS")) return fail(5, "RJLocS", "Lipseste Regimul juridic!");
    } else {
        f.set("RJLocS", "");
    }
    if (f.index("ModDob") == 2) {
        if (blank(f, "ModDobS")) return fail(5, "ModDobS", "Lipseste Modul de dobandire!");
    } else {
        f.set("ModDobS", "");
    }
    if (f.get("Polita") == "DA") {
        const auto a = f.date("PolData0"), b = f.date("PolData1");
        // The insured period must end strictly after it starts.
        if (a && b && !(*b > *a)) return fail(5, "PolData0", "Perioada asigurata incorecta!");
    }
    const int energie = f.index("TipEnergie");
    if ((energie == 1 || energie == 2 || energie == 4) && blank(f, "Furnizor"))
        return fail(5, "Furnizor", "Lipseste Furnizorul!");
    // 33-35
    rewriteNumber(f, "VenitAlte");
    rewriteNumber(f, "VenitAgr");
    // A postal order clears the account. Otherwise the IBAN is checked, and its reformatted text
    // is written back even when it fails.
    if (f.checked("Mandat")) {
        f.set("ContNume", "");
        f.set("ContNr", "");
    } else {
        f.set("ContNume", SanitizeText(f.get("ContNume")));
        f.set("ContNr", SanitizeText(f.get("ContNr")));
        if (blank(f, "ContNume")) return fail(6, "ContNume", "Lipseste Titularul contului!");
        std::string iban = f.get("ContNr"), bank;
        const bool ok = IbanValid(iban, bank);
        f.set("ContNr", iban);
        if (!ok) return fail(6, "ContNr", "Cont incorect!");
    }
    // 1000 is in raw Fixed units, ten times kBan.
    if (f.index("VenitAgri") == 0 && f.number("VenitAgr") < 1000)
        return fail(6, "VenitAgr", "Lipseste Venitul din activitati agricole!");
    // 36
    return true;
}

}  // namespace

// The year bounds are inclusive and the application's own row is excluded; with idCere 0 every row
// of that year counts.
bool duplicateApplicationNumber(store::Store& store, long long idCere, Fixed nrC, const Date& dataC) {
    const Date from{dataC.year, 1, 1}, to{dataC.year, 12, 31};
    const store::Value v = store.scalar(
        "SELECT COUNT(*) FROM Cereri WHERE IDCERE <> ? AND NRC = ? AND DATAC >= ? AND DATAC <= ?",
        {store::Value(idCere), store::Value::fixed(nrC), store::Value(from), store::Value(to)});
    return v.toInt() > 0;
}

// Example: 301.01 halves to 150.505, which rounds up to 150.51; results above 500 lei are capped
// at 500.
Fixed proposedStimulent(Fixed venitAgr) {
    if (venitAgr <= 0) return 0;
    // venitAgr / 2 rounded half up to hundredths, in exact whole numbers.
    const Fixed rounded = ((venitAgr + 100) / 200) * 100;
    return rounded > kMaxStimulent ? kMaxStimulent : rounded;
}

Fixed editorFamilyIncome(const Form& f, Fixed otherAdultsIncome) {
    Fixed income = f.number("VenitA");
    // The partner's income counts only when there is a partner (a blank
    // surname drops the partner at step 27, and with it this income).
    if (!blank(f, "Nume3")) income += f.number("Venit3");
    income += f.number("VenitAlte");
    if (f.index("VenitAgri") == 0) income += f.number("VenitAgr");
    return income + otherAdultsIncome;
}

// Each call builds a fresh Run over the caller's form, context, UI and messages.
bool runEditorChecks(Form& form, const EditorCheckContext& ctx, EditorUi& ui, Messages& messages) {
    Run r{form, ctx, ui, messages};
    return r.run();
}

}  // namespace qor::applications
