#pragma once
// What the spreadsheet reports share: the rows they fill (with their scratch
// layouts), the model copies, the placeholders and the filling itself.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/text.h"
#include "documents/reports/reports.h"
#include "documents/xls/exp_xls_ole.h"
#include "documents/xls/row_source.h"
#include "store/store.h"
#include "store/value.h"

namespace qor::reports {

using xls::FieldType;
using xls::TableRowSource;

// A text column of a store row, trimmed.
std::string sqlText(const store::Row& r, std::string_view name);

// start, then each part's prefix and value when the value is not blank.
std::string joinAddress(std::string start, const std::vector<std::pair<const char*, std::string>>& parts);

// The rows a report fills, with the layout of its scratch table: texts cut to
// the column's width. The cells of all rows sit in one block and their texts
// in one more (a long report makes no allocation per row or per text); the
// rows' order is kept apart, so sorting and removing rows move no cells.
class ReportRows {
public:
    struct Col {
        std::string name;
        FieldType type;
        int width;  // text columns
    };
    // A row, as add() gives it; it stays valid whatever is added, sorted or removed.
    using Row = std::size_t;

    explicit ReportRows(std::vector<Col> cols) : cols_(std::move(cols)) {
        for (const Col& c : cols_)
            if (c.width < 0 || c.width > kMaxWidth) throw std::logic_error("column too wide: " + c.name);
    }

    std::size_t col(std::string_view name) const {
        for (std::size_t i = 0; i < cols_.size(); ++i)
            if (iequalsAscii(cols_[i].name, name)) return i;
        throw std::logic_error("no column " + std::string(name));
    }
    void reserve(std::size_t n) {
        cells_.reserve(n * cols_.size());
        order_.reserve(n);
    }
    // Appends an empty row (no text, no number in any cell).
    Row add() {
        const Row r = made_++;
        cells_.resize(cells_.size() + cols_.size());
        order_.push_back(r);
        return r;
    }
    void setText(Row r, std::string_view name, std::string_view value) { setText(r, col(name), value); }
    void setNumber(Row r, std::string_view name, double value) { setNumber(r, col(name), value); }
    // The same by column index (col(name) found once for many rows).
    void setText(Row r, std::size_t c, std::string_view value) {
        Cell& x = cell(r, c);
        const std::string cut = utf8Left(value, static_cast<std::size_t>(cols_[c].width));
        x.at = static_cast<std::uint32_t>(texts_.size());
        x.len = static_cast<std::uint16_t>(cut.size());  // at most 4 bytes a letter of kMaxWidth
        texts_ += cut;
        x.kind = static_cast<std::uint8_t>((x.kind & kNumber) | kOwnText);
    }
    // A number; the cell's text is then the number's shortest text.
    void setNumber(Row r, std::size_t c, double value) {
        Cell& x = cell(r, c);
        x.number = value;
        x.kind = kNumber;
    }
    std::optional<double> number(Row r, std::size_t c) const {
        const Cell& x = cell(r, c);
        return x.kind & kNumber ? std::optional<double>(x.number) : std::nullopt;
    }
    std::string text(Row r, std::size_t c) const {
        std::string buffer;
        std::string_view v = textView(r, c, buffer);
        return v.data() == buffer.data() ? std::move(buffer) : std::string(v);
    }

    // The rows in their order.
    std::size_t size() const { return order_.size(); }
    Row at(std::size_t i) const { return order_[i]; }
    // Orders the rows by less(Row, Row), keeping the order of equal ones.
    template <class Less>
    void stableSort(Less less) {
        std::stable_sort(order_.begin(), order_.end(), less);
    }
    // Drops the rows for which drop(Row) holds.
    template <class Drop>
    void eraseIf(Drop drop) {
        order_.erase(std::remove_if(order_.begin(), order_.end(), drop), order_.end());
    }

