/*
 * Defines the field tables of the adult and child member editors, the rules that hide dependent
 * fields and react to a user's edits, and the conversion of a filled form into column values for
 * the Adulti and Copii layouts. MemberOps writes those values into the working copy's temporary
 * tables with bound parameters. When the host application has an id, it also records one
 * change-log line per save or delete. The usual order is: reset or load a form, apply edits
 * through adultUserEdit or childUserEdit, then call saveAdult or saveChild, which inserts when the
 * id is negative and updates otherwise.
 */
#include "applications/members.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <map>

#include "applications/editor_fields.h"
#include "checks/cnp.h"
#include "core/text.h"
#include "register/layouts.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::applications {

namespace {

using K = FieldKind;
using E = Encoding;
using codes::CodeList;
using store::Value;

CodeList acts() { return codes::actList(false); }
CodeList actsCN() { return codes::actList(true); }

// Every builder below starts here; any FieldSpec member not set here keeps its value-initialised
// default.
FieldSpec make(std::string_view c, K kind, std::string_view label, std::string_view col, std::string_view def = "") {
    FieldSpec f{};
    f.control = c;
    f.kind = kind;
    f.label = label;
    f.column = col;
    f.defaultValue = def;
    return f;
}
// suggest names a table.column source, such as "Adulti.TARAA", and is stored unchanged in
// suggestFrom.
FieldSpec text(std::string_view c, std::string_view label, int len, bool upper, std::string_view col,
               std::string_view suggest = "") {
    FieldSpec f = make(c, K::Text, label, col);
    f.length = len;
    f.upper = upper;
    f.suggestFrom = suggest;
    return f;
}
// Number fields default to "0", and mi is stored as maskInt.
FieldSpec number(std::string_view c, std::string_view label, int mi, std::string_view col) {
    FieldSpec f = make(c, K::Number, label, col, "0");
    f.maskInt = mi;
    return f;
}
// List fields default to "0" unless the caller gives another default.
FieldSpec list(std::string_view c, std::string_view label, CodeList (*l)(), std::string_view col,
               std::string_view def = "0") {
    FieldSpec f = make(c, K::List, label, col, def);
    f.list = l;
    return f;
}
FieldSpec textList(std::string_view c, std::string_view label, CodeList (*l)(), std::string_view col,
                   std::string_view def) {
    FieldSpec f = make(c, K::TextList, label, col, def);
    f.list = l;
    return f;
}
FieldSpec check(std::string_view c, std::string_view label, std::string_view col, E enc, std::string_view def = "") {
    FieldSpec f = make(c, K::Check, label, col, def);
    f.encoding = enc;
    return f;
}
FieldSpec date(std::string_view c, std::string_view label, std::string_view col, std::string_view def,
               E enc = E::Plain, std::string_view linked = "") {
    FieldSpec f = make(c, K::Date, label, col, def);
    f.encoding = enc;
    f.linked = linked;
    return f;
}
FieldSpec cnpField(std::string_view c, std::string_view col) {
    FieldSpec f = make(c, K::Cnp, "C.N.P.", col);
    f.length = 13;
    return f;
}

// The order of this table is the order in which loadAdult loads fields and columnsOf encodes them.
// Defaults such as "@today+12m" are strings handed to the form, and resetAdult supplies today
// through FormContext.
const std::vector<FieldSpec> kAdult = {
    text("NumeA", "Nume", 40, true, "NUMEA"),
    text("PrenumeA", "Prenume", 40, true, "PRENUMEA"),
    cnpField("CNPA", "CNPA"),
    list("CetatA", "Cetatenie", codes::cetatenie, "CETATA"),
    text("TaraA", "- si anume (tara)", 60, true, "TARAA", "Adulti.TARAA"),
    textList("ActA", "Act de identitate", acts, "ACTA", "CI"),
    text("CISeriaA", "Seria", 6, true, "CISeriaA"),
    text("CINrA", "Numar", 10, true, "CINrA"),
    text("CIElibA", "Eliberat de", 60, true, "CIElibA", "Adulti.CIElibA"),
    date("CIDataA", "la data", "CIDataA", "@today-12m"),
    date("CIDataExpA", "Data expirarii", "CIDataExpA", "@today+12m"),
    textList("InAfara", "Daca a locuit în afara tarii în ultimii 2 ani?", daNuList, "InAfara", "NU"),
    text("Per1", "- In perioada anilor", 10, false, "PER1"),
    text("Tara1", "Tara", 60, true, "TARA1"),
    text("Per2", "- In perioada anilor", 10, false, "PER2"),
    text("Tara2", "Tara", 60, true, "TARA2"),
    list("SitScolA", "Situatie scolara", codes::sitScolA, "SitScolA"),
    list("SitProfA", "Situatie profesionala", codes::sitProfA, "SitProfA"),
    text("SitProfA8", " - si anume", 60, true, "SitProf8A"),
    textList("DizabA", "Grad de dizabilitate", daNuList, "DizabA", "NU"),
    number("VenitA", "Venit total realizat in luna anterioara:", 10, "VENITA"),
    textList("Scutit", "Scutire", daNuList, "Scutit", "NU"),
    list("MotivScut", "Motiv", codes::motivScut, "MotivScut"),
    [] {
        // The radio writes the StopScut column with the StopScut encoding and is linked to the
        // StopScut date control. That date has no column and Encoding None, so columnsOf skips it,
        // and its value reaches the row only through this radio.
        FieldSpec f = make("ScutPer", K::Radio, "Permanent / Pana la", "StopScut");
        f.encoding = E::StopScut;
        f.linked = "StopScut";
        return f;
    }(),
    date("StopScut", "Pana la", "", "@today+6m", E::None),
    check("AptMunca", "Apt de munca", "AptMunca", E::CheckDaNu, "X"),
    check("Presteaza", "Presteaza munca", "Presteaza", E::CheckDaNu),
    list("AJOFM", "AJOFM", codes::ajofm, "AJOFM"),
    check("InCalcul", "NU se ia in calcul la nr.persoane", "InCalcul", E::CheckNuDa),
    check("AdevSomA", "Adeverinta Somaj", "AdevSom", E::CheckXEmpty),
    date("AdevSomD0A", "din data", "AdevSomD0", "@today", E::CertDay, "AdevSomA"),
    date("AdevSomD1A", "expira la data", "AdevSomD1", "@today+3m", E::CertDay, "AdevSomA"),
    check("AdevVenA", "Adeverinta Venit", "AdevVen", E::CheckXEmpty),
    date("AdevVenD0A", "din data", "AdevVenD0", "@today", E::CertDay, "AdevVenA"),
    date("AdevVenD1A", "expira la data", "AdevVenD1", "@today+3m", E::CertDay, "AdevVenA"),
};

const std::vector<FieldSpec> kChild = {
    [] {
        // NumeC is the only child field built with editable set.
        FieldSpec f = text("NumeC", "Nume", 40, true, "NUMEC");
        f.editable = true;
        return f;
    }(),
    text("PrenumeC", "Prenume", 40, true, "PRENUMEC"),
    cnpField("CNPC", "CNPC"),
    textList("ActA", "Act de identitate", actsCN, "ACTA", "CI"),
    text("CISeriaA", "Seria", 6, true, "CISeriaA"),
    text("CINrA", "Numar", 10, true, "CINrA"),
    date("CIDataExpA", "Data expirarii", "CIDataExpA", "@today+12m"),
    list("Ruda", "Relatia de rudenie", codes::ruda, "Ruda"),
    list("SitScol", "Situatia scolara", codes::sitScol, "SitScol"),
    text("Scoala", "- Scoala", 100, true, "SCOALA", "Copii.SCOALA"),
    text("Loc", "- Localitatea", 60, true, "LOC", "Copii.LOC"),
    check("Tichete", "Beneficiaza de Tichete pentru prescolari", "Tichete", E::CheckX),
    textList("DizabA", "Grad de dizabilitate", daNuList, "DizabA", "NU"),
    textList("InStrain", "Invata in strainatate", daNuList, "InStrain", "NU"),
    [] {
        // DataAdev is the only field here built with keepOnReset set.
        FieldSpec f = date("DataAdev", "- data adeverintei", "DataAdev", "@today");
        f.keepOnReset = true;
        return f;
    }(),
    [] {
        FieldSpec f = number("NrAbsente", "Numar absente nemotivate din luna anterioara", 6, "NrAbsente");
        return f;
    }(),
    check("InCalcul", "Exclus de la Ajutorul pentru familia cu copii", "", E::None),
    textList("InCalculS", "Motivul", codes::inCalculS, "", ""),
};

// When hide is true, all the given controls are appended; names already in out are not removed or
// merged.
void hideIf(std::vector<std::string_view>& out, bool hide, std::initializer_list<std::string_view> controls) {
    if (hide) out.insert(out.end(), controls.begin(), controls.end());
}

// The onChange listener is detached for the set and put back afterwards, so this single change
// raises no notification.
void setQuietly(Form& form, std::string_view control, std::string value) {
    auto listener = std::move(form.onChange);
    form.onChange = nullptr;
    form.set(control, std::move(value));
    form.onChange = std::move(listener);
}

// Encoded values are keyed by lower-cased column name, and extra then overrides matching keys, so
// extra keys must already be lower case. The layout is then walked in order. With onlyGiven false,
// a missing column gets "" for type 'C' and null otherwise. With onlyGiven true, it is left out,
// so an update touches only the columns that were supplied.
ColumnValues columnsOf(const Form& form, std::map<std::string, Value> extra, const store::FieldList& layout,
                       bool onlyGiven) {
    std::map<std::string, Value> v;
    for (const FieldSpec& f : form.table().fields())
        if (!f.column.empty() && f.encoding != Encoding::None) v[asciiLower(f.column)] = encodeField(form, f);
    for (auto& [k, val] : extra) v[k] = val;
    ColumnValues out;
    for (const auto& fd : layout) {
        auto it = v.find(asciiLower(fd.name));
        if (it != v.end()) out.push_back({fd.name, it->second});
        else if (!onlyGiven) out.push_back({fd.name, fd.type == 'C' ? Value("") : Value()});
    }
    return out;
}

}  // namespace

