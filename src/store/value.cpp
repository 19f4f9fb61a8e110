/*
 * Converts a Value holding an integer, double, string or Date into each of the other kinds, and
 * gives access to a row's values by index or by column name. For a kind a conversion does not
 * handle, it yields 0, an empty string or no date. A Row shares its Columns with its result and
 * views its values through a shared pointer into a block, which stays alive as long as any row
 * using it.
 */
#include "store/value.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/text.h"
#include "store/number_text.h"

namespace qor::store {

Value Value::fixed(Fixed f) {
    // Whole multiples of kFixedOne become integers: 3 * kFixedOne gives Value(3). Anything else
    // becomes a double.
    if (f % kFixedOne == 0) return Value(static_cast<long long>(f / kFixedOne));
    return Value(static_cast<double>(f) / kFixedOne);
}

std::int64_t Value::toInt() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    // llround rounds halves away from zero (2.5 gives 3, -2.5 gives -3); NaN and infinities give
    // 0.
    if (auto p = std::get_if<double>(&v_)) return std::isfinite(*p) ? static_cast<std::int64_t>(std::llround(*p)) : 0;
    // A string is parsed as a fixed value and then rounded; text that does not parse gives 0.
    if (auto p = std::get_if<std::string>(&v_)) return fixedRound(parseFixedOr0(*p));
    if (auto p = std::get_if<Date>(&v_)) return toDayNumber(*p);
    return 0;
}

double Value::toDouble() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        auto t = trimView(*p);
        double d = 0;
        // After trimming, from_chars reads the leading number: "12.5kg" gives 12.5, while "abc"
        // gives 0.
        auto r = std::from_chars(t.data(), t.data() + t.size(), d);
        return r.ec == std::errc() ? d : 0.0;
    }
    if (auto p = std::get_if<Date>(&v_)) return toDayNumber(*p);
    return 0;
}

Fixed Value::toFixed() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p * kFixedOne;
    if (auto p = std::get_if<double>(&v_)) return doubleToFixed(*p);
    if (auto p = std::get_if<std::string>(&v_)) return parseFixedOr0(*p);
    if (auto p = std::get_if<Date>(&v_)) return fixedFromInt(toDayNumber(*p));
    return 0;
}

std::string Value::toText() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return std::to_string(*p);
    if (auto p = std::get_if<double>(&v_)) return shortestNumber(*p);
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    if (auto p = std::get_if<Date>(&v_)) return formatIsoDate(*p);
    return {};
}

std::optional<Date> Value::toDate() const {
    if (auto p = std::get_if<Date>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) {
        auto t = trimView(*p);
        if (t.size() >= 10) {
            // The first ten characters are tried as an ISO date, so a date followed by a time
            // still yields its date; otherwise the other accepted forms are tried.
            if (auto d = parseIsoDate(t.substr(0, 10))) return d;
        }
        if (auto d = parseDate(t)) return d;
        return std::nullopt;
    }
    return std::nullopt;
}

int Columns::find(std::string_view name) const {
    // Comparison ignores ASCII case, and the first match wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (iequalsAscii(names[i], name)) return static_cast<int>(i);
    return -1;
}

// The values move into one shared vector, and values_ aliases it, so the row keeps the vector
// alive.
Row::Row(std::shared_ptr<const Columns> cols, std::vector<Value> values) : cols_(std::move(cols)), size_(values.size()) {
    auto block = std::make_shared<const std::vector<Value>>(std::move(values));
    values_ = std::shared_ptr<const Value>(block, block->data());
}

const Value& Row::operator[](std::size_t i) const {
    if (i >= size_) throw std::out_of_range("Coloana " + std::to_string(i) + " nu exista in rezultat");
    return values_.get()[i];
}

const Value& Row::operator[](std::string_view name) const {
    int i = cols_ ? cols_->find(name) : -1;
    // Checked against size_ as well, because the name lookup searches the shared column list, not
    // this row.
    if (i < 0 || static_cast<size_t>(i) >= size_) throw std::out_of_range("Coloana " + std::string(name) + " nu exista in rezultat");
    return values_.get()[i];
}

bool Row::has(std::string_view name) const { return cols_ && cols_->find(name) >= 0; }

}  // namespace qor::store