    TableRowSource source() const {
        std::vector<TableRowSource::Field> fields;
        for (const auto& c : cols_) fields.push_back({c.name, c.type});
        TableRowSource s(fields);
        std::vector<TableRowSource::Value> values(cols_.size());
        for (Row r : order_) {
            for (std::size_t c = 0; c < cols_.size(); ++c) values[c] = {text(r, c), number(r, c)};
            s.addRecord(values);
        }
        return s;
    }
    // The rows as a record cursor, read where they are (no copy); valid
    // while these rows are neither changed nor destroyed.
    class View final : public xls::RowSource {
    public:
        explicit View(const ReportRows& rows) : rows_(rows) {}
        std::size_t fieldCount() const override { return rows_.cols_.size(); }
        std::string fieldName(std::size_t f) const override { return rows_.cols_.at(f).name; }
        FieldType fieldType(std::size_t f) const override { return rows_.cols_.at(f).type; }
        std::size_t recordCount() const override { return rows_.order_.size(); }
        void first() override { pos_ = 0; }
        void next() override { if (pos_ < rows_.order_.size()) ++pos_; }
        bool eof() const override { return pos_ >= rows_.order_.size(); }
        std::size_t position() const override { return pos_; }
        void setPosition(std::size_t p) override { pos_ = p; }
        std::string text(std::size_t f) const override {
            check(f);
            return eof() ? std::string() : rows_.text(rows_.order_[pos_], f);
        }
        std::string_view textView(std::size_t f, std::string& buffer) const override {
            check(f);
            return eof() ? std::string_view() : rows_.textView(rows_.order_[pos_], f, buffer);
        }
        std::optional<double> number(std::size_t f) const override {
            check(f);
            return eof() ? std::nullopt : rows_.number(rows_.order_[pos_], f);
        }

    private:
        void check(std::size_t f) const {
            if (f >= rows_.cols_.size()) throw std::out_of_range("ReportRows: camp inexistent");
        }
        const ReportRows& rows_;
        std::size_t pos_ = 0;
    };
    View view() const { return View(*this); }

    double sum(std::string_view name) const {
        std::size_t c = col(name);
        double t = 0;
        for (Row r : order_)
            if (auto n = number(r, c)) t += *n;
        return t;
    }
    void keep(ReportOutcome& o) const {
        for (const auto& c : cols_) o.fieldNames.push_back(c.name);
        for (Row r : order_) {
            std::vector<std::string> line;
            for (std::size_t i = 0; i < cols_.size(); ++i) {
                const std::optional<double> n = number(r, i);
                if (cols_[i].type == FieldType::Date) {
                    line.push_back(n && *n != 0 ? formatDate(fromDayNumber(static_cast<DayNumber>(*n))) : std::string());
                } else if (cols_[i].type == FieldType::Number) {
                    line.push_back(n ? store::Value(*n).toText() : std::string());
                } else {
                    line.push_back(text(r, i));
                }
            }
            o.rows.push_back(std::move(line));
        }
    }

private:
    static constexpr int kMaxWidth = 16000;      // letters of a text column
    static constexpr std::uint8_t kNumber = 1;   // holds a number
    static constexpr std::uint8_t kOwnText = 2;  // holds a text of its own (else the number's, if any)
    struct Cell {
        double number = 0;
        std::uint32_t at = 0;  // the text in texts_
        std::uint16_t len = 0;
        std::uint8_t kind = 0;
    };
    static_assert(sizeof(Cell) == 16, "a long report holds many cells");
    Cell& cell(Row r, std::size_t c) { return cells_[r * cols_.size() + c]; }
    const Cell& cell(Row r, std::size_t c) const { return cells_[r * cols_.size() + c]; }
    std::string_view textView(Row r, std::size_t c, std::string& buffer) const {
        const Cell& x = cell(r, c);
        if (x.kind & kOwnText) return std::string_view(texts_).substr(x.at, x.len);
        if (x.kind & kNumber) return buffer = store::Value(x.number).toText();
        return {};
    }

    std::vector<Col> cols_;
    std::vector<Cell> cells_;  // row by row, cols_.size() a row
    std::vector<Row> order_;
    std::string texts_;
    Row made_ = 0;
};

// One progress step, when the report shows progress.
void step(const ReportEnv& env);

// A fresh copy of a built-in model ("xls/<builtin>.xls") in the documents
// folder under a free name starting with base; empty when it cannot be written.
std::filesystem::path modelCopy(const ReportEnv& env, std::string_view builtin, std::string_view base);

struct Placeholders {
    std::vector<std::pair<std::string, xls::XlsValue>> items;
};

// Opens model, replaces the placeholders, fills the rows and saves. The
// model copy is removed when removeModel.
ReportOutcome fillModel(const ReportEnv& env, const std::filesystem::path& model, bool removeModel,
                        const Placeholders& ph, const ReportRows& rows, const std::string& zeroText);

// "Includem si cererile Suspendate?" under caption; Nu without a person.
bool askIncludeSuspended(const ReportEnv& env, const char* caption);

// [Consiliul], [UAT], [Judet], [Luna], #SalarM, #NrOre, #Primar, #Asistent.
void commonPlaceholders(Placeholders& ph, const AdminValues& a, const std::string& month);

}  // namespace qor::reports
