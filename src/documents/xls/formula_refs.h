#pragma once
// Walking BIFF8 parsed formulas (token arrays) and moving their row
// references the way a spreadsheet application does when rows are inserted,
// deleted or copied.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qor::xls {

constexpr int kMaxRow = 65535;

// A structural row operation on one sheet.
struct RowOp {
    enum Kind { Insert, Delete } kind = Insert;
    int sheet = 0;
    int at = 0;     // first row inserted / deleted (0-based)
    int count = 0;  // rows inserted / deleted
    // Set when an insertion pushed a row past the last row of the sheet.
    mutable bool overflow = false;

    // New row of a single reference, or -1 when it is deleted or pushed off the sheet.
    int mapRow(int r) const;
    // New rows of a range; false when the whole range is gone.
    bool mapRange(int& r1, int& r2) const;
};

// What the references of one formula mean.
struct FormulaContext {
    int sheet = -1;  // sheet of plain (non-3D) references; -1: plain references are left alone
    // The sheets (first, last) an EXTERNSHEET index names in this workbook;
    // false for another workbook or a deleted sheet.
    std::function<bool(std::uint16_t ixti, int& first, int& last)> sheetsOf;
};

// One reference found by walkRefs, for tests and the dump.
struct RefInfo {
    bool area = false;
    bool error = false;
    bool offsets = false;  // RefN/AreaN: relative parts are offsets
    bool threeD = false;
    std::uint16_t ixti = 0;
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool row1Rel = false, col1Rel = false, row2Rel = false, col2Rel = false;
};

// Result of an adjustment.
enum class Adjust { Unchanged, Changed, Opaque };

// Moves references for a structural operation. Plain references move when
// ctx.sheet is the operation's sheet; 3D references when they name it.
// Relative parts of offset tokens (RefN/AreaN) are left alone.
Adjust adjustForRowOp(std::string& rgce, std::string& extra, const RowOp& op, const FormulaContext& ctx);

// Makes a copy of a formula for a cell `delta` rows lower: relative row parts
// move by delta; absolute ones follow the structural operation `op` (which
// may be null).
Adjust adjustForCopy(std::string& rgce, std::string& extra, int delta, const RowOp* op, const FormulaContext& ctx);

// Turns a shared formula's tokens (RefN/AreaN with offsets) into the tokens
// of one cell at (row, col).
Adjust sharedToCell(std::string& rgce, int row, int col);

// Lists the references. Returns false for an unknown token.
bool listRefs(const std::string& rgce, std::vector<RefInfo>& out);

// tExp/tTbl target of a one-token formula, if it is one.
bool expTarget(const std::string& rgce, int& row, int& col, bool* isTable = nullptr);

// Where the reference tokens of a formula are (the token id's offset in
// rgce), for operations that move columns. False for an unknown token.
struct RefToken {
    enum Kind { Ref, Area, Ref3d, Area3d, RefN, AreaN, Exp, MemArea } kind;
    std::size_t pos;
};
bool findRefTokens(const std::string& rgce, const std::string& extra, std::vector<RefToken>& out,
                   std::vector<std::size_t>* memExtra = nullptr);

// "A1" style text of a cell (0-based).
std::string cellName(int row, int col);

}  // namespace qor::xls
