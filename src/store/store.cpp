#include "store/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/cp1250.h"
#include "core/files.h"
#include "core/text.h"
#include "store/journal.h"
#include "store/layouts.h"
#include "store/sql_functions.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

std::uint64_t hashBytes(std::string_view s) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    const char* p = s.data();
    size_t n = s.size();
    while (n >= 8) {
        std::uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    while (n--) h = (h ^ static_cast<unsigned char>(*p++)) * 0x100000001B3ULL;
    return h ^ (h >> 31);
}

std::string quoteIdent(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

std::string preadBytes(int fd, std::uint64_t off, std::uint64_t n) {
    std::string b(n, '\0');
    size_t done = 0;
    while (done < b.size()) {
        ssize_t r = ::pread(fd, b.data() + done, b.size() - done, static_cast<off_t>(off + done));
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
    std::optional<DbfFile> file;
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

}  // namespace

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

    void execInternal(const std::string& sql) {
        bool was = internal;
        internal = true;
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        internal = was;
        if (rc != SQLITE_OK) {
            std::string m = err ? err : "eroare SQL";
            sqlite3_free(err);
            throw StoreError("Eroare interna a bazei de date: " + m);
        }
    }

    void registerTable(const std::string& name, const fs::path& path, bool attached) {
        std::string k = keyOf(name);
        auto it = tables.find(k);
        if (it != tables.end()) {
            if (!attached && it->second.attached) return;  // an attached table hides a folder table
            dropMirror(it->second);
            tables.erase(it);
        }
        Table t;
        t.name = name;
        t.path = path;
        t.attached = attached;
        auto [pos, ok] = tables.emplace(k, std::move(t));
        (void)ok;
        try {
            defineMirror(pos->second);
        } catch (const StoreError& e) {
            pos->second.brokenMessage = e.what();
        }
    }

    void scanFolder() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string ext = asciiLower(e.path().extension().string());
            if (ext != ".dbf" || !e.is_regular_file(ec)) continue;
            std::string name = e.path().stem().string();
            if (name.empty()) continue;
            if (find(name)) continue;
            registerTable(name, e.path(), false);
        }
    }

    // Opens the file (lazily) with a shared open lock.
    void ensureOpen(Table& t) {
        if (t.file) {
            // Replaced by rename (pack or restructuring elsewhere)?
            struct stat a{}, b{};
            if (::stat(t.path.c_str(), &a) == 0 && ::fstat(t.file->fd(), &b) == 0 && a.st_ino == b.st_ino &&
                a.st_dev == b.st_dev)
                return;
            if (t.exclusive) return;
            t.file.reset();
            t.loaded = false;
        }
        if (!fs::exists(t.path)) throw StoreError("Tabela " + t.name + " nu exista (" + t.path.string() + ")");
        DbfFile f = DbfFile::open(t.path);
        if (!f.lockOpenShared())
            throw TableBusyError("Tabela " + t.name + " este deschisa exclusiv de alt utilizator. Incercati mai tarziu.");
        t.file.emplace(std::move(f));
    }

    FileKey currentKey(Table& t) {
        FileKey k;
        struct stat st{};
        if (::fstat(t.file->fd(), &st) != 0) throw StoreError("Nu se poate citi tabela " + t.path.string());
        k.dev = st.st_dev;
        k.ino = st.st_ino;
        k.size = st.st_size;
        k.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        k.ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
        k.head.resize(32);
        ssize_t n = ::pread(t.file->fd(), k.head.data(), 32, 0);
        k.head.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return k;
    }

    static std::string columnType(const FieldDef& f) {
        switch (f.type) {
            case 'N':
            case 'F': return f.decimals == 0 ? "INTEGER" : "REAL";
            case 'D': return "DATE";
            default: return "TEXT COLLATE RO";
        }
    }

    void dropMirror(Table& t) {
        rowSelects.erase(keyOf(t.name));
        if (t.inDb) execInternal("DROP TABLE IF EXISTS main." + quoteIdent(t.name));
        t.inDb = false;
        t.loaded = false;
    }

    // Creates the (empty) SQLite table from the file's header.
    void defineMirror(Table& t) {
        DbfFile f = DbfFile::open(t.path, true);
        DbfHeader h = f.readHeader();
        createMirror(t, h.fields);
    }

    void createMirror(Table& t, const FieldList& fields) {
        dropMirror(t);
        std::string sql = "CREATE TABLE main." + quoteIdent(t.name) + "(";
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) sql += ", ";
            sql += quoteIdent(fields[i].name) + " " + columnType(fields[i]);
        }
        sql += ")";
        execInternal(sql);
        t.inDb = true;
        t.loaded = false;
        t.fields = fields;
        t.colLoaded.assign(fields.size(), false);
        t.partial = false;
        t.brokenMessage.clear();
    }

    // Binds one raw field straight from the record bytes. Text is bound
    // without a copy: raw and scratch must stay as they are until the
    // statement has stepped.
    static void bindRaw(sqlite3_stmt* st, int idx, const FieldDef& f, std::string_view raw, std::string& scratch) {
        if (f.type == 'C' || (f.type != 'N' && f.type != 'F' && f.type != 'D')) {
            size_t e = raw.size();
            while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
            raw = raw.substr(0, e);
            bool ascii = true;
            for (char c : raw)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    ascii = false;
                    break;
                }
            if (ascii) {
                sqlite3_bind_text(st, idx, raw.data(), static_cast<int>(raw.size()), SQLITE_STATIC);
            } else {
                scratch = cp1250ToUtf8(raw);
                sqlite3_bind_text(st, idx, scratch.data(), static_cast<int>(scratch.size()), SQLITE_STATIC);
            }
            return;
        }
        Value v = decodeField(f, raw);
        bindValue(st, idx, v);
    }

    static void bindValue(sqlite3_stmt* st, int idx, const Value& v) {
        const auto& s = v.storage();
        if (auto p = std::get_if<std::int64_t>(&s)) sqlite3_bind_int64(st, idx, *p);
        else if (auto p = std::get_if<double>(&s)) sqlite3_bind_double(st, idx, *p);
        else if (auto p = std::get_if<std::string>(&s))
            sqlite3_bind_text(st, idx, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
        else if (auto p = std::get_if<Date>(&s)) {
            std::string iso = formatIsoDate(*p);
            sqlite3_bind_text(st, idx, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(st, idx);
    }

    static Value columnValue(sqlite3_stmt* st, int i, int isDate = -1) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
            case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
            case SQLITE_NULL: return Value();
            default: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                std::string s(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
                if (isDate < 0) {
                    const char* decl = sqlite3_column_decltype(st, i);
                    isDate = decl && iequalsAscii(decl, "DATE");
                }
                if (isDate) {
                    if (auto d = parseIsoDate(s)) return Value(*d);
                }
                return Value(std::move(s));
            }
        }
    }

    void prepare(Stmt& st, const std::string& sql) {
        int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st.s, nullptr);
        if (rc != SQLITE_OK) throw StoreError(std::string("Eroare SQL: ") + sqlite3_errmsg(db));
    }

    // Loads the records of [from, count) into the mirror.
    void loadRecords(Table& t, const DbfHeader& h, std::uint32_t from, const std::vector<bool>& want) {
        std::string sql = "INSERT INTO main." + quoteIdent(t.name) + "(rowid";
        std::string vals = "?";
        std::vector<size_t> cols;
        for (size_t c = 0; c < h.fields.size(); ++c) {
            if (!want[c]) continue;
            cols.push_back(c);
            sql += ", " + quoteIdent(h.fields[c].name);
            vals += ",?";
        }
        sql += ") VALUES (" + vals + ")";
        Stmt ins;
        prepare(ins, sql);
        t.hashes.resize(h.recordCount);
        // Chunks of about 256 KiB: the buffer stays in the cache and is not
        // fresh memory to fault in for every load.
        const std::uint32_t chunk = std::clamp<std::uint32_t>(262144u / std::max<std::uint32_t>(h.recordLength, 1), 16, 4096);
        std::vector<std::string> scratch(cols.size());  // converted text of each column, alive until the step
        bool was = internal;
        internal = true;
        std::string buf;
        execInternal("SAVEPOINT load");  // one transaction for the whole load, not one per row
        try {
            for (std::uint32_t first = from; first < h.recordCount; first += chunk) {
                std::uint32_t n = std::min(chunk, h.recordCount - first);
                t.file->readRecordsInto(h, first, n, buf);
                for (std::uint32_t i = 0; i < n; ++i) {
                    std::string_view rec(buf.data() + std::size_t(i) * h.recordLength, h.recordLength);
                    t.hashes[first + i] = hashBytes(rec);
                    if (rec[0] == '*') continue;
                    sqlite3_bind_int64(ins.s, 1, first + i + 1);
                    for (size_t k = 0; k < cols.size(); ++k) {
                        size_t c = cols[k];
                        bindRaw(ins.s, static_cast<int>(k) + 2, h.fields[c],
                                rec.substr(static_cast<size_t>(h.offsets[c]), static_cast<size_t>(h.fields[c].width)),
                                scratch[k]);
                    }
                    if (sqlite3_step(ins.s) != SQLITE_DONE)
                        throw StoreError(std::string("Eroare interna la incarcarea tabelei ") + t.name + ": " +
                                         sqlite3_errmsg(db));
                    sqlite3_reset(ins.s);
                }
            }
        } catch (...) {
            execInternal("ROLLBACK TO load");
            execInternal("RELEASE load");
            internal = was;
            throw;
        }
        execInternal("RELEASE load");
        internal = was;
    }

    // Which columns a statement needs: all (need == nullptr) or the named ones.
    static std::vector<bool> wanted(const FieldList& fields, const std::set<std::string>* need) {
        std::vector<bool> w(fields.size(), need == nullptr);
        if (need)
            for (size_t i = 0; i < fields.size(); ++i) w[i] = need->count(asciiLower(fields[i].name)) != 0;
        return w;
    }
    static bool covers(const std::vector<bool>& have, const std::vector<bool>& want) {
        if (have.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i] && !have[i]) return false;
        return true;
    }

    // Brings the mirror of t up to the file, for the columns in need (all
    // when need is nullptr; a table that will be written is always whole).
    // The caller holds t's write lock, or a shared lock is taken here.
    void refresh(Table& t, const std::set<std::string>* need = nullptr) {
        if (!t.brokenMessage.empty()) {
            // Maybe mended since: try again.
            try {
                defineMirror(t);
            } catch (const StoreError&) {
                throw StoreError(t.brokenMessage);
            }
        }
        ensureOpen(t);
        if (!t.pending.empty()) return;  // our own changes wait for commit
        FileKey k = currentKey(t);
        if (t.loaded && k == t.key && covers(t.colLoaded, wanted(t.fields, need))) return;
        bool locked = false;
        if (!t.writeLocked) {
            ofdLock(t.file->fd(), kWriteByte, 1, false, true);
            locked = true;
        }
        try {
            k = currentKey(t);
            DbfHeader h = t.file->readHeader();
            if (txn) touchedInTxn.insert(keyOf(t.name));
            std::vector<bool> want = wanted(h.fields, need);
            bool sameShape = t.loaded && h.fields == t.fields && h.headerLength == t.header.headerLength &&
                             k.ino == t.key.ino && k.dev == t.key.dev;
            bool appendOnly = sameShape && h.generation == t.header.generation &&
                              h.recordCount > t.header.recordCount && t.header.recordCount > 0 &&
                              covers(t.colLoaded, want);
            if (appendOnly) {
                // Only new records since the last load? Check the last known one.
                std::string last = t.file->readRecords(h, t.header.recordCount - 1, 1);
                appendOnly = hashBytes(last) == t.hashes[t.header.recordCount - 1];
            }
            if (appendOnly) {
                loadRecords(t, h, t.header.recordCount, t.colLoaded);
            } else {
                // Keep the columns loaded before: the set converges on what the screens use.
                if (t.loaded && h.fields == t.fields)
                    for (size_t i = 0; i < want.size(); ++i) want[i] = want[i] || t.colLoaded[i];
                if (!t.inDb || h.fields != t.fields) createMirror(t, h.fields);
                else execInternal("DELETE FROM main." + quoteIdent(t.name));
                t.hashes.clear();
                loadRecords(t, h, 0, want);
                t.colLoaded = want;
                t.partial = std::find(want.begin(), want.end(), false) != want.end();
            }
            t.header = h;
            t.key = k;
            t.loaded = true;
        } catch (...) {
            if (locked) ofdUnlock(t.file->fd(), kWriteByte, 1);
            t.loaded = false;
            throw;
        }
        if (locked) ofdUnlock(t.file->fd(), kWriteByte, 1);
    }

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
    };

    std::map<std::string, std::unique_ptr<Stmt>> rowSelects;
    std::vector<Value> mirrorRow(Table& t, sqlite3_int64 rowid) {
        auto& st = rowSelects[keyOf(t.name)];
        if (!st) {
            st = std::make_unique<Stmt>();
            bool was = internal;
            internal = true;
            try {
                prepare(*st, "SELECT * FROM main." + quoteIdent(t.name) + " WHERE rowid=?");
            } catch (...) {
                internal = was;
                st.reset();
                throw;
            }
            internal = was;
        }
        bool was = internal;
        internal = true;
        sqlite3_bind_int64(st->s, 1, rowid);
        std::vector<Value> v;
        if (sqlite3_step(st->s) == SQLITE_ROW) {
            int n = sqlite3_column_count(st->s);
            for (int i = 0; i < n; ++i) v.push_back(columnValue(st->s, i));
        }
        sqlite3_reset(st->s);
        internal = was;
        return v;
    }

    // Encodes the pending rows of t against header h (throws for a bad value).
    // Without `only` (the commit), rows encoded by their last statement are
    // taken as they were encoded.
    void encodePending(TableWrite& w, const std::set<sqlite3_int64>* only = nullptr) {
        Table& t = *w.t;
        if (only) {
            // Just these rows: look each one up rather than walk the whole list.
            for (sqlite3_int64 rowid : *only)
                if (auto p = t.pending.find(rowid); p != t.pending.end()) encodeOne(w, rowid, p->second, false);
            return;
        }
        for (auto& [rowid, ch] : t.pending) encodeOne(w, rowid, ch, true);
    }
    void encodeOne(TableWrite& w, sqlite3_int64 rowid, Change ch, bool useEncoded) {
        Table& t = *w.t;
        if (ch == Change::Deleted) {
            w.inPlace.emplace_back(static_cast<std::uint32_t>(rowid), std::string());
            return;
        }
        if (useEncoded) {
            auto e = t.encoded.find(rowid);
            if (e != t.encoded.end() && e->second.bytes.size() == w.h.recordLength) {
                std::string rec = std::move(e->second.bytes);
                bool normalized = e->second.normalized;
                t.encoded.erase(e);
                if (normalized) w.normalized.emplace_back(rowid, decodeRecord(w.h, rec));
                if (ch == Change::Updated) w.inPlace.emplace_back(static_cast<std::uint32_t>(rowid), std::move(rec));
                else w.appends.emplace_back(rowid, std::move(rec));
                return;
            }
        }
        std::vector<Value> vals = mirrorRow(t, rowid);
        std::string rec = encodeRecord(w.h, vals, t.name);
        std::vector<Value> back = decodeRecord(w.h, rec);
        if (back != vals) w.normalized.emplace_back(rowid, std::move(back));
        if (ch == Change::Updated) w.inPlace.emplace_back(static_cast<std::uint32_t>(rowid), std::move(rec));
        else w.appends.emplace_back(rowid, std::move(rec));
    }

    // Keeps what a successful statement inside a transaction encoded.
    static void keepEncoded(TableWrite& w) {
        Table& t = *w.t;
        std::set<sqlite3_int64> normalized;
        for (auto& [rowid, vals] : w.normalized) normalized.insert(rowid);
        for (auto& [rn, bytes] : w.inPlace) {
            if (bytes.empty()) t.encoded.erase(rn);
            else t.encoded[rn] = {std::move(bytes), normalized.count(rn) != 0};
        }
        for (auto& [rowid, bytes] : w.appends) t.encoded[rowid] = {std::move(bytes), normalized.count(rowid) != 0};
    }

    void lockTables(const std::vector<Table*>& ts) {
        for (Table* t : ts) {
            ensureOpen(*t);
            ofdLock(t->file->fd(), kWriteByte, 1, true, true);
            t->writeLocked = true;
        }
    }
    void unlockTables(const std::vector<Table*>& ts) {
        for (Table* t : ts)
            if (t->writeLocked && t->file) {
                ofdUnlock(t->file->fd(), kWriteByte, 1);
                t->writeLocked = false;
            }
    }

    // Writes every pending change of the given tables to their files. The
    // caller holds their write locks. Throws (files unchanged) on a conflict
    // or a bad value.
    void applyPending(const std::vector<Table*>& changed) {
        std::vector<TableWrite> ws;
        for (Table* t : changed) {
            if (t->pending.empty()) continue;
            if (t->file->readOnly()) throw StoreError("Tabela " + t->name + " nu poate fi scrisa (doar citire)");
            TableWrite w;
            w.t = t;
            w.h = t->file->readHeader();
            if (w.h.fields != t->fields)
                throw StoreError("Structura tabelei " + t->name +
                                 " a fost schimbata de alt utilizator. Operatia a fost anulata.");
            w.foreignChange = !(currentKey(*t) == t->key);
            // Records changed in place must still be what we read.
            for (auto& [rowid, ch] : t->pending) {
                if (ch == Change::Inserted) continue;
                auto rn = static_cast<std::uint32_t>(rowid);
                bool same = rowid >= 1 && rn <= w.h.recordCount && rn <= t->hashes.size();
                if (same) {
                    std::string old = t->file->readRecords(w.h, rn - 1, 1);
                    same = hashBytes(old) == t->hashes[rn - 1];
                    w.before.emplace(rn, std::move(old));
                }
                if (!same)
                    throw StoreError("O inregistrare din tabela " + t->name +
                                     " a fost modificata de alt utilizator intre timp. Operatia a fost anulata.");
            }
            encodePending(w);
            // What the records will hash to once written (a deletion only marks the first byte).
            w.newHashes.reserve(w.inPlace.size());
            for (auto& [rn, bytes] : w.inPlace) {
                if (!bytes.empty()) {
                    w.newHashes.push_back(hashBytes(bytes));
                } else {
                    std::string marked = w.before.at(rn);
                    marked[0] = '*';
                    w.newHashes.push_back(hashBytes(marked));
                }
            }
            ws.push_back(std::move(w));
        }
        if (ws.empty()) return;

        // The journal holds what the writes overwrite.
        size_t writes = 0;
        for (auto& w : ws) writes += w.inPlace.size() + w.appends.size();
        std::optional<Journal> journal;
        if (ws.size() > 1 || writes > 1) {
            std::vector<JournalTable> jt;
            for (auto& w : ws) {
                JournalTable j;
                j.path = fs::absolute(w.t->path).string();
                j.originalSize = static_cast<std::uint64_t>(currentKey(*w.t).size);
                j.originalHeader = preadBytes(w.t->file->fd(), 0, 32);
                j.pieces.reserve(w.inPlace.size() + 1);
                for (auto& [rn, bytes] : w.inPlace) {
                    std::uint64_t off = w.h.headerLength + std::uint64_t(rn - 1) * w.h.recordLength;
                    j.pieces.push_back({off, std::move(w.before.at(rn))});
                }
                // whatever the appended records will cover inside the old file (the end byte)
                std::uint64_t end = w.h.headerLength + std::uint64_t(w.h.recordCount) * w.h.recordLength;
                std::uint64_t covered = std::min<std::uint64_t>(
                    j.originalSize, end + std::uint64_t(w.appends.size()) * w.h.recordLength + 1);
                if (covered > end) {
                    j.pieces.push_back({end, preadBytes(w.t->file->fd(), end, covered - end)});
                }
                jt.push_back(std::move(j));
            }
            journal.emplace(dir, std::move(jt));
        }
        resetCrashPoints();
        crashPoint();
        try {
            for (auto& w : ws) {
                DbfFile& f = *w.t->file;
                bool inPlace = !w.inPlace.empty();
                for (auto& [rn, bytes] : w.inPlace) {
                    std::uint64_t off = w.h.headerLength + std::uint64_t(rn - 1) * w.h.recordLength;
                    if (bytes.empty()) f.writeAt(off, "*");
                    else f.writeAt(off, bytes);
                    crashPoint();
                }
                std::uint32_t count = w.h.recordCount;
                if (!w.appends.empty()) {
                    std::string all;
                    for (auto& a : w.appends) all += a.second;
                    all.push_back(0x1A);
                    // Written in halves so that a crash can fall between them.
                    std::uint64_t off = w.h.headerLength + std::uint64_t(count) * w.h.recordLength;
                    size_t half = (w.appends.size() / 2) * w.h.recordLength;
                    f.writeAt(off, std::string_view(all).substr(0, half));
                    crashPoint();
                    f.writeAt(off + half, std::string_view(all).substr(half));
                    crashPoint();
                    count += static_cast<std::uint32_t>(w.appends.size());
                }
                f.writeCount(count, w.h.generation + (inPlace ? 1 : 0));
                crashPoint();
                f.sync();
            }
            crashPoint();
        } catch (...) {
            if (journal) journal->rollbackNow();
            for (auto& w : ws) w.t->loaded = false;
            throw;
        }
        if (journal) journal->finish();
        crashPoint();

        // The mirror follows the files.
        for (auto& w : ws) afterApply(w);
    }

    void afterApply(TableWrite& w) {
        Table& t = *w.t;
        bool was = internal;
        internal = true;
        try {
            // Appended rows take the record numbers they got in the file.
            std::uint32_t rn = w.h.recordCount;
            std::vector<std::pair<sqlite3_int64, sqlite3_int64>> moves;
            for (auto& a : w.appends) moves.emplace_back(a.first, ++rn);
            Stmt mv;
            prepare(mv, "UPDATE main." + quoteIdent(t.name) + " SET rowid=? WHERE rowid=?");
            std::map<sqlite3_int64, sqlite3_int64> moved;
            for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
                if (it->first == it->second) continue;
                sqlite3_bind_int64(mv.s, 1, it->second);
                sqlite3_bind_int64(mv.s, 2, it->first);
                if (sqlite3_step(mv.s) != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db));
                sqlite3_reset(mv.s);
                moved[it->first] = it->second;
            }
            if (!w.normalized.empty()) {
                std::string sql = "UPDATE main." + quoteIdent(t.name) + " SET ";
                for (size_t i = 0; i < t.fields.size(); ++i) sql += (i ? ", " : "") + quoteIdent(t.fields[i].name) + "=?";
                sql += " WHERE rowid=?";
                Stmt up;
                prepare(up, sql);
                for (auto& [rowid, vals] : w.normalized) {
                    sqlite3_int64 r = moved.count(rowid) ? moved[rowid] : rowid;
                    for (size_t i = 0; i < vals.size(); ++i) bindValue(up.s, static_cast<int>(i) + 1, vals[i]);
                    sqlite3_bind_int64(up.s, static_cast<int>(vals.size()) + 1, r);
                    if (sqlite3_step(up.s) != SQLITE_DONE) throw StoreError(sqlite3_errmsg(db));
                    sqlite3_reset(up.s);
                }
            }
        } catch (...) {
            internal = was;
            t.loaded = false;
            t.clearPending();
            throw;
        }
        internal = was;
        t.clearPending();
        if (w.foreignChange) {
            t.loaded = false;  // others wrote too: reload at the next statement
            return;
        }
        // New hashes for what we wrote.
        DbfHeader h = t.file->readHeader();
        t.hashes.resize(h.recordCount);
        for (size_t i = 0; i < w.inPlace.size(); ++i) t.hashes[w.inPlace[i].first - 1] = w.newHashes[i];
        if (h.recordCount > w.h.recordCount) {
            std::string added = t.file->readRecords(h, w.h.recordCount, h.recordCount - w.h.recordCount);
            for (std::uint32_t r = w.h.recordCount; r < h.recordCount; ++r)
                t.hashes[r] = hashBytes(std::string_view(added).substr(
                    std::size_t(r - w.h.recordCount) * h.recordLength, h.recordLength));
        }
        t.header = h;
        t.key = currentKey(t);
    }

    // ---- running statements

    std::map<std::string, std::set<sqlite3_int64>> stmtRows;  // rows this statement wrote
    void collectEvents() {
        stmtRows.clear();
        for (auto& [key, op, rowid] : events) {
            if (op != SQLITE_DELETE) stmtRows[key].insert(rowid);
            auto it = tables.find(key);
            if (it == tables.end()) continue;
            auto& pend = it->second.pending;
            auto p = pend.find(rowid);
            if (txn)
                stmtUndo.push_back({&it->second, rowid, p == pend.end() ? std::nullopt : std::optional<Change>(p->second)});
            bool base = rowid >= 1 && static_cast<std::uint64_t>(rowid) <= it->second.header.recordCount;
            if (op == SQLITE_INSERT) {
                pend[rowid] = base ? Change::Updated : Change::Inserted;
            } else if (op == SQLITE_UPDATE) {
                if (p == pend.end()) pend[rowid] = Change::Updated;
            } else if (op == SQLITE_DELETE) {
                it->second.encoded.erase(rowid);
                if (p != pend.end() && p->second == Change::Inserted) pend.erase(p);
                else pend[rowid] = Change::Deleted;
            }
        }
        events.clear();
    }

    std::vector<Table*> sortedTables(const std::set<std::string>& keys) {
        std::vector<Table*> out;
        for (const auto& k : keys) {  // std::set: name order, the lock order
            auto it = tables.find(k);
            if (it != tables.end()) out.push_back(&it->second);
        }
        return out;
    }

    Rows run(std::string_view sqlText, const Params& params, long long* changed) {
        std::string sql(sqlText);
        Stmt st;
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
                std::string name = trim(msg.substr(msg.find(':') + 1));
                if (auto dot = name.find('.'); dot != std::string::npos) name = name.substr(dot + 1);
                if (Table* t = find(name); t && !t->brokenMessage.empty()) throw StoreError(t->brokenMessage);
                scanFolder();
                reads.clear();
                writes.clear();
                readCols.clear();
                rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st.s, &tail);
                if (rc != SQLITE_OK) msg = sqlite3_errmsg(db);
            }
            if (rc != SQLITE_OK) {
                if (msg == "not authorized")
                    msg = "instructiunea nu este permisa (structura tabelelor, tranzactiile si locul inregistrarilor "
                          "se schimba doar prin program)";
                throw StoreError("Eroare SQL: " + msg);
            }
        }
        if (!st.s) throw StoreError("Eroare SQL: instructiunea este goala");
        if (tail && !trim(tail).empty() && trim(tail) != ";")
            throw StoreError("Eroare SQL: se poate rula o singura instructiune o data");
        int np = sqlite3_bind_parameter_count(st.s);
        if (static_cast<size_t>(np) != params.size())
            throw StoreError("Eroare SQL: instructiunea cere " + std::to_string(np) + " parametri, s-au dat " +
                             std::to_string(params.size()));
        for (int i = 0; i < np; ++i) bindValue(st.s, i + 1, params[static_cast<size_t>(i)]);

        bool readOnly = sqlite3_stmt_readonly(st.s) != 0;
        std::set<std::string> all = reads;
        all.insert(writes.begin(), writes.end());
        std::vector<Table*> ts = sortedTables(all);
        for (const auto& k : writes)
            if (Table* t = find(k); t && t->attached == false && t->brokenMessage.size())
                throw StoreError(t->brokenMessage);

        bool autoApply = !readOnly && !txn && !writes.empty();
        std::vector<Table*> locked;
        if (autoApply) {
            // Lock every table the statement touches, in name order (writes
            // exclusively, reads as a shared read), then refresh under the locks.
            for (Table* t : ts) {
                ensureOpen(*t);
                bool w = writes.count(keyOf(t->name)) != 0;
                ofdLock(t->file->fd(), kWriteByte, 1, w, true);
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
                    isDate[static_cast<size_t>(i)] = decl && iequalsAscii(decl, "DATE");
                }
                for (;;) {
                    rc = sqlite3_step(st.s);
                    if (rc == SQLITE_ROW) {
                        std::vector<Value> row;
                        row.reserve(static_cast<size_t>(nc));
                        for (int i = 0; i < nc; ++i) row.push_back(columnValue(st.s, i, isDate[static_cast<size_t>(i)]));
                        out.rows.emplace_back(cols, std::move(row));
                        continue;
                    }
                    if (rc == SQLITE_DONE) break;
                    throw StoreError(std::string("Eroare SQL: ") + sqlite3_errmsg(db));
                }
                lastChanges = readOnly ? 0 : sqlite3_changes64(db);
                if (changed) *changed = lastChanges;
                sqlite3_reset(st.s);
                collectEvents();
                // A value that cannot be stored is refused now, not at commit.
                if (txn) {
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
                if (autoApply) applyPending(sortedTables(writes));
                execInternal("RELEASE stmt");
            } catch (...) {
                sqlite3_reset(st.s);
                events.clear();
                execInternal("ROLLBACK TO stmt");
                execInternal("RELEASE stmt");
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
                    for (const auto& k : writes) {
                        Table& t = tables.at(k);
                        t.loaded = !t.pending.empty();
                    }
                }
                throw;
            }
        } catch (...) {
            unlockTables(locked);
            throw;
        }
        unlockTables(locked);
        return out;
    }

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
    void undoStatementPending() {
        for (auto it = stmtUndo.rbegin(); it != stmtUndo.rend(); ++it) {
            auto& pend = it->table->pending;
            if (it->before) pend[it->rowid] = *it->before;
            else pend.erase(it->rowid);
        }
        stmtUndo.clear();
    }

    static int authorizer(void* self, int action, const char* a1, const char* a2, const char*, const char*) {
        auto* d = static_cast<Impl*>(self);
        if (d->internal) return SQLITE_OK;
        auto known = [&](const char* n) { return n && d->tables.count(keyOf(n)) != 0; };
        switch (action) {
            case SQLITE_READ:
                if (known(a1)) {
                    d->reads.insert(keyOf(a1));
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
                return SQLITE_DENY;
            case SQLITE_PRAGMA:
            case SQLITE_TRANSACTION:
            case SQLITE_SAVEPOINT:
                return SQLITE_DENY;
            default:
                return SQLITE_OK;
        }
    }

    static void updateHook(void* self, int op, const char* dbName, const char* table, sqlite3_int64 rowid) {
        auto* d = static_cast<Impl*>(self);
        if (d->internal || !dbName || std::strcmp(dbName, "main") != 0) return;
        std::string k = keyOf(table);
        if (!d->tables.count(k)) return;
        d->events.emplace_back(k, op, rowid);
    }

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
                if (bytes) writeFileAtomic(t.path, *bytes);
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

    std::string rebuild(const DbfHeader& oldH, const std::string& recs, const FieldList& newFields,
                        const std::vector<int>& sourceOf, bool dropDeleted, const std::string& table,
                        long long* removed) {
        std::string out = buildHeader(newFields, 0, oldH.generation + 1);
        DbfHeader nh = parseHeader(out, out.size(), table);
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < oldH.recordCount; ++i) {
            std::string_view rec(recs.data() + std::size_t(i) * oldH.recordLength, oldH.recordLength);
            bool deleted = rec[0] == '*';
            if (deleted && dropDeleted) {
                if (removed) ++*removed;
                continue;
            }
            std::vector<Value> oldVals = decodeRecord(oldH, rec);
            std::vector<Value> vals;
            for (int s : sourceOf) vals.push_back(s >= 0 ? oldVals[static_cast<size_t>(s)] : Value());
            std::string nr = encodeRecord(nh, vals, table);
            if (deleted) nr[0] = '*';
            out += nr;
            ++count;
        }
        out.push_back(0x1A);
        char c[4];
        for (int i = 0; i < 4; ++i) c[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
        std::memcpy(&out[4], c, 4);
        return out;
    }
};

