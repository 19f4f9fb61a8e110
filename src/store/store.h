#pragma once
// The store: the tables of one data folder (and any attached scratch tables)
// under SQL.
//
// Statements are SQLite's, run over an in-memory mirror of the tables. Before
// each statement the mirror of every table it names is checked against its
// file (identity, size, header, modification time: one stat and one read of
// 32 bytes); when another process changed it, the mirror re-reads the
// records that the table's change file lists since it was loaded, or the
// whole table when the change file does not account for the change (another
// program wrote it, or it was replaced). Changes are written through to the
// files under the table's write lock, noted in the change file first. So a
// write by another process is visible to the next statement, and joins on
// ids use SQLite's automatic indexes.
//
// Tables are named by their names: Cereri, Adulti, Copii, FiseV, CereriOld,
// AdultiOld, CopiiOld, Dispozitii, Adeverinte, Log (any letter case), and
// scratch tables by the name given to attach(). Every value is a bound
// parameter (`?`, `?NNN` or `:name` placeholders, bound in order). Dates are
// ISO "YYYY-MM-DD" text in SQL. N fields are INTEGER (no decimals) or REAL
// columns, empty N and D fields are NULL, empty C fields are ''.
//
// LIKE is Unicode and case-insensitive; text columns order with the Romanian
// collation RO (a ă â b ... s ş t ţ ..., case ignored, ties broken by the
// exact text), so ORDER BY NUMES puts Ş after S. upper() and lower() know
// the Romanian letters.
//
// Outside a transaction each write statement is applied at once: the tables
// it writes are locked, refreshed, changed and written through before the
// call returns. Between begin() and commit() changes stay in the mirror;
// commit() applies them under locks with a rollback journal beside the
// tables; the first open after a crash rolls an unfinished commit back.
//
// One Store is used by one thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf_table.h"
#include "store/io_stats.h"
#include "store/value.h"

namespace qor::store {

class Store;

// Whether writes to an attached table are synced to disk: every data-folder
// table is; a scratch table (a working copy in a temporary folder) may opt out.
enum class Durability { Synced, Scratch };

// An exclusive open of one table; released on destruction. While it is held
// no other process can use the table (its statements fail with a clear
// error) and this Store can restructure or pack it.
class ExclusiveTable {
public:
    ExclusiveTable() = default;
    ExclusiveTable(ExclusiveTable&& o) noexcept;
    ExclusiveTable& operator=(ExclusiveTable&& o) noexcept;
    ~ExclusiveTable();
    void release();
    bool held() const { return store_ != nullptr; }

private:
    friend class Store;
    ExclusiveTable(Store* s, std::string table) : store_(s), table_(std::move(table)) {}
    Store* store_ = nullptr;
    std::string table_;
};

class Store {
public:
    // Opens the data folder: rolls back an unfinished commit left by a crash
    // and makes every .dbf table of the folder reachable by its name (the ten
    // tables and any other table found there). Missing tables are not
    // created here (createMissingTables). Throws StoreError.
    explicit Store(const std::filesystem::path& dataDir);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& dataDir() const;

    // ---- SQL
    // Runs one statement. A statement that returns rows gives them; any other
    // gives an empty Rows. Throws StoreError with SQLite's message (or the
    // table's) when the statement fails; nothing of a failed statement stays.
    Rows query(std::string_view sql, const Params& params = {});
    // Runs one statement that returns no rows; gives the number of rows it
    // changed.
    long long exec(std::string_view sql, const Params& params = {});
    // Runs a query and hands each row to `each` as it is read instead of
    // keeping them all: for long results read once. The row is valid only
    // during the call, and `each` must not use this Store (StoreError); an
    // exception from `each` ends the statement and is passed on. Gives the
    // number of rows.
    std::size_t queryEach(std::string_view sql, const Params& params, const std::function<void(const Row&)>& each);
    // The first row of a query, or nothing.
    std::optional<Row> queryOne(std::string_view sql, const Params& params = {});
    // The first column of the first row; null when there is no row.
    Value scalar(std::string_view sql, const Params& params = {});

    // The number of rows changed by the last statement (0 for a SELECT).
    long long changes() const;

    // ---- transactions
    void begin();
    void commit();    // throws StoreError (and rolls back) when a record changed meanwhile
    void rollback();
    bool inTransaction() const;

    // ---- tables
    // Makes a table file anywhere reachable under name (a scratch table). An
    // attached name hides a data-folder table of the same name. A Scratch
    // table is written whole and under its locks like any other, but never
    // synced to disk (its file, its creation, a journal of a commit that
    // writes only such tables): a crash may lose it, which is fine for a
    // working copy thrown away anyway.
    void attach(std::string_view name, const std::filesystem::path& file, Durability durability = Durability::Synced);
    void detach(std::string_view name);
    // The file behind a table name; throws StoreError when unknown.
    std::filesystem::path fileOf(std::string_view table) const;
    // The names of every reachable table.
    std::vector<std::string> tableNames() const;
    // The field list of a table as it is on disk now.
    FieldList fieldsOf(std::string_view table) const;
    bool hasTable(std::string_view table) const;

    // Creates the file and makes it reachable under name (attach); refuses to
    // replace an existing file unless replace is true.
    void createTable(std::string_view name, const std::filesystem::path& file, const FieldList& fields,
                     bool replace = false, Durability durability = Durability::Synced);
    // Creates a table of the data folder, in the file "<name>.dbf".
    void createTable(std::string_view name, const FieldList& fields);

    // ---- restructuring and pack: each writes a temporary file and renames
    // it over the table; a table used by another process is refused with
    // TableBusyError and left as it was. Not allowed inside a transaction.
    // Adds a column at the end, or before the column named `before`. Existing
    // rows get an empty value.
    void addColumn(std::string_view table, const FieldDef& field, std::string_view before = {});
    void dropColumn(std::string_view table, std::string_view column);
    // Changes the width and decimals of an N or C column, keeping its data.
    // A value that does not fit the new width is an error and nothing changes
    // (C values are cut to the width, as on every write).
    void alterColumn(std::string_view table, std::string_view column, int width, int decimals);
    // Removes the records marked deleted; gives how many were removed.
    long long pack(std::string_view table);
    // Opens a table exclusively; throws TableBusyError when another process uses it.
    ExclusiveTable openExclusive(std::string_view table);

    // Drops the mirror of every table; the next statement reloads them.
    void invalidate();

    // ---- cost
    // The file-system calls and bytes read and written by the last
    // statement or commit, its check of the files, loading and write-through
    // included (what `qorctl sql --statistici` prints).
    IoStats lastIo() const;

    struct Impl;

private:
    friend class ExclusiveTable;
    std::unique_ptr<Impl> d_;
};

// Runs f inside begin/commit; rolls back and rethrows when f throws.
template <class F>
void inTransaction(Store& s, F&& f) {
    s.begin();
    try {
        f();
        s.commit();
    } catch (...) {
        if (s.inTransaction()) s.rollback();
        throw;
    }
}

}  // namespace qor::store
