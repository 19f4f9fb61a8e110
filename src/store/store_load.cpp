// Loading tables into the mirror and checking them against their files
// before each statement.
#include "store/store_impl.h"
#include "store/raw_field.h"

namespace qor::store {

// Runs SQL with the internal flag raised for the length of the call. It puts back the flag's
// earlier value rather than clearing it, so a call made while a load already holds the flag leaves
// it raised. A failure throws StoreError carrying SQLite's message, which is freed first.
void Store::Impl::execInternal(const std::string& sql) {
    bool was = internal;
    internal = true;
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The flag is restored before rc is checked, so the caller sees internal exactly as it was,
    // whether or not the throw below happens.
    internal = was;
    if (rc != SQLITE_OK) {
        std::string m = err ? err : "eroare SQL";
        sqlite3_free(err);
        throw StoreError("Eroare interna a bazei de date: " + m);
    }
}

// Tables are keyed by keyOf(name). A folder table never replaces an attached one with the same
// key. An attached table replaces any earlier entry, and a folder table replaces an earlier folder
// table. The old mirror is dropped before its entry is erased.
void Store::Impl::registerTable(const std::string& name, const fs::path& path, bool attached) {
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
    // The emplace always inserts: any entry under k was either erased above or caused an early
    // return.
    auto [pos, ok] = tables.emplace(k, std::move(t));
    (void)ok;
    // A header that cannot be read still leaves the table registered, with brokenMessage set;
    // refresh tries defineMirror again before each use.
    try {
        defineMirror(pos->second);
    } catch (const StoreError& e) {
        pos->second.brokenMessage = e.what();
    }
}

// The error_code overloads mean an unreadable folder yields no entries instead of throwing.
void Store::Impl::scanFolder() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // The extension is lowered first, so a file named A.DBF is found as well as a.dbf.
        std::string ext = asciiLower(e.path().extension().string());
        if (ext != ".dbf" || !e.is_regular_file(ec)) continue;
        std::string name = e.path().stem().string();
        if (name.empty()) continue;
        // Names that are already registered are skipped, so scanning again never rebuilds a mirror
        // that exists.
        if (find(name)) continue;
        registerTable(name, e.path(), false);
    }
}

// Keeps t.file open while the path still names the same device and inode. When the path now names
// another file, the old handle is dropped and loaded is cleared, so refresh does a full load from
// the new file. While this store holds the table exclusively it keeps its own handle. A fresh open
// takes a shared lock; if that fails, TableBusyError is thrown. When st is given, it receives the
// stat of the file in use, so refresh needs no second stat.
void Store::Impl::ensureOpen(Table& t, struct stat* st) {
    struct stat a{};
    if (t.file) {
        // Replaced by rename (pack, restructuring or a restore elsewhere)?
        if (io::stat(t.path.c_str(), &a) == 0 && a.st_ino == t.fileIno && a.st_dev == t.fileDev) {
            if (st) *st = a;
            return;
        }
        if (t.exclusive) {  // held by this store: still its own file
            if (st && io::fstat(t.file->fd(), st) != 0) throw StoreError("Nu se poate citi tabela " + t.path.string());
            return;
        }
        // Clearing loaded here is what forces the next refresh past its fast path and into a full
        // reload.
        t.file.reset();
        t.loaded = false;
    }
    if (!fs::exists(t.path)) throw StoreError("Tabela " + t.name + " nu exista (" + t.path.string() + ")");
    DbfFile f = DbfFile::open(t.path);
    if (!f.lockOpenShared())
        throw TableBusyError("Tabela " + t.name + " este deschisa exclusiv de alt utilizator. Incercati mai tarziu.");
    if (io::fstat(f.fd(), &a) != 0) throw StoreError("Nu se poate citi tabela " + t.path.string());
    // These identities are what the check above compares against on later calls.
    t.fileDev = a.st_dev;
    t.fileIno = a.st_ino;
    t.file.emplace(std::move(f));
    if (st) *st = a;
}

