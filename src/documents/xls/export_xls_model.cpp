/*
 * Fills a spreadsheet model held in an optional Workbook. OpenModel loads it, ReplaceText and
 * FillFromQuery edit its first sheet, and FinishReport or SaveAs write it out and close it. Every
 * editing call goes through workbook(), which throws when no model is open, so the order is open,
 * edit, then one saving call.
 */
#include "documents/xls/export_xls_model.h"

#include <algorithm>

#include "core/text.h"
#include "documents/temp_file_name.h"
#include "documents/xls/exp_xls_ole.h"

namespace qor::xls {

Workbook& TExportXLSModel::workbook() {
    if (!workbook_) throw noOpenFile();
    return *workbook_;
}

bool TExportXLSModel::OpenModel(const std::filesystem::path& model) {
    // Dropped first, so a missing file or a throw from Workbook::open leaves no model open.
    workbook_.reset();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(model, ec)) return false;
    workbook_.emplace(Workbook::open(model));
    return true;
}

void TExportXLSModel::ReplaceText(const std::string& placeholder, const std::string& text) {
    Workbook& wb = workbook();
    // Only cells whose whole key equals the trimmed, upper-cased placeholder are replaced, and
    // only on sheet 0.
    std::string key = utf8Upper(trim(placeholder));
    int lastRow = wb.lastRow(0), lastCol = wb.lastCol(0);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c)
            if (fill::cellKey(wb, r, c) == key) wb.setText(0, r, c, text);
}

void TExportXLSModel::FillFromQuery(RowSource& q) {
    Workbook& wb = workbook();
    if (!q.isOpen()) return;
    const int lastCol = wb.lastCol(0);
    const int marker = fill::takeMarkerRow(wb, true);
    if (marker < 0) return;
    q.suspendControls();
    std::size_t bookmark = q.position();
    const std::vector<std::pair<int, int>> slots = fill::markerSlots(wb, marker, lastCol, q);
    // One row copy per record, at the record's row; all of them at once
    // when the workbook can tell that gives the same.
    std::size_t n = 0;
    // Counts the records from the current one to the end, then rewinds, so n sizes the one-pass
    // insert.
    for (; !q.eof(); q.next()) ++n;
    q.setPosition(bookmark);
    bool together = n > 1 && wb.insertRowCopiesAsSingles(0, marker, static_cast<int>(std::min<std::size_t>(n, 1u << 20)));
    std::int64_t counter = 0;
    int row = marker;
    std::string buffer;
    while (!q.eof()) {
        ++counter;
        // Without the one-pass insert, each record copies the marker row itself; with it, only
        // records beyond the n counted (added meanwhile) do.
        if (!together || static_cast<std::size_t>(counter) > n) wb.insertRowCopies(0, row, 1);
        if (processMessages) processMessages();
        for (auto [c, f] : slots) {
            // A negative field index marks a slot that gets the running record number, 1 for the
            // first record.
            if (f < 0) {
                wb.setNumber(0, row, c, static_cast<double>(counter));
            } else if (q.fieldType(static_cast<std::size_t>(f)) == FieldType::Text) {
                std::string_view v = q.textView(static_cast<std::size_t>(f), buffer);
                if (v.empty()) wb.clearCell(0, row, c);
                else wb.setText(0, row, c, v);
            } else {
                // A missing number is written as 0, not as an empty cell.
                wb.setNumber(0, row, c, q.number(static_cast<std::size_t>(f)).value_or(0));
            }
        }
        ++row;
        q.next();
        if (processMessages) processMessages();
    }
    // The marker row (below rows made for records that went away meanwhile).
    int left = together && static_cast<std::size_t>(counter) < n ? static_cast<int>(n) - static_cast<int>(counter) : 0;
    // row is now the marker row. If 5 copies were made at once but only 3 records came, left is 2
    // and 3 rows are deleted.
    wb.deleteRows(0, row, 1 + left);
    q.resumeControls();
    q.setPosition(bookmark);
}

void TExportXLSModel::FinishReport(const std::filesystem::path& tempDir) {
    if (!workbook_) return;
    for (int n = 0; n <= 100; ++n) {
        std::filesystem::path p = tempDir / ("Rap" + std::to_string(n) + ".xls");
        std::error_code ec;
        // A file the spreadsheet program holds open keeps its number: it
        // could be deleted here, but the window would go on showing it.
        if (openInOfficeProgram(p)) continue;
        // A file that exists but cannot be removed makes this number unusable.
        if (std::filesystem::exists(p, ec) && !std::filesystem::remove(p, ec)) continue;
        OutputFile = p;
        workbook_->saveAs(p, false);
        // Closed before openDocument runs, so the callback opens a finished file while isOpen() is
        // already false.
        workbook_.reset();
        if (openDocument) openDocument(p);
        return;
    }
    workbook_.reset();
}

void TExportXLSModel::SaveAs(const std::filesystem::path& file) {
    workbook().saveAs(file, false);
    OutputFile = file;
    workbook_.reset();
}

}  // namespace qor::xls
