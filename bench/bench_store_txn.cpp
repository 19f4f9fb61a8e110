// Long transactions through the store, against a plain in-memory SQLite
// database doing the same statements (the floor), on a demo register:
//   qorctl demo DIR --applications 20000
//   build/.../bench/bench_store_txn DIR
// For N = 2 000 and 20 000 (or every Cereri row when fewer): one transaction
// of N single-row UPDATEs of Cereri by rowid, each writing back the amounts
// already there, then the commit. The time per statement should not grow
// with N.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/dbf_table.h"
#include "register/layouts.h"
#include "store/store.h"

using namespace qor;
using namespace qor::store;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* kSelect = "SELECT rowid, AjutIncl, AjutFam, VenitLAj, TAJUT FROM Cereri ORDER BY rowid";
const char* kUpdate = "UPDATE Cereri SET AjutIncl=?, AjutFam=?, VenitLAj=?, TAJUT=? WHERE rowid=?";

struct Timing {
    double statements = 0, commit = 0;
};

Timing throughStore(const fs::path& dir, size_t n) {
    Store s(dir);
    Rows rows = s.query(kSelect);
    Timing t;
    auto t0 = Clock::now();
    s.begin();
    for (size_t i = 0; i < n && i < rows.size(); ++i) {
        const Row& r = rows.rows[i];
        s.exec(kUpdate, {r["AjutIncl"], r["AjutFam"], r["VenitLAj"], r["TAJUT"], r["rowid"]});
    }
    auto t1 = Clock::now();
    s.commit();
    auto t2 = Clock::now();
    t.statements = seconds(t0, t1);
    t.commit = seconds(t1, t2);
    return t;
}

// The same statements on a plain in-memory table holding the four columns.
double floorRun(const fs::path& dir, size_t n) {
    DbfFile f = DbfFile::open(findTableFile(dir, "Cereri"), true);
    auto recs = f.readAll();
    const DbfHeader h = f.readHeader();
    auto col = [&](const char* name) {
        for (size_t i = 0; i < h.fields.size(); ++i)
            if (h.fields[i].name == name) return i;
        return size_t(0);
    };
    size_t cs[4] = {col("AjutIncl"), col("AjutFam"), col("VenitLAj"), col("TAJUT")};
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE Cereri(AjutIncl INTEGER, AjutFam INTEGER, VenitLAj REAL, TAJUT INTEGER)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Cereri(rowid, AjutIncl, AjutFam, VenitLAj, TAJUT) VALUES(?,?,?,?,?)", -1, &ins,
                       nullptr);
    for (size_t r = 0; r < recs.size(); ++r) {
        sqlite3_bind_int64(ins, 1, static_cast<sqlite3_int64>(r + 1));
        for (int c = 0; c < 4; ++c) sqlite3_bind_double(ins, c + 2, recs[r].values[cs[c]].toDouble());
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < n && i < recs.size(); ++i) {
        // Prepared each time, as the store does.
        sqlite3_stmt* up = nullptr;
        sqlite3_prepare_v2(db, kUpdate, -1, &up, nullptr);
        for (int c = 0; c < 4; ++c) sqlite3_bind_double(up, c + 1, recs[i].values[cs[c]].toDouble());
        sqlite3_bind_int64(up, 5, static_cast<sqlite3_int64>(i + 1));
        sqlite3_step(up);
        sqlite3_finalize(up);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    double s = seconds(t0, Clock::now());
    sqlite3_close(db);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Utilizare: bench_store_txn DATADIR\n");
        return 2;
    }
    fs::path dir = argv[1];
    for (size_t n : {size_t(2000), size_t(20000)}) {
        Timing t = throughStore(dir, n);
        double fl = floorRun(dir, n);
        std::printf("%zu updates: statements %.3f s (%.1f us each), commit %.3f s, floor %.3f s, store/floor %.1fx\n", n,
                    t.statements, 1e6 * t.statements / double(n), t.commit, fl, (t.statements + t.commit) / fl);
    }
    return 0;
}
