/*
 * Moves the editor's values between form controls and stored columns, driven by each FieldSpec's
 * kind and encoding. encodeField turns one control into a Value. editorCereriValues and personRow
 * gather those values under lowercased column names, add derived and fixed columns, and pass them
 * to inLayoutOrder, which orders them by the table's layout. loadStoredField does the reverse for
 * one field. loadCereriRow feeds a row to the inCereri fields, and loadPersonRow feeds it to the
 * non-Cereri fields of page 1 or page 2, so the same Adulti columns reach either page.
 */
#include "applications/editor_encoding.h"

#include <algorithm>
#include <map>

#include "applications/editor_fields.h"
#include "checks/cnp.h"
#include "checks/iban.h"
#include "core/text.h"
#include "register/layouts.h"

namespace qor::applications {

namespace {

using store::Value;

// The stored text is trimmed before comparing, so padded values still match. CheckDaNu counts as
// checked on "DA", the inverted CheckNuDa on "NU", and every other encoding only on "X".
bool isCheckedText(std::string_view stored, Encoding e) {
    const std::string_view t = trimView(stored);
    switch (e) {
    case Encoding::CheckDaNu: return t == "DA";
    case Encoding::CheckNuDa: return t == "NU";
    default: return t == "X";
    }
}

Value dateValue(const Form& form, std::string_view c) { return Value::date(form.date(c)); }

// Fills a row of a layout from the values given; absent columns stay empty.
ColumnValues inLayoutOrder(const store::FieldList& layout, const std::map<std::string, Value>& byColumn,
                           bool onlyGiven) {
    // Columns are matched by lowercased name, so byColumn's keys must be lowercase, while the
    // output keeps the layout's spelling. When onlyGiven is false, an absent column becomes "" for
    // type 'C' and null otherwise; when it is true, the column is left out.
    ColumnValues out;
    for (const auto& fd : layout) {
        auto it = byColumn.find(asciiLower(fd.name));
        if (it != byColumn.end()) out.push_back({fd.name, it->second});
        else if (!onlyGiven) out.push_back({fd.name, fd.type == 'C' ? Value("") : Value()});
    }
    return out;
}

// Gathers the page's stored non-Cereri fields first, then sets the fixed columns. Because these
// come after the loop, they win over any field with the same column; DATAN, for example, is always
// derived from the page's CNP.
ColumnValues personRow(const Form& form, long long idAd, long long idCere, bool partner) {
    std::map<std::string, Value> v;
    const int page = partner ? 2 : 1;
    for (const FieldSpec& f : form.table().fields()) {
        if (f.page != page || f.inCereri || f.column.empty()) continue;
        v[asciiLower(f.column)] = encodeField(form, f);
    }
    v["idad"] = Value(idAd);
    v["idcere"] = Value(idCere);
    v["iddisp"] = Value(0);
    v["tipad"] = Value(partner ? 1 : 0);
    v["datan"] = Value(cnp::NascutLa(form.get(partner ? "CNP3" : "CNPA")));
    v["inafara"] = Value("NU");
    for (const char* c : {"per1", "tara1", "per2", "tara2"}) v[c] = Value("");
    // Page 2 declares no address, phone or civil-status controls, so the partner row blanks those
    // columns and stores STCIVA as -1.
    if (partner) {
        for (const char* c : {"stra", "strnra", "bloca", "scaraa", "etaja", "apta", "localita", "judeta", "tela",
                              "mobila"})
            v[c] = Value("");
        v["stciva"] = Value(-1);
    }
    return inLayoutOrder(store::layoutOf("Adulti"), v, false);
}

}  // namespace

void loadStoredField(Form& form, const FieldSpec& f, const store::Row& row) {
    // A field with no column, or a column the row lacks, leaves the control as it is.
    if (f.column.empty() || !row.has(f.column)) return;
    const Value& v = row[f.column];
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Cnp: form.set(f.control, trim(v.toText())); break;
    case FieldKind::TextList: {
        std::string t = trim(v.toText());
        // A fixed list clears a stored value it doesn't offer. An editable list, such as a county,
        // keeps any text.
        if (!f.editable && !listHas(f, t)) t.clear();
        form.set(f.control, t);
        break;
    }
    case FieldKind::Number: form.set(f.control, formatFixed(v.toFixed())); break;
    // A null column loads as index 0.
    case FieldKind::List: form.set(f.control, v.isNull() ? std::string("0") : std::to_string(v.toInt())); break;
    case FieldKind::Check: form.setChecked(f.control, isCheckedText(v.toText(), f.encoding)); break;
    case FieldKind::Date:
        // DayNumber dates are stored as integers. CertDay dates are skipped here and are loaded by
        // their box. Other dates are set only when the value converts to a date; otherwise the
        // control keeps its value.
        if (f.encoding == Encoding::DayNumber) {
            form.setDate(f.control, fromDayNumber(static_cast<DayNumber>(v.toInt())));
        } else if (f.encoding == Encoding::CertDay) {
            // Set with its box, below.
        } else if (auto d = v.toDate()) {
            form.setDate(f.control, *d);
        }
        break;
    case FieldKind::Radio:
        // The radio's own column holds a day number. A value of at most 90000 checks the radio,
        // and the same number fills the linked date control either way.
        if (f.encoding == Encoding::StopScut) {
            const auto n = static_cast<DayNumber>(v.toInt());
            form.setChecked(f.control, n <= 90000);
            form.setDate(f.linked, fromDayNumber(n));
        } else {
            form.setChecked(f.control, trimView(v.toText()) == "X");
        }
        break;
    }
    // A checked certificate box brings its two dates.
    if (f.kind == FieldKind::Check && f.encoding == Encoding::CheckXEmpty && form.checked(f.control)) {
        for (const FieldSpec& d : form.table().fields()) {
            if (d.encoding != Encoding::CertDay || d.linked != f.control || !row.has(d.column)) continue;
            form.setDate(d.control, fromDayNumber(static_cast<DayNumber>(row[d.column].toInt())));
        }
    }
}

