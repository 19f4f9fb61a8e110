// The application editor's opening and the member editors' save, each
// against its floor, in the same run and through the same store, on the
// register of `qorctl demo --applications 20000` (QOR_BENCH_APPLICATIONS
// overrides the size):
//   open floor: one read of the Cereri and Adulti columns the opening reads
//               (the application's row, its members, the suggestion columns),
//               without DISTINCT or ORDER;
//   open:       loadApplication + EditorSession::open (temporary tables,
//               suggestion lists, members) + the save checks. Target <= 2x.
//   member floor: the two duplicate-code queries (adult, child) run bare;
//   member:       one adult and one child through every check and written to
//                 the working copy. Target <= 1.5x.
//   counters:     the two synced counter writes of that save, shown apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <filesystem>

#include "applications/editor_fields.h"
#include "applications/member_checks.h"
#include "applications/members.h"
#include "applications/session.h"
#include "register/layouts.h"
#include "bench_support.h"
#include "store/store.h"

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::applications;

namespace {

struct Silent final : EditorUi, Messages {
    void showPage(int) override {}
    void balloon(std::string_view, std::string_view) override {}
    int ask(std::string_view, std::string_view, MessageKind, unsigned) override { return kAnswerDa; }
};

struct Register {
    bench::DemoRegister demo{"applications"};
    fs::path dir = demo.data();
    store::Store store{dir};
    Settings settings{settingsPathsFor(dir)};
    long long id = 0;
    Register() { id = store.scalar("SELECT IDCERE FROM Cereri ORDER BY rowid LIMIT 1 OFFSET 777").toInt(); }
};

Register& reg() {
    static Register r;
    return r;
}

const Date kToday{2025, 6, 15};

void BM_OpenFloor(benchmark::State& state) {
    Register& r = reg();
    for (auto _ : state) {
        std::size_t n = r.store.query("SELECT * FROM Cereri WHERE IDCERE = ?", {store::Value(r.id)}).size();
        n += r.store.query("SELECT * FROM Adulti WHERE IDCERE = ?", {store::Value(r.id)}).size();
        n += r.store.query("SELECT * FROM Copii WHERE IDCERE = ?", {store::Value(r.id)}).size();
        n += r.store.query("SELECT TARAS, CIElibS, LocalitS, POLSOC, FURNIZOR FROM Cereri").size();
        n += r.store.query("SELECT TARAA, CIElibA, LocalitA, SitProf8A FROM Adulti").size();
        benchmark::DoNotOptimize(n);
    }
}

void BM_Open(benchmark::State& state) {
    Register& r = reg();
    const fs::path program = r.demo.root() / "program";
    Silent ui;
    for (auto _ : state) {
        Form f(editorFields());
        FormContext ctx{kToday, "1", "", ""};
        f.reset(ctx, true);
        const LoadedApplication l = loadApplication(r.store, r.id, f, ctx);
        EditorSession s(r.store, r.settings, program);
        s.open(f, r.id, l.reference, ctx);
        const bool ok = s.runChecks(f, kToday, ui, ui);
        benchmark::DoNotOptimize(ok);
    }
}

struct Working {
    MemberHost host;
    Working() {
        Register& r = reg();
        const fs::path w = r.demo.root() / "work";
        fs::create_directories(w);
        // Working copies, as the editor's session makes them: never synced.
        r.store.createTable("Adulti0", w / "Adulti0.dbf", store::layoutOf("Adulti"), true,
                            store::Durability::Scratch);
        r.store.createTable("Copii0", w / "Copii0.dbf", store::layoutOf("Copii"), true, store::Durability::Scratch);
        host.adultsTable = "Adulti0";
        host.childrenTable = "Copii0";
        host.cnpA = "1800101123450";
    }
};

Working& work() {
    static Working w;
    return w;
}

const char* const kAdultCnp = "1600615123452";
const char* const kChildCnp = "5190615123451";

void BM_MemberFloor(benchmark::State& state) {
    Register& r = reg();
    work();
    for (auto _ : state) {
        auto a = adultCodeElsewhere(r.store, kAdultCnp, -1, -1);
        auto c = childCodeElsewhere(r.store, kChildCnp, -1, -1);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c);
    }
}

void BM_Member(benchmark::State& state) {
    Register& r = reg();
    Working& w = work();
    Silent ui;
    NoProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        r.store.exec("DELETE FROM Adulti0");
        r.store.exec("DELETE FROM Copii0");
        Form a(adultFields()), c(childFields());
        resetAdult(a, kToday, w.host);
        a.set("PrenumeA", "VASILE");
        a.set("CNPA", kAdultCnp);
        resetChild(c, kToday, w.host);
        c.set("NumeC", "POPESCU");
        c.set("PrenumeC", "ANA");
        c.set("CNPC", kChildCnp);
        c.set("SitScol", "2");
        state.ResumeTiming();
        MemberOps ops(r.store, r.settings, w.host, "bench", DateTime{kToday, 10, 0, 0});
        MemberCheckContext ctx{&r.store, &w.host, kToday, -1};
        if (runAdultChecks(a, ctx, ui, ui, progress)) ops.saveAdult(a, -1);
        if (runChildChecks(c, ctx, ui, ui, progress)) ops.saveChild(c, -1);
    }
}

// The two synced counter writes a save of an adult and a child makes
// (QOR.set, shared with every other user): part of BM_Member, shown apart.
void BM_Counters(benchmark::State& state) {
    Register& r = reg();
    for (auto _ : state) {
        std::string a = r.settings.nextIdText("IDAD");
        std::string c = r.settings.nextIdText("IDCOP");
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c);
    }
}

BENCHMARK(BM_OpenFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_MemberFloor)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_Member)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_Counters)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// Keeps the best CPU time too: on a shared machine the wall clock also
// counts the waits for the disk's syncs and for the processor.
struct CpuToo : bench::RatioReporter {
    std::map<std::string, double> cpu;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double ms = r.GetAdjustedCPUTime();
            auto it = cpu.find(name);
            if (it == cpu.end() || ms < it->second) cpu[name] = ms;
        }
        RatioReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    CpuToo reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.has("BM_OpenFloor", "BM_Open"))
        std::printf("\nopening + checks / read of the same columns: %.2fx wall, %.2fx CPU (target <= 2x)\n",
                    reporter.best["BM_Open"] / reporter.best["BM_OpenFloor"],
                    reporter.cpu["BM_Open"] / reporter.cpu["BM_OpenFloor"]);
    if (reporter.has("BM_MemberFloor", "BM_Member"))
        std::printf("adult + child saved / two duplicate queries:  %.2fx wall, %.2fx CPU (target <= 1.5x)\n",
                    reporter.best["BM_Member"] / reporter.best["BM_MemberFloor"],
                    reporter.cpu["BM_Member"] / reporter.cpu["BM_MemberFloor"]);
    if (reporter.has("BM_MemberFloor", "BM_Counters") && reporter.has("BM_Member", "BM_Counters"))
        std::printf("  of which the two synced counter writes:     %.2fx wall, %.2fx CPU; the rest %.2fx wall\n",
                    reporter.best["BM_Counters"] / reporter.best["BM_MemberFloor"],
                    reporter.cpu["BM_Counters"] / reporter.cpu["BM_MemberFloor"],
                    (reporter.best["BM_Member"] - reporter.best["BM_Counters"]) / reporter.best["BM_MemberFloor"]);
    benchmark::Shutdown();
    return 0;
}
