// Writing the mirror's pending changes through to the table files.
#include "store/store_impl.h"

namespace qor::store {

std::vector<Value> Store::Impl::mirrorRow(Table& t, sqlite3_int64 rowid) {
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

void Store::Impl::encodePending(TableWrite& w, const std::set<sqlite3_int64>* only) {
    Table& t = *w.t;
    if (only) {
        // Just these rows: look each one up rather than walk the whole list.
        for (sqlite3_int64 rowid : *only)
            if (auto p = t.pending.find(rowid); p != t.pending.end()) encodeOne(w, rowid, p->second, false);
        return;
    }
    for (auto& [rowid, ch] : t.pending) encodeOne(w, rowid, ch, true);
}

void Store::Impl::encodeOne(TableWrite& w, sqlite3_int64 rowid, Change ch, bool useEncoded) {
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

void Store::Impl::keepEncoded(TableWrite& w) {
    Table& t = *w.t;
    std::set<sqlite3_int64> normalized;
    for (auto& [rowid, vals] : w.normalized) normalized.insert(rowid);
    for (auto& [rn, bytes] : w.inPlace) {
        if (bytes.empty()) t.encoded.erase(rn);
        else t.encoded[rn] = {std::move(bytes), normalized.count(rn) != 0};
    }
    for (auto& [rowid, bytes] : w.appends) t.encoded[rowid] = {std::move(bytes), normalized.count(rowid) != 0};
}

void Store::Impl::lockTables(const std::vector<Table*>& ts) {
    for (Table* t : ts) {
        ensureOpen(*t);
        io::count();
        ofdLock(t->file->fd(), kWriteByte, 1, true, true);
        t->writeLocked = true;
    }
}

void Store::Impl::unlockTables(const std::vector<Table*>& ts) {
    for (Table* t : ts)
        if (t->writeLocked && t->file) {
            io::count();
            ofdUnlock(t->file->fd(), kWriteByte, 1);
            t->writeLocked = false;
        }
}

void Store::Impl::applyPending(const std::vector<Table*>& changed) {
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
        FileKey now = currentKey(*t);
        w.foreignChange = !(now == t->key);
        w.stateBefore = stateOf(now, w.h);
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

    // The change files say what is about to change, before anything does:
    // a crash from here on leaves entries for records that may not have
    // changed, never a changed record without its entry. A change file that
    // cannot be written costs the readers a full reload, nothing else: no
    // entry leads to the state this write leaves.
    // Scratch tables (attached from elsewhere) are this store's own: no
    // change file beside them.
    for (auto& w : ws) {
        if (w.t->attached) continue;
        std::vector<std::uint32_t> records;
        records.reserve(w.inPlace.size());
        for (auto& [rn, bytes] : w.inPlace) records.push_back(rn);
        try {
            w.seq = changesOf(*w.t).note(w.stateBefore, w.h.recordCount + static_cast<std::uint32_t>(w.appends.size()),
                                         w.h.generation + (w.inPlace.empty() ? 0 : 1), records);
        } catch (const StoreError&) {
            w.seq = 0;
            changesOf(*w.t).forget();
        }
    }
    namedCrashPoint("change-file");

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
        // Scratch tables alone need it only to undo a failed commit here.
        const bool durable = std::any_of(ws.begin(), ws.end(), [](const TableWrite& w) { return !w.t->unsynced; });
        journal.emplace(dir, std::move(jt), durable);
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
            if (!w.t->unsynced) f.sync();
        }
        crashPoint();
    } catch (...) {
        if (journal) journal->rollbackNow();
        for (auto& w : ws) w.t->loaded = false;
        throw;
    }
    if (journal) journal->finish();
    crashPoint();

    // Each entry gets the state the table was left in: readers that find
    // it there need only the records listed.
    // By the folder entry, as readers see it.
    for (auto& w : ws) {
        struct stat st{};
        bool ok = io::stat(w.t->path.c_str(), &st) == 0 && st.st_ino == w.t->fileIno && st.st_dev == w.t->fileDev;
        if (!ok) ok = io::fstat(w.t->file->fd(), &st) == 0;
        if (w.seq != 0 && ok)
            changesOf(*w.t).stamp(w.seq, static_cast<std::uint64_t>(st.st_size),
                                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
    }

    // The mirror follows the files.
    for (auto& w : ws) afterApply(w);
}

void Store::Impl::afterApply(TableWrite& w) {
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
        // Others wrote since the mirror was loaded. It keeps the state it
        // was loaded at, so the next statement re-reads what the change
        // file lists since then (ours included), or reloads in full.
        return;
    }
    // New hashes for what we wrote.
    DbfHeader h = t.file->readHeader();
    t.hashes.resize(h.recordCount);
    for (size_t i = 0; i < w.inPlace.size(); ++i) t.hashes[w.inPlace[i].first - 1] = w.newHashes[i];
    // The appended records are the bytes written, in order.
    for (size_t i = 0; i < w.appends.size() && w.h.recordCount + i < h.recordCount; ++i)
        t.hashes[w.h.recordCount + i] = hashBytes(w.appends[i].second);
    t.header = h;
    t.key = currentKey(t);
    if (w.seq != 0) t.cursor = w.seq;
}

}  // namespace qor::store
