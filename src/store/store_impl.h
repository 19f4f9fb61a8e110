#pragma once
// The inside of a Store, shared by the files that implement it: the tables
// it mirrors, their files and pending changes, and the SQLite connection.
// Loading and re-validation live in store_load.cpp, statement checks in
// store_statements.cpp, the write-through to the files in store_write.cpp,
// restructuring in store_restructure.cpp.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "store/store.h"
#include "core/cp1250.h"
#include "core/files.h"
#include "core/text.h"
#include "store/change_file.h"
#include "store/io_stats.h"
#include "store/journal.h"
#include "store/sql_functions.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace detail {

// The hash of a record as it was read, to tell later whether it changed
// (kept in memory only). Four independent lanes: a table's every record is
// hashed at each load.
inline std::uint64_t hashBytes(std::string_view s) {
    std::uint64_t h[4] = {0x9E3779B97F4A7C15ULL ^ s.size(), 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                          0x27D4EB2F165667C5ULL};
    const char* p = s.data();
    size_t n = s.size();
    while (n >= 32) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t k;
            std::memcpy(&k, p + 8 * l, 8);
            h[l] = (h[l] ^ k) * 0xFF51AFD7ED558CCDULL;
            h[l] ^= h[l] >> 29;
        }
        p += 32;
        n -= 32;
    }
    std::uint64_t r = h[0] ^ (h[1] * 0x9E3779B97F4A7C15ULL) ^ (h[2] * 0xC2B2AE3D27D4EB4FULL) ^ (h[3] * 0x165667B19E3779F9ULL);
    while (n >= 8) {
        std::uint64_t k;
        std::memcpy(&k, p, 8);
        r = (r ^ k) * 0xFF51AFD7ED558CCDULL;
        r ^= r >> 29;
        p += 8;
        n -= 8;
    }
    while (n--) r = (r ^ static_cast<unsigned char>(*p++)) * 0x100000001B3ULL;
    return r ^ (r >> 31);
}

