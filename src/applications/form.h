#pragma once
// A screen's fields as plain data: one table of field descriptions per
// screen (control, page, kind, label, limits, list, stored column, default)
// and a Form that holds every control's value in the form the box shows it.
//
// Values are texts in the box's own form, the same form qorctl reads:
//  - text boxes: the text (upper-case boxes hold upper-case text);
//  - numeric boxes: the text as typed ("150.5");
//  - CNP boxes: the digits;
//  - dates: "dd.MM.yyyy";
//  - check boxes and radio pairs: "X" or "";
//  - lists stored by index: the 0-based index as text ("2"); lists stored as
//    text (DA/NU, documents, counties, reasons): the item's text.
// The screens bind their widgets to these values; the rules and checks read
// and change them through the typed helpers.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dates.h"
#include "core/fixed.h"
#include "register/codes.h"

namespace qor::applications {

enum class FieldKind {
    Text,      // one-line text box
    Number,    // the numeric field (MaskInt/MaskZec)
    Cnp,       // the personal numeric code field
    Date,      // a date box
    Check,     // a check box
    List,      // a drop-down stored by its index
    TextList,  // a drop-down whose item text is the value (DA/NU, documents, counties)
    Radio,     // a radio pair: "X" chooses the second button named in the label
};

// How a value goes into its stored column.
enum class Encoding {
    None,         // not stored (or stored through another field)
    Plain,        // text as is, numbers as numbers, dates as dates, lists by index
    CheckX,       // "X" / " "
    CheckXEmpty,  // "X" / ""
    CheckDaNu,    // "DA" / "NU"
    CheckNuDa,    // inverted: "NU" when checked, "DA" when not
    DayNumber,    // a date stored as its day number
    CertDay,      // a certificate date: its day number while `linked` is checked, else 0
    StopScut,     // radio "Pana la": the day number of `linked`, else 99999
    Mandat,       // radio: "X" when "Mandat postal" is chosen, else " "
};

struct FieldSpec {
    std::string_view control;  // the control's name ("NumeS")
    int page = 0;              // page of the screen (0-6 in the application editor)
    FieldKind kind = FieldKind::Text;
    std::string_view label;
    int length = 0;            // text boxes: at most this many characters
    bool upper = false;        // text boxes that turn letters into capitals
    int maskInt = 0;           // numeric boxes
    int maskZec = 0;
    bool signedNumber = false; // numeric boxes that accept "-"
    codes::CodeList (*list)() = nullptr;  // drop-downs
    bool editable = false;     // a drop-down the user may type into (counties)
    bool inCereri = false;     // stored in Cereri (else in the member row)
    std::string_view column;   // stored column; empty when not stored directly
    Encoding encoding = Encoding::Plain;
    std::string_view linked;   // CertDay: its box; StopScut: its date box
    // Default value in the box's form, or a token: "@today", "@today-12m",
    // "@today+12m", "@today+6m", "@today+3m", "@today+365d", "@nrc",
    // "@localit", "@judet".
    std::string_view defaultValue;
    bool keepOnReset = false;  // set once when the screen is first created, then kept
    std::string_view suggestFrom;  // "Cereri.TaraS": suggestions of an editable text box
    bool userEditable = true;  // false: only the rules set it (Bun1)
};

// A table of field descriptions with a name index (case-insensitive).
class FieldTable {
public:
    explicit FieldTable(std::span<const FieldSpec> fields);
    std::span<const FieldSpec> fields() const { return fields_; }
    // Position of a control (without regard to case); -1 when absent.
    int find(std::string_view control) const;
    const FieldSpec& at(int i) const { return fields_[static_cast<std::size_t>(i)]; }
    std::size_t size() const { return fields_.size(); }

private:
    std::span<const FieldSpec> fields_;
    std::unordered_map<std::string, int> index_;
};

// What the defaults depend on.
struct FormContext {
    Date today;
    std::string nrc;         // the NRC counter read without advancing it
    std::string localitate;  // administration locality
    std::string judet;       // administration county name
};

// The default of a field in the box's form.
std::string defaultValueOf(const FieldSpec& f, const FormContext& ctx);

class Form {
public:
    explicit Form(const FieldTable& table);

    const FieldTable& table() const { return *table_; }
    // The value of a control; throws std::out_of_range naming an unknown control.
    const std::string& get(std::string_view control) const;
    // Sets a value; the listener hears of it when it changed.
    void set(std::string_view control, std::string value);

    // Typed views.
    std::string text(std::string_view c) const { return get(c); }
    bool checked(std::string_view c) const { return get(c) == "X"; }
    int index(std::string_view c) const;          // -1 when empty or not a number
    Fixed number(std::string_view c) const;       // the numeric field's value
    std::optional<Date> date(std::string_view c) const;
    void setChecked(std::string_view c, bool on) { set(c, on ? "X" : ""); }
    void setIndex(std::string_view c, int i) { set(c, std::to_string(i)); }
    void setDate(std::string_view c, const Date& d) { set(c, formatDate(d)); }

    // Every field to its default (fields kept on reset keep their value, except
    // at the first reset or with firstTime); only one page when page >= 0.
    void reset(const FormContext& ctx, bool firstTime, int page = -1);

    // Hears every change a rule or a check makes (control, new value).
    std::function<void(const FieldSpec&, const std::string&)> onChange;

    const std::vector<std::string>& values() const { return values_; }

private:
    int must(std::string_view control) const;
    const FieldTable* table_;
    std::vector<std::string> values_;
    bool created_ = false;  // reset once: the fields kept on reset have their first values
};

// Checks a value typed from outside against the box (qorctl's input): gives
// the value in the box's form (upper case, normalised date, ...) or an error
// text in Romanian.
struct InputCheck {
    std::string value;
    std::string error;  // empty when accepted
};
InputCheck checkInput(const FieldSpec& f, std::string_view value);

// The value of a list that stores its text, as shown in the list (the
// stored DA/NU, document or reason text).
bool listHas(const FieldSpec& f, std::string_view text);

}  // namespace qor::applications
