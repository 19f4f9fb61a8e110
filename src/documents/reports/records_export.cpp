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

namespace qor::reports {

using xls::FieldType;
using xls::TableRowSource;

namespace {

// The filled values, one line per record: numbers shortest, dates
// dd.MM.yyyy (an empty date, written as 0, empty).
void keepRows(TableRowSource& src, ReportOutcome& o) {
    for (std::size_t f = 0; f < src.fieldCount(); ++f) o.fieldNames.push_back(src.fieldName(f));
    for (src.first(); !src.eof(); src.next()) {
        std::vector<std::string> line;
        for (std::size_t f = 0; f < src.fieldCount(); ++f) {
            const std::optional<double> n = src.number(f);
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

}  // namespace

ReportOutcome ExportRecords(const std::vector<ExportRecord>& records, const ReportEnv& env,
                            const std::filesystem::path& tempDir) {
    ReportOutcome o;
    const store::FieldList& layout = store::layoutOf("Cereri");
    std::vector<TableRowSource::Field> fields;
    for (const auto& f : layout)
        fields.push_back({f.name, f.type == 'N' ? FieldType::Number : f.type == 'D' ? FieldType::Date : FieldType::Text});
    for (const char* extra : {"Stare_", "TipPers_", "TipEnerg_"}) fields.push_back({extra, FieldType::Text});
    fields.push_back({"NrOre", FieldType::Number});
    TableRowSource src(fields);
    double inc = 0, fam = 0, total = 0;
    if (env.progress) env.progress->start("Export in Excel...", static_cast<int>(records.size()));
    // Where each layout field sits in the records' rows, found once per set
    // of columns (the rows of one query share theirs).
    const store::Columns* seen = nullptr;
    std::vector<int> at;
    int atInc = -1, atFam = -1, atTotal = -1;
    const store::Value none;
    std::vector<TableRowSource::Value> values;
    for (const ExportRecord& r : records) {
        if (&r.row.columns() != seen) {
            seen = &r.row.columns();
            at.clear();
            for (const auto& f : layout) at.push_back(seen->find(f.name));
            atInc = seen->find("AjutIncl");
            atFam = seen->find("AjutFam");
            atTotal = seen->find("TAJUT");
        }
        auto valueAt = [&r, &none](int i) -> const store::Value& {
            return i >= 0 && static_cast<std::size_t>(i) < r.row.size() ? r.row[static_cast<std::size_t>(i)] : none;
        };
        values.clear();
        values.reserve(layout.size() + 4);
        for (std::size_t k = 0; k < layout.size(); ++k) {
            const auto& f = layout[k];
            TableRowSource::Value v;
            const store::Value& cell = valueAt(at[k]);
            if (f.type == 'N') {
                v.number = cell.toDouble();
                v.text = cell.toText();
            } else if (f.type == 'D') {
                auto d = cell.toDate();
                v.number = d ? static_cast<double>(toDayNumber(*d)) : 0.0;  // an empty date reads as 0
            } else {
                v.text = cell.toText();
            }
            values.push_back(std::move(v));
        }
        for (const std::string* t : {&r.stare, &r.tipPers, &r.tipEnerg}) values.push_back({*t, std::nullopt});
        TableRowSource::Value hours;
        hours.number = iequalsAscii(trim(r.presteaza), "DA") && r.nrOre ? static_cast<double>(*r.nrOre) : 0.0;
        values.push_back(hours);
        src.addRecord(std::move(values));
        inc += valueAt(atInc).toDouble();
        fam += valueAt(atFam).toDouble();
        total += valueAt(atTotal).toDouble();
        if (env.progress) env.progress->step();
    }
    if (env.progress) env.progress->finish();

    const embedded::File* model = embedded::find("xls/EXPTABXLS.xls");
    std::filesystem::path copy = TempFileName(env.programDir, "ExpTab", ".xls");
    if (!model || copy.empty()) {
        o.error = "Modelul EXPTABXLS nu poate fi scris!";
        return o;
    }
    writeFileAtomic(copy, model->data);  // the copy is left in the documents folder
    xls::TExportXLSModel x;
    if (!x.OpenModel(copy)) {
        o.error = "Modelul EXPTABXLS nu poate fi deschis!";
        return o;
    }
    x.ReplaceText("[Data]", "la data de " + formatDate(env.today));
    src.first();
    x.FillFromQuery(src);
    if (!env.output.empty()) {
        x.SaveAs(env.output);
        o.document = env.output;
    } else {
        if (env.opener) {
            DocumentOpener* op = env.opener;
            x.openDocument = [op](const std::filesystem::path& p) { op->open(p); };
        }
        x.FinishReport(tempDir);
        o.document = x.OutputFile;
        std::error_code ec;
        if (o.document.empty() || !std::filesystem::exists(o.document, ec)) {
            // Every "Rap" name is taken: say so instead of doing nothing.
            o.document.clear();
            o.error = kExportNoName;
            if (env.messages) env.messages->ask(kExportCaption, kExportNoName, MessageKind::Error, kButtonOk);
            return o;
        }
    }
    o.ok = true;
    o.records = static_cast<long long>(records.size());
    o.totals = {{"AjutIncl", inc}, {"AjutFam", fam}, {"TAjut", total}};
    if (env.keepRows) keepRows(src, o);
    return o;
}

}  // namespace qor::reports