// ---- Store

Store::Store(const fs::path& dataDir) : d_(std::make_unique<Impl>()) {
    d_->dir = dataDir;
    if (!fs::is_directory(dataDir)) throw StoreError("Directorul de date " + dataDir.string() + " nu exista");
    recoverJournals(dataDir);
    if (sqlite3_open_v2(":memory:", &d_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw StoreError("Nu se poate porni motorul SQL");
    registerSqlFunctions(d_->db);
    sqlite3_set_authorizer(d_->db, &Impl::authorizer, d_.get());
    sqlite3_update_hook(d_->db, &Impl::updateHook, d_.get());
    d_->scanFolder();
}

Store::~Store() = default;

const fs::path& Store::dataDir() const { return d_->dir; }

Rows Store::query(std::string_view sql, const Params& params) {
    return d_->run(sql, params, nullptr);
}

long long Store::exec(std::string_view sql, const Params& params) {
    long long n = 0;
    d_->run(sql, params, &n);
    return n;
}

std::optional<Row> Store::queryOne(std::string_view sql, const Params& params) {
    Rows r = query(sql, params);
    if (r.empty()) return std::nullopt;
    return r.rows.front();
}

Value Store::scalar(std::string_view sql, const Params& params) {
    Rows r = query(sql, params);
    if (r.empty() || r.rows.front().size() == 0) return {};
    return r.rows.front()[0];
}

void Store::begin() {
    if (d_->txn) throw StoreError("O tranzactie este deja deschisa");
    d_->execInternal("BEGIN");
    d_->txn = true;
    d_->touchedInTxn.clear();
}

void Store::commit() {
    if (!d_->txn) throw StoreError("Nu exista o tranzactie deschisa");
    std::set<std::string> changed;
    for (auto& [k, t] : d_->tables)
        if (!t.pending.empty()) changed.insert(k);
    std::vector<Table*> ts = d_->sortedTables(changed);
    try {
        d_->lockTables(ts);
        d_->applyPending(ts);
    } catch (...) {
        d_->unlockTables(ts);
        rollback();
        throw;
    }
    d_->unlockTables(ts);
    d_->execInternal("COMMIT");
    d_->txn = false;
    d_->touchedInTxn.clear();
}

void Store::rollback() {
    if (!d_->txn) return;
    d_->execInternal("ROLLBACK");
    d_->txn = false;
    for (auto& [k, t] : d_->tables) {
        if (!t.pending.empty() || d_->touchedInTxn.count(k)) t.loaded = false;
        t.clearPending();
    }
    d_->touchedInTxn.clear();
}

long long Store::changes() const { return d_->lastChanges; }

bool Store::inTransaction() const { return d_->txn; }

void Store::attach(std::string_view name, const fs::path& file) {
    if (name.empty()) throw StoreError("Numele tabelei lipseste");
    if (d_->txn) throw StoreError("O tabela nu poate fi atasata in timpul unei tranzactii");
    if (!fs::exists(file)) throw StoreError("Tabela " + file.string() + " nu exista");
    d_->registerTable(std::string(name), file, true);
    Table& t = d_->get(name);
    if (!t.brokenMessage.empty()) {
        std::string m = t.brokenMessage;
        d_->tables.erase(Impl::keyOf(name));
        throw StoreError(m);
    }
}

void Store::detach(std::string_view name) {
    Table* t = d_->find(name);
    if (!t || !t->attached) return;
    if (!t->pending.empty()) throw StoreError("Tabela " + t->name + " are modificari nesalvate");
    d_->dropMirror(*t);
    d_->tables.erase(Impl::keyOf(name));
    d_->scanFolder();  // a folder table of the same name comes back
}

fs::path Store::fileOf(std::string_view table) const { return d_->get(table).path; }

std::vector<std::string> Store::tableNames() const {
    std::vector<std::string> out;
    for (auto& [k, t] : d_->tables) out.push_back(t.name);
    return out;
}

FieldList Store::fieldsOf(std::string_view table) const {
    Table& t = d_->get(table);
    return DbfFile::open(t.path, true).readHeader().fields;
}

bool Store::hasTable(std::string_view table) const { return d_->find(table) != nullptr; }

void Store::createTable(std::string_view name, const fs::path& file, const FieldList& fields, bool replace) {
    if (Table* t = d_->find(name); t && replace && t->file) {
        if (!t->pending.empty()) throw StoreError("Tabela " + t->name + " are modificari nesalvate");
        t->file.reset();
    }
    DbfFile::create(file, fields, replace);
    attach(name, file);
}

void Store::createTable(std::string_view name, const FieldList& fields) {
    const TableDef* def = findTableDef(name);
    fs::path file = d_->dir / (def ? std::string(def->fileName) : std::string(name) + ".dbf");
    if (!findTableFile(d_->dir, name).empty()) throw StoreError("Tabela " + std::string(name) + " exista deja");
    DbfFile::create(file, fields, false);
    d_->registerTable(def ? std::string(def->name) : std::string(name), file, false);
}

void Store::addColumn(std::string_view table, const FieldDef& field, std::string_view before) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf;
        std::vector<int> src;
        bool placed = false;
        for (size_t i = 0; i < h.fields.size(); ++i) {
            if (iequalsAscii(h.fields[i].name, field.name))
                throw StoreError("Campul " + field.name + " exista deja in tabela " + t.name);
            if (!before.empty() && !placed && iequalsAscii(h.fields[i].name, before)) {
                nf.push_back(field);
                src.push_back(-1);
                placed = true;
            }
            nf.push_back(h.fields[i]);
            src.push_back(static_cast<int>(i));
        }
        if (!placed) {
            nf.push_back(field);
            src.push_back(-1);
        }
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

void Store::dropColumn(std::string_view table, std::string_view column) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf;
        std::vector<int> src;
        bool found = false;
        for (size_t i = 0; i < h.fields.size(); ++i) {
            if (iequalsAscii(h.fields[i].name, column)) {
                found = true;
                continue;
            }
            nf.push_back(h.fields[i]);
            src.push_back(static_cast<int>(i));
        }
        if (!found) throw StoreError("Campul " + std::string(column) + " nu exista in tabela " + t.name);
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

void Store::alterColumn(std::string_view table, std::string_view column, int width, int decimals) {
    Table& t = d_->get(table);
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        FieldList nf = h.fields;
        std::vector<int> src;
        bool found = false;
        for (size_t i = 0; i < nf.size(); ++i) {
            src.push_back(static_cast<int>(i));
            if (iequalsAscii(nf[i].name, column)) {
                if (nf[i].type != 'N' && nf[i].type != 'C')
                    throw StoreError("Campul " + nf[i].name + " nu poate fi redimensionat");
                nf[i].width = width;
                nf[i].decimals = nf[i].type == 'N' ? decimals : 0;
                found = true;
            }
        }
        if (!found) throw StoreError("Campul " + std::string(column) + " nu exista in tabela " + t.name);
        if (nf == h.fields) return std::nullopt;
        return d_->rebuild(h, recs, nf, src, false, t.name, nullptr);
    });
}

