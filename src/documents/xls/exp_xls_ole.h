#pragma once
// The template filler every spreadsheet report uses: opens a model workbook,
// replaces header placeholders, expands the marker row ("#DBF") of the first
// sheet into one row per record, and saves. Rows and columns are 1-based.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates.h"
#include "documents/xls/row_source.h"
#include "documents/xls/workbook.h"

namespace qor::xls {

// A value written into a cell: text, whole number, real number or date.
using XlsValue = std::variant<std::string, std::int64_t, double, Date>;
std::string xlsValueText(const XlsValue& v);

// Thrown by the operations when no workbook is open.
XlsError noOpenFile();

// The output of a report filled from a model: "XLSTmp" + n + ".xls" in the
// documents folder of programDir (TempFileName). Empty when all the names are
// in use.
std::filesystem::path reportOutputName(const std::filesystem::path& programDir);

class TExpXLSOLE {
public:
    // OpenModel as every report calls it: the output is reportOutputName.
    // Throws XlsError when the model exists but no output name is free.
    bool OpenReportModel(const std::filesystem::path& model, const std::filesystem::path& programDir);
    // Opens a copy of the model; FinishReport saves to outputFile (a free
    // temporary name the caller chose). False, with nothing else done, when
    // the model file does not exist.
    bool OpenModel(const std::filesystem::path& model, const std::filesystem::path& outputFile);
    void ReplaceText(const std::string& placeholder, const XlsValue& value);
    void InsertRowCopies(int row, int count);
    void DeleteSheetRows(int row, int count);
    void FillFromQuery(RowSource& query);
    // Saves to OutputFile (never over an existing file), closes, and opens
    // the file with openDocument when show is true.
    void FinishReport(bool show);

    bool isOpen() const { return workbook_.has_value(); }
    Workbook& workbook();   // throws when none is open
    int activeSheet() const { return 0; }

    std::filesystem::path OutputFile;
    std::string ZeroText;
    std::function<void()> processMessages;                       // after each record
    std::function<void(const std::filesystem::path&)> openDocument;

private:
    std::optional<Workbook> workbook_;
};

// Shared by both fillers: the marker-row cell conventions.
namespace fill {
std::string cellKey(Workbook& wb, int row, int col);  // trimmed, upper-cased cell text
// Finds the "#DBF" marker on the first sheet and clears it: the first marker
// row, or the last one when lastWins (every marker met is cleared on the way).
// -1 when there is none.
int takeMarkerRow(Workbook& wb, bool lastWins);
// The marker row's cells to fill: (column, field index), or (column, -1) for
// the "%NRCRT" counter. Columns 0..lastCol.
std::vector<std::pair<int, int>> markerSlots(Workbook& wb, int marker, int lastCol, RowSource& q);
}

}  // namespace qor::xls
