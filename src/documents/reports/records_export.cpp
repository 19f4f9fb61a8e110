/*
 * Exports records to a spreadsheet model. ExportRecords keeps the Cereri layout fields named by
 * the caller, wraps the records in ExportSource, sums the three totals, copies the built-in
 * EXPTABXLS model to a fresh "ExpTab" file and fills it. ExportSource is a cursor that reads each
 * cell where it sits in the records' rows, through per-query column maps built once in its
 * constructor. Field indexes run over the layout fields, then Stare_, TipPers_, TipEnerg_ and
 * NrOre. keepRows walks the same source again after the fill, so the kept text shows what was
 * written.
 */
#include "documents/reports/records_export.h"

#include "admin/admin_values.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/text.h"
#include "documents/temp_file_name.h"
#include "documents/xls/export_xls_model.h"
#include "documents/xls/row_source.h"
#include "embedded.h"
#include "register/layouts.h"

#include <cstdint>
#include <stdexcept>
#include <variant>

namespace qor::reports {

using xls::FieldType;
using xls::TableRowSource;

namespace {

// The filled values, one line per record: numbers shortest, dates
// dd.MM.yyyy (an empty date, written as 0, empty).
void keepRows(xls::RowSource& src, ReportOutcome& o) {
    // The names come first and in the source's order: the layout fields, then Stare_, TipPers_,
    // TipEnerg_ and NrOre.
    for (std::size_t f = 0; f < src.fieldCount(); ++f) o.fieldNames.push_back(src.fieldName(f));
    // The cursor is rewound here, so this also works after FillFromQuery has left it at the end.
    for (src.first(); !src.eof(); src.next()) {
        std::vector<std::string> line;
        for (std::size_t f = 0; f < src.fieldCount(); ++f) {
            const std::optional<double> n = src.number(f);
            // A date's number is its day number. Both absent and 0 give an empty text;
            // ExportSource reads an empty date as 0.
            if (src.fieldType(f) == FieldType::Date)
                line.push_back(n && *n != 0 ? formatDate(fromDayNumber(static_cast<DayNumber>(*n))) : std::string());
            else if (src.fieldType(f) == FieldType::Number)
                line.push_back(store::Value(n.value_or(0)).toText());
            else
                line.push_back(src.text(f));
        }
        o.rows.push_back(std::move(line));
    }
}

// The records as the model's rows, read from them where they are: the
// exported Cereri fields, then Stare_, TipPers_, TipEnerg_ and NrOre.
// Numbers give their value and text, dates their day number (0 when empty),
// texts their text.
class ExportSource final : public xls::RowSource {
public:
    // Layout type 'N' maps to Number and 'D' maps to Date. Any other letter maps to Text.
    ExportSource(const std::vector<ExportRecord>& records, store::FieldList layout)
        : records_(records), layout_(std::move(layout)) {
        for (const auto& f : layout_)
            fields_.push_back({f.name, f.type == 'N' ? FieldType::Number : f.type == 'D' ? FieldType::Date : FieldType::Text});
        // These four come after the layout fields, at indexes n, n + 1, n + 2 and n + 3, which are
        // the indexes textView and number test.
        for (const char* extra : {"Stare_", "TipPers_", "TipEnerg_"}) fields_.push_back({extra, FieldType::Text});
        fields_.push_back({"NrOre", FieldType::Number});
        // Where each layout field sits in the records' rows, found once per
        // set of columns (the rows of one query share theirs).
        const store::Columns* seen = nullptr;
        atOf_.reserve(records.size());
        for (const ExportRecord& r : records) {
            // Columns are compared by address, not by content. For example, records from queries
            // A, A, B, A build three maps and atOf_ becomes 0, 0, 1, 2.
            if (&r.row.columns() != seen) {
                seen = &r.row.columns();
                std::vector<int> at;
                // A map holds layout_.size() + 3 positions: the layout fields, then AjutIncl,
                // AjutFam and TAJUT for total(). A negative or out-of-range position makes cell()
                // give an empty value.
                for (const auto& f : layout_) at.push_back(seen->find(f.name));
                at.push_back(seen->find("AjutIncl"));
                at.push_back(seen->find("AjutFam"));
                at.push_back(seen->find("TAJUT"));
                maps_.push_back(std::move(at));
            }
            // atOf_[i] is the index in maps_ of record i's map.
            atOf_.push_back(static_cast<std::uint32_t>(maps_.size() - 1));
        }
    }

