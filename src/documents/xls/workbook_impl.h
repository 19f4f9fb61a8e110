#pragma once
// Inside of Workbook, shared by its source files.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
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
static_assert(std::is_trivially_copyable_v<Cell> && std::is_trivially_destructible_v<Cell>);

// The cells of a row, sorted by column: in a buffer of their own, or in a
// stretch of a block of the sheet (Sheet::blocks) that many rows made at
// once share. A borrowed stretch is left for a buffer of its own at the
// first insertion; a copy always has its own.
class CellList {
public:
    using iterator = Cell*;
    using const_iterator = const Cell*;

    CellList() = default;
    CellList(const CellList& o) { assign(o.begin(), o.end()); }
    CellList(CellList&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_), owned_(o.owned_) { o.forget(); }
    CellList& operator=(const CellList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    CellList& operator=(CellList&& o) noexcept {
        if (this != &o) {
            release();
            p_ = o.p_;
            n_ = o.n_;
            cap_ = o.cap_;
            owned_ = o.owned_;
            o.forget();
        }
        return *this;
    }
    ~CellList() { release(); }

    Cell* begin() { return p_; }
    Cell* end() { return p_ + n_; }
    const Cell* begin() const { return p_; }
    const Cell* end() const { return p_ + n_; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    Cell& front() { return p_[0]; }
    Cell& back() { return p_[n_ - 1]; }
    const Cell& front() const { return p_[0]; }
    const Cell& back() const { return p_[n_ - 1]; }

    void assign(const Cell* b, const Cell* e) {
        std::size_t n = static_cast<std::size_t>(e - b);
        if (!owned_ || cap_ < n) {
            Cell* p = allocate(n);
            release();
            p_ = p;
            cap_ = n;
            owned_ = true;
        }
        if (n) std::memmove(p_, b, n * sizeof(Cell));
        n_ = n;
    }
    // Points at n cells of a block the caller keeps alive as long as this list.
    void borrow(Cell* p, std::size_t n) {
        release();
        p_ = p;
        n_ = cap_ = n;
        owned_ = false;
    }
    Cell* insert(const Cell* pos, const Cell& c) { return insert(pos, &c, &c + 1); }
    template <class It>
    Cell* insert(const Cell* pos, It first, It last) {
        std::size_t at = static_cast<std::size_t>(pos - p_);
        std::size_t k = static_cast<std::size_t>(std::distance(first, last));
        if (k == 0) return p_ + at;
        if (!owned_ || n_ + k > cap_) {
            std::size_t cap = std::max<std::size_t>({n_ + k, 2 * cap_, 4});
            Cell* p = allocate(cap);
            if (at) std::memcpy(p, p_, at * sizeof(Cell));
            if (n_ > at) std::memcpy(p + at + k, p_ + at, (n_ - at) * sizeof(Cell));
            const std::size_t n = n_;
            release();
            p_ = p;
            n_ = n;
            cap_ = cap;
            owned_ = true;
        } else if (n_ > at) {
            std::memmove(p_ + at + k, p_ + at, (n_ - at) * sizeof(Cell));
        }
        std::copy(first, last, p_ + at);
        n_ += k;
        return p_ + at;
    }

private:
    static Cell* allocate(std::size_t n) { return n ? static_cast<Cell*>(::operator new(n * sizeof(Cell))) : nullptr; }
    void release() {
        if (owned_ && p_) ::operator delete(p_);
        forget();
    }
    void forget() {
        p_ = nullptr;
        n_ = cap_ = 0;
        owned_ = false;
    }
    Cell* p_ = nullptr;
    std::size_t n_ = 0, cap_ = 0;
    bool owned_ = false;
};

// One row: its ROW record and its cells, sorted by column.
struct RowData {
    std::array<char, 16> rec{};  // the 16 data bytes of its ROW record, when hasRec
    bool hasRec = false;
    CellList cells;

    std::string_view recView() const { return {rec.data(), rec.size()}; }
    bool empty() const { return !hasRec && cells.empty(); }
    int firstCol() const { return cells.front().col; }
    int lastCol() const { return cells.back().col; }
    Cell* find(int col) {
        // Rows of a report have a cell in every column from the first:
        // the cell is then where its column says.
        if (!cells.empty()) {
            const std::size_t k = static_cast<std::size_t>(col - cells.front().col);
            if (k < cells.size() && cells.begin()[k].col == col) return cells.begin() + k;
        }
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
    Cell* lowerBound(int col) {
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
    // Blocks of cells shared by rows made together (see CellList).
    std::vector<std::shared_ptr<Cell>> blocks;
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

// The Workbook stream being made: kept whole in out, or, with a sink,
// handed on to it whenever out has grown long enough.
class StreamBuf {
public:
    static constexpr std::size_t kSpill = std::size_t{1} << 20;
    explicit StreamBuf(StreamSink* sink) : sink_(sink) {}
    std::string out;  // the bytes not handed on yet
    bool streaming() const { return sink_ != nullptr; }
    std::size_t pos() const { return base_ + out.size(); }  // stream offset of the next byte
    // Hands out on when it has grown past kSpill (never without a sink).
    void spill();
    void finish();
    // Overwrites bytes at a stream offset, handed on or not.
    void patch(std::size_t at, std::string_view bytes);

private:
    StreamSink* sink_;
    std::size_t base_ = 0;  // stream offset of out[0]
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
    // The file with the Workbook stream made by writeStream: the other streams as read.
    CompoundFile saved() const;
    void writeStream(StreamBuf& sb) const;
    // A lower bound of the size of the stream writeStream makes.
    std::size_t streamSizeAtLeast() const;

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
// table, counting `total` references.
void writeSst(StreamBuf& out, const StringTable& table, const std::vector<std::uint32_t>& strings,
              std::uint32_t total);

std::u16string utf8To16(std::string_view s);
void utf8To16(std::string_view s, std::u16string& out);  // into out, replacing it
std::string utf16To8(std::u16string_view s);

}  // namespace qor::xls
