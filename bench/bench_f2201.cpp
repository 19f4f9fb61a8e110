// The F2201 form against its floor, in the same run, on the register of
// `qorctl demo --applications 20000` (QOR_BENCH_APPLICATIONS overrides the
// size):
//   floor: the same store reading the same rows (the persons' query);
//   f2201: F2201Form over every adult of the households in payment: the
//          query, the checks, the documents and their safe writes.
// Target: f2201 <= 2x the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "admin/admin_values.h"
#include "bench_support.h"
#include "core/messages.h"
#include "documents/reports/f2201.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

// Answers OK to every question and keeps the text of the last Error message, so BM_F2201 can
// report why the form failed.
class Silent final : public qor::Messages {
public:
    int ask(std::string_view, std::string_view text, qor::MessageKind kind, unsigned) override {
        if (kind == qor::MessageKind::Error) last = std::string(text);
        return qor::kAnswerOk;
    }
    std::string last;
};

// Built once through reg(): creates the output directory and fills fixed administrative values for
// the form's documents.
struct Register {
    qor::bench::DemoRegister demo{"f2201"};
    fs::path out = demo.root() / "f2201";
    qor::AdminValues admin;
    Register() {
        fs::create_directories(out);
        admin.unitate = "Primaria Adjud";
        admin.localitate = "Adjud";
        admin.judet = 39;
        admin.codFiscal = "4201813";
    }
};

Register& reg() {
    static Register r;
    return r;
}

void BM_Floor(benchmark::State& state) {
    // The store is opened once, outside the loop, so only the query is timed; BM_F2201 also opens
    // its store outside the loop.
    qor::store::Store s(reg().demo.data());
    std::size_t n = 0;
    for (auto _ : state) {
        qor::store::Rows rows = s.query(
            "SELECT A.CNPA, B.NRC, B.DATAC FROM Adulti A JOIN Cereri B ON A.IDCERE = B.IDCERE "
            "WHERE B.STARE IN (1, 3, 4, 5, 7) ORDER BY B.NRC, A.TipAD, A.IDAD");
        n = rows.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["persons"] = static_cast<double>(n);
}

void BM_F2201(benchmark::State& state) {
    qor::store::Store s(reg().demo.data());
    Silent messages;
    qor::reports::ReportEnv env;
    env.admin = &reg().admin;
    env.today = {2026, 12, 13};
    env.messages = &messages;
    long long n = 0, files = 0;
    for (auto _ : state) {
        const qor::reports::F2201Outcome o = qor::reports::F2201Form(
            s, env, {{2026, 12, 13}, 12, 0, 0}, [](const char*) { return std::optional<fs::path>(reg().out); });
        if (!o.ok) {
            // Reports the last error the form showed; break ends the loop, since further
            // repetitions would fail the same way.
            state.SkipWithError(("F2201Form: " + messages.last).c_str());
            break;
        }
        // Reset on each iteration, so the counter holds one run's total: the persons summed over
        // every file written.
        n = 0;
        for (const auto& f : o.files) n += f.persons;
        files = static_cast<long long>(o.files.size());
    }
    state.counters["persons"] = static_cast<double>(n);
    state.counters["files"] = static_cast<double>(files);
}

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_F2201)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed only when both benchmarks ran; the ratio compares their best times.
    if (reporter.has("BM_Floor", "BM_F2201")) {
        const double floor = reporter.best["BM_Floor"], form = reporter.best["BM_F2201"];
        std::printf("\nfloor (the persons' query on the same store): %.1f ms\nF2201 form:                                  %.1f ms\n"
                    "ratio: %.2fx (target <= 2x)\n",
                    floor, form, form / floor);
    }
    benchmark::Shutdown();
    return 0;
}