    std::size_t fieldCount() const override { return fields_.size(); }
    std::string fieldName(std::size_t f) const override { return fields_.at(f).name; }
    FieldType fieldType(std::size_t f) const override { return fields_.at(f).type; }
    std::size_t recordCount() const override { return records_.size(); }
    void first() override { pos_ = 0; }
    // Stops at the end, so eof stays true after a read past the last record.
    void next() override { if (pos_ < records_.size()) ++pos_; }
    bool eof() const override { return pos_ >= records_.size(); }
    std::size_t position() const override { return pos_; }
    void setPosition(std::size_t p) override { pos_ = p; }

    // When textView filled the buffer, the buffer is moved out. Otherwise the view, which points
    // into the row, is copied.
    std::string text(std::size_t f) const override {
        std::string buffer;
        std::string_view v = textView(f, buffer);
        return v.data() == buffer.data() ? std::move(buffer) : std::string(v);
    }
    // check runs before the eof test, so a bad field index throws even at the end.
    std::string_view textView(std::size_t f, std::string& buffer) const override {
        check(f);
        if (eof()) return {};
        const ExportRecord& r = records_[pos_];
        const std::size_t n = layout_.size();
        if (f < n) {
            // Date fields have no text. Their value comes from number() as a day number.
            if (layout_[f].type == 'D') return {};
            const store::Value& v = cell(pos_, f);
            // A text field holding a string is returned as a view into the row, with no copy.
            // Numbers, or other stored types, are turned into text in the buffer.
            if (layout_[f].type != 'N')
                if (const auto* t = std::get_if<std::string>(&v.storage())) return *t;
            buffer = v.toText();
            return buffer;
        }
        if (f == n) return r.stare;
        if (f == n + 1) return r.tipPers;
        if (f == n + 2) return r.tipEnerg;
        return {};
    }
    // Layout numbers give their value and dates their day number. Texts, and the three text
    // extras, give nothing.
    std::optional<double> number(std::size_t f) const override {
        check(f);
        if (eof()) return std::nullopt;
        const std::size_t n = layout_.size();
        if (f < n) {
            if (layout_[f].type == 'N') return cell(pos_, f).toDouble();
            if (layout_[f].type == 'D') {
                auto d = cell(pos_, f).toDate();
                return d ? static_cast<double>(toDayNumber(*d)) : 0.0;  // an empty date reads as 0
            }
            return std::nullopt;
        }
        if (f < n + 3) return std::nullopt;
        const ExportRecord& r = records_[pos_];
        // NrOre: the hours only when the trimmed Presteaza equals "DA" in any case and nrOre is
        // set, else 0. For example, " da " with 40 hours gives 40 and "NU" gives 0.
        return iequalsAscii(trim(r.presteaza), "DA") && r.nrOre ? static_cast<double>(*r.nrOre) : 0.0;
    }

    // Record i's AjutIncl, AjutFam, TAJUT (k = 0, 1, 2).
    double total(std::size_t i, std::size_t k) const { return cell(i, layout_.size() + k).toDouble(); }

private:
    // Throws for an index past every field, including the four extras.
    void check(std::size_t f) const {
        if (f >= fields_.size()) throw std::out_of_range("ExportSource: camp inexistent");
    }
    // The value of layout field k (or a total past them) in record i.
    const store::Value& cell(std::size_t i, std::size_t k) const {
        // A static empty value, so the reference returned for a missing column is always valid.
        static const store::Value none;
        // A k past the layout fields reaches the totals' positions kept at the end of each map.
        const int at = maps_[atOf_[i]][k];
        const store::Row& row = records_[i].row;
        return at >= 0 && static_cast<std::size_t>(at) < row.size() ? row[static_cast<std::size_t>(at)] : none;
    }

