/*
 * Fills a spreadsheet report from a model workbook, working on its first sheet: OpenModel or
 * OpenReportModel loads the model and records the output path, ReplaceText swaps placeholders,
 * FillFromQuery expands the "#DBF" marker row into one row per record of a RowSource, and
 * FinishReport saves and closes. The other operations go through workbook(), which throws when
 * nothing is open, so calls must follow the order open, fill, finish. The fill helpers find the
 * marker row and map its cells to record fields and a running counter.
 */
#include "documents/xls/exp_xls_ole.h"

#include "core/text.h"
#include "documents/temp_file_name.h"
#include "documents/xls/workbook_impl.h"

namespace qor::xls {

// Text form used for substring replacement: numbers through numberText, dates through formatDate.
std::string xlsValueText(const XlsValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return numberText(*d);
    return formatDate(std::get<Date>(v));
}

// Returns the error rather than throwing it, so callers write throw noOpenFile().
XlsError noOpenFile() { return XlsError("Nu este deschis niciun registru Excel."); }

namespace fill {

// Cells are matched by trimmed, upper-cased text, so "  #dbf " counts as a marker.
std::string cellKey(Workbook& wb, int row, int col) { return utf8Upper(trim(wb.cellText(0, row, col))); }

int takeMarkerRow(Workbook& wb, bool lastWins) {
    const int lastRow = wb.lastRow(0), lastCol = wb.lastCol(0);
    int marker = -1;
    // Without lastWins the outer loop stops once a marker row is found; with it, scanning
    // continues and the last row found is kept. The inner break moves on to the next row after
    // clearing one marker cell.
    for (int r = 0; r <= lastRow && (lastWins || marker < 0); ++r)
        for (int c = 0; c <= lastCol; ++c)
            if (cellKey(wb, r, c) == "#DBF") {
                wb.clearCell(0, r, c);
                marker = r;
                break;
            }
    return marker;
}

std::vector<std::pair<int, int>> markerSlots(Workbook& wb, int marker, int lastCol, RowSource& q) {
    std::vector<std::string> keys;
    for (std::size_t f = 0; f < q.fieldCount(); ++f) {
        // Keys are "#" plus the upper-cased field name, matching cellKey's upper-casing.
        std::string k = "#";
        k += utf8Upper(q.fieldName(f));
        keys.push_back(std::move(k));
    }
    std::vector<std::pair<int, int>> slots;
    for (int c = 0; c <= lastCol; ++c) {
        std::string k = cellKey(wb, marker, c);
        if (k.empty()) continue;
        // The counter cell gets field -1; a cell matching no field stays out of slots and keeps
        // its content.
        if (k == "%NRCRT") {
            slots.push_back({c, -1});
            continue;
        }
        for (std::size_t f = 0; f < keys.size(); ++f)
            if (k == keys[f]) {
                slots.push_back({c, static_cast<int>(f)});
                break;
            }
    }
    return slots;
}

}  // namespace fill

namespace {

// Replaces every occurrence of placeholder (found without regard to case)
// in text by value, left to right; inserted text is not searched again.
std::string replaceAll(const std::string& text, const std::string& placeholder, const std::string& value) {
    std::string up = utf8Upper(text), key = utf8Upper(placeholder);
    // utf8Upper can change byte lengths, which would break mapping hits in up back to text; ASCII
    // upper-casing keeps every byte in place.
    if (up.size() != text.size()) up = asciiUpper(text);  // keep byte positions aligned
    if (key.size() != placeholder.size()) key = asciiUpper(placeholder);
    // An empty key would match at every position without advancing.
    if (key.empty()) return text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = up.find(key, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += value;
        // The search resumes past the match, so inserted text is never rescanned: with placeholder
        // "#X" and value "#X#X", "a#xb" becomes "a#X#Xb".
        pos = hit + key.size();
    }
    out.append(text, pos);
    return out;
}

}  // namespace

Workbook& TExpXLSOLE::workbook() {
    if (!workbook_) throw noOpenFile();
    return *workbook_;
}

std::filesystem::path reportOutputName(const std::filesystem::path& programDir) {
    return TempFileName(programDir, "XLSTmp", ".xls");
}

// The model is checked first so a missing model returns false before any output name is sought.
bool TExpXLSOLE::OpenReportModel(const std::filesystem::path& model, const std::filesystem::path& programDir) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(model, ec)) return false;
    std::filesystem::path out = reportOutputName(programDir);
    if (out.empty()) throw XlsError("Nu pot scrie raportul in dosarul Temp: toate numele XLSTmp sunt ocupate!");
    return OpenModel(model, out);
}

