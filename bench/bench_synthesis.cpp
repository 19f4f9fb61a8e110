// The synthesis report against the engine it fills, in the same run, on the
// register of `qorctl demo --applications 20000` (QOR_BENCH_APPLICATIONS
// overrides the size):
//   engine:    TRTFReplace fills as many bodies of RapSinteza.rtf from values
//              already in memory (the same names, one body per application,
//              page breaks between them);
//   synthesis: printSynthesisReport over every application: the query, the
//              values of each application and the same filling.
// Target: synthesis <= 2x the engine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "admin/admin_values.h"
#include "bench_support.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/synthesis_report.h"
#include "documents/model_files.h"
#include "documents/rtf_replace.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace {

// Answers every question with kAnswerOk, so the report runs through without waiting on a prompt.
class Silent final : public qor::Messages {
public:
    int ask(std::string_view, std::string_view, qor::MessageKind, unsigned) override { return qor::kAnswerOk; }
};

// Built once through reg() and shared by all three benchmarks: the demo register, a "prog" folder
// for their outputs, the admin values, and the engine's prepared values per application.
struct Register {
    // Declared before prog, so it is built first and prog can be derived from demo.root().
    qor::bench::DemoRegister demo{"synthesis"};
    fs::path prog = demo.root() / "prog";
    qor::AdminValues admin;
    std::vector<std::vector<std::pair<std::string, std::string>>> values;
    Register() {
        fs::create_directories(prog);
        // The operator is written as a local setting before the admin values are loaded, so the
        // loaded values carry it.
        qor::Settings settings(qor::settingsPathsFor(demo.data()));
        settings.writeLocalSetting("CONST", "OPERATOR", "Ioana Popescu");
        qor::loadAdminValues(admin, settings);
        // Saves the RAPSINTEZA model as RapSinteza.rtf in the data folder, which is the file both
        // the engine and the report fill.
        qor::SaveModel("RAPSINTEZA", demo.data() / "RapSinteza.rtf");
        // The engine's input: as many applications' values, ready in memory.
        qor::store::Store s(demo.data());
        // Each row of Cereri yields one list of name/value pairs, so values holds one entry per
        // application, in row order.
        for (const qor::store::Row& r : s.query("SELECT NUMES, PRENUMES, CNPS, ACTS, CISeriaS, CINrS, TelS, MobilS, "
                                                "StrS, LocalitS, NrAdulti, NrCopii, TVENIT FROM Cereri")) {
            // Names not taken from the row get fixed texts; [AdresaS] joins street and locality,
            // for example "str.X loc.Y".
            std::vector<std::pair<std::string, std::string>> v = {
                {"[NumeOp]", "Ioana"},          {"[PrenumeOp]", "Popescu"},      {"[DataF]", "31.12.2025"},
                {"[Perioada]", "DECEMBRIE"},    {"[NumeS]", r.text("NUMES")},    {"[PrenumeS]", r.text("PRENUMES")},
                {"[CNPS]", r.text("CNPS")},     {"[ActS]", r.text("ACTS")},      {"[CISeriaS]", r.text("CISeriaS")},
                {"[CINrS]", r.text("CINrS")},   {"[TelS]", r.text("TelS")},      {"[MobilS]", r.text("MobilS")},
                {"[AdresaS]", "str." + r.text("StrS") + " loc." + r.text("LocalitS")},
                {"[NrAd]", r.text("NrAdulti")}, {"[NrCop]", r.text("NrCopii")}, {"[NrMembri]", "3"},
                {"[DFam]", "2"},                {"[TVenit]", r.text("TVENIT")}, {"[VenitAgr]", "0.00"},
                {"[VAj]", "617.25"},            {"[DetineB]", "Nu detine"},     {"[DetineL]", "nu detine"},
                {"[DepasesteL]", "nu depaseste"}, {"[Da1]", "DA"},               {"[Da2]", "NU"}};
            values.push_back(std::move(v));
        }
    }
};

// A function-local static, built on the first call; main calls it before any benchmark, so
// building the register is not timed.
Register& reg() {
    static Register r;
    return r;
}

