#pragma once
// Values and rows that the store hands out and takes in.
//
// A Value is null, a whole number, a real number, a UTF-8 text or a date.
// In the tables: an empty N or D field reads as null; an empty C field reads
// as the empty text "" (never null, so that concatenations stay whole).
// Dates travel through SQL as ISO "YYYY-MM-DD" text; a column that comes
// straight from a D field is handed out as a Date.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates.h"
#include "core/fixed.h"

namespace qor::store {

class Value {
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, Date>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(unsigned v) : v_(std::int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(const Date& d) : v_(d) {}
    // A fixed-point amount (ten-thousandths): a whole number when it has no
    // fraction, a real number otherwise.
    static Value fixed(Fixed f);
    // An optional date: null when absent.
    static Value date(const std::optional<Date>& d) { return d ? Value(*d) : Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    const Storage& storage() const { return v_; }

    // Conversions; each is lenient: null reads as 0, "" or no date, a text
    // that holds a number reads as that number, an ISO or "dd.MM.yyyy" text
    // as that date.
    std::int64_t toInt() const;         // real numbers rounded to nearest
    double toDouble() const;
    Fixed toFixed() const;              // rounded to four decimals
    std::string toText() const;         // numbers in shortest form, dates "YYYY-MM-DD", null ""
    std::optional<Date> toDate() const;

    // Makes this the text s, reusing the room of a text held before: no
    // allocation when s fits (a value reused row after row).
    void assignText(std::string_view s) {
        if (auto p = std::get_if<std::string>(&v_)) p->assign(s.data(), s.size());
        else v_.emplace<std::string>(s);
    }

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

// The column names of a result, shared by its rows.
struct Columns {
    std::vector<std::string> names;
    // Position of a column by name without regard to ASCII case; -1 when absent.
    int find(std::string_view name) const;
};

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> cols, std::vector<Value> values);
    // A row whose n values sit at `first`, in a block shared with other rows
    // of the same result (one allocation for many rows).
    Row(std::shared_ptr<const Columns> cols, std::shared_ptr<const Value> first, std::size_t n)
        : cols_(std::move(cols)), values_(std::move(first)), size_(n) {}

    std::size_t size() const { return size_; }
    // Throws std::out_of_range past the last value.
    const Value& operator[](std::size_t i) const;
    // By column name, without regard to case. Throws std::out_of_range naming
    // the column when there is no such column.
    const Value& operator[](std::string_view name) const;
    bool has(std::string_view name) const;

    std::int64_t integer(std::string_view name) const { return (*this)[name].toInt(); }
    int int32(std::string_view name) const { return static_cast<int>((*this)[name].toInt()); }
    double real(std::string_view name) const { return (*this)[name].toDouble(); }
    Fixed fixed(std::string_view name) const { return (*this)[name].toFixed(); }
    std::string text(std::string_view name) const { return (*this)[name].toText(); }
    std::optional<Date> date(std::string_view name) const { return (*this)[name].toDate(); }
    bool isNull(std::string_view name) const { return (*this)[name].isNull(); }

    std::span<const Value> values() const { return {values_.get(), size_}; }
    const Columns& columns() const { return *cols_; }

private:
    std::shared_ptr<const Columns> cols_;
    std::shared_ptr<const Value> values_;
    std::size_t size_ = 0;
};

struct Rows {
    std::shared_ptr<const Columns> columns = std::make_shared<Columns>();
    std::vector<Row> rows;

    std::size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    const Row& operator[](std::size_t i) const { return rows.at(i); }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
};

using Params = std::vector<Value>;

}  // namespace qor::store