// Builds the key that detects changes: device, inode, size, mtime and ctime in nanoseconds, and
// the first 32 bytes of the file. For example, an mtime of 7 s and 250 ns gives 7 × 1000000000 +
// 250 = 7000000250. The caller must have the file open, since the fallback stat and the read both
// use t.file.
FileKey Store::Impl::currentKey(Table& t, const struct stat* given) {
    FileKey k;
    struct stat st{};
    // By the folder entry, as the check before each statement does (on a
    // network share the two can differ in what the client has cached); by
    // the open file when the entry is another file now.
    if (given) st = *given;
    else if (io::stat(t.path.c_str(), &st) != 0 || st.st_ino != t.fileIno || st.st_dev != t.fileDev) {
        // The open handle is used when the folder entry fails to stat or now names another file.
        if (io::fstat(t.file->fd(), &st) != 0) throw StoreError("Nu se poate citi tabela " + t.path.string());
    }
    k.dev = st.st_dev;
    k.ino = st.st_ino;
    k.size = st.st_size;
    k.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    k.ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    k.head.resize(32);
    // The header is read with pread at offset 0 through the open handle, so the handle's file
    // position stays unchanged.
    ssize_t n = io::pread(t.file->fd(), k.head.data(), 32, 0);
    // A short read keeps only the bytes that were read; a failed read leaves the head empty.
    k.head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return k;
}

// Packs the state that planCatchUp compares: record count and generation from the header, size and
// mtime from the key.
TableState Store::Impl::stateOf(const FileKey& k, const DbfHeader& h) {
    return {h.recordCount, h.generation, static_cast<std::uint64_t>(k.size), static_cast<std::int64_t>(k.mtime)};
}

// The cached ChangeFile is reused while its path still matches changeFileOf(t.path); it is built
// again after the table's path changes.
ChangeFile& Store::Impl::changesOf(Table& t) {
    if (!t.changes || t.changes->path() != changeFileOf(t.path)) t.changes = std::make_unique<ChangeFile>(changeFileOf(t.path));
    return *t.changes;
}

// N and F fields with no decimals become INTEGER, and with decimals REAL. D fields become DATE,
// which is the declared type columnInto looks for. Every other type becomes text with the RO
// collation.
std::string Store::Impl::columnType(const FieldDef& f) {
    switch (f.type) {
        case 'N':
        case 'F': return f.decimals == 0 ? "INTEGER" : "REAL";
        case 'D': return "DATE";
        default: return "TEXT COLLATE RO";
    }
}

// Also forgets the table's cached row select, so no statement survives against the dropped table.
// DROP runs only if a mirror was created; inDb and loaded are cleared in every case.
void Store::Impl::dropMirror(Table& t) {
    rowSelects.erase(keyOf(t.name));
    if (t.inDb) execInternal("DROP TABLE IF EXISTS main." + quoteIdent(t.name));
    t.inDb = false;
    t.loaded = false;
}

// Creates the mirror's empty shape from the file header alone; rows arrive later through refresh.
void Store::Impl::defineMirror(Table& t) {
    DbfFile f = DbfFile::open(t.path, true);
    DbfHeader h = f.readHeader();
    createMirror(t, h.fields);
}

// Dropping first makes this a redefinition. If CREATE fails, inDb stays false from dropMirror and
// the rest of the state is left untouched. On success, every column is marked unloaded and any
// earlier broken state is cleared.
void Store::Impl::createMirror(Table& t, const FieldList& fields) {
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

// Texts are bound with SQLITE_STATIC, so raw and scratch must stay unchanged until the statement
// has stepped. The callers keep one scratch string per column and step before binding the next
// record.
void Store::Impl::bindRaw(sqlite3_stmt* st, int idx, const FieldDef& f, std::string_view raw, std::string& scratch) {
    const MirrorField m = mirrorField(f, raw, scratch);
    switch (m.kind) {
        case MirrorField::Int: sqlite3_bind_int64(st, idx, m.i); break;
        case MirrorField::Real: sqlite3_bind_double(st, idx, m.d); break;
        case MirrorField::Text:
            sqlite3_bind_text(st, idx, m.text.data(), static_cast<int>(m.text.size()), SQLITE_STATIC);
            break;
        default: sqlite3_bind_null(st, idx);
    }
}

// Texts are bound with SQLITE_TRANSIENT so SQLite makes its own copy. Dates are bound as ISO text,
// the form the DATE columns hold. Any other variant becomes NULL.
void Store::Impl::bindValue(sqlite3_stmt* st, int idx, const Value& v) {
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

Value Store::Impl::columnValue(sqlite3_stmt* st, int i, int isDate) {
    Value v;
    columnInto(v, st, i, isDate);
    return v;
}

// An isDate below zero means it is decided from the column's declared type. A text becomes a Date
// only when the column is a date, the text is 10 characters long and parseIsoDate accepts it;
// anything else stays text.
void Store::Impl::columnInto(Value& v, sqlite3_stmt* st, int i, int isDate) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: v = Value(static_cast<long long>(sqlite3_column_int64(st, i))); return;
        case SQLITE_FLOAT: v = Value(sqlite3_column_double(st, i)); return;
        case SQLITE_NULL: v = Value(); return;
        default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // The text is fetched before its byte count, the order in which SQLite's count
            // describes the text form. A null pointer gives an empty view.
            const std::string_view s(t ? t : "", t ? static_cast<size_t>(sqlite3_column_bytes(st, i)) : 0);
            if (isDate < 0) {
                const char* decl = sqlite3_column_decltype(st, i);
                isDate = decl && iequalsAscii(decl, "DATE");
            }
            if (isDate && s.size() == 10) {
                if (auto d = parseIsoDate(s)) {
                    v = Value(*d);
                    return;
                }
            }
            v.assignText(s);
        }
    }
}