// The encoding is decided first, and only Plain falls through to the kind. A field marked
// notStored therefore yields null whatever its kind.
Value encodeField(const Form& form, const FieldSpec& f) {
    const std::string_view c = f.control;
    switch (f.encoding) {
    case Encoding::None: return Value();
    case Encoding::CheckX: return Value(form.checked(c) ? "X" : " ");
    case Encoding::CheckXEmpty: return Value(form.checked(c) ? "X" : "");
    case Encoding::CheckDaNu: return Value(form.checked(c) ? "DA" : "NU");
    case Encoding::CheckNuDa: return Value(form.checked(c) ? "NU" : "DA");
    case Encoding::DayNumber: {
        auto d = form.date(c);
        return d ? Value(toDayNumber(*d)) : Value();
    }
    case Encoding::CertDay: {
        // An unchecked certificate stores 0 for its dates, and so does a checked one whose date is
        // empty.
        if (!form.checked(f.linked)) return Value(0);
        auto d = form.date(c);
        return d ? Value(toDayNumber(*d)) : Value(0);
    }
    case Encoding::StopScut: {
        // An unchecked radio, or a checked one with no date, stores kNoEndDay.
        if (!form.checked(c)) return Value(kNoEndDay);
        auto d = form.date(f.linked);
        return d ? Value(toDayNumber(*d)) : Value(kNoEndDay);
    }
    case Encoding::Mandat: return Value(form.checked(c) ? "X" : " ");
    case Encoding::Plain: break;
    }
    switch (f.kind) {
    case FieldKind::Number: return Value::fixed(form.number(c));
    case FieldKind::Date: return dateValue(form, c);
    case FieldKind::List: {
        const int i = form.index(c);
        // No selection (a negative index) is stored as 0.
        return i < 0 ? Value(0) : Value(i);
    }
    default: return Value(form.get(c));
    }
}

// For LUNAC, a DataC of 15 March gives 1 March, minus one month, which is February of the same
// year.
CereriTexts cereriTexts(int stCivA, const Date& dataC, std::string contNr) {
    CereriTexts t;
    t.despartita = stCivA == 5 ? "X" : " ";
    t.lunac = formatMonthYear(addMonths(firstOfMonth(dataC), -1));
    if (!trimView(contNr).empty()) {
        std::string bank;
        // ContBanca stays empty unless IbanValid accepts the number and fills bank.
        if (IbanValid(contNr, bank)) t.contBanca = bank;
    }
    return t;
}

// Unlike the person rows, only the columns set here appear in the result (onlyGiven true); columns
// absent from this map are omitted rather than blanked.
ColumnValues editorCereriValues(const Form& form, const HouseholdFigures& fig) {
    std::map<std::string, Value> v;
    for (const FieldSpec& f : form.table().fields())
        if (f.inCereri && !f.column.empty()) v[asciiLower(f.column)] = encodeField(form, f);
    // A DataC that is empty is passed as a default-constructed Date.
    const CereriTexts t = cereriTexts(form.index("StCivA"), form.date("DataC").value_or(Date{}), form.get("ContNr"));
    v["tippers"] = Value(fig.tipPers);
    v["despartita"] = Value(t.despartita);
    v["tvenit"] = Value::fixed(fig.tvenit);
    v["nradulti"] = Value(fig.nrAdulti);
    v["nradcalc"] = Value(fig.nrAdCalc);
    v["nrcopii"] = Value(fig.nrCopii);
    v["nrcopcalc"] = Value::fixed(fig.nrCopCalc);
    v["nrcopexcl"] = Value(fig.nrCopExcl);
    // RespinsC5 is "DA" when either Bun1 or Conturi is checked.
    v["respinsc5"] = Value(form.checked("Bun1") || form.checked("Conturi") ? "DA" : "NU");
    v["lunac"] = Value(t.lunac);
    v["contbanca"] = Value(t.contBanca);
    return inLayoutOrder(store::layoutOf("Cereri"), v, true);
}

ColumnValues holderRow(const Form& form, long long idAd, long long idCere) {
    return personRow(form, idAd, idCere, false);
}

ColumnValues partnerRow(const Form& form, long long idAd, long long idCere) {
    return personRow(form, idAd, idCere, true);
}

void loadCereriRow(Form& form, const store::Row& row) {
    for (const FieldSpec& f : form.table().fields())
        if (f.inCereri) loadStoredField(form, f, row);
}

void loadPersonRow(Form& form, const store::Row& row, bool partner) {
    const int page = partner ? 2 : 1;
    for (const FieldSpec& f : form.table().fields())
        if (f.page == page && !f.inCereri) loadStoredField(form, f, row);
}

}  // namespace qor::applications
