/*
 * Works out which editor controls the visibility rules hide, and applies the side effects of a
 * user's own change. editorHidden reads the Form's current values through its typed views and
 * collects the controls to hide, sorted into table order; editorIsHidden rebuilds that list on
 * every call. editorUserEdit stores the user's value with the Form's listener detached, then puts
 * the listener back so it hears the follow-on rule changes (AJOFM, certificate end dates, asset
 * boxes). editorUserShowsPage runs copySignerToHolder when page 1 comes to the front while TipS is
 * 0.
 */
#include "applications/editor_rules.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "applications/editor_fields.h"
#include "core/text.h"

namespace qor::applications {

namespace {

// The stored text must match exactly, so "da" or "DA " does not count as DA.
bool isDa(const Form& f, std::string_view c) { return f.get(c) == "DA"; }

// The append order does not matter, because editorHidden sorts the whole list before returning it.
void hideIf(std::vector<std::string_view>& out, bool hide, std::initializer_list<std::string_view> controls) {
    if (!hide) return;
    out.insert(out.end(), controls.begin(), controls.end());
}

}  // namespace

std::vector<std::string_view> editorHidden(const Form& f) {
    std::vector<std::string_view> h;
    // index gives -1 for an empty or non-numeric value, so an empty citizenship hides TaraS just
    // as index 0 does.
    hideIf(h, f.index("CetatS") <= 0, {"TaraS"});
    hideIf(h, f.index("CetatA") <= 0, {"TaraA"});
    hideIf(h, f.index("SitProfA") != 8, {"SitProf8A"});
    const bool rights = isDa(f, "AlteDreptA");
    hideIf(h, !rights, {"QORA", "SuplimA", "AjutCaldA"});
    // The heating types show only when AlteDreptA is DA and AjutCaldA is ticked; either one
    // failing hides all four.
    hideIf(h, !rights || !f.checked("AjutCaldA"), {"TermicaA", "GazeA", "ElectricaA", "LemneA"});
    hideIf(h, !isDa(f, "Scutit"), {"MotivScut", "ScutPer", "StopScut"});
    hideIf(h, !f.checked("AdevSomA"), {"AdevSomD0A", "AdevSomD1A"});
    hideIf(h, !f.checked("AdevVenA"), {"AdevVenD0A", "AdevVenD1A"});
    hideIf(h, f.index("Cetat3") <= 0, {"Tara3"});
    hideIf(h, f.index("SitProf3") != 8, {"SitProf83"});
    hideIf(h, !isDa(f, "Scutit3"), {"MotivScut3", "ScutPer3", "StopScut3"});
    hideIf(h, !f.checked("AdevSom3"), {"AdevSomD03", "AdevSomD13"});
    hideIf(h, !f.checked("AdevVen3"), {"AdevVenD03", "AdevVenD13"});
    hideIf(h, f.index("RJLoc") != 2, {"RJLocS"});
    hideIf(h, f.index("ModDob") != 2, {"ModDobS"});
    hideIf(h, !isDa(f, "Polita"), {"PolSoc", "PolNr", "PolData0", "PolData1", "PolAcop"});
    // TipEnergie 2 or 4 shows Furnizor, CodCL and POD, and 1 shows only Furnizor and CodCL. Any
    // other value, including -1 for an empty box, hides all three.
    const int e = f.index("TipEnergie");
    hideIf(h, !(e == 1 || e == 2 || e == 4), {"Furnizor", "CodCL"});
    hideIf(h, !(e == 2 || e == 4), {"POD"});
    // VenitAgr shows only when VenitAgri is exactly index 0; an empty box gives -1 and hides it.
    hideIf(h, f.index("VenitAgri") != 0, {"VenitAgr"});
    // table order
    const FieldTable& t = f.table();
    // Each control is ranked by its table position; a name missing from the table gets -1 and
    // sorts before all others.
    std::sort(h.begin(), h.end(), [&](std::string_view a, std::string_view b) { return t.find(a) < t.find(b); });
    return h;
}

bool editorIsHidden(const Form& form, std::string_view control) {
    const auto h = editorHidden(form);
    // The comparison ignores ASCII case, and every call reruns all the rules above.
    return std::any_of(h.begin(), h.end(), [&](std::string_view c) { return iequalsAscii(c, control); });
}

void applyAjofmRule(Form& form, std::string_view suffix) {
    const std::string s(suffix);
    // Only index 2 acts, and it only ticks InCalcul; no other index ever unticks it.
    if (form.index("AJOFM" + s) == 2) form.setChecked("InCalcul" + s, true);
}

namespace {

constexpr std::array<std::string_view, 5> kAssets{"Bun2", "Bun3", "Bun4", "Bun5", "Bun6"};

struct CertPair {
    std::string_view from, to;
};
constexpr std::array<CertPair, 4> kCerts{{{"AdevSomD0A", "AdevSomD1A"},
                                          {"AdevVenD0A", "AdevVenD1A"},
                                          {"AdevSomD03", "AdevSomD13"},
                                          {"AdevVenD03", "AdevVenD13"}}};

}  // namespace

void editorUserEdit(Form& form, std::string_view control, std::string value) {
    const int i = form.table().find(control);
    // An unknown control throws before any value changes. The name is then taken from the table,
    // so the comparisons below use the table's spelling whatever case the caller passed.
    if (i < 0) throw std::out_of_range("camp necunoscut: " + std::string(control));
    const FieldSpec& f = form.table().at(i);
    const std::string name(f.control);
    // The user's own change is not a rule's: the listener does not hear it.
    auto listener = std::move(form.onChange);
    form.onChange = nullptr;
    form.set(name, std::move(value));
    form.onChange = std::move(listener);

    if (name == "AJOFM") applyAjofmRule(form, "");
    if (name == "AJOFM3") applyAjofmRule(form, "3");
    for (const CertPair& c : kCerts) {
        if (name == c.from) {
            // A start date that parses sets its partner end date three months later; a start date
            // that does not parse leaves the end date untouched.
            if (auto d = form.date(c.from)) form.setDate(c.to, addMonths(*d, 3));
        }
    }
    // Ticking any of Bun2-Bun6 ticks Bun1 and unticks Bun7. Unticking the last ticked asset
    // reverses both, so Bun1 and Bun7 stay opposite while the user works with the assets.
    const bool asset = std::find(kAssets.begin(), kAssets.end(), name) != kAssets.end();
    if (asset) {
        if (form.checked(name)) {
            form.setChecked("Bun1", true);
            form.setChecked("Bun7", false);
        } else if (std::none_of(kAssets.begin(), kAssets.end(), [&](std::string_view b) { return form.checked(b); })) {
            form.setChecked("Bun1", false);
            form.setChecked("Bun7", true);
        }
    }
    // Ticking Bun7 clears every asset and Bun1; unticking Bun7 changes nothing.
    if (name == "Bun7" && form.checked("Bun7")) {
        for (std::string_view b : kAssets) form.setChecked(b, false);
        form.setChecked("Bun1", false);
    }
}

void copySignerToHolder(Form& form) {
    static constexpr std::array<CertPair, 18> kCopy{{
        {"NumeS", "NumeA"},       {"PrenumeS", "PrenumeA"},     {"CNPS", "CNPA"},     {"TaraS", "TaraA"},
        {"CISeriaS", "CISeriaA"}, {"CINrs", "CINrA"},           {"CIElibS", "CIElibA"}, {"CIDataS", "CIDataA"},
        {"CIDataExpS", "CIDataExpA"}, {"StrS", "StrA"},         {"StrNrS", "StrNrA"}, {"BlocS", "BlocA"},
        {"ScaraS", "ScaraA"},     {"EtajS", "EtajA"},           {"AptS", "AptA"},     {"LocalitS", "LocalitA"},
        {"TelS", "TelA"},         {"MobilS", "MobilA"},
    }};
    // Every copy goes through Form::set, so the listener hears each target whose value actually
    // changes.
    for (const CertPair& c : kCopy) form.set(c.to, form.get(c.from));
    // The citizenship is copied as its raw index text.
    form.set("CetatA", form.get("CetatS"));
    // The county goes by its text, so a county typed outside the list is kept.
    form.set("JudetA", form.get("JudetS"));
    const std::string act = form.get("ActS");
    const FieldSpec& actA = form.table().at(form.table().find("ActA"));
    // ActA takes the signer's document only when ActA's list holds that exact text; otherwise it
    // is emptied rather than keeping its old value. A field with no list holds nothing.
    form.set("ActA", listHas(actA, act) ? act : std::string());
}

void editorUserShowsPage(Form& form, int page) {
    // The copy runs again each time page 1 is shown with TipS 0, overwriting any edits made to
    // those page-1 fields.
    if (page == 1 && form.index("TipS") == 0) copySignerToHolder(form);
}

}  // namespace qor::applications
