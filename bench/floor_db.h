/*
 * Builds a plain in-memory SQLite database that mirrors chosen tables of a data folder, to serve
 * as the benchmarks' floor. For each named table it reads the table file's header and maps each
 * field to a column type. It then creates the table and inserts every record through one prepared
 * statement inside a single transaction. The store's SQL functions are registered first, before
 * any table is created. The caller receives the open handle and is the one to close it with
 * sqlite3_close.
 */
#pragma once
// The benchmarks' floor: the same tables in a plain in-memory SQLite
// database, with the same columns, the store's SQL functions and collation.
#include <sqlite3.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "store/dbf_table.h"
#include "store/sql_functions.h"

namespace qor::bench {

// A plain in-memory database holding the named tables of a data folder.
inline sqlite3* floorDb(const std::filesystem::path& dir, std::initializer_list<const char*> tables) {
    using namespace qor::store;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // Registered before any CREATE TABLE, so the RO collation named in the text columns and the
    // store's functions exist when the tables and later queries use them.
    registerSqlFunctions(db);
    for (const char* name : tables) {
        DbfFile f = DbfFile::open(findTableFile(dir, name), true);
        FieldList fields = f.readHeader().fields;
        std::string create = std::string("CREATE TABLE ") + name + "(", ins = std::string("INSERT INTO ") + name + " VALUES(";
        for (size_t i = 0; i < fields.size(); ++i) {
            const auto& fd = fields[i];
            // Numeric fields with decimals become REAL and those without become INTEGER, 'D'
            // becomes DATE, and everything else becomes TEXT COLLATE RO; a field N of width 6 with
            // 0 decimals gives "ID INTEGER", and N 10,2 gives REAL.
            create += (i ? ", " : "") + fd.name + " " +
                      (fd.type == 'N' ? (fd.decimals ? "REAL" : "INTEGER") : fd.type == 'D' ? "DATE" : "TEXT COLLATE RO");
            // One placeholder per field, so three fields give "VALUES(?,?,?)".
            ins += i ? ",?" : "?";
        }
        sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
        // All of a table's inserts share one transaction, which COMMIT closes after the statement
        // is finalized.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (ins + ")").c_str(), -1, &st, nullptr);
        for (const auto& rec : f.readAll()) {
            for (size_t i = 0; i < rec.values.size(); ++i) {
                const Value& v = rec.values[i];
                // SQLite parameter indexes start at 1, one past the field's position.
                int idx = static_cast<int>(i) + 1;
                if (v.isNull()) sqlite3_bind_null(st, idx);
                else if (v.isInt()) sqlite3_bind_int64(st, idx, v.toInt());
                else if (v.isReal()) sqlite3_bind_double(st, idx, v.toDouble());
                else {
                    std::string t = v.toText();
                    // SQLITE_TRANSIENT makes SQLite copy the text, since t goes out of scope
                    // before the step.
                    sqlite3_bind_text(st, idx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            // Reset lets the same statement take the next record; each of that record's values is
            // bound again above.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    return db;
}

}  // namespace qor::bench
