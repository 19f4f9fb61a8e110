#pragma once
// An Excel 97-2003 (BIFF8) workbook opened for editing. Records we do not
// edit are kept byte for byte; cells can be read and written, rows inserted,
// copied and deleted with every reference moved as a spreadsheet
// application moves it. Rows and columns are 0-based here.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "documents/xls/formula_refs.h"
#include "documents/xls/xls_error.h"

namespace qor::xls {

enum class CellType { Empty, Text, Number, Bool, Error, Formula };

struct CellValue {
    CellType type = CellType::Empty;
    // For a formula: the type of its cached result (Empty when there is none).
    CellType resultType = CellType::Empty;
    std::string text;     // Text, or a formula's text result
    double number = 0;    // Number, or a formula's number result
    bool boolean = false;
    std::uint8_t error = 0;
};

// The text of a value: numbers in their shortest form with '.', booleans as
// TRUE/FALSE, errors as #DIV/0! etc., a formula as its cached result.
std::string valueText(const CellValue& v);
// Shortest text of a number ("3", "2.5", "0.1").
std::string numberText(double d);

class Workbook {
public:
    // Throws XlsError with a Romanian message: not a compound file, no
    // Workbook stream, BIFF5, encrypted, or damaged.
    static Workbook load(std::string_view fileBytes);
    static Workbook open(const std::filesystem::path& file);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // The whole file.
    std::string save() const;
    // Writes the file; refuses to overwrite an existing file unless asked.
    void saveAs(const std::filesystem::path& file, bool overwrite = false) const;

    int sheetCount() const;            // worksheets only
    std::string sheetName(int sheet) const;

    int lastRow(int sheet) const;      // -1 on an empty sheet
    int lastCol(int sheet) const;

    CellValue cell(int sheet, int row, int col) const;
    std::string cellText(int sheet, int row, int col) const { return valueText(cell(sheet, row, col)); }
    // The references of a formula cell, as text ("H4:H10", "$A$1", "#REF!",
    // "[1]B2" for a 3D reference through EXTERNSHEET entry 1). Empty for other cells.
    std::vector<std::string> formulaRefs(int sheet, int row, int col) const;

    // Writing keeps the cell's format (XF); a new cell takes the row's or the default format.
    void setText(int sheet, int row, int col, std::string_view utf8);
    void setNumber(int sheet, int row, int col, double value);
    void setDate(int sheet, int row, int col, DayNumber day);  // days since 30.12.1899
    void clearCell(int sheet, int row, int col);

    // Inserts count empty rows at row.
    void insertRows(int sheet, int row, int count);
    // Inserts count copies of row at row; the row itself ends up count rows lower.
    void insertRowCopies(int sheet, int row, int count);
    // What count calls insertRowCopies(sheet, row + k, 1), k = 0 .. count - 1,
    // would do, done in one pass when the result is certainly the same. False,
    // with nothing done, when it is not: the caller then makes them one by one.
    bool insertRowCopiesAsSingles(int sheet, int row, int count);
    void deleteRows(int sheet, int row, int count);

    // Column blocks (column_insert.cpp). Inserts count copies of the columns
    // col .. col + width - 1 at col (cells, widths, merged ranges inside the
    // block, formulas with relative columns moved); the block itself ends up
    // count * width columns further right and every reference follows it.
    // Refused (XlsError) when something would go past column IV.
    void insertColumnCopies(int sheet, int col, int width, int count);
    // The width of a column in 1/256 of a character, -1 when the sheet does
    // not set it; the merged ranges of a sheet as text ("K4:L4").
    int columnWidth(int sheet, int col) const;
    std::vector<std::string> mergedRanges(int sheet) const;

    // Problems met that did not stop the work (formulas with tokens we do
    // not know, left as they were).
    const std::vector<std::string>& warnings() const;

    struct Impl;

private:
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qor::xls
