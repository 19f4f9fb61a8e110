/*
 * Implements the disposition dialog's rules. allowedKinds turns an application's state and aid
 * total into the kinds offered, and the visibility predicates and default dates derive the
 * dependent fields. DispositionEditor keeps DataStart and DataExp following DataD and the kind as
 * its setters run. save runs its checks in order: the kind, then the number, then a number already
 * used in the year, found by findDuplicateNumber. It then normalises the form and advances the NrD
 * counter in the settings. storedReasons fills the reason list from the stored dispositions.
 */
#include "decisions/disposition_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "checks/sanitize.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/text.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::decisions {

using store::Params;
using store::Value;

// With tajut 150, state 0 offers only Aprobare, and with tajut 0 only Respingere. Any state
// outside the cases below gives an empty list, so the editor starts with no kind.
std::vector<int> allowedKinds(int stare, long long tajut) {
    const bool aid = tajut > 0;
    switch (stare) {
        case 0:
            return {aid ? kind::Aprobare : kind::Respingere};
        case 1:
        case 3:
        case 4:
        case 7:
            if (aid) return {kind::ModificareTitular, kind::Mentinere, kind::Suspendare, kind::Prelungire};
            return {kind::Suspendare, kind::Incetare, kind::Prelungire};
        case 5:
            if (aid) return {kind::Aprobare, kind::ModificareTitular, kind::Mentinere};
            return {kind::Incetare};
        default:
            return {};
    }
}

bool addDispEnabled(bool hasApplication, int stare) {
    return hasApplication && stare != codes::stare::Respinsa && stare != codes::stare::Incetata;
}

bool comunaVisible(int k) { return k == kind::Aprobare || k == kind::Respingere || k == kind::Mentinere; }
bool dataExpVisible(int k) { return k == kind::Suspendare || k == kind::Prelungire; }
bool motivVisible(int k) { return k >= kind::ModificareTitular && k <= kind::Incetare; }

// DataD 17 March: the first of March plus one month gives 1 April.
Date defaultDataStart(const Date& dataD) { return addMonths(firstOfMonth(dataD), 1); }

Date defaultDataExp(int k, const Date& dataStart) {
    // For dataStart 1 April, a suspension gives 1 July minus one day, which is 30 June. Any other
    // kind, kind::None included, gives 30 September.
    return addDays(addMonths(dataStart, k == kind::Suspendare ? 3 : 6), -1);
}

// The whole trimmed text must parse. "12a", "" and a value that overflows long long all give 0,
// while "-5" gives -5; save then clamps that to 0.
long long DispositionForm::number() const {
    std::string_view t = trimView(nrD);
    long long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return 0;
    return v;
}

DispositionEditor::DispositionEditor(std::vector<int> kinds, std::string proposedNrD, const Date& today)
    : kinds_(std::move(kinds)) {
    form_.nrD = std::move(proposedNrD);
    form_.dataD = today;
    form_.dataStart = defaultDataStart(today);
    // With an empty list, setKind still runs, so DataExp gets the six-month default.
    setKind(kinds_.empty() ? kind::None : kinds_.front());
}

void DispositionEditor::setKind(int k) {
    // DataExp is recomputed on every kind change, which discards a DataExp edited earlier.
    form_.tipD = std::find(kinds_.begin(), kinds_.end(), k) != kinds_.end() ? k : kind::None;
    form_.dataExp = defaultDataExp(form_.tipD, form_.dataStart);
}

void DispositionEditor::setDataD(const Date& d) {
    form_.dataD = d;
    form_.dataStart = defaultDataStart(d);
    form_.dataExp = defaultDataExp(form_.tipD, form_.dataStart);
}

void DispositionEditor::setDataStart(const Date& d) {
    form_.dataStart = d;
    form_.dataExp = defaultDataExp(form_.tipD, form_.dataStart);
}