// Times only the filling: values are already in memory, and each iteration writes one document
// holding every body.
void BM_Engine(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        const fs::path out = reg().prog / "engine.rtf";
        // Removed first, so each repetition starts without the previous one's output.
        fs::remove(out);
        qor::TRTFReplace rtf;
        rtf.RTFSursa = reg().demo.data() / "RapSinteza.rtf";
        rtf.RTFDest = out;
        // If the model cannot be started, the run is marked with the error and the loop stops.
        if (!rtf.StartDoc()) {
            state.SkipWithError("StartDoc");
            break;
        }
        const auto& all = reg().values;
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (const auto& [name, value] : all[i]) rtf.AddReplace(name, value);
            rtf.AppendBody();
            // A page break goes between bodies but not after the last one: 3 applications give 3
            // bodies and 2 breaks.
            if (i + 1 < all.size()) rtf.NewPage();
        }
        rtf.EndDoc();
        n = static_cast<int>(all.size());
    }
    // Reports the number of bodies the last iteration wrote.
    state.counters["reports"] = n;
}

// The store, settings and helper objects are made outside the timed loop, so each iteration times
// only the report: its query, its values and its filling.
void BM_Synthesis(benchmark::State& state) {
    qor::store::Store s(reg().demo.data());
    qor::Settings settings(qor::settingsPathsFor(reg().demo.data()));
    Silent messages;
    qor::RecordingOpener opener;
    qor::NoProgress progress;
    std::size_t n = 0;
    for (auto _ : state) {
        const fs::path out = reg().prog / "synthesis.rtf";
        fs::remove(out);
        // A fixed date and time, so every repetition builds the same context.
        qor::decisions::forms::FormsContext ctx{s, settings, reg().admin, messages, opener, progress,
                                                reg().demo.data(), reg().prog, "bench", qor::DateTime{{2025, 12, 31}, 9, 0, 0},
                                                out, {}};
        std::vector<std::pair<long long, long long>> printed;
        // An empty result from the report counts as a failure; printed collects one pair per
        // printed application, and its size becomes the "reports" counter.
        if (qor::decisions::forms::printSynthesisReport(ctx, {{2025, 12, 31}, "DECEMBRIE", 0, 1000000000}, &printed)
                .empty()) {
            state.SkipWithError("printSynthesisReport");
            break;
        }
        n = printed.size();
    }
    state.counters["reports"] = static_cast<double>(n);
}

// The reading alone, as the report does it: the count, then the rows handed
// one by one (for the split of the difference).
void BM_Query(benchmark::State& state) {
    // Splits out the reading cost: the same select the report's data needs, first counted, then
    // handed row by row to a callback.
    qor::store::Store s(reg().demo.data());
    const std::string select =
        "SELECT IDCERE, NRC, NumeS, PrenumeS, CNPS, ActS, CISeriaS, CINrS, TelS, MobilS, NrAdulti, NrCopii, "
        "TVENIT, VenitAgr, VenitLAj, BUN1, Conturi, AjutIncl, AjutFam, StrS, StrNrS, BlocS, ScaraS, EtajS, AptS, "
        "LocalitS, JudetS FROM Cereri WHERE NRC >= ? AND NRC <= ? ORDER BY rowid";
    const qor::store::Params range{qor::store::Value(0), qor::store::Value(1000000000)};
    for (auto _ : state) {
        // The count wraps the whole select as a subquery, so it sees exactly the rows that
        // queryEach then reads.
        std::int64_t total = s.scalar("SELECT COUNT(*) FROM (" + select + ")", range).toInt();
        // DoNotOptimize keeps each row's size and the combined total live, so the reads cannot be
        // dropped.
        std::size_t n = s.queryEach(select, range, [](const qor::store::Row& r) { benchmark::DoNotOptimize(r.size()); });
        benchmark::DoNotOptimize(total + static_cast<std::int64_t>(n));
    }
}

// Alternating runs, so that both see the same state of the machine.
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// Each repetition is one full pass; RatioReporter keeps the lowest of the five iteration runs and
// ignores the aggregate rows.
BENCHMARK(BM_Synthesis)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the shared register now, outside every timed run.
    reg();
    qor::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary prints only when both the engine and the synthesis ran; engine 400 ms and
    // synthesis 700 ms print "ratio: 1.75x".
    if (reporter.has("BM_Engine", "BM_Synthesis")) {
        const double engine = reporter.best["BM_Engine"], synthesis = reporter.best["BM_Synthesis"];
        std::printf("\nengine (bodies from values in memory): %.1f ms\nsynthesis report:                      %.1f ms\n"
                    "ratio: %.2fx (target <= 2x)\n",
                    engine, synthesis, synthesis / engine);
        // The query time is added only if BM_Query ran, as the part of the synthesis time spent
        // reading.
        if (reporter.best.count("BM_Query"))
            std::printf("of which the query:                     %.1f ms\n", reporter.best["BM_Query"]);
    }
    benchmark::Shutdown();
    return 0;
}
