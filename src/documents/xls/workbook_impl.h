#pragma once
// Inside of Workbook, shared by its source files.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "documents/xls/compound_file.h"
#include "documents/xls/records.h"
#include "documents/xls/workbook.h"

namespace qor::xls {

// One string of the shared string table, with its formatting runs and
// phonetic block kept raw.
struct XString {
    std::u16string text;
    std::string runs;      // 4 bytes a run
    std::string phonetic;  // raw phonetic block
};

struct Formula {
    std::string value = std::string(8, '\0');  // cached result
    std::uint16_t flags = 0;
    std::uint32_t chn = 0;
    std::string rgce, extra;
    bool hasString = false;
    Record stringRec;        // STRING record holding a text result
    bool hasAttached = false;
    Record attached;         // ARRAY or TABLE record hosted by this cell
};

enum class Kind : std::uint8_t { Blank, Number, Text, BoolErr, Formula };

struct Cell {
    Kind kind = Kind::Blank;
    std::uint16_t xf = 15;
    std::uint8_t val = 0, isErr = 0;
    std::uint32_t str = 0;  // index into Impl::strings
    double num = 0;
    std::shared_ptr<Formula> f;
};

struct RowData {
    std::string rec;  // the 16 data bytes of its ROW record, or empty
    std::map<int, Cell> cells;
};

struct Shared {
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    std::string rgce, extra;
    Record rec;
};

struct Sheet {
    bool worksheet = false;
    std::vector<Record> raw;     // a substream we do not edit, BOF to EOF
    std::vector<Record> prefix;  // BOF .. before the cell table
    std::vector<Record> suffix;  // after the cell table .. EOF
    std::map<int, RowData> rows;
    std::map<std::pair<int, int>, Shared> shared;  // by host cell (row, col)
    // Rows that may hold formulas (a superset), so that row operations on
    // long sheets do not visit every cell.
    std::set<int> formulaRows;
    std::size_t streamOffset = 0;
};



struct XtiEntry {
    std::uint16_t supbook = 0;
    int first = 0, last = 0;
};

struct Workbook::Impl {
    CompoundFile file;
    std::u16string streamName;
    std::vector<Record> globals;       // without SST and EXTSST
    std::size_t sstAt = SIZE_MAX;      // index in globals where the SST goes
    std::vector<XString> strings;
    std::unordered_map<std::u16string, std::uint32_t> plain;  // text -> index of a run-less string
    std::vector<Sheet> subs;           // substreams after the globals, in stream order
    std::vector<int> boundSub;         // BOUNDSHEET i -> subs index (-1 when missing)
    std::vector<int> worksheets;       // worksheet n -> BOUNDSHEET index
    std::vector<std::u16string> boundNames;
    std::vector<bool> supbookSelf;
    std::vector<XtiEntry> xti;
    bool date1904 = false;
    bool modified = false;
    std::vector<std::string> warnings;

    // Worksheet n -> its Sheet; throws for a wrong number.
    Sheet& ws(int n);
    const Sheet& ws(int n) const;
    int boundOf(int n) const;
    FormulaContext context(int bound) const;

    std::uint32_t addString(std::u16string text);
    void expandShared(Sheet& s, std::pair<int, int> key);
    // Expands the shared formula a cell belongs to, if any; throws when the
    // cell is part of an array formula or a table.
    void releaseCell(Sheet& s, int row, int col);
    Cell& cellFor(Sheet& s, int row, int col);

    void load(std::string_view bytes);
    std::string save() const;

    // Row operations (workbook_rows.cpp).
    // extendFrom: a conditional format or validation range that starts at
    // that row before an insertion starts there again afterwards (the
    // inserted rows are copies of it).
    void rowOp(const RowOp& op, int extendFrom = -1);
    void copyRow(int bound, int row, int count);
    void moveRecords(Sheet& s, const RowOp& op, int extendFrom);
};

// SST (sst.cpp)
std::vector<XString> readSst(const Record& r);
// Writes the SST and EXTSST records for the given strings, counting
// `total` references; streamPos is the stream offset where they begin.
std::string writeSst(const std::vector<const XString*>& strings, std::uint32_t total, std::size_t streamPos);

std::u16string utf8To16(std::string_view s);
std::string utf16To8(std::u16string_view s);

}  // namespace qor::xls
