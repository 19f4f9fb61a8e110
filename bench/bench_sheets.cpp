// PrintAllSheets against its floor, in the same run and through the same
// store, on the register of `qorctl demo --applications 20000`
// (QOR_BENCH_APPLICATIONS overrides the size):
//   floor:  recalculateAll with the writes left out: read every Cereri row
//           and compute its amounts;
//   sheets: PrintAllSheets: read the rows ordered by name and every worker,
//           compute each application with its sheet, and write the document.
// Target: sheets <= 3x the floor. Also prints the document's size and the
// rate at which it was written (MB/s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "admin/admin_values.h"
#include "core/progress.h"
#include "core/settings.h"
#include "bench_support.h"
#include "calc/application_input.h"
#include "calc/entitlement.h"
#include "core/text.h"
#include "documents/calculation_sheet.h"
#include "register/demo.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

struct Register {
    qor::bench::DemoRegister demo{"sheets"};
    fs::path dir = demo.root(), prog = demo.root() / "prog";
    qor::AdminValues admin;
    Register() {
        fs::create_directories(prog);
        qor::Settings settings(qor::settingsPathsFor(dir / "data"));
        settings.writeLocalSetting("CONST", "OPERATOR", "Ioana Popescu");
        qor::loadAdminValues(admin, settings);
    }
};

Register& reg() {
    static Register r;
    return r;
}

double lastDocumentBytes = 0;

void BM_Floor(benchmark::State& state) {
    qor::store::Store s(reg().dir / "data");
    const qor::SheetSigner noSigner{{}, {}};
    for (auto _ : state) {
        long long n = 0, total = 0;
        const qor::store::Rows rows =
            s.query("SELECT rowid, IDCERE, NRC, DATAC, NUMES, PRENUMES, Despartita, RefuzaVMG, QOR, TipPers, "
                    "NrAdulti, NrCopii, NrAdCalc, NrCopCalc, NrCopExcl, TVENIT, Stimulent, BUN7, Conturi, "
                    "AjutIncl, AjutFam, TAJUT, VenitLAj FROM Cereri ORDER BY rowid");
        for (const qor::store::Row& r : rows) {
            const qor::EntitlementInput in = qor::entitlementInputOf(r);
            const qor::EntitlementResult res =
                qor::calculateEntitlement(in, reg().admin.parameters, noSigner, qor::EntitlementOptions{false});
            total += res.total();
            ++n;
        }
        benchmark::DoNotOptimize(total);
        state.counters["rows"] = static_cast<double>(n);
    }
}

void BM_Sheets(benchmark::State& state) {
    qor::store::Store s(reg().dir / "data");
    qor::NoProgress progress;
    qor::SheetEnvironment env;
    env.programDir = reg().prog;
    env.admin = &reg().admin;
    env.progress = &progress;
    for (auto _ : state) {
        const qor::SheetOutcome o = qor::PrintAllSheets(s, env);
        if (!o.ok) {
            state.SkipWithError(o.error.c_str());
            break;
        }
        lastDocumentBytes = static_cast<double>(fs::file_size(o.document));
        state.counters["sheets"] = static_cast<double>(o.sheets);
        state.counters["MB"] = lastDocumentBytes / 1e6;
    }
}

// Alternating runs, so that both see the same state of the machine.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Sheets)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.has("BM_Floor", "BM_Sheets")) {
        const double floor = reporter.best["BM_Floor"], sheets = reporter.best["BM_Sheets"];
        std::printf("\nfloor (recalculateAll without writes): %.1f ms\nPrintAllSheets:                        %.1f ms\n"
                    "ratio: %.2fx (target <= 3x)\ndocument: %.1f MB, written at %.1f MB/s\n",
                    floor, sheets, sheets / floor, lastDocumentBytes / 1e6, lastDocumentBytes / 1e3 / sheets);
    }
    benchmark::Shutdown();
    return 0;
}
