// The store against its references on a demo register:
//   qorctl demo DIR --applications 20000
//   build/.../bench/bench_store_queries DIR [--gdal-timeout SECONDS]
// Q1: the records list (every Cereri column plus the smallest Adulti.Presteaza,
//     Cereri left-joined with Adulti, grouped by the Cereri columns, ordered by
//     NUMES, PRENUMES). Q2: NUMES, PRENUMES, CNPS of Cereri with STARE = 1 by NUMES.
// Each query runs end to end from the files (a new Store: "cold"), on an open
// Store whose files did not change ("warm", the re-validation included), in
// GDAL's SQLite dialect (ogrinfo), and in a plain in-memory SQLite database
// holding the same rows (the floor). Also: peak memory of a cold Q1 and
// appends per second through LogAction.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/settings.h"
#include "store/change_log.h"
#include "floor_db.h"
#include "store/dbf_table.h"
#include "register/layouts.h"
#include "store/sql_functions.h"
#include "store/store.h"

using namespace qor;
using namespace qor::store;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double best(int runs, const std::function<void()>& f) {
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        f();
        b = std::min(b, seconds(t0, Clock::now()));
    }
    return b;
}

std::string q1() {
    std::string cols;
    for (const auto& f : layoutOf("Cereri")) cols += (cols.empty() ? "c." : ", c.") + f.name;
    return "SELECT " + cols + ", MIN(a.Presteaza) AS Presteaza FROM Cereri c LEFT JOIN Adulti a ON a.IDCERE = c.IDCERE "
           "GROUP BY " + cols + " ORDER BY c.NUMES, c.PRENUMES";
}
const std::string kQ2 = "SELECT NUMES, PRENUMES, CNPS FROM Cereri WHERE STARE = 1 ORDER BY NUMES";

long long floorRun(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    long long n = 0;
    int nc = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < nc; ++i) sqlite3_column_text(st, i);  // the values, as the store hands them out
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// Wall time of GDAL's SQLite dialect on the folder, or -timeout when it ran out.
double gdal(const fs::path& dir, const std::string& sql, int timeout) {
    std::string cmd = "timeout " + std::to_string(timeout) + " ogrinfo -ro -q -dialect SQLite -sql \"" + sql + "\" '" +
                      dir.string() + "' > /dev/null 2>&1";
    auto t0 = Clock::now();
    int rc = std::system(cmd.c_str());
    double s = seconds(t0, Clock::now());
    return (WIFEXITED(rc) && WEXITSTATUS(rc) == 124) ? -s : s;
}

std::string ratio(double ref, double ours) {
    char b[64];
    if (ref < 0) std::snprintf(b, sizeof b, "> %.0fx (reference ran out after %.0f s)", -ref / ours, -ref);
    else std::snprintf(b, sizeof b, "%.1fx", ref / ours);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Utilizare: bench_store_queries DATADIR [--gdal-timeout SECUNDE]\n");
        return 2;
    }
    fs::path dir = argv[1];
    int gdalTimeout = 120;
    if (argc >= 4 && std::string(argv[2]) == "--gdal-timeout") gdalTimeout = std::atoi(argv[3]);
    const std::string Q1 = q1();
    long long rows1 = 0, rows2 = 0;

    double cold1 = best(3, [&] { rows1 = static_cast<long long>(Store(dir).query(Q1).size()); });
    double cold2 = best(3, [&] { rows2 = static_cast<long long>(Store(dir).query(kQ2).size()); });
    Store warm(dir);
    warm.query(Q1);
    double warm1 = best(3, [&] { warm.query(Q1); });
    double warm2 = best(5, [&] { warm.query(kQ2); });
    sqlite3* fdb = bench::floorDb(dir, {"Cereri", "Adulti"});
    double floor1 = best(3, [&] { floorRun(fdb, Q1); });
    double floor2 = best(5, [&] { floorRun(fdb, kQ2); });
    sqlite3_close(fdb);

    // Peak memory of a cold Q1 in a process of its own.
    long peakKb = 0;
    if (pid_t pid = fork(); pid == 0) {
        Store s(dir);
        s.query(Q1);
        _exit(0);
    } else {
        int st = 0;
        struct rusage ru{};
        wait4(pid, &st, 0, &ru);
        peakKb = ru.ru_maxrss;
    }

    double g2 = gdal(dir, kQ2, gdalTimeout);
    double g1 = gdal(dir, Q1, gdalTimeout);

    // Appends per second through LogAction (id from QOR.set under its lock,
    // record appended under the table's lock, synced).
    fs::path tmp = fs::temp_directory_path() / ("qor-bench-append-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    createMissingTables(tmp);
    long long appends = 0;
    double appendSecs = 0;
    {
        Store s(tmp);
        Settings settings(settingsPathsFor(tmp));
        auto t0 = Clock::now();
        while ((appendSecs = seconds(t0, Clock::now())) < 2.0) {
            LogAction(s, settings, "Proba", "bench");
            ++appends;
        }
    }
    // The same without the counter: INSERT INTO Log alone (table lock, append, sync).
    long long inserts = 0;
    double insertSecs = 0;
    {
        Store s(tmp);
        auto t0 = Clock::now();
        while ((insertSecs = seconds(t0, Clock::now())) < 2.0) {
            s.exec("INSERT INTO Log (IDLOG, ACTIUNE) VALUES (?, 'Proba')", {100000 + inserts});
            ++inserts;
        }
    }
    fs::remove_all(tmp);

    std::printf("rows: Q1 %lld, Q2 %lld\n", rows1, rows2);
    std::printf("Q1 cold %.3f s, warm %.4f s, floor %.4f s, GDAL %s%.1f s\n", cold1, warm1, floor1, g1 < 0 ? "> " : "",
                g1 < 0 ? -g1 : g1);
    std::printf("Q2 cold %.3f s, warm %.4f s, floor %.4f s, GDAL %.3f s\n", cold2, warm2, floor2, g2 < 0 ? -g2 : g2);
    std::printf("Q1 vs GDAL: cold %s, warm %s\n", ratio(g1, cold1).c_str(), ratio(g1, warm1).c_str());
    std::printf("Q2 vs GDAL: cold %s, warm %s\n", ratio(g2, cold2).c_str(), ratio(g2, warm2).c_str());
    std::printf("Q1 vs floor: cold %.1fx, warm %.2fx; Q2 vs floor: cold %.1fx, warm %.2fx\n", cold1 / floor1,
                warm1 / floor1, cold2 / floor2, warm2 / floor2);
    std::printf("Q1 peak memory (cold, own process): %.1f MB\n", peakKb / 1024.0);
    std::printf("appends per second: LogAction (counter + row, both synced) %.0f; INSERT alone (synced) %.0f\n",
                appends / appendSecs, inserts / insertSecs);
    return 0;
}