inline std::string quoteIdent(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

inline std::string preadBytes(int fd, std::uint64_t off, std::uint64_t n) {
    std::string b(n, '\0');
    size_t done = 0;
    while (done < b.size()) {
        ssize_t r = io::pread(fd, b.data() + done, b.size() - done, off + done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    b.resize(done);
    return b;
}

struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtime = 0, ctime = 0;
    std::string head;  // first 32 bytes
    bool operator==(const FileKey&) const = default;
};

enum class Change { Inserted, Updated, Deleted };

struct Table {
    std::string name;  // as registered
    fs::path path;
    bool attached = false;
    bool unsynced = false;      // an attached scratch table: written, never synced
    std::optional<DbfFile> file;
    dev_t fileDev = 0;          // identity of the open file
    ino_t fileIno = 0;
    bool exclusive = false;     // this Store holds the exclusive open
    bool writeLocked = false;   // this Store holds the write lock now
    // mirror
    bool inDb = false;          // the SQLite table exists
    bool loaded = false;        // its rows match `key`
    FieldList fields;           // mirrored field list
    std::vector<bool> colLoaded;  // which columns hold the file's values (the others are NULL)
    bool partial = false;       // some columns were left out of the load
    DbfHeader header;           // as of the load
    FileKey key;
    std::vector<std::uint64_t> hashes;  // per record number - 1, as loaded
    // The change file beside the table, and how far the mirror has followed
    // it: the sequence number of the last entry that the mirror reflects.
    std::unique_ptr<ChangeFile> changes;
    std::uint64_t cursor = 0;
    // What the mirror was in step with when a transaction first refreshed
    // it: a rollback puts the rows back (SQLite's) and this with them, so
    // the next statement catches up from there instead of reloading.
    struct Synced {
        bool loaded = false;
        bool inDb = false;
        FieldList fields;
        std::vector<bool> colLoaded;
        bool partial = false;
        DbfHeader header;
        FileKey key;
        std::vector<std::uint64_t> hashes;
        std::uint64_t cursor = 0;
    };
    std::optional<Synced> beforeTxn;
    void keepBeforeTxn() {
        if (!beforeTxn) beforeTxn = Synced{loaded, inDb, fields, colLoaded, partial, header, key, hashes, cursor};
    }
    void restoreBeforeTxn() {
        if (!beforeTxn) return;
        Synced& s = *beforeTxn;
        loaded = s.loaded;
        inDb = s.inDb;
        fields = std::move(s.fields);
        colLoaded = std::move(s.colLoaded);
        partial = s.partial;
        header = std::move(s.header);
        key = std::move(s.key);
        hashes = std::move(s.hashes);
        cursor = s.cursor;
        beforeTxn.reset();
    }
    std::string brokenMessage;          // why the table cannot be read
    // changes not yet applied to the file
    std::map<sqlite3_int64, Change> pending;
    // Inside a transaction: the record bytes of pending inserted and updated
    // rows as their last statement encoded them, so that commit need not
    // encode them again (normalized: the mirror must take the values the
    // bytes give back). A row missing here is encoded from the mirror.
    struct Encoded {
        std::string bytes;
        bool normalized = false;
    };
    std::unordered_map<sqlite3_int64, Encoded> encoded;

    void clearPending() {
        pending.clear();
        encoded.clear();
    }
};

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace detail

using namespace detail;

struct Store::Impl {
    fs::path dir;
    sqlite3* db = nullptr;
    std::map<std::string, Table> tables;  // key: lower-case name
    bool txn = false;
    long long lastChanges = 0;
    std::set<std::string> touchedInTxn;   // keys of tables refreshed or changed inside the transaction
    // statement bookkeeping
    bool internal = false;  // our own statements: no authorizer bookkeeping, no change events
    std::set<std::string> reads, writes;
    std::map<std::string, std::set<std::string>> readCols;  // table key -> lower-case columns read
    std::vector<std::tuple<std::string, int, sqlite3_int64>> events;  // key, op, rowid

    ~Impl() {
        if (db) sqlite3_close_v2(db);
    }

    // ---- helpers
    static std::string keyOf(std::string_view name) { return asciiLower(name); }

    Table* find(std::string_view name) {
        auto it = tables.find(keyOf(name));
        return it == tables.end() ? nullptr : &it->second;
    }
    Table& get(std::string_view name) {
        Table* t = find(name);
        if (!t) throw StoreError("Tabela " + std::string(name) + " nu exista");
        return *t;
    }

    void execInternal(const std::string& sql);

    void registerTable(const std::string& name, const fs::path& path, bool attached);

    void scanFolder();

    // Opens the file (lazily) with a shared open lock. An open file replaced
    // in the folder (pack, restructuring or a restore elsewhere) is opened
    // again. With st, gives the folder entry's stat (one call when the file
    // is open already).
    void ensureOpen(Table& t, struct stat* st = nullptr);

    // The file's identity, size, times and first 32 bytes: from st when given
    // (taken by ensureOpen), else by fstat.
    FileKey currentKey(Table& t, const struct stat* st = nullptr);
    // What the change file calls the state of the table.
    static TableState stateOf(const FileKey& k, const DbfHeader& h);
    ChangeFile& changesOf(Table& t);

    // Re-reads only what the change file says changed since the mirror was
    // loaded (the caller holds a lock on the table and has checked that its
    // shape is the same). False when the change file does not lead to the
    // state now (a reload in full is needed).
    bool catchUp(Table& t, const DbfHeader& h, const FileKey& k);
    // Replaces the mirror rows of the given records (1-based, sorted) with
    // what the file holds now, for the columns loaded.
    void reloadRecords(Table& t, const DbfHeader& h, const std::vector<std::uint32_t>& records);

    static std::string columnType(const FieldDef& f);

    void dropMirror(Table& t);

    // Creates the (empty) SQLite table from the file's header.
    void defineMirror(Table& t);

    void createMirror(Table& t, const FieldList& fields);

    // Binds one raw field straight from the record bytes. Text is bound
    // without a copy: raw and scratch must stay as they are until the
    // statement has stepped.
    static void bindRaw(sqlite3_stmt* st, int idx, const FieldDef& f, std::string_view raw, std::string& scratch);

    static void bindValue(sqlite3_stmt* st, int idx, const Value& v);

    static Value columnValue(sqlite3_stmt* st, int i, int isDate = -1);
    // The same into v, reusing the room of a text v holds.
    static void columnInto(Value& v, sqlite3_stmt* st, int i, int isDate = -1);

    void prepare(Stmt& st, const std::string& sql);

    // Loads the records of [from, count) into the mirror.
    void loadRecords(Table& t, const DbfHeader& h, std::uint32_t from, const std::vector<bool>& want);
    void loadRecordsByRow(Table& t, const DbfHeader& h, std::uint32_t from, const std::vector<bool>& want);

    // What a load hands the virtual table `qor_load` (store_load.cpp), which
    // reads the records straight from the file, so that the whole load is one
    // INSERT ... SELECT instead of one statement per record. Without a load
    // running the table is empty.
    struct LoadFeed {
        Table* table = nullptr;
        const DbfHeader* header = nullptr;
        std::uint32_t from = 0;
        std::vector<size_t> cols;  // the fields given as columns c0, c1, ...
        std::exception_ptr error;  // what stopped the reading
    };
    LoadFeed* feed = nullptr;
    // The records read by a load, kept from load to load: no fresh memory to
    // fault in each time.
    std::string loadBuf;
    static void registerLoadTable(sqlite3* db, Impl* self);

    // Which columns a statement needs: all (need == nullptr) or the named ones.
    static std::vector<bool> wanted(const FieldList& fields, const std::set<std::string>* need);
    static bool covers(const std::vector<bool>& have, const std::vector<bool>& want);

    // Brings the mirror of t up to the file, for the columns in need (all
    // when need is nullptr; a table that will be written is always whole).
    // The caller holds t's write lock, or a shared lock is taken here.
    void refresh(Table& t, const std::set<std::string>* need = nullptr);

    // ---- applying changes to the files

    struct TableWrite {
        Table* t;
        DbfHeader h;
        std::vector<std::pair<std::uint32_t, std::string>> inPlace;  // record number, bytes
        std::vector<std::pair<sqlite3_int64, std::string>> appends;  // mirror rowid, bytes
        std::vector<std::pair<sqlite3_int64, std::vector<Value>>> normalized;  // rows whose mirror must change
        std::unordered_map<std::uint32_t, std::string> before;  // records changed in place, as read under the lock
        std::vector<std::uint64_t> newHashes;                   // of each inPlace record once written
        bool foreignChange = false;
        TableState stateBefore;   // under the lock, before anything was written
        std::uint64_t seq = 0;    // of the change-file entry (0: none)
    };

    std::map<std::string, std::unique_ptr<Stmt>> rowSelects;
    std::vector<Value> mirrorRow(Table& t, sqlite3_int64 rowid);

    // Encodes the pending rows of t against header h (throws for a bad value).
    // Without `only` (the commit), rows encoded by their last statement are
    // taken as they were encoded.
    void encodePending(TableWrite& w, const std::set<sqlite3_int64>* only = nullptr);
    void encodeOne(TableWrite& w, sqlite3_int64 rowid, Change ch, bool useEncoded);

    // Keeps what a successful statement inside a transaction encoded.
    static void keepEncoded(TableWrite& w);

    // What statements cost: the counters at the start of the last one, and
    // its cost once it ended.
    IoStats lastIo;

    void lockTables(const std::vector<Table*>& ts);
    void unlockTables(const std::vector<Table*>& ts);

    // Writes every pending change of the given tables to their files. The
    // caller holds their write locks. Throws (files unchanged) on a conflict
    // or a bad value.
    void applyPending(const std::vector<Table*>& changed);

    void afterApply(TableWrite& w);

    // ---- running statements

    std::map<std::string, std::set<sqlite3_int64>> stmtRows;  // rows this statement wrote
    void collectEvents();

    std::vector<Table*> sortedTables(const std::set<std::string>& keys);

    // With each, the rows go to it one by one and are not kept.
    Rows run(std::string_view sqlText, const Params& params, long long* changed,
             const std::function<void(const Row&)>* each = nullptr, std::size_t* count = nullptr);
    bool handingRows = false;  // inside a queryEach callback

    // After a failed statement inside a transaction the mirror is back where
    // it was, and so must be the list of pending changes: every change this
    // statement made to a list is remembered with what the list held before,
    // and undone newest first.
    struct PendingUndo {
        Table* table;
        sqlite3_int64 rowid;
        std::optional<Change> before;
    };
    std::vector<PendingUndo> stmtUndo;
    void undoStatementPending();

    static int authorizer(void* self, int action, const char* a1, const char* a2, const char*, const char*);

    static void updateHook(void* self, int op, const char* dbName, const char* table, sqlite3_int64 rowid);

    // ---- restructuring

    // Runs f with t held exclusively and write-locked; f returns the new file
    // bytes (or nothing to leave the file as it is).
    template <class F>
    void rewrite(Table& t, F&& f) {
        if (txn) throw StoreError("Structura tabelei " + t.name + " nu poate fi schimbata in timpul unei tranzactii");
        ensureOpen(t);
        bool wasExclusive = t.exclusive;
        if (!wasExclusive) {
            if (!t.file->lockOpenExclusive())
                throw TableBusyError("Tabela " + t.name +
                                     " este folosita de alt utilizator si nu poate fi deschisa exclusiv. "
                                     "Inchideti programul pe celelalte calculatoare si incercati din nou.");
            t.exclusive = true;
        }
        auto restore = [&] {
            if (!wasExclusive && t.file) {
                t.file->lockOpenShared();  // converts the exclusive lock back
                t.exclusive = false;
            }
        };
        try {
            t.file->lockWrite(true);
            std::optional<std::string> bytes;
            try {
                DbfHeader h = t.file->readHeader();
                std::string recs = t.file->readRecords(h, 0, h.recordCount);
                bytes = f(h, recs);
                if (bytes) {
                    writeFileAtomic(t.path, *bytes);
                    io::count();
                    // A new file: the change file starts over, readers reload once.
                    if (!t.attached) changesOf(t).reset();
                }
            } catch (const FileError& e) {
                t.file->unlockWrite();
                throw StoreError(e.what());
            } catch (...) {
                t.file->unlockWrite();
                throw;
            }
            if (!bytes) {
                t.file->unlockWrite();
                restore();
                return;
            }
            // The old file is gone from the folder; take the new one with the same locks.
            DbfFile nf = DbfFile::open(t.path);
            bool ok = wasExclusive ? nf.lockOpenExclusive() : nf.lockOpenShared();
            (void)ok;
            t.file->unlockWrite();
            struct stat nst{};
            if (io::fstat(nf.fd(), &nst) == 0) {
                t.fileDev = nst.st_dev;
                t.fileIno = nst.st_ino;
            }
            t.file.emplace(std::move(nf));
            t.exclusive = wasExclusive;
            t.loaded = false;
            DbfHeader nh = t.file->readHeader();
            createMirror(t, nh.fields);
        } catch (...) {
            restore();
            throw;
        }
    }

    std::string rebuild(const DbfHeader& oldH, const std::string& recs, const FieldList& newFields, const std::vector<int>& sourceOf, bool dropDeleted, const std::string& table, long long* removed);
};

}  // namespace qor::store
