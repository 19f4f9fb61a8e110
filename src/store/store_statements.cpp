// Running one statement: what it may touch, what it read and changed, and
// undoing a failed statement inside a transaction.
#include "store/store_impl.h"

#include <sys/mman.h>
#include <cstdlib>

namespace qor::store {

namespace {

// Faults in the pages of a large fresh block at once (where the system can).
void prefault(void* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Blocks under 256 KiB fault in normally. Setting QOR_NOPF in the environment, to any value,
    // turns the call off.
    if (n < (256u << 10) || std::getenv("QOR_NOPF")) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // a rounds the start up to a page boundary and b rounds the end down, so only whole pages
    // inside the block are advised. With 4096-byte pages, p=0x10010 and n=0x40000 give a=0x11000
    // and b=0x50000.
    const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
    const std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(page - 1);
    // The result is ignored: pages that are not populated here still fault in on first touch.
    if (b > a) (void)::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace

// Turns the row events that updateHook recorded during the statement into per-table pending marks,
// in arrival order. stmtRows collects the rowids each table had inserted or updated. Inside a
// transaction, each row's mark before the event is pushed to stmtUndo first, so
// undoStatementPending can restore it.
void Store::Impl::collectEvents() {
    stmtRows.clear();
    for (auto& [key, op, rowid] : events) {
        // A deletion adds nothing here, but a rowid added by an earlier event of the same
        // statement stays in the set.
        if (op != SQLITE_DELETE) stmtRows[key].insert(rowid);
        auto it = tables.find(key);
        if (it == tables.end()) continue;
        auto& pend = it->second.pending;
        auto p = pend.find(rowid);
        // nullopt in the snapshot means the row had no pending mark before this event.
        if (txn)
            stmtUndo.push_back({&it->second, rowid, p == pend.end() ? std::nullopt : std::optional<Change>(p->second)});
        // Rows 1..recordCount already exist in the file. With recordCount 10, an INSERT landing on
        // rowid 7 is rewritten in place as Updated, while rowid 11 becomes Inserted and is
        // appended.
        bool base = rowid >= 1 && static_cast<std::uint64_t>(rowid) <= it->second.header.recordCount;
        if (op == SQLITE_INSERT) {
            pend[rowid] = base ? Change::Updated : Change::Inserted;
        } else if (op == SQLITE_UPDATE) {
            // An existing mark is left as is, so a row inserted earlier stays Inserted.
            if (p == pend.end()) pend[rowid] = Change::Updated;
        } else if (op == SQLITE_DELETE) {
            // Encoded bytes kept for the row are dropped so they are never written for a deleted
            // record.
            it->second.encoded.erase(rowid);
            // An insert followed by a delete cancels out: the row never reaches the file.
            if (p != pend.end() && p->second == Change::Inserted) pend.erase(p);
            else pend[rowid] = Change::Deleted;
        }
    }
    events.clear();
}

// Resolves keys to tables and skips any no longer known. The order is that of the std::set.
std::vector<Table*> Store::Impl::sortedTables(const std::set<std::string>& keys) {
    std::vector<Table*> out;
    for (const auto& k : keys) {  // std::set: name order, the lock order
        auto it = tables.find(k);
        if (it != tables.end()) out.push_back(&it->second);
    }
    return out;
}

// Prepares one statement. While SQLite prepares it, the authorizer fills reads, writes and
// readCols. The touched tables are then locked (only when the statement commits itself), refreshed
// from their files, and run inside savepoint "stmt". With each, rows go one by one to the callback
// and out holds only the columns; otherwise they are collected in out.
Rows Store::Impl::run(std::string_view sqlText, const Params& params, long long* changed,
                      const std::function<void(const Row&)>* each, std::size_t* count) {
    // handingRows is set only while the callback runs; a nested run would clear state the outer
    // statement still uses.
    if (handingRows) throw StoreError("Eroare interna: baza de date este folosita in timp ce preda randurile unei cereri");
    std::string sql(sqlText);
    Stmt st;
    // Cleared before preparing, because the authorizer fills these sets during sqlite3_prepare_v2.
    reads.clear();
    writes.clear();
    readCols.clear();
    events.clear();
    stmtUndo.clear();
    stmtRows.clear();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st.s, &tail);
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        // A table created by another process since we opened the folder?
        if (msg.rfind("no such table", 0) == 0) {
            // For "no such table: main.orders" this yields "orders". Without a colon, npos + 1
            // wraps to 0 and the whole message is used.
            std::string name = trim(msg.substr(msg.find(':') + 1));
            if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
            if (Table* t = find(name); t && !t->brokenMessage.empty()) throw StoreError(t->brokenMessage);
            // The failed prepare may already have fed the authorizer, so the sets are cleared
            // again before preparing anew.
            scanFolder();
            reads.clear();
            writes.clear();
            readCols.clear();
            rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st.s, &tail);
            if (rc != SQLITE_OK) msg = sqlite3_errmsg(db);
        }
        if (rc != SQLITE_OK) {
            // SQLite reports "not authorized" when the authorizer returns SQLITE_DENY.
            if (msg == "not authorized")
                msg = "instructiunea nu este permisa (structura tabelelor, tranzactiile si locul inregistrarilor "
                      "se schimba doar prin program)";
            throw StoreError("Eroare SQL: " + msg);
        }
    }
    // Preparation succeeds with no statement when the text holds only whitespace or comments.
    if (!st.s) throw StoreError("Eroare SQL: instructiunea este goala");
    // tail points just past the first statement; only whitespace or a lone ";" may follow it.
    if (tail && !trim(tail).empty() && trim(tail) != ";")
        throw StoreError("Eroare SQL: se poate rula o singura instructiune o data");
    int np = sqlite3_bind_parameter_count(st.s);
    if (static_cast<size_t>(np) != params.size())
        throw StoreError("Eroare SQL: instructiunea cere " + std::to_string(np) + " parametri, s-au dat " +
                         std::to_string(params.size()));
    // SQLite parameters are numbered from 1.
    for (int i = 0; i < np; ++i) bindValue(st.s, i + 1, params[static_cast<size_t>(i)]);