// On success the handle is stored in st.s. On failure the connection's error message goes into a
// StoreError.
void Store::Impl::prepare(Stmt& st, const std::string& sql) {
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st.s, nullptr);
    if (rc != SQLITE_OK) throw StoreError(std::string("Eroare SQL: ") + sqlite3_errmsg(db));
}

namespace {

// The columns qor_load declares; a load of more fields goes row by row (as
// does one into a folder holding a table of that name).
constexpr size_t kLoadColumns = 256;

// Cursor of the qor_load virtual table. It walks the records of d->feed chunk by chunk, starting
// at feed->from. buf points at the store's loadBuf, so cursors of one store share that buffer. i
// is the place within the chunk, and first + i is the record number.
struct LoadCursor : sqlite3_vtab_cursor {
    Store::Impl* d = nullptr;
    std::string* buf = nullptr;   // records [first, first + n) of the file (the store's, reused)
    std::uint32_t first = 0, n = 0, i = 0;
    bool eof = true;
    std::vector<std::string> text;  // per column: a converted text or a date's ISO text
    // Valid only while i < n and a feed is set.
    std::string_view record() const {
        const DbfHeader& h = *d->feed->header;
        return {buf->data() + std::size_t(i) * h.recordLength, h.recordLength};
    }
};

// Carries only the store passed as the module's aux pointer, so cursors can reach its feed and
// buffer.
struct LoadTable : sqlite3_vtab {
    Store::Impl* d = nullptr;
};

// Chunks of about 256 KiB: the buffer stays in the cache and is not fresh
// memory to fault in for every load.
std::uint32_t chunkOf(const DbfHeader& h) {
    // For example, 100-byte records give 262144 / 100 = 2621 records per chunk. 10-byte records
    // give 26214, clamped to 4096. 32768-byte records give 8, raised to 16. The max with 1 keeps a
    // zero record length from dividing by zero.
    return std::clamp<std::uint32_t>(262144u / std::max<std::uint32_t>(h.recordLength, 1), 16, 4096);
}

// Reads the chunk starting at `from` and notes the hash of each record.
void readChunk(LoadCursor& c, std::uint32_t from) {
    Store::Impl::LoadFeed& f = *c.d->feed;
    const DbfHeader& h = *f.header;
    c.first = from;
    c.i = 0;
    // At or past the last record the chunk is empty. For example, with 5000 records, chunks of
    // 2621 and from = 2621, n = min(2621, 2379) = 2379.
    c.n = from < h.recordCount ? std::min(chunkOf(h), h.recordCount - from) : 0;
    if (c.n == 0) {
        c.buf->clear();
        return;
    }
    // hashes is indexed by absolute record number and must already be sized to recordCount;
    // loadRecords resizes it before stepping. Deleted records get a hash too.
    f.table->file->readRecordsInto(h, from, c.n, *c.buf);
    for (std::uint32_t k = 0; k < c.n; ++k)
        f.table->hashes[from + k] = hashBytes(std::string_view(c.buf->data() + std::size_t(k) * h.recordLength, h.recordLength));
}

// Moves to the first live record at or after the current place.
void settle(LoadCursor& c) {
    for (;;) {
        if (c.i >= c.n) {
            // The end is reached when the chunk was empty or ended at the last record. Otherwise
            // the next chunk is read and the scan goes on.
            if (c.n == 0 || c.first + c.n >= c.d->feed->header->recordCount) {
                c.eof = true;
                return;
            }
            readChunk(c, c.first + c.n);
            continue;
        }
        // A first byte of '*' marks a deleted record, which the mirror leaves out.
        if (c.record()[0] != '*') return;
        ++c.i;
    }
}

// The exception is kept in the feed so that loadRecords rethrows the original error rather than
// SQLite's generic failure.
int loadFail(LoadCursor& c) {
    if (c.d->feed) c.d->feed->error = std::current_exception();
    c.eof = true;
    return SQLITE_ERROR;
}

// Always declares kLoadColumns columns, c0 to c255, whatever the feed holds; loadRecords selects
// only the first f.cols.size() of them.
int loadConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    std::string decl = "CREATE TABLE x(";
    for (size_t k = 0; k < kLoadColumns; ++k) decl += (k ? ",c" : "c") + std::to_string(k);
    decl += ")";
    int rc = sqlite3_declare_vtab(db, decl.c_str());
    if (rc != SQLITE_OK) return rc;
    auto* t = new LoadTable();
    t->d = static_cast<Store::Impl*>(aux);
    *out = t;
    return SQLITE_OK;
}