bool TExpXLSOLE::OpenModel(const std::filesystem::path& model, const std::filesystem::path& outputFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(model, ec)) return false;
    OutputFile = outputFile;
    // The old workbook is dropped before opening, so if Workbook::open throws none is left open.
    workbook_.reset();
    workbook_.emplace(Workbook::open(model));
    // ZeroText is reset for each model, so callers set it after opening.
    ZeroText.clear();
    return true;
}

void TExpXLSOLE::ReplaceText(const std::string& placeholder, const XlsValue& value) {
    Workbook& wb = workbook();
    std::string key = utf8Upper(trim(placeholder));
    std::string valueText = xlsValueText(value);
    int lastRow = wb.lastRow(0), lastCol = wb.lastCol(0);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c) {
            std::string text = wb.cellText(0, r, c);
            if (text.empty()) continue;
            // A cell whose whole trimmed text is the placeholder gets the value in its own type,
            // so numbers and dates stay numeric; otherwise each occurrence inside the text is
            // replaced with valueText.
            if (utf8Upper(trim(text)) == key) {
                if (auto s = std::get_if<std::string>(&value)) wb.setText(0, r, c, *s);
                else if (auto i = std::get_if<std::int64_t>(&value)) wb.setNumber(0, r, c, static_cast<double>(*i));
                else if (auto d = std::get_if<double>(&value)) wb.setNumber(0, r, c, *d);
                else wb.setDate(0, r, c, toDayNumber(std::get<Date>(value)));
                continue;
            }
            std::string replaced = replaceAll(text, placeholder, valueText);
            if (replaced != text) wb.setText(0, r, c, replaced);
        }
}

void TExpXLSOLE::InsertRowCopies(int row, int count) {
    if (count < 1) return;
    // Callers pass 1-based rows; the workbook takes 0-based ones.
    workbook().insertRowCopies(0, row - 1, count);
}

void TExpXLSOLE::DeleteSheetRows(int row, int count) {
    if (count < 1) return;
    workbook().deleteRows(0, row - 1, count);
}

void TExpXLSOLE::FillFromQuery(RowSource& q) {
    Workbook& wb = workbook();
    if (!q.isOpen()) return;
    const int lastCol = wb.lastCol(0);
    const int marker = fill::takeMarkerRow(wb, false);
    if (marker < 0) return;
    // Record controls are suspended while walking, and the original position is restored at the
    // end.
    q.suspendControls();
    std::size_t bookmark = q.position();
    q.first();
    std::size_t n = q.recordCount();
    // The marker row plus n - 1 copies below it give one row per record: 3 records with the marker
    // at row 5 fill rows 5, 6 and 7. With no records the marker row is deleted.
    if (n > 0) wb.insertRowCopies(0, marker, static_cast<int>(n - 1));
    else wb.deleteRows(0, marker, 1);
    // Marker row columns that hold something to fill.
    std::vector<std::pair<int, int>> slots;  // (column, field or -1 for the counter)
    // Slots are read from the marker row after the copies are made; the first record then
    // overwrites it.
    if (n > 0) slots = fill::markerSlots(wb, marker, lastCol, q);
    std::int64_t counter = 0;
    int row = marker;
    std::string buffer;
    while (!q.eof()) {
        ++counter;
        for (auto [c, f] : slots) {
            if (f < 0) {
                wb.setNumber(0, row, c, static_cast<double>(counter));
                continue;
            }
            if (q.fieldType(static_cast<std::size_t>(f)) == FieldType::Text) {
                std::string_view v = q.textView(static_cast<std::size_t>(f), buffer);
                if (v.empty()) wb.clearCell(0, row, c);
                else wb.setText(0, row, c, v);
            } else {
                std::optional<double> v = q.number(static_cast<std::size_t>(f));
                // Zero or missing numbers leave the cell empty, or get ZeroText when one is set.
                if (v && *v != 0) wb.setNumber(0, row, c, *v);
                else if (ZeroText.empty()) wb.clearCell(0, row, c);
                else wb.setText(0, row, c, ZeroText);
            }
        }
        ++row;
        q.next();
        if (processMessages) processMessages();
    }
    q.resumeControls();
    q.setPosition(bookmark);
}

void TExpXLSOLE::FinishReport(bool show) {
    Workbook& wb = workbook();
    // Saved before the workbook is dropped; afterwards workbook() throws until another model is
    // opened.
    wb.saveAs(OutputFile, false);
    workbook_.reset();
    if (show && openDocument) openDocument(OutputFile);
}

}  // namespace qor::xls
