// The records screen's data on a demo register:
//   build/.../bench/bench_records [DATADIR]   (without DATADIR: a fresh
//   `qorctl demo --applications 20000`, or QOR_BENCH_APPLICATIONS)
// Open: the applications list with its computed columns and the first
// application's adults, children, sheets and dispositions. Filter: POP and
// "Aprobata". Each on an open store whose files did not change ("warm",
// the re-validation included) and against the floor: the same statements in a
// plain in-memory SQLite database holding the same rows (built as
// bench_store_queries builds its floor). Also the cold open (a new Store) and
// its peak memory, in a process of its own.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "applications/records_list.h"
#include "bench_support.h"
#include "register/layouts.h"
#include "floor_db.h"
#include "store/dbf_table.h"
#include "store/sql_functions.h"
#include "store/store.h"

using namespace qor;
using namespace qor::applications;
using namespace qor::store;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double best(int runs, const std::function<void()>& f) {
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        f();
        b = std::min(b, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return b;
}

// Runs a statement with its values and reads every column as text.
long long floorRun(sqlite3* db, const std::string& sql, const Params& args) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Value& v = args[i];
        const int idx = static_cast<int>(i) + 1;
        if (v.isInt()) sqlite3_bind_int64(st, idx, v.toInt());
        else {
            std::string t = v.toText();
            sqlite3_bind_text(st, idx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    }
    long long n = 0;
    const int nc = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < nc; ++i) sqlite3_column_text(st, i);
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

long long firstId(sqlite3* db, const std::string& sql, const Params& args) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (sql + " LIMIT 1").c_str(), -1, &st, nullptr);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].isInt()) sqlite3_bind_int64(st, static_cast<int>(i) + 1, args[i].toInt());
        else {
            std::string t = args[i].toText();
            sqlite3_bind_text(st, static_cast<int>(i) + 1, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    }
    long long id = -1;
    if (sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return id;
}

// What the screen reads when it opens (or filters): the list with its
// computed columns, then the first application's four lists.
std::size_t screenData(Store& st, const CalcParameters& p, const RecordsFilter& f) {
    std::vector<RecordRow> rows = recordRows(st, p, f);
    const long long id = rows.empty() ? -1 : rows.front().id();
    return rows.size() + recordAdults(st, id).size() + recordChildren(st, id).size() + recordSheets(st, id).size() +
           recordDispositions(st, id).size();
}

long long floorScreen(sqlite3* db, const RecordsFilter& f) {
    Params args;
    const std::string sql = recordsSql(f, args);
    long long n = floorRun(db, sql, args);
    const Params id{Value(firstId(db, sql, args))};
    for (const char* q : {kRecordAdultsSql, kRecordChildrenSql, kRecordSheetsSql, kRecordDispositionsSql})
        n += floorRun(db, q, id);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<bench::DemoRegister> demo;
    fs::path dir;
    if (argc >= 2) {
        dir = argv[1];
    } else {
        demo = std::make_unique<bench::DemoRegister>("records");
        dir = demo->data();
    }
    const CalcParameters params;
    const RecordsFilter open{};
    const RecordsFilter pop{"POP", 2, ""};  // "Aprobata" is item 2 of the Stare list

    std::size_t shown = 0, filtered = 0;
    const double cold = best(3, [&] {
        Store st(dir);
        shown = screenData(st, params, open);
    });
    Store warm(dir);
    screenData(warm, params, open);
    sqlite3* fdb = bench::floorDb(dir, {"Cereri", "Adulti", "Copii", "FiseV", "Dispozitii"});
    Params listArgs;
    const std::string listSql = recordsSql(open, listArgs);
    // The machine is shared: ours and the floor run in alternation, and each
    // keeps its best of the rounds.
    double warmOpen = 1e9, warmFilter = 1e9, warmList = 1e9, warmQuery = 1e9;
    double floorOpen = 1e9, floorFilter = 1e9, floorList = 1e9;
    int rounds = 7;
    if (const char* e = std::getenv("QOR_BENCH_ROUNDS")) rounds = std::max(1, std::atoi(e));
    for (int i = 0; i < rounds; ++i) {
        warmOpen = std::min(warmOpen, best(1, [&] { shown = screenData(warm, params, open); }));
        floorOpen = std::min(floorOpen, best(1, [&] { floorScreen(fdb, open); }));
        warmFilter = std::min(warmFilter, best(1, [&] { filtered = screenData(warm, params, pop); }));
        floorFilter = std::min(floorFilter, best(1, [&] { floorScreen(fdb, pop); }));
        warmQuery = std::min(warmQuery, best(1, [&] { warm.query(listSql, listArgs); }));
        warmList = std::min(warmList, best(1, [&] { recordRows(warm, params, open); }));
        floorList = std::min(floorList, best(1, [&] { floorRun(fdb, listSql, listArgs); }));
    }
    sqlite3_close(fdb);

    long peakKb = 0;
    if (pid_t pid = fork(); pid == 0) {
        Store st(dir);
        screenData(st, params, open);
        _exit(0);
    } else {
        int status = 0;
        struct rusage ru {};
        wait4(pid, &status, 0, &ru);
        peakKb = ru.ru_maxrss;
    }

    std::printf("rows: open %zu, POP + Aprobata %zu\n", shown, filtered);
    std::printf("open: cold %.3f s, warm %.4f s, floor %.4f s\n", cold, warmOpen, floorOpen);
    std::printf("list alone: statement %.4f s, with computed columns %.4f s, floor %.4f s\n", warmQuery, warmList,
                floorList);
    std::printf("filter POP + Aprobata: warm %.4f s, floor %.4f s\n", warmFilter, floorFilter);
    std::printf("open vs floor: %.2fx; filter vs floor: %.2fx; cold open vs floor: %.1fx\n", warmOpen / floorOpen,
                warmFilter / floorFilter, cold / floorOpen);
    std::printf("cold open peak memory: %.1f MB\n", static_cast<double>(peakKb) / 1024.0);
    return 0;
}