// The table is a function-local static, built on the first call and shared by every later call.
const FieldTable& adultFields() {
    static const FieldTable t(kAdult);
    return t;
}

const FieldTable& childFields() {
    static const FieldTable t(kChild);
    return t;
}

// Lists the controls to hide for the current values. For example, a CetatA index of 0 hides TaraA,
// and SitProfA index 8 is the only value that shows SitProfA8.
std::vector<std::string_view> adultHidden(const Form& f) {
    std::vector<std::string_view> h;
    hideIf(h, f.index("CetatA") <= 0, {"TaraA"});
    hideIf(h, f.get("InAfara") != "DA", {"Per1", "Tara1", "Per2", "Tara2"});
    hideIf(h, f.index("SitProfA") != 8, {"SitProfA8"});
    hideIf(h, f.get("Scutit") != "DA", {"MotivScut", "ScutPer", "StopScut"});
    hideIf(h, !f.checked("AdevSomA"), {"AdevSomD0A", "AdevSomD1A"});
    hideIf(h, !f.checked("AdevVenA"), {"AdevVenD0A", "AdevVenD1A"});
    return h;
}

std::vector<std::string_view> childHidden(const Form& f) {
    std::vector<std::string_view> h;
    // Scoala and Loc show only for SitScol indices 1 to 3, and Tichete shows only for index 1.
    const int s = f.index("SitScol");
    hideIf(h, !(s >= 1 && s <= 3), {"Scoala", "Loc"});
    hideIf(h, s != 1, {"Tichete"});
    hideIf(h, f.get("InStrain") != "DA", {"DataAdev"});
    hideIf(h, !f.checked("InCalcul"), {"InCalculS"});
    return h;
}

