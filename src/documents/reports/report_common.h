#pragma once
// What the spreadsheet reports share: the rows they fill (with their scratch
// layouts), the model copies, the placeholders and the filling itself.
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
// the column's width.
class ReportRows {
public:
    struct Col {
        std::string name;
        FieldType type;
        int width;  // text columns
    };
    explicit ReportRows(std::vector<Col> cols) : cols_(std::move(cols)) {}

    std::size_t col(std::string_view name) const {
        for (std::size_t i = 0; i < cols_.size(); ++i)
            if (iequalsAscii(cols_[i].name, name)) return i;
        throw std::logic_error("no column " + std::string(name));
    }
    void reserve(std::size_t n) { rows_.reserve(n); }
    std::vector<TableRowSource::Value>& add() {
        rows_.emplace_back(cols_.size());
        return rows_.back();
    }
    void setText(std::vector<TableRowSource::Value>& row, std::string_view name, std::string_view value) const {
        setText(row, col(name), value);
    }
    void setNumber(std::vector<TableRowSource::Value>& row, std::string_view name, double value) const {
        setNumber(row, col(name), value);
    }
    // The same by column index (col(name) found once for many rows).
    void setText(std::vector<TableRowSource::Value>& row, std::size_t c, std::string_view value) const {
        row[c].text = utf8Left(value, static_cast<std::size_t>(cols_[c].width));
    }
    void setNumber(std::vector<TableRowSource::Value>& row, std::size_t c, double value) const {
        row[c].number = value;
        row[c].text = store::Value(value).toText();
    }
    std::vector<std::vector<TableRowSource::Value>>& rows() { return rows_; }

    TableRowSource source() const {
        std::vector<TableRowSource::Field> fields;
        for (const auto& c : cols_) fields.push_back({c.name, c.type});
        TableRowSource s(fields);
        for (const auto& r : rows_) s.addRecord(r);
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
        std::size_t recordCount() const override { return rows_.rows_.size(); }
        void first() override { pos_ = 0; }
        void next() override { if (pos_ < rows_.rows_.size()) ++pos_; }
        bool eof() const override { return pos_ >= rows_.rows_.size(); }
        std::size_t position() const override { return pos_; }
        void setPosition(std::size_t p) override { pos_ = p; }
        std::string text(std::size_t f) const override {
            const TableRowSource::Value* v = value(f);
            return v ? v->text : std::string();
        }
        std::string_view textView(std::size_t f, std::string&) const override {
            const TableRowSource::Value* v = value(f);
            return v ? std::string_view(v->text) : std::string_view();
        }
        std::optional<double> number(std::size_t f) const override {
            const TableRowSource::Value* v = value(f);
            return v ? v->number : std::nullopt;
        }

    private:
        // Field f of the current record; null at the end or past a short row.
        const TableRowSource::Value* value(std::size_t f) const {
            if (f >= rows_.cols_.size()) throw std::out_of_range("ReportRows: camp inexistent");
            if (eof()) return nullptr;
            const auto& r = rows_.rows_[pos_];
            return f < r.size() ? &r[f] : nullptr;
        }
        const ReportRows& rows_;
        std::size_t pos_ = 0;
    };
    View view() const { return View(*this); }

    double sum(std::string_view name) const {
        std::size_t c = col(name);
        double t = 0;
        for (const auto& r : rows_)
            if (r[c].number) t += *r[c].number;
        return t;
    }
    void keep(ReportOutcome& o) const {
        for (const auto& c : cols_) o.fieldNames.push_back(c.name);
        for (const auto& r : rows_) {
            std::vector<std::string> line;
            for (std::size_t i = 0; i < cols_.size(); ++i) {
                if (cols_[i].type == FieldType::Date) {
                    line.push_back(r[i].number && *r[i].number != 0
                                       ? formatDate(fromDayNumber(static_cast<DayNumber>(*r[i].number)))
                                       : std::string());
                } else if (cols_[i].type == FieldType::Number) {
                    line.push_back(r[i].number ? store::Value(*r[i].number).toText() : std::string());
                } else {
                    line.push_back(r[i].text);
                }
            }
            o.rows.push_back(std::move(line));
        }
    }

private:
    std::vector<Col> cols_;
    std::vector<std::vector<TableRowSource::Value>> rows_;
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