long long Store::pack(std::string_view table) {
    Table& t = d_->get(table);
    long long removed = 0;
    d_->rewrite(t, [&](const DbfHeader& h, const std::string& recs) -> std::optional<std::string> {
        bool any = false;
        for (std::uint32_t i = 0; i < h.recordCount && !any; ++i) any = recs[std::size_t(i) * h.recordLength] == '*';
        if (!any) return std::nullopt;
        return d_->rebuild(h, recs, h.fields,
                           [&] {
                               std::vector<int> s;
                               for (size_t i = 0; i < h.fields.size(); ++i) s.push_back(static_cast<int>(i));
                               return s;
                           }(),
                           true, t.name, &removed);
    });
    return removed;
}

ExclusiveTable Store::openExclusive(std::string_view table) {
    Table& t = d_->get(table);
    d_->ensureOpen(t);
    if (t.exclusive) throw StoreError("Tabela " + t.name + " este deja deschisa exclusiv");
    if (!t.file->lockOpenExclusive())
        throw TableBusyError("Tabela " + t.name +
                             " este folosita de alt utilizator si nu poate fi deschisa exclusiv. "
                             "Inchideti programul pe celelalte calculatoare si incercati din nou.");
    t.exclusive = true;
    return ExclusiveTable(this, Impl::keyOf(t.name));
}

void Store::invalidate() {
    for (auto& [k, t] : d_->tables)
        if (t.pending.empty()) t.loaded = false;
}

ExclusiveTable::ExclusiveTable(ExclusiveTable&& o) noexcept : store_(o.store_), table_(std::move(o.table_)) {
    o.store_ = nullptr;
}
ExclusiveTable& ExclusiveTable::operator=(ExclusiveTable&& o) noexcept {
    if (this != &o) {
        release();
        store_ = o.store_;
        table_ = std::move(o.table_);
        o.store_ = nullptr;
    }
    return *this;
}
ExclusiveTable::~ExclusiveTable() { release(); }
void ExclusiveTable::release() {
    if (!store_) return;
    auto it = store_->d_->tables.find(table_);
    if (it != store_->d_->tables.end() && it->second.exclusive) {
        if (it->second.file) it->second.file->lockOpenShared();
        it->second.exclusive = false;
    }
    store_ = nullptr;
}

}  // namespace qor::store