    // Held by reference: the source must not outlive the vector it was built on.
    const std::vector<ExportRecord>& records_;
    const store::FieldList layout_;
    std::vector<TableRowSource::Field> fields_;
    std::vector<std::vector<int>> maps_;
    std::vector<std::uint32_t> atOf_;
    std::size_t pos_ = 0;
};

}  // namespace

// Writes the export and returns its outcome. On failure, error is set and ok stays false.
ReportOutcome ExportRecords(const std::vector<ExportRecord>& records, const std::vector<std::string>& fields,
                            const ReportEnv& env, const std::filesystem::path& tempDir) {
    ReportOutcome o;
    store::FieldList layout;
    // The layout keeps Cereri's order, not the order of `fields`. Names match case-insensitively.
    // A name not in Cereri is dropped, and a name given twice adds its field twice.
    for (const auto& f : store::layoutOf("Cereri"))
        for (const std::string& name : fields)
            if (iequalsAscii(f.name, name)) layout.push_back(f);
    ExportSource src(records, std::move(layout));
    // The totals come from every record, whether or not AjutIncl, AjutFam or TAJUT are among the
    // exported fields.
    double inc = 0, fam = 0, total = 0;
    // Each progress step is one record of this totals pass.
    if (env.progress) env.progress->start("Export in Excel...", static_cast<int>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        inc += src.total(i, 0);
        fam += src.total(i, 1);
        total += src.total(i, 2);
        if (env.progress) env.progress->step();
    }
    if (env.progress) env.progress->finish();

    const embedded::File* model = embedded::find("xls/EXPTABXLS.xls");
    std::filesystem::path copy = TempFileName(env.programDir, "ExpTab", ".xls");
    // A missing model, or no free "ExpTab" name, returns the error before anything is written.
    if (!model || copy.empty()) {
        o.error = "Modelul EXPTABXLS nu poate fi scris!";
        return o;
    }
    writeFileAtomic(copy, model->data, false);  // the copy is left in the documents folder; a scratch copy needs no sync
    xls::TExportXLSModel x;
    if (!x.OpenModel(copy)) {
        o.error = "Modelul EXPTABXLS nu poate fi deschis!";
        return o;
    }
    x.ReplaceText("[Data]", "la data de " + formatDate(env.today));
    // Rewinds the cursor so the fill starts at the first record.
    src.first();
    x.FillFromQuery(src);
    // With an output path, the file is saved there and the opener is not set.
    if (!env.output.empty()) {
        x.SaveAs(env.output);
        o.document = env.output;
    } else {
        if (env.opener) {
            DocumentOpener* op = env.opener;
            // The opener is captured by pointer. It is called from inside FinishReport, while env
            // is still in scope.
            x.openDocument = [op](const std::filesystem::path& p) { op->open(p); };
        }
        x.FinishReport(tempDir);
        o.document = x.OutputFile;
        std::error_code ec;
        // An empty or nonexistent OutputFile is taken as this failure.
        if (o.document.empty() || !std::filesystem::exists(o.document, ec)) {
            // Every "Rap" name is taken: say so instead of doing nothing.
            o.document.clear();
            o.error = kExportNoName;
            // The message is shown only when env.messages is set. The error is returned either
            // way.
            if (env.messages) env.messages->ask(kExportCaption, kExportNoName, MessageKind::Error, kButtonOk);
            return o;
        }
    }
    o.ok = true;
    o.records = static_cast<long long>(records.size());
    // The third total is stored under the key "TAjut" and summed from the TAJUT column.
    o.totals = {{"AjutIncl", inc}, {"AjutFam", fam}, {"TAjut", total}};
    // Kept after the fill, from a fresh pass over the same source.
    if (env.keepRows) keepRows(src, o);
    return o;
}

}  // namespace qor::reports