    bool readOnly = sqlite3_stmt_readonly(st.s) != 0;
    std::set<std::string> all = reads;
    all.insert(writes.begin(), writes.end());
    std::vector<Table*> ts = sortedTables(all);
    // Only tables that are not attached are checked; this happens before any lock is taken.
    for (const auto& k : writes)
        if (Table* t = find(k); t && t->attached == false && t->brokenMessage.size())
            throw StoreError(t->brokenMessage);

    // Outside a transaction a writing statement writes its own changes to the files before
    // returning; inside one they stay pending until commit.
    bool autoApply = !readOnly && !txn && !writes.empty();
    std::vector<Table*> locked;
    if (autoApply) {
        // Lock every table the statement touches, in name order (writes
        // exclusively, reads as a shared read), then refresh under the locks.
        for (Table* t : ts) {
            ensureOpen(*t);
            bool w = writes.count(keyOf(t->name)) != 0;
            io::count();
            ofdLock(t->file->fd(), kWriteByte, 1, w, true);
            // This is set for shared locks too, so unlockTables releases every lock taken here.
            t->writeLocked = true;
            locked.push_back(t);
        }
    }
    Rows out;
    try {
        for (Table* t : ts) {
            std::string k = keyOf(t->name);
            bool whole = txn || writes.count(k) != 0;
            static const std::set<std::string> kNone;
            auto rc2 = readCols.find(k);
            // An empty set is passed when the authorizer saw the table but no column.
            refresh(*t, whole ? nullptr : (rc2 == readCols.end() ? &kNone : &rc2->second));
        }
        // Refreshing may have re-created tables: SQLite re-prepares by itself.
        execInternal("SAVEPOINT stmt");
        try {
            std::vector<std::string> names;
            auto cols = std::make_shared<Columns>();
            int nc = sqlite3_column_count(st.s);
            for (int i = 0; i < nc; ++i) cols->names.emplace_back(sqlite3_column_name(st.s, i));
            out.columns = cols;
            std::vector<int> isDate(static_cast<size_t>(nc));
            for (int i = 0; i < nc; ++i) {
                const char* decl = sqlite3_column_decltype(st.s, i);
                // Expression columns have no declared type, so they are never treated as dates.
                isDate[static_cast<size_t>(i)] = decl && iequalsAscii(decl, "DATE");
            }
            // The values of many rows share one block: one allocation per
            // block instead of one per row. Blocks grow with the result; a
            // large one is faulted in with one call rather than page by page.
            const size_t width = static_cast<size_t>(nc);
            // Blocks start at 256 values and double up to 32768. With 4 columns the first block
            // holds 64 rows, the next 128.
            size_t perBlock = 256;
            std::shared_ptr<std::vector<Value>> block;
            for (;;) {
                rc = sqlite3_step(st.s);
                if (rc == SQLITE_ROW && each) {
                    // One block for every row, unless the receiver kept the last one;
                    // its values are overwritten in place, so a text that fits the
                    // room of the row before allocates nothing.
                    if (!block || block.use_count() > 1) block = std::make_shared<std::vector<Value>>(width);
                    for (int i = 0; i < nc; ++i)
                        columnInto((*block)[static_cast<size_t>(i)], st.s, i, isDate[static_cast<size_t>(i)]);
                    {
                        const Row row(cols, std::shared_ptr<const Value>(block, block->data()), width);
                        handingRows = true;
                        // The destructor clears handingRows even when the callback throws.
                        struct Done {
                            bool& flag;
                            ~Done() { flag = false; }
                        } done{handingRows};
                        (*each)(row);
                    }
                    // count tracks only rows handed to the callback.
                    if (count) ++*count;
                    continue;
                }
                if (rc == SQLITE_ROW) {
                    // A new block starts before a row would exceed capacity, so emplace_back never
                    // reallocates and earlier rows' pointers stay valid. max(perBlock, width)
                    // makes room for one row even when width is 300.
                    if (!block || block->size() + width > block->capacity()) {
                        block = std::make_shared<std::vector<Value>>();
                        block->reserve(std::max(perBlock, width));
                        prefault(block->data(), block->capacity() * sizeof(Value));
                        perBlock = std::min<size_t>(perBlock * 2, 32768);
                    }
                    const size_t at = block->size();
                    for (int i = 0; i < nc; ++i)
                        columnInto(block->emplace_back(), st.s, i, isDate[static_cast<size_t>(i)]);
                    out.rows.emplace_back(cols, std::shared_ptr<const Value>(block, block->data() + at), width);
                    continue;
                }
                if (rc == SQLITE_DONE) break;
                throw StoreError(std::string("Eroare SQL: ") + sqlite3_errmsg(db));
            }
            // A read-only statement reports 0 rather than the count left by an earlier write.
            lastChanges = readOnly ? 0 : sqlite3_changes64(db);
            if (changed) *changed = lastChanges;
            sqlite3_reset(st.s);
            collectEvents();
            // A value that cannot be stored is refused now, not at commit.
            if (txn) {
                // Every table is encoded before any bytes are kept, so a refusal in a later table
                // leaves earlier tables' encoded bytes untouched.
                std::vector<TableWrite> encodedNow;
                for (const auto& [k, rows] : stmtRows) {
                    Table& t = tables.at(k);
                    touchedInTxn.insert(k);
                    TableWrite w;
                    w.t = &t;
                    w.h = t.header;
                    if (w.h.fields.empty()) w.h = t.file->readHeader();
                    encodePending(w, &rows);
                    encodedNow.push_back(std::move(w));
                }
                for (auto& w : encodedNow) keepEncoded(w);
            }
            // Only tables the statement wrote are applied, in name order, while the locks are
            // still held.
            if (autoApply) applyPending(sortedTables(writes));
            execInternal("RELEASE stmt");
        } catch (...) {
            sqlite3_reset(st.s);
            events.clear();
            // ROLLBACK TO leaves the savepoint open, so it is released afterwards.
            execInternal("ROLLBACK TO stmt");
            execInternal("RELEASE stmt");
            // Outside a transaction nothing pending survives, and the written tables are marked
            // for a full reload.
            if (!txn) {
                for (const auto& k : writes) {
                    Table& t = tables.at(k);
                    t.clearPending();
                    t.loaded = false;
                }
            } else {
                // Only this statement's changes are undone; the transaction's own stay.
                undoStatementPending();
                // Bytes kept for rows it wrote may be its own: encode those again at commit.
                for (const auto& [k, rows] : stmtRows)
                    for (sqlite3_int64 rowid : rows) tables.at(k).encoded.erase(rowid);
                // A written table stays marked loaded only while earlier statements of the
                // transaction still have pending changes in it.
                for (const auto& k : writes) {
                    Table& t = tables.at(k);
                    t.loaded = !t.pending.empty();
                }
            }
            throw;
        }
    } catch (...) {
        // locked is empty unless autoApply, so this releases exactly the locks taken above.
        unlockTables(locked);
        throw;
    }
    unlockTables(locked);
    return out;
}