// An unknown control throws out_of_range, and the table's own control name is used after that. A
// new D0 certificate date moves D1 three months on through setDate, which runs after the listener
// is restored; for example, 10.03 gives 10.06. If D0 does not read as a date, D1 is left
// unchanged.
void adultUserEdit(Form& form, std::string_view control, std::string value) {
    const int i = form.table().find(control);
    if (i < 0) throw std::out_of_range("camp necunoscut: " + std::string(control));
    const std::string name(form.table().at(i).control);
    setQuietly(form, name, std::move(value));
    if (name == "AdevSomD0A" || name == "AdevVenD0A") {
        const std::string to = name == "AdevSomD0A" ? "AdevSomD1A" : "AdevVenD1A";
        if (auto d = form.date(name)) form.setDate(to, addMonths(*d, 3));
    }
}

void childUserEdit(Form& form, std::string_view control, std::string value) {
    const int i = form.table().find(control);
    if (i < 0) throw std::out_of_range("camp necunoscut: " + std::string(control));
    setQuietly(form, form.table().at(i).control, std::move(value));
}

// The entitled person's surname is put into NumeA only when it is not blank after trimView.
void resetAdult(Form& form, const Date& today, const MemberHost& host) {
    FormContext ctx;
    ctx.today = today;
    form.reset(ctx, true);
    if (!trimView(host.numeA).empty()) form.set("NumeA", host.numeA);
}

