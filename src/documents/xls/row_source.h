#pragma once
// The records a template filler writes: a cursor over rows with typed
// fields. The store's queries and the tests both feed the fillers through it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"

namespace qor::xls {

enum class FieldType { Text, Number, Date };

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual bool isOpen() const { return true; }
    virtual std::size_t fieldCount() const = 0;
    virtual std::string fieldName(std::size_t field) const = 0;
    virtual FieldType fieldType(std::size_t field) const = 0;
    virtual std::size_t recordCount() const = 0;

    // Cursor.
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual std::size_t position() const = 0;
    virtual void setPosition(std::size_t pos) = 0;

    // Values of the current record. text(): a text field's value (empty for
    // an empty field). number(): a number field's value, a date field's day
    // number; nothing when empty or unreadable.
    virtual std::string text(std::size_t field) const = 0;
    virtual std::optional<double> number(std::size_t field) const = 0;
    // text(), in buffer or wherever the source keeps it; valid until the
    // cursor moves or buffer changes.
    virtual std::string_view textView(std::size_t field, std::string& buffer) const {
        buffer = text(field);
        return buffer;
    }

    // Attached screen controls stop following the cursor between these calls.
    virtual void suspendControls() {}
    virtual void resumeControls() {}
};

// Records held in memory.
class TableRowSource : public RowSource {
public:
    struct Field {
        std::string name;
        FieldType type = FieldType::Text;
    };
    struct Value {
        std::string text;
        std::optional<double> number;  // numbers, and dates as day numbers
    };

    explicit TableRowSource(std::vector<Field> fields) : fields_(std::move(fields)) {}
    // Values past the fields are ignored; missing ones are empty.
    void addRecord(const std::vector<Value>& values);

    std::size_t fieldCount() const override { return fields_.size(); }
    std::string fieldName(std::size_t f) const override { return fields_.at(f).name; }
    FieldType fieldType(std::size_t f) const override { return fields_.at(f).type; }
    std::size_t recordCount() const override { return recs_.size(); }
    void first() override { pos_ = 0; }
    void next() override { if (pos_ < recs_.size()) ++pos_; }
    bool eof() const override { return pos_ >= recs_.size(); }
    std::size_t position() const override { return pos_; }
    void setPosition(std::size_t p) override { pos_ = p; }
    std::string text(std::size_t f) const override;
    std::optional<double> number(std::size_t f) const override;
    std::string_view textView(std::size_t f, std::string& buffer) const override;

private:
    friend TableRowSource readTsvRows(std::string text);
    // A value added by addRecord: its text in pool_, and its number.
    struct Slot {
        std::uint32_t off = 0;
        std::uint32_t len : 31;
        std::uint32_t hasNumber : 1;
        double number = 0;
        Slot() : len(0), hasNumber(0) {}
    };
    // A record: a line of pool_ (values read from it when the cursor gets
    // there), or, with fromLine false, fieldCount() slots from values_[off].
    struct Rec {
        std::uint32_t off = 0;
        std::uint32_t len : 31;
        std::uint32_t fromLine : 1;
        Rec() : len(0), fromLine(0) {}
    };
    // The values of the current record.
    const Slot& slot(std::size_t f) const;

    std::vector<Field> fields_;
    std::string pool_;          // the texts
    std::vector<Slot> values_;  // of the records added one by one
    std::vector<Rec> recs_;
    std::size_t pos_ = 0;
    mutable std::vector<Slot> line_;  // the values of one line record
    mutable std::size_t linePos_ = SIZE_MAX;
};

// Reads tab-separated records. The first line names the fields as NAME:C
// (text), NAME:N (number) or NAME:D (date, YYYY-MM-DD). An empty value is
// an empty text, a missing number or a missing date. Throws XlsError with
// the line number for bad input.
TableRowSource readTsvRows(std::string text);

}  // namespace qor::xls
