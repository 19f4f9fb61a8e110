// Annex 6 against its floor, in the same run, on the register of
// `qorctl demo --applications 20000` (QOR_BENCH_APPLICATIONS overrides the size):
//   floor:  a fresh store reading the rows the annex counts: the dispositions
//           (Dispozitii) and the adults' and children's snapshots (AdultiOld,
//           CopiiOld);
//   annex6: ShowAnnex6 over a year, from a fresh store: the copy of
//           Anexa6.xls, the dispositions and snapshots read and counted
//           (CereriOld too, for the families), the cells written and the
//           workbook saved back.
// Target: annex6 <= 3x the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "admin/admin_values.h"
#include "bench_support.h"
#include "core/settings.h"
#include "documents/model_files.h"
#include "documents/reports/annex6.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

struct Register {
    qor::bench::DemoRegister demo{"annex6"};
    fs::path prog = demo.root() / "prog";
    qor::AdminValues admin;
    Register() {
        fs::create_directories(prog);
        qor::Settings settings(qor::settingsPathsFor(demo.data()));
        qor::loadAdminValues(admin, settings);
        qor::SaveModel("ANEXA6", demo.data() / "Anexa6.xls");
    }
};

Register& reg() {
    static Register r;
    return r;
}

void BM_Floor(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        qor::store::Store s(reg().demo.data());
        n = s.query("SELECT idDisp, idCere, TipD, DataStart, DataD FROM Dispozitii").size();
        n += s.query("SELECT idDisp, CNPA FROM AdultiOld").size();
        n += s.query("SELECT idDisp, CNPC FROM CopiiOld").size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = static_cast<double>(n);
}

void BM_Annex6(benchmark::State& state) {
    qor::reports::ReportEnv env;
    env.programDir = reg().prog;
    env.admin = &reg().admin;
    env.today = {2026, 12, 13};
    long long persons = 0;
    for (auto _ : state) {
        qor::store::Store s(reg().demo.data());
        qor::reports::Annex6Outcome o =
            qor::reports::ShowAnnex6(s, env, reg().demo.data(), {{2026, 1, 1}, {2026, 12, 31}});
        if (!o.ok) {
            state.SkipWithError(o.error.c_str());
            break;
        }
        persons = static_cast<long long>(o.cells.size());
        fs::remove(o.copy);
    }
    state.counters["cells"] = static_cast<double>(persons);
}

// Alternating runs, so that both see the same state of the machine.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Annex6)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.has("BM_Floor", "BM_Annex6")) {
        const double floor = reporter.best["BM_Floor"], annex = reporter.best["BM_Annex6"];
        std::printf("\nfloor (Dispozitii, AdultiOld, CopiiOld read): %.1f ms\nannex 6:                                      %.1f ms\n"
                    "ratio: %.2fx (target <= 3x)\n",
                    floor, annex, annex / floor);
    }
    benchmark::Shutdown();
    return 0;
}