// The suggestions hold at most two names: numeA first, which also fills NumeC, then nume3. Blank
// names are skipped.
std::vector<std::string> resetChild(Form& form, const Date& today, const MemberHost& host) {
    FormContext ctx;
    ctx.today = today;
    form.reset(ctx, false);
    std::vector<std::string> names;
    if (!trimView(host.numeA).empty()) {
        names.push_back(host.numeA);
        form.set("NumeC", host.numeA);
    }
    if (!trimView(host.nume3).empty()) names.push_back(host.nume3);
    return names;
}

// Each field is loaded from the row through loadStoredField, in field-table order.
void loadAdult(Form& form, const store::Row& row) {
    for (const FieldSpec& f : form.table().fields()) loadStoredField(form, f, row);
}

void loadChild(Form& form, const store::Row& row) {
    for (const FieldSpec& f : form.table().fields()) loadStoredField(form, f, row);
    // A stored InCalcul of 0 marks the child as excluded, so the box is ticked only then; a stored
    // 50 or 100 leaves it clear. The trimmed reason is kept only when the list contains it and is
    // cleared otherwise.
    form.setChecked("InCalcul", row.integer("InCalcul") == 0);
    std::string reason = trim(row.text("InCalculS"));
    const FieldSpec& rs = form.table().at(form.table().find("InCalculS"));
    form.set("InCalculS", listHas(rs, reason) ? reason : std::string());
}

// For example, 16 absences give 50, 15 give 100, and an excluded child gives 0 together with the
// reason's text.
ChildCount childPercentage(bool excluded, std::string_view reason, long long absences) {
    if (excluded) return {0, std::string(reason)};
    return {absences > 15 ? 50 : 100, {}};
}

ColumnValues adultInsertRow(const Form& form, long long idAd, long long idCere) {
    // A new adult row always gets IDDISP 0, TIPAD 2 and STCIVA 1, and DATAN is derived from the
    // CNP. The keys are lower case so that columnsOf can match them.
    std::map<std::string, Value> x{
        {"idad", Value(idAd)},      {"idcere", Value(idCere)},
        {"iddisp", Value(0)},       {"tipad", Value(2)},
        {"datan", Value(cnp::NascutLa(form.get("CNPA")))},
        {"stciva", Value(1)},
    };
    return columnsOf(form, x, store::layoutOf("Adulti"), false);
}

ColumnValues adultUpdateColumns(const Form& form) {
    // Besides the encoded fields, an update recomputes only DATAN from the CNP.
    std::map<std::string, Value> x{{"datan", Value(cnp::NascutLa(form.get("CNPA")))}};
    return columnsOf(form, x, store::layoutOf("Adulti"), true);
}

namespace {

std::map<std::string, Value> childExtra(const Form& form) {
    // NrAbsente is stored scaled by kFixedOne, so it is divided back to whole absences before the
    // percentage rule sees it.
    const ChildCount c = childPercentage(form.checked("InCalcul"), form.get("InCalculS"), form.number("NrAbsente") / kFixedOne);
    return {{"datan", Value(cnp::NascutLa(form.get("CNPC")))},
            {"incalcul", Value(c.inCalcul)},
            {"incalculs", Value(c.inCalculS)}};
}

}  // namespace

// A new child row adds IDCOP, IDCERE and IDDISP 0 to the values from the percentage rule.
ColumnValues childInsertRow(const Form& form, long long idCop, long long idCere) {
    auto x = childExtra(form);
    x["idcop"] = Value(idCop);
    x["idcere"] = Value(idCere);
    x["iddisp"] = Value(0);
    return columnsOf(form, x, store::layoutOf("Copii"), false);
}

ColumnValues childUpdateColumns(const Form& form) {
    return columnsOf(form, childExtra(form), store::layoutOf("Copii"), true);
}

