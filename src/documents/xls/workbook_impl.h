#pragma once
// Inside of Workbook, shared by its source files.
#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "documents/xls/compound_file.h"
#include "documents/xls/records.h"
#include "documents/xls/string_table.h"
#include "documents/xls/workbook.h"

namespace qor::xls {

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
    union {
        double num = 0;       // Kind::Number
        std::uint32_t str;    // Kind::Text: index into Impl::strings
        std::uint32_t fi;     // Kind::Formula: index into Impl::formulas
    };
    std::uint16_t col = 0;
    std::uint16_t xf = 15;
    Kind kind = Kind::Blank;
    std::uint8_t val = 0, isErr = 0;
};

static_assert(sizeof(Cell) == 16, "a long sheet holds many cells");

// One row: its ROW record and its cells, sorted by column.
struct RowData {
    std::array<char, 16> rec{};  // the 16 data bytes of its ROW record, when hasRec
    bool hasRec = false;
    std::vector<Cell> cells;

    std::string_view recView() const { return {rec.data(), rec.size()}; }
    bool empty() const { return !hasRec && cells.empty(); }
    int firstCol() const { return cells.front().col; }
    int lastCol() const { return cells.back().col; }
    Cell* find(int col) {
        auto it = lowerBound(col);
        return it != cells.end() && it->col == col ? &*it : nullptr;
    }
    const Cell* find(int col) const { return const_cast<RowData*>(this)->find(col); }
    // The cell at col, made (empty, format 15) when missing; *made tells which.
    Cell& get(int col, bool* made = nullptr) {
        auto it = cells.empty() || cells.back().col < col ? cells.end() : lowerBound(col);
        if (it != cells.end() && it->col == col) {
            if (made) *made = false;
            return *it;
        }
        if (made) *made = true;
        Cell c;
        c.col = static_cast<std::uint16_t>(col);
        return *cells.insert(it, std::move(c));
    }
    std::vector<Cell>::iterator lowerBound(int col) {
        return std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& c, int v) { return c.col < v; });
    }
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
    std::vector<RowData> rows;  // by row; an empty RowData is a row that is not there
    std::map<std::pair<int, int>, Shared> shared;  // by host cell (row, col)
    // Rows that may hold formulas (a superset), so that row operations on
    // long sheets do not visit every cell.
    std::set<int> formulaRows;
    std::size_t streamOffset = 0;

    RowData* row(int r) { return r >= 0 && r < static_cast<int>(rows.size()) ? &rows[r] : nullptr; }
    const RowData* row(int r) const { return const_cast<Sheet*>(this)->row(r); }
    RowData& rowAt(int r) {
        if (r >= static_cast<int>(rows.size())) rows.resize(static_cast<std::size_t>(r) + 1);
        return rows[r];
    }
    const Cell* cell(int r, int c) const {
        const RowData* rd = row(r);
        return rd ? rd->find(c) : nullptr;
    }
    // The last row holding cells, or -1.
    int lastCellRow() const {
        for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
            if (!rows[r].cells.empty()) return r;
        return -1;
    }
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
    StringTable strings;
    // The formulas of the cells; one replaced by another stays unused.
    std::deque<Formula> formulas;
    std::size_t loadedStrings = 0;     // strings read from the file; the later ones are run-less and unique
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

    Formula& formula(const Cell& c) { return formulas[c.fi]; }
    const Formula& formula(const Cell& c) const { return formulas[c.fi]; }
    // Stores f; returns its index.
    std::uint32_t addFormula(Formula f);
    // Gives the cell a copy of its formula of its own.
    void ownFormula(Cell& c) { c.fi = addFormula(formulas[c.fi]); }
    Impl clone() const { return *this; }
    void expandShared(Sheet& s, std::pair<int, int> key);
    // Expands the shared formula a cell belongs to, if any; throws when the
    // cell is part of an array formula or a table.
    void releaseCell(Sheet& s, int row, int col);
    Cell& cellFor(Sheet& s, int row, int col);

    void load(std::string_view bytes);
    std::string save() const;
    // The file with the Workbook stream made by save: the other streams as read.
    CompoundFile saved() const;

    // Row operations (workbook_rows.cpp).
    // extendFrom: a conditional format or validation range that starts at
    // that row before an insertion starts there again afterwards (the
    // inserted rows are copies of it).
    void rowOp(const RowOp& op, int extendFrom = -1);
    // overflow: set when the insertion pushed a reference, range or record
    // past the last row of the sheet.
    void copyRow(int bound, int row, int count, bool* overflow = nullptr);
    // count copies of row made as count single copies at row, row+1, ... would
    // make them, in one pass; false (nothing done) when that is not certain.
    bool copyRowAsSingles(int bound, int row, int count);
    void moveRecords(Sheet& s, const RowOp& op, int extendFrom);
};

// SST (sst.cpp)
// Adds the strings of an SST record to out.
void readSst(const Record& r, StringTable& out);
// Appends to out the SST and EXTSST records for the given strings of
// table, counting `total` references; they begin at that offset of out.
void writeSst(std::string& out, const StringTable& table, const std::vector<std::uint32_t>& strings,
              std::uint32_t total);

std::u16string utf8To16(std::string_view s);
void utf8To16(std::string_view s, std::u16string& out);  // into out, replacing it
std::string utf16To8(std::u16string_view s);

}  // namespace qor::xls