// Walks the snapshots in reverse, so a row touched twice ends with its state before the first
// touch. For example, row 5 with no mark, then Inserted, then deleted gives snapshots nullopt and
// Inserted; reversing them restores Inserted, then erases it.
void Store::Impl::undoStatementPending() {
    for (auto it = stmtUndo.rbegin(); it != stmtUndo.rend(); ++it) {
        auto& pend = it->table->pending;
        if (it->before) pend[it->rowid] = *it->before;
        else pend.erase(it->rowid);
    }
    stmtUndo.clear();
}

int Store::Impl::authorizer(void* self, int action, const char* a1, const char* a2, const char*, const char*) {
    auto* d = static_cast<Impl*>(self);
    if (d->internal) return SQLITE_OK;
    // Only tables in the store's map count; anything else passes without being recorded.
    auto known = [&](const char* n) { return n && d->tables.count(keyOf(n)) != 0; };
    switch (action) {
        case SQLITE_READ:
            if (known(a1)) {
                d->reads.insert(keyOf(a1));
                // Column names are lowercased; an empty column name records only the table.
                if (a2 && *a2) d->readCols[keyOf(a1)].insert(asciiLower(a2));
            }
            return SQLITE_OK;
        case SQLITE_INSERT:
            if (known(a1)) d->writes.insert(keyOf(a1));
            return SQLITE_OK;
        case SQLITE_UPDATE:
            if (known(a1)) {
                // A record keeps its place in the file: its rowid cannot be changed.
                if (a2 && (iequalsAscii(a2, "rowid") || iequalsAscii(a2, "_rowid_") || iequalsAscii(a2, "oid"))) {
                    const Table& t = d->tables.at(keyOf(a1));
                    bool realColumn = std::any_of(t.fields.begin(), t.fields.end(),
                                                  [&](const FieldDef& f) { return iequalsAscii(f.name, a2); });
                    if (!realColumn) return SQLITE_DENY;
                }
                d->writes.insert(keyOf(a1));
            }
            return SQLITE_OK;
        case SQLITE_DELETE:
            if (known(a1)) {
                d->writes.insert(keyOf(a1));
                // The delete itself is still allowed, and the table is recorded as written.
                return SQLITE_IGNORE;  // no truncate shortcut: every row reports its deletion
            }
            return SQLITE_OK;
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_DROP_TABLE:
        case SQLITE_ALTER_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TRIGGER:
            // Structure changes of the tables are store operations; temporary objects are allowed.
            return known(a1) || known(a2) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_VIEW:
            // Temporary tables and views use separate action codes, which reach the default case.
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

// Queues each row change in schema "main" for tables the store knows. Changes made while internal
// is set are skipped, so the store's own statements never become pending marks.
void Store::Impl::updateHook(void* self, int op, const char* dbName, const char* table, sqlite3_int64 rowid) {
    auto* d = static_cast<Impl*>(self);
    if (d->internal || !dbName || std::strcmp(dbName, "main") != 0) return;
    std::string k = keyOf(table);
    if (!d->tables.count(k)) return;
    d->events.emplace_back(k, op, rowid);
}

}  // namespace qor::store