// Column names are joined in the row's order with one ? per value, and the values are bound in the
// same order.
void insertColumns(store::Store& store, const std::string& table, const ColumnValues& row) {
    std::string cols, marks;
    store::Params params;
    for (const ColumnValue& c : row) {
        cols += (cols.empty() ? "" : ", ") + c.column;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(c.value);
    }
    store.exec("INSERT INTO \"" + table + "\" (" + cols + ") VALUES (" + marks + ")", params);
}

namespace {

// The id is pushed last because it binds to the final ? in the WHERE clause.
void updateColumns(store::Store& store, const std::string& table, const ColumnValues& cols, std::string_view idCol,
                   long long id) {
    std::string set;
    store::Params params;
    for (const ColumnValue& c : cols) {
        set += (set.empty() ? "" : ", ") + c.column + " = ?";
        params.push_back(c.value);
    }
    params.push_back(Value(id));
    store.exec("UPDATE \"" + table + "\" SET " + set + " WHERE " + std::string(idCol) + " = ?", params);
}

}  // namespace

MemberOps::MemberOps(store::Store& store, const Settings& settings, MemberHost host, std::string user, DateTime now)
    : store_(store), settings_(settings), host_(std::move(host)), user_(std::move(user)), now_(now) {}

// Gives " - NUMES PRENUMES" after NRC, and it is appended to each log text.
std::string MemberOps::tail() const { return host_.nrC + " - " + host_.numeS + " " + host_.prenumeS; }

// Nothing is written while the host has no application id (idCere < 0), so logged_ lists only the
// lines actually sent to LogAction.
void MemberOps::log(const std::string& text) {
    if (host_.idCere < 0) return;
    store::LogAction(store_, settings_, text, user_, now_);
    logged_.push_back(text);
}

long long MemberOps::saveAdult(const Form& form, long long idAd) {
    if (idAd < 0) {
        // The next id comes from the settings counter as text and is parsed with std::stoll, which
        // throws if that text is not a number.
        idAd = std::stoll(settings_.nextIdText("IDAD"));
        insertColumns(store_, host_.adultsTable, adultInsertRow(form, idAd, host_.idCere));
    } else {
        updateColumns(store_, host_.adultsTable, adultUpdateColumns(form), "IDAD", idAd);
    }
    // saveAdult logs the same "Modificare Adult" text for both an insert and an update, whereas
    // saveChild logs these with different texts.
    log("Modificare Adult Cererea" + tail());
    return idAd;
}

long long MemberOps::saveChild(const Form& form, long long idCop) {
    if (idCop < 0) {
        idCop = std::stoll(settings_.nextIdText("IDCOP"));
        insertColumns(store_, host_.childrenTable, childInsertRow(form, idCop, host_.idCere));
        log("Adaugare Copil Cererea" + tail());
    } else {
        updateColumns(store_, host_.childrenTable, childUpdateColumns(form), "IDCOP", idCop);
        log("Modificare Copil Cererea" + tail());
    }
    return idCop;
}

bool MemberOps::deleteAdult(long long idAd, Messages& messages) {
    // Only kAnswerDa deletes; any other answer returns false without touching the table or the
    // log.
    if (messages.ask("Stergere Adult", "\n Doriti sa stergeti Adultul selectat?", MessageKind::Confirmation,
                     kButtonDa | kButtonNu) != kAnswerDa)
        return false;
    store_.exec("DELETE FROM \"" + host_.adultsTable + "\" WHERE IDAD = ?", {Value(idAd)});
    log("Stergere Adult la Cererea " + tail());
    return true;
}

bool MemberOps::deleteChild(long long idCop, Messages& messages) {
    if (messages.ask("Stergere Copil", "\n Doriti sa stergeti copilul selectat?", MessageKind::Confirmation,
                     kButtonDa | kButtonNu) != kAnswerDa)
        return false;
    store_.exec("DELETE FROM \"" + host_.childrenTable + "\" WHERE IDCOP = ?", {Value(idCop)});
    log("Stergere Copil la Cererea " + tail());
    return true;
}

// The optional is empty when no row in the working copy has this id.
std::optional<store::Row> MemberOps::adultRow(long long idAd) {
    return store_.queryOne("SELECT * FROM \"" + host_.adultsTable + "\" WHERE IDAD = ?", {Value(idAd)});
}

std::optional<store::Row> MemberOps::childRow(long long idCop) {
    return store_.queryOne("SELECT * FROM \"" + host_.childrenTable + "\" WHERE IDCOP = ?", {Value(idCop)});
}

}  // namespace qor::applications