// The year is bounded from 1 January to 31 December inclusive. Because of the LEFT JOIN, a
// disposition whose application is gone still counts, with empty application text. The lowest
// idDisp wins.
std::optional<DuplicateNumber> findDuplicateNumber(store::Store& store, long long nrD, int year) {
    auto row = store.queryOne(
        "SELECT d.DataD AS DataD, c.NRC AS NRC, c.DATAC AS DATAC, c.NUMES AS NUMES, c.PRENUMES AS PRENUMES "
        "FROM Dispozitii d LEFT JOIN Cereri c ON c.IDCERE = d.idCere "
        "WHERE d.NrD = ? AND d.DataD >= ? AND d.DataD <= ? ORDER BY d.idDisp LIMIT 1",
        Params{Value(nrD), Value(Date{year, 1, 1}), Value(Date{year, 12, 31})});
    if (!row) return std::nullopt;
    DuplicateNumber dup;
    // A stored DataD that is null falls back to 1 January of the year asked.
    dup.dataD = row->date("DataD").value_or(Date{year, 1, 1});
    auto dataC = row->date("DATAC");
    dup.application = row->text("NRC") + "/" + (dataC ? formatDate(*dataC) : std::string()) + " - " +
                      trim(row->text("NUMES")) + " " + trim(row->text("PRENUMES"));
    return dup;
}

std::optional<Problem> DispositionEditor::save(store::Store& store, const Settings& settings,
                                               Messages& messages) {
    if (form_.tipD == kind::None) return Problem{"TipD", "Nu a fost ales Tipul Dispozitiei!"};
    long long nr = form_.number();
    // The text is rewritten before the check, so even a rejected number shows in plain form: "abc"
    // and "-5" both become "0".
    form_.nrD = std::to_string(nr < 0 ? 0 : nr);
    if (nr < 1) return Problem{"NrD", "Lipseste Numarul Dispozitiei!"};

    const int year = form_.dataD.year;
    if (auto dup = findDuplicateNumber(store, nr, year)) {
        char y[8];
        std::snprintf(y, sizeof y, "%04d", year);
        // Only a suspension or a termination may reuse a number, and only after Da. Nu returns a
        // Problem with empty field and text.
        if (form_.tipD == kind::Suspendare || form_.tipD == kind::Incetare) {
            std::string name(codes::StatusName(form_.tipD, codes::StatusColumn::Action));
            std::string text = "Mai exista o Dispozitie de " + name + " cu acest numar in anul " + y +
                               "\nla Cererea " + dup->application + "!\nContinuati asa?";
            int answer = messages.ask("Dispozitie de " + name, text, MessageKind::Warning, kButtonDa | kButtonNu);
            if (answer != kAnswerDa) return Problem{};
            // The found disposition's date replaces DataD, so the new one shares both its number
            // and its date.
            form_.dataD = dup->dataD;
        } else {
            return Problem{"NrD", std::string("Mai exista o Dispozitie cu acest numar in anul ") + y +
                                      "\nla Cererea " + dup->application + "!"};
        }
    }

    // An extension's DataExp is always the default, whatever was typed.
    if (form_.tipD == kind::Prelungire) form_.dataExp = defaultDataExp(kind::Prelungire, form_.dataStart);
    form_.motiv = SanitizeText(form_.motiv);
    if (!comunaVisible(form_.tipD)) form_.comuna = false;
    // The counter is stored in fixed point: accepting number 41 stores 42 × kFixedOne.
    settings.writeNumber("INDEX", "NrD", (nr + 1) * kFixedOne);
    return std::nullopt;
}

std::vector<std::string> storedReasons(store::Store& store) {
    std::vector<std::string> out;
    // Rows whose Motiv is NULL are left out too, because the comparison is not true for NULL.
    // DISTINCT merges only identical texts.
    for (const auto& r : store.query("SELECT DISTINCT Motiv FROM Dispozitii WHERE trim(Motiv) <> '' ORDER BY Motiv"))
        out.push_back(r.text("Motiv"));
    return out;
}

}  // namespace qor::decisions