int loadDisconnect(sqlite3_vtab* v) {
    delete static_cast<LoadTable*>(v);
    return SQLITE_OK;
}

// No constraint is used, so every scan reads all records from feed->from on; the high cost reports
// a full scan.
int loadBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = 1e9;
    info->orderByConsumed = 0;
    return SQLITE_OK;
}

int loadOpen(sqlite3_vtab* v, sqlite3_vtab_cursor** out) {
    auto* c = new LoadCursor();
    c->d = static_cast<LoadTable*>(v)->d;
    c->buf = &c->d->loadBuf;
    *out = c;
    return SQLITE_OK;
}

int loadClose(sqlite3_vtab_cursor* cur) {
    delete static_cast<LoadCursor*>(cur);
    return SQLITE_OK;
}

// Each scan starts at feed->from, with one text buffer per selected column.
int loadFilter(sqlite3_vtab_cursor* cur, int, const char*, int, sqlite3_value**) {
    auto& c = *static_cast<LoadCursor*>(cur);
    c.eof = true;
    c.n = 0;
    if (!c.d->feed) return SQLITE_OK;  // no load running: nothing to give
    try {
        c.eof = false;
        c.text.resize(c.d->feed->cols.size());
        readChunk(c, c.d->feed->from);
        settle(c);
    } catch (...) {
        return loadFail(c);
    }
    return SQLITE_OK;
}

int loadNext(sqlite3_vtab_cursor* cur) {
    auto& c = *static_cast<LoadCursor*>(cur);
    try {
        ++c.i;
        settle(c);
    } catch (...) {
        return loadFail(c);
    }
    return SQLITE_OK;
}

int loadEof(sqlite3_vtab_cursor* cur) { return static_cast<LoadCursor*>(cur)->eof ? 1 : 0; }

// Rowids are 1-based record numbers: record 0 gives rowid 1, the same numbering used by
// loadRecordsByRow and reloadRecords. Deleted records are skipped, so rowids can have gaps.
int loadRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
    auto& c = *static_cast<LoadCursor*>(cur);
    *rowid = static_cast<sqlite3_int64>(c.first) + c.i + 1;
    return SQLITE_OK;
}

