// The recalculation of every application against its floor, in the same run
// and through the same store, on the register of `qorctl demo --applications
// 20000` (QOR_BENCH_APPLICATIONS overrides the size):
//   floor:  one transaction that reads every Cereri row and writes its four
//           amounts back unchanged;
//   recalc: recalculateAll (silent), which reads the same rows, computes each
//           one and writes the four amounts (plus its change-log line).
// Both start from a register whose amounts are already current, so both
// write the same bytes. Target: recalc <= 1.5x the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/settings.h"
#include "bench_support.h"
#include "calc/parameters.h"
#include "calc/recalculation.h"
#include "register/demo.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

struct Register {
    qor::bench::DemoRegister demo{"recalc"};
    fs::path dir = demo.data();
    Register() {
        // Bring the amounts up to date once, so that every pass below writes
        // the values already there.
        qor::store::Store s(dir);
        qor::recalculateAll(s, settings(), qor::CalcParameters{}, qor::RecalcOptions{});
    }
    qor::Settings settings() const { return qor::Settings(qor::settingsPathsFor(dir)); }
};

Register& reg() {
    static Register r;
    return r;
}

void BM_Floor(benchmark::State& state) {
    qor::store::Store s(reg().dir);
    for (auto _ : state) {
        long long n = 0;
        qor::store::inTransaction(s, [&] {
            const qor::store::Rows rows =
                s.query("SELECT rowid, IDCERE, NRC, DATAC, NUMES, PRENUMES, Despartita, RefuzaVMG, QOR, TipPers, "
                        "NrAdulti, NrCopii, NrAdCalc, NrCopCalc, NrCopExcl, TVENIT, Stimulent, BUN7, Conturi, "
                        "AjutIncl, AjutFam, TAJUT, VenitLAj FROM Cereri ORDER BY rowid");
            for (const qor::store::Row& r : rows) {
                s.exec("UPDATE Cereri SET AjutIncl=?, AjutFam=?, VenitLAj=?, TAJUT=? WHERE rowid=?",
                       {r["AjutIncl"], r["AjutFam"], r["VenitLAj"], r["TAJUT"], r["rowid"]});
                ++n;
            }
        });
        benchmark::DoNotOptimize(n);
        state.counters["rows"] = static_cast<double>(n);
    }
}

void BM_Recalc(benchmark::State& state) {
    qor::store::Store s(reg().dir);
    const qor::Settings settings = reg().settings();
    const qor::CalcParameters params;
    for (auto _ : state) {
        const qor::RecalcOutcome o = qor::recalculateAll(s, settings, params, qor::RecalcOptions{});
        benchmark::DoNotOptimize(o.recalculated);
        state.counters["rows"] = static_cast<double>(o.visited);
        state.counters["changed"] = static_cast<double>(o.changed);
    }
}

// Alternating runs, so that both see the same state of the machine.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Recalc)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    qor::bench::printAgainstFloor(reporter,
                                  "BM_Floor", "BM_Recalc", "floor (read + rewrite unchanged)", "recalculateAll", "<= 1.5x");
    benchmark::Shutdown();
    return 0;
}
