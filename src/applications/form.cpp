/*
 * Provides the field tables, the form values and the check of input typed from outside. FieldTable
 * indexes every row by its lower-cased control name. Form resolves each name through that index,
 * keeps one string per table row and reports real changes through onChange. reset fills the fields
 * from defaultValueOf, which resolves the @ tokens against a FormContext. checkInput turns typed
 * text into the box's stored form or a Romanian error, and asks listHas for text lists.
 */
#include "applications/form.h"

#include <stdexcept>

#include "checks/numeric_mask.h"
#include "core/text.h"

namespace qor::applications {

FieldTable::FieldTable(std::span<const FieldSpec> fields) : fields_(fields) {
    // emplace keeps an existing key, so when two rows share a name (ignoring case) find returns
    // the first one.
    for (std::size_t i = 0; i < fields_.size(); ++i) index_.emplace(asciiLower(fields_[i].control), static_cast<int>(i));
}

int FieldTable::find(std::string_view control) const {
    // The query is lower-cased too, so "numes" and "NUMES" both find "NumeS".
    auto it = index_.find(asciiLower(control));
    return it == index_.end() ? -1 : it->second;
}

std::string defaultValueOf(const FieldSpec& f, const FormContext& ctx) {
    const std::string_view d = f.defaultValue;
    // Values that do not start with '@', including an empty default, are taken literally.
    if (d.empty() || d[0] != '@') return std::string(d);
    if (d == "@today") return formatDate(ctx.today);
    if (d == "@today-12m") return formatDate(addMonths(ctx.today, -12));
    if (d == "@today+12m") return formatDate(addMonths(ctx.today, 12));
    if (d == "@today+6m") return formatDate(addMonths(ctx.today, 6));
    if (d == "@today+3m") return formatDate(addMonths(ctx.today, 3));
    if (d == "@today+365d") return formatDate(addDays(ctx.today, 365));
    // An empty NRC counter gives "0".
    if (d == "@nrc") return ctx.nrc.empty() ? std::string("0") : ctx.nrc;
    // The locality is upper-cased, then cut to the field's length counted in UTF-8 characters.
    if (d == "@localit") return utf8Left(utf8Upper(ctx.localitate), static_cast<std::size_t>(f.length));
    if (d == "@judet") return ctx.judet;
    // An unknown token is an error in the table, not in the user's input, hence logic_error.
    throw std::logic_error("default necunoscut: " + std::string(d));
}

// One empty string per table row, in table order, so values()[i] belongs to table().at(i).
Form::Form(const FieldTable& table) : table_(&table), values_(table.size()) {}

int Form::must(std::string_view control) const {
    int i = table_->find(control);
    if (i < 0) throw std::out_of_range("camp necunoscut: " + std::string(control));
    return i;
}

// The returned reference points into values_, so a later set on the same control changes what it
// shows.
const std::string& Form::get(std::string_view control) const { return values_[static_cast<std::size_t>(must(control))]; }

void Form::set(std::string_view control, std::string value) {
    const int i = must(control);
    std::string& slot = values_[static_cast<std::size_t>(i)];
    // An equal value returns early without calling the listener, so listeners hear only real
    // changes.
    if (slot == value) return;
    slot = std::move(value);
    // The listener gets the stored slot, because value has already been moved into it.
    if (onChange) onChange(table_->at(i), slot);
}

int Form::index(std::string_view c) const {
    const std::string& v = get(c);
    // At most nine digits, so n cannot overflow an int. "12" gives 12, while "1a" and "-1" give -1
    // because '-' is not a digit.
    if (v.empty() || v.size() > 9) return -1;
    int n = 0;
    for (char ch : v) {
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

Fixed Form::number(std::string_view c) const { return numeric::value(get(c)); }

std::optional<Date> Form::date(std::string_view c) const { return parseDate(get(c)); }

void Form::reset(const FormContext& ctx, bool firstTime, int page) {
    for (std::size_t i = 0; i < table_->size(); ++i) {
        const FieldSpec& f = table_->at(static_cast<int>(i));
        if (page >= 0 && f.page != page) continue;
        // Kept fields are skipped only after a whole-form reset has set created_ and firstTime is
        // false. Page resets never set created_, so before the first full reset they still fill
        // kept fields.
        if (f.keepOnReset && !firstTime && created_) continue;
        set(f.control, defaultValueOf(f, ctx));
    }
    if (page < 0) created_ = true;
}

bool listHas(const FieldSpec& f, std::string_view text) {
    if (!f.list) return false;
    return codes::indexOf(f.list(), text) >= 0;
}

InputCheck checkInput(const FieldSpec& f, std::string_view value) {
    InputCheck r;
    switch (f.kind) {
    case FieldKind::Text: {
        // Upper-casing happens before the length test, and the limit counts UTF-8 characters, not
        // bytes.
        r.value = f.upper ? utf8Upper(value) : std::string(value);
        if (utf8Length(r.value) > static_cast<std::size_t>(f.length))
            r.error = "textul are mai mult de " + std::to_string(f.length) + " caractere";
        break;
    }
    case FieldKind::Number: {
        numeric::Mask mask{f.maskInt, f.maskZec};
        // For unsigned boxes a '-' anywhere is refused before the mask test; empty input, a lone
        // "-" and a lone "." fail the mask branch.
        if (!f.signedNumber && value.find('-') != std::string_view::npos)
            r.error = "valoarea nu poate fi negativa";
        else if (value.empty() || value == "-" || value == "." || !numeric::wellFormed(value, mask))
            r.error = "numar in afara mastii (" + std::to_string(f.maskInt) + " cifre, " +
                      std::to_string(f.maskZec) + " zecimale)";
        // The typed text is returned even when an error is set.
        r.value = std::string(value);
        break;
    }
    case FieldKind::Cnp: {
        r.value = std::string(value);
        // When both apply, the later digit message replaces the length message.
        if (value.size() > 13) r.error = "codul are mai mult de 13 cifre";
        for (char ch : value)
            if (ch < '0' || ch > '9') r.error = "codul poate avea numai cifre";
        break;
    }
    case FieldKind::Date: {
        std::optional<Date> d = parseDate(value);
        // The input must be exactly ten characters and must parse; an accepted date is rewritten
        // through formatDate.
        if (!d || value.size() != 10) r.error = "data trebuie scrisa zz.ll.aaaa";
        else r.value = formatDate(*d);
        break;
    }
    case FieldKind::Check:
    case FieldKind::Radio: {
        if (value == "X" || value == "x") r.value = "X";
        else if (value.empty()) r.value.clear();
        else r.error = "se scrie X sau nimic";
        // A box the user may not edit refuses even a well-formed "X" or empty value.
        if (r.error.empty() && !f.userEditable) r.error = "campul nu se poate modifica";
        break;
    }
    case FieldKind::List: {
        const int n = f.list ? static_cast<int>(f.list().size()) : 0;
        int idx = -1;
        // At most three digits are read. For a five-item list, "05" gives "5" and "7" gives the
        // error "between 0 and 4".
        if (!value.empty() && value.size() <= 3) {
            idx = 0;
            for (char ch : value) {
                if (ch < '0' || ch > '9') { idx = -1; break; }
                idx = idx * 10 + (ch - '0');
            }
        }
        if (idx < 0 || idx >= n) r.error = "indexul trebuie sa fie intre 0 si " + std::to_string(n - 1);
        else r.value = std::to_string(idx);
        break;
    }
    case FieldKind::TextList: {
        // Editable drop-downs are checked like text boxes. Otherwise the exact text is tried
        // first, then its upper-case form.
        if (f.editable) {
            r.value = f.upper ? utf8Upper(value) : std::string(value);
            if (utf8Length(r.value) > static_cast<std::size_t>(f.length))
                r.error = "textul are mai mult de " + std::to_string(f.length) + " caractere";
        } else {
            std::string v = std::string(value);
            if (!listHas(f, v)) {
                std::string up = utf8Upper(v);
                if (listHas(f, up)) v = up;
            }
            if (!listHas(f, v)) r.error = "valoarea nu este in lista";
            // The value is returned, as typed or upper-cased, even when the error is set.
            r.value = v;
        }
        break;
    }
    }
    return r;
}

}  // namespace qor::applications