// The value of a field as the mirror holds it: C fields as their text
// without trailing blanks (UTF-8), N, F and D fields decoded, empty ones NULL.
// Texts are handed over without a copy: SQLite stores the row before it
// moves the cursor on, and until then the record bytes of the chunk and the
// column's own buffer (a converted text, a date's ISO text) stay as they are.
int loadColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int k) {
    auto& c = *static_cast<LoadCursor*>(cur);
    const Store::Impl::LoadFeed& f = *c.d->feed;
    // Columns beyond the ones selected read as NULL.
    if (static_cast<size_t>(k) >= f.cols.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    try {
        const DbfHeader& h = *f.header;
        // Column k maps to field f.cols[k], and its bytes are sliced from the record by that
        // field's offset and width.
        const size_t col = f.cols[static_cast<size_t>(k)];
        const FieldDef& fd = h.fields[col];
        std::string_view raw =
            c.record().substr(static_cast<size_t>(h.offsets[col]), static_cast<size_t>(fd.width));
        const MirrorField m = mirrorField(fd, raw, c.text[static_cast<size_t>(k)]);
        switch (m.kind) {
            case MirrorField::Int: sqlite3_result_int64(ctx, m.i); break;
            case MirrorField::Real: sqlite3_result_double(ctx, m.d); break;
            case MirrorField::Text:
                sqlite3_result_text(ctx, m.text.data(), static_cast<int>(m.text.size()), SQLITE_STATIC);
                break;
            default: sqlite3_result_null(ctx);
        }
    } catch (...) {
        // SQLite gets only a short error text, while the real exception waits in the feed for
        // loadRecords.
        c.d->feed->error = std::current_exception();
        sqlite3_result_error(ctx, "load", -1);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

// xCreate is null and xConnect is set, which makes the module eponymous: main.qor_load exists
// without any CREATE VIRTUAL TABLE. xDestroy shares loadDisconnect, since no state lives outside
// the LoadTable.
const sqlite3_module kLoadModule = [] {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = nullptr;  // eponymous only: it exists without CREATE VIRTUAL TABLE
    m.xConnect = loadConnect;
    m.xBestIndex = loadBestIndex;
    m.xDisconnect = loadDisconnect;
    m.xDestroy = loadDisconnect;
    m.xOpen = loadOpen;
    m.xClose = loadClose;
    m.xFilter = loadFilter;
    m.xNext = loadNext;
    m.xEof = loadEof;
    m.xColumn = loadColumn;
    m.xRowid = loadRowid;
    return m;
}();

}  // namespace

// The store is passed as aux, so every LoadTable and cursor reaches the same Impl and its feed.
// There is no destructor for aux.
void Store::Impl::registerLoadTable(sqlite3* db, Impl* self) {
    if (sqlite3_create_module_v2(db, "qor_load", &kLoadModule, self, nullptr) != SQLITE_OK)
        throw StoreError("Nu se poate porni motorul SQL");
}

// Fills the mirror with one INSERT … SELECT from qor_load. The wanted fields are mapped in order
// to c0, c1 and so on, and f.cols records which field each column reads. Rows start at record
// from. Existing rows are not removed; refresh empties or recreates the mirror first.
void Store::Impl::loadRecords(Table& t, const DbfHeader& h, std::uint32_t from, const std::vector<bool>& want) {
    LoadFeed f;
    f.table = &t;
    f.header = &h;
    f.from = from;
    std::string sql = "INSERT INTO main." + quoteIdent(t.name) + "(rowid";
    std::string sel = "SELECT rowid";
    for (size_t c = 0; c < h.fields.size(); ++c) {
        if (!want[c]) continue;
        sql += ", " + quoteIdent(h.fields[c].name);
        sel += ", c" + std::to_string(f.cols.size());
        f.cols.push_back(c);
    }
    if (f.cols.size() > kLoadColumns || find("qor_load")) {
        loadRecordsByRow(t, h, from, want);
        return;
    }
    sql += ") " + sel + " FROM main.qor_load";
    // Sized before the step, because readChunk writes each hash by its record number.
    t.hashes.resize(h.recordCount);
    bool was = internal;
    internal = true;
    execInternal("SAVEPOINT load");  // one transaction for the whole load
    try {
        Stmt ins;
        prepare(ins, sql);
        // feed is set only for this one step. A scan of qor_load at any other time sees no feed
        // and yields no rows.
        feed = &f;
        int rc = sqlite3_step(ins.s);
        feed = nullptr;
        // An error kept by a callback is rethrown before rc is checked, so the caller gets the
        // original exception.
        if (f.error) std::rethrow_exception(f.error);
        if (rc != SQLITE_DONE)
            throw StoreError(std::string("Eroare interna la incarcarea tabelei ") + t.name + ": " + sqlite3_errmsg(db));
    } catch (...) {
        feed = nullptr;
        // Rolling back to the savepoint and then releasing it leaves none of the load's rows
        // behind, and internal is restored before rethrowing.
        execInternal("ROLLBACK TO load");
        execInternal("RELEASE load");
        internal = was;
        throw;
    }
    execInternal("RELEASE load");
    internal = was;
}

// Gives the same rows as loadRecords through a prepared INSERT. Parameter 1 is the rowid, and
// parameter k + 2 is the k-th wanted field. Deleted records get a hash but no row.
void Store::Impl::loadRecordsByRow(Table& t, const DbfHeader& h, std::uint32_t from, const std::vector<bool>& want) {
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
                // Reset keeps the bindings, and every parameter is bound again for each record.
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

// A null need wants every field. Otherwise a field is wanted when its lowered name is in need, so
// need must hold lowercase names.
std::vector<bool> Store::Impl::wanted(const FieldList& fields, const std::set<std::string>* need) {
    std::vector<bool> w(fields.size(), need == nullptr);
    if (need)
        for (size_t i = 0; i < fields.size(); ++i) w[i] = need->count(asciiLower(fields[i].name)) != 0;
    return w;
}

// Differing sizes mean the field list changed, which counts as not covered. An all-false want is
// always covered.
bool Store::Impl::covers(const std::vector<bool>& have, const std::vector<bool>& want) {
    if (have.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] && !have[i]) return false;
    return true;
}

// Rewrites only the given records, using the columns already loaded, so a partial mirror stays
// partial. records holds 1-based record numbers in ascending order for runs to merge. Live records
// go through INSERT OR REPLACE; deleted ones remove their rowid. This needs colLoaded to match
// h.fields, which refresh ensures before catchUp.
void Store::Impl::reloadRecords(Table& t, const DbfHeader& h, const std::vector<std::uint32_t>& records) {
    std::string ins = "INSERT OR REPLACE INTO main." + quoteIdent(t.name) + "(rowid";
    std::string vals = "?";
    std::vector<size_t> cols;
    for (size_t c = 0; c < h.fields.size(); ++c) {
        if (!t.colLoaded[c]) continue;
        cols.push_back(c);
        ins += ", " + quoteIdent(h.fields[c].name);
        vals += ",?";
    }
    ins += ") VALUES (" + vals + ")";
    bool was = internal;
    internal = true;
    Stmt put, del;
    try {
        prepare(put, ins);
        prepare(del, "DELETE FROM main." + quoteIdent(t.name) + " WHERE rowid=?");
    } catch (...) {
        internal = was;
        throw;
    }
    // The file may have grown since the last load, so hashes is resized to the current count.
    t.hashes.resize(h.recordCount);
    std::vector<std::string> scratch(cols.size());
    std::string buf;
    execInternal("SAVEPOINT load");
    try {
        // Runs of consecutive records are read with one call each.
        for (size_t i = 0; i < records.size();) {
            size_t j = i + 1;
            while (j < records.size() && records[j] == records[j - 1] + 1 && j - i < 4096) ++j;
            std::uint32_t first = records[i] - 1;
            auto n = static_cast<std::uint32_t>(j - i);
            t.file->readRecordsInto(h, first, n, buf);
            for (std::uint32_t r = 0; r < n; ++r) {
                std::string_view rec(buf.data() + std::size_t(r) * h.recordLength, h.recordLength);
                t.hashes[first + r] = hashBytes(rec);
                sqlite3_stmt* st = rec[0] == '*' ? del.s : put.s;
                sqlite3_bind_int64(st, 1, first + r + 1);
                if (rec[0] != '*')
                    for (size_t k = 0; k < cols.size(); ++k) {
                        size_t c = cols[k];
                        bindRaw(st, static_cast<int>(k) + 2, h.fields[c],
                                rec.substr(static_cast<size_t>(h.offsets[c]), static_cast<size_t>(h.fields[c].width)),
                                scratch[k]);
                    }
                if (sqlite3_step(st) != SQLITE_DONE)
                    throw StoreError(std::string("Eroare interna la incarcarea tabelei ") + t.name + ": " +
                                     sqlite3_errmsg(db));
                sqlite3_reset(st);
            }
            i = j;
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

// Reads the change entries after t.cursor. planCatchUp then checks whether they lead from the
// state last loaded (t.key, t.header) to the current one. Any false return makes refresh reload
// the whole table. On success, only the planned records are rewritten and the cursor moves to the
// last sequence.
bool Store::Impl::catchUp(Table& t, const DbfHeader& h, const FileKey& k) {
    ChangeFile& cf = changesOf(t);
    ChangeFile::Scan scan = cf.readAfter(t.cursor);
    if (!scan.ok) return false;
    auto plan = planCatchUp(scan.entries, t.cursor, stateOf(t.key, t.header), stateOf(k, h));
    if (!plan) {
        cf.forget();  // read it whole next time: it may have been cut or rewritten
        return false;
    }
    reloadRecords(t, h, plan->records);
    t.cursor = plan->lastSeq;
    return true;
}

// Retries a broken definition and makes sure the file is open. It returns early while this store
// has pending changes, or when the key and loaded columns already match. Otherwise, under the
// write-byte lock, it catches up from the change file or reloads the whole table. Any failure
// leaves loaded false, so the next call reloads everything.
void Store::Impl::refresh(Table& t, const std::set<std::string>* need) {
    if (!t.brokenMessage.empty()) {
        // Maybe mended since: try again.
        if (txn) t.keepBeforeTxn();
        try {
            defineMirror(t);
        } catch (const StoreError&) {
            // The earlier stored message is thrown, not the new failure's.
            throw StoreError(t.brokenMessage);
        }
    }
    struct stat st{};
    ensureOpen(t, &st);
    if (!t.pending.empty()) return;  // our own changes wait for commit
    // Nothing changed: one stat and one read of 32 bytes. Our writers change
    // the header (count or generation) with every write; other programs
    // change at least the size or the modification time.
    FileKey k = currentKey(t, &st);
    if (t.loaded && k == t.key && covers(t.colLoaded, wanted(t.fields, need))) return;
    bool locked = false;
    // The lock is taken only when this store does not already hold the write lock; locked records
    // whether it must be released here.
    if (!t.writeLocked) {
        io::count();
        ofdLock(t.file->fd(), kWriteByte, 1, false, true);
        locked = true;
    }
    try {
        // The key is read again under the lock, without the stat from before it, so it describes
        // the file as it now stands.
        k = currentKey(t);
        DbfHeader h = t.file->readHeader();
        if (txn) {
            touchedInTxn.insert(keyOf(t.name));
            t.keepBeforeTxn();
        }
        std::vector<bool> want = wanted(h.fields, need);
        // A different field list, header length, record length or inode forces a full load, since
        // the mirror's row layout or the file itself no longer matches.
        bool sameShape = t.loaded && h.fields == t.fields && h.headerLength == t.header.headerLength &&
                         h.recordLength == t.header.recordLength && k.ino == t.key.ino && k.dev == t.key.dev;
        // Only what the change file says changed, when it leads from the
        // state loaded to the state now; else the whole table.
        if (!(sameShape && covers(t.colLoaded, want) && catchUp(t, h, k))) {
            // Keep the columns loaded before: the set converges on what the screens use.
            if (t.loaded && h.fields == t.fields)
                for (size_t i = 0; i < want.size(); ++i) want[i] = want[i] || t.colLoaded[i];
            // The mirror is recreated only when it is absent or its fields changed; otherwise its
            // rows are deleted and the table is reused.
            if (!t.inDb || h.fields != t.fields) createMirror(t, h.fields);
            else execInternal("DELETE FROM main." + quoteIdent(t.name));
            t.hashes.clear();
            loadRecords(t, h, 0, want);
            t.colLoaded = want;
            // partial holds whenever at least one field was left unloaded.
            t.partial = std::find(want.begin(), want.end(), false) != want.end();
            // Read under the same lock: the entries up to here are in the load.
            t.cursor = changesOf(t).readAfter(0).last;
        }
        t.header = h;
        t.key = k;
        t.loaded = true;
    } catch (...) {
        // Only a lock taken by this call is released, and loaded is cleared so no half-finished
        // state counts as loaded.
        if (locked) {
            io::count();
            ofdUnlock(t.file->fd(), kWriteByte, 1);
        }
        t.loaded = false;
        throw;
    }
    if (locked) {
        io::count();
        ofdUnlock(t.file->fd(), kWriteByte, 1);
    }
}

}  // namespace qor::store
