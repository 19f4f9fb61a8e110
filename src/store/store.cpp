/*
 * Implements the public Store by handing work to Impl. The constructor rolls back crash journals,
 * opens an in-memory SQLite connection, wires the SQL functions, the load table, the authorizer
 * and the update hook to Impl, and then scans the folder. query, queryEach and exec all go through
 * Impl::run under an IoWatch that records their cost into lastIo; queryOne and scalar are built on
 * query. begin, commit and rollback keep the txn flag, touchedInTxn and each table's beforeTxn
 * snapshot in step with SQLite's own transaction.
 */
#include "store/store_impl.h"

namespace qor::store {

namespace {

// Keeps what one statement cost in `out`, even when it fails.
struct IoWatch {
    // The counters are taken at construction, so the cost covers everything run while the watch
    // lives.
    explicit IoWatch(IoStats& o) : out(o), start(ioCounters()) {}
    // Runs on return and during stack unwinding alike, so a statement that throws still leaves its
    // cost in out.
    ~IoWatch() { out = ioCounters() - start; }
    IoStats& out;
    IoStats start;
};

}  // namespace

// ---- Store

Store::Store(const fs::path& dataDir) : d_(std::make_unique<Impl>()) {
    d_->dir = dataDir;
    if (!fs::is_directory(dataDir)) throw StoreError("Directorul de date " + dataDir.string() + " nu exista");
    // Journals are rolled back before any table is scanned or loaded, so the mirror never reads a
    // half-committed file.
    recoverJournals(dataDir);
    // No allocation statistics: every SQLite allocation would take a global
    // mutex to count them. Only possible before SQLite starts (else ignored).
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    // NOMUTEX relies on a Store being used by one thread only.
    if (sqlite3_open_v2(":memory:", &d_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw StoreError("Nu se poate porni motorul SQL");
    // Sorts and automatic indexes stay in memory like the mirror itself.
    d_->execInternal("PRAGMA temp_store = MEMORY");
    registerSqlFunctions(d_->db);
    Impl::registerLoadTable(d_->db, d_.get());
    // Both callbacks get Impl as their context; they are how run learns which tables a statement
    // reads and writes and which rows it changed.
    sqlite3_set_authorizer(d_->db, &Impl::authorizer, d_.get());
    sqlite3_update_hook(d_->db, &Impl::updateHook, d_.get());
    d_->scanFolder();
}

Store::~Store() = default;

const fs::path& Store::dataDir() const { return d_->dir; }

IoStats Store::lastIo() const { return d_->lastIo; }

Rows Store::query(std::string_view sql, const Params& params) {
    IoWatch watch(d_->lastIo);
    return d_->run(sql, params, nullptr);
}

std::size_t Store::queryEach(std::string_view sql, const Params& params, const std::function<void(const Row&)>& each) {
    IoWatch watch(d_->lastIo);
    std::size_t n = 0;
    // run gets no change counter but the callback and a row counter, so rows are handed on one at
    // a time and only counted.
    d_->run(sql, params, nullptr, &each, &n);
    return n;
}

long long Store::exec(std::string_view sql, const Params& params) {
    IoWatch watch(d_->lastIo);
    long long n = 0;
    d_->run(sql, params, &n);
    return n;
}

std::optional<Row> Store::queryOne(std::string_view sql, const Params& params) {
    // The whole result is read and kept before the first row is taken.
    Rows r = query(sql, params);
    if (r.empty()) return std::nullopt;
    return r.rows.front();
}

Value Store::scalar(std::string_view sql, const Params& params) {
    Rows r = query(sql, params);
    // A first row with no columns also gives the null Value.
    if (r.empty() || r.rows.front().size() == 0) return {};
    return r.rows.front()[0];
}

void Store::begin() {
    // Transactions do not nest: a second begin throws before SQLite sees BEGIN.
    if (d_->txn) throw StoreError("O tranzactie este deja deschisa");
    d_->execInternal("BEGIN");
    d_->txn = true;
    d_->touchedInTxn.clear();
}

void Store::commit() {
    if (!d_->txn) throw StoreError("Nu exista o tranzactie deschisa");
    IoWatch watch(d_->lastIo);
    std::set<std::string> changed;
    for (auto& [k, t] : d_->tables)
        if (!t.pending.empty()) changed.insert(k);
    // Only tables with pending changes are locked and written.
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
    // COMMIT runs only once the files hold the changes, so a failed write can still be rolled back
    // in SQLite.
    d_->execInternal("COMMIT");
    d_->txn = false;
    d_->touchedInTxn.clear();
    // The snapshots are dropped because the mirror now matches the written files and must not be
    // restored later.
    for (auto& [k, t] : d_->tables) t.beforeTxn.reset();
}

void Store::rollback() {
    // Without an open transaction this does nothing, so calling it twice is harmless.
    if (!d_->txn) return;
    d_->execInternal("ROLLBACK");
    d_->txn = false;
    // SQLite has put the rows back as they were at begin(). A table the
    // transaction refreshed takes back what it was in step with then; the
    // others only had rows changed by statements, which are undone.
    for (auto& [k, t] : d_->tables) {
        t.restoreBeforeTxn();
        t.clearPending();
    }
    d_->touchedInTxn.clear();
}

long long Store::changes() const { return d_->lastChanges; }

bool Store::inTransaction() const { return d_->txn; }

void Store::attach(std::string_view name, const fs::path& file, Durability durability) {
    if (name.empty()) throw StoreError("Numele tabelei lipseste");
    if (d_->txn) throw StoreError("O tabela nu poate fi atasata in timpul unei tranzactii");
    if (!fs::exists(file)) throw StoreError("Tabela " + file.string() + " nu exista");
    d_->registerTable(std::string(name), file, true);
    Table& t = d_->get(name);
    t.unsynced = durability == Durability::Scratch;
    // An unreadable table is removed again so that attach leaves nothing registered, and its
    // message becomes the error.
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

void Store::createTable(std::string_view name, const fs::path& file, const FieldList& fields, bool replace,
                        Durability durability) {
    // A table that is already open has its file handle closed before the file is replaced; unsaved
    // changes prevent this.
    if (Table* t = d_->find(name); t && replace && t->file) {
        if (!t->pending.empty()) throw StoreError("Tabela " + t->name + " are modificari nesalvate");
        t->file.reset();
    }
    DbfFile::create(file, fields, replace, durability == Durability::Synced);
    attach(name, file, durability);
}

void Store::createTable(std::string_view name, const FieldList& fields) {
    fs::path file = d_->dir / (std::string(name) + ".dbf");
    // The check goes by the folder's files, not by the registered names.
    if (!findTableFile(d_->dir, name).empty()) throw StoreError("Tabela " + std::string(name) + " exista deja");
    DbfFile::create(file, fields, false);
    d_->registerTable(std::string(name), file, false);
}

void Store::invalidate() {
    // Tables with pending changes stay loaded, so unapplied changes in the mirror are not thrown
    // away.
    for (auto& [k, t] : d_->tables)
        if (t.pending.empty()) t.loaded = false;
}

ExclusiveTable::ExclusiveTable(ExclusiveTable&& o) noexcept : store_(o.store_), table_(std::move(o.table_)) {
    // The moved-from object no longer points at a store, so its destructor releases nothing.
    o.store_ = nullptr;
}
ExclusiveTable& ExclusiveTable::operator=(ExclusiveTable&& o) noexcept {
    if (this != &o) {
        // Whatever this object held is given back before it takes over the other's hold.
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
    // The table may have been detached meanwhile; lockOpenShared turns the exclusive open back
    // into a shared one, as rewrite does.
    if (it != store_->d_->tables.end() && it->second.exclusive) {
        if (it->second.file) it->second.file->lockOpenShared();
        it->second.exclusive = false;
    }
    store_ = nullptr;
}

}  // namespace qor::store
