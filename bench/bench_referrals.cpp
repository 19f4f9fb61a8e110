// Referrals and sheets against their peers, in the same run and through the
// same store, on the register of `qorctl demo --applications 20000`
// (QOR_BENCH_APPLICATIONS overrides the size):
//   list:    printReferralList over every application (all set undecided),
//            against the RTF engine filling as many bodies from values
//            already in memory;
//   choices: the sheet editor's sixteen choice lists, against one SELECT of
//            those sixteen columns.
// Target: at most 2x each. BM_ListQuery shows the list's own query alone.
// The store stays open and loaded, as the program's store does; the list's
// change-log row and counter are written (and synced) on every run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "bench_support.h"
#include "calc/recalculation.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/field_sheet.h"
#include "decisions/referral.h"
#include "documents/model_files.h"
#include "documents/rtf_replace.h"
#include "store/store.h"

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::decisions;

namespace {

struct Register {
    bench::DemoRegister demo{"referrals"};
    fs::path data = demo.data(), prog = demo.root() / "prog";
    Settings settings{settingsPathsFor(data)};
    AdminValues admin;
    long long lastNrc = 0;
    int listed = 0;
    std::unique_ptr<store::Store> open;
    Register() {
        fs::create_directories(prog);
        settings.writeSetting("CONST", "UNITATE", "Primăria Comunei Şieu-Măgheruş");
        settings.writeLocalSetting("CONST", "OPERATOR", "Ioana Popescu");
        loadAdminValues(admin, settings);
        SaveModel("REFAPROBARE", data / "RefAprobare.rtf");
        store::Store s(data);
        // The amounts, as `qorctl demo` computes them.
        RecalcOptions recalc;
        recalc.user = "bench";
        recalculateAll(s, settings, admin.parameters, recalc);
        s.begin();
        s.exec("UPDATE Cereri SET STARE = 0");
        // Varied observations, as years of visits leave them.
        std::string sets;
        int k = 7;
        for (std::string_view f : kObservationFields) {
            sets += (sets.empty() ? "" : ", ") + std::string(f) + " = 'Constatare " + std::string(f) +
                    " nr. ' || (idFisa % " + std::to_string(k) + ")";
            k += 5;
        }
        s.exec("UPDATE FiseV SET " + sets);
        s.commit();
        lastNrc = s.scalar("SELECT MAX(NRC) FROM Cereri").toInt();
        // The screens work on a store that stays open for the whole run: its
        // tables are loaded before anything is timed.
        open = std::make_unique<store::Store>(data);
        open->query("SELECT COUNT(*) FROM Cereri");
        open->query("SELECT COUNT(*) FROM FiseV");
        open->query("SELECT COUNT(*) FROM Log");
        listed = static_cast<int>(s.scalar("SELECT COUNT(*) FROM Cereri WHERE TAJUT > 0").toInt());
    }
};

Register& reg() {
    static Register r;
    return r;
}

struct Referral {
    std::vector<std::pair<std::string, std::string>> values;
};

void BM_ListPeer(benchmark::State& state) {
    // The names and values of every referral, ready in memory.
    std::vector<Referral> refs;
    {
        store::Store s(reg().data);
        long long nr = 1;
        for (const store::Row& r : s.query("SELECT * FROM Cereri WHERE TAJUT > 0 ORDER BY DATAC, NRC")) {
            Referral x;
            for (const char* name : {"NUMES", "PRENUMES", "CNPS", "LocalitS", "JudetS", "StrS"})
                x.values.emplace_back(std::string("[") + name + "]", r.text(name));
            for (const char* name : {"[JUDET]", "[UNITATE]", "[PRIMAR]", "[Referent]", "[DataRef]", "[LunaStart]",
                                     "[DataStart]", "[Motiv]", "[NrC]", "[DataC]", "[AdresaS]", "[dlui]",
                                     "[domiciliat]", "[page]"})
                x.values.emplace_back(name, "valoare");
            x.values.emplace_back("[NrRef]", std::to_string(nr++));
            x.values.emplace_back("[TAjut]", r.text("TAJUT"));
            refs.push_back(std::move(x));
        }
    }
    for (auto _ : state) {
        TRTFReplace rtf;
        rtf.RTFSursa = reg().data / "RefAprobare.rtf";
        rtf.RTFDest = reg().prog / "peer.rtf";
        if (!rtf.StartDoc()) {
            state.SkipWithError("StartDoc");
            break;
        }
        for (std::size_t i = 0; i < refs.size(); ++i) {
            for (const auto& [n, v] : refs[i].values) rtf.AddReplace(n, v);
            rtf.AppendBody();
            if (i + 1 < refs.size()) rtf.NewPage();
        }
        rtf.EndDoc();
        state.counters["bodies"] = static_cast<double>(refs.size());
    }
}

void BM_List(benchmark::State& state) {
    store::Store& s = *reg().open;
    RecordingOpener opener;
    NoProgress progress;
    struct Silent : Messages {
        int ask(std::string_view, std::string_view, MessageKind, unsigned) override { return kAnswerOk; }
    } messages;
    ActionContext ctx{s,         reg().settings, reg().admin,       messages, opener, progress, reg().data,
                      reg().prog, "bench",       DateTime{{2025, 3, 4}, 10, 0, 0}, reg().prog / "list.rtf", {}};
    ReferralParams p;
    p.nrRef = "1";
    p.dataRef = p.dataStart = {2025, 3, 4};
    for (auto _ : state) {
        const ReferralOutcome o = printReferralList(ctx, ReferralKind::Aprobare, {1, reg().lastNrc}, p);
        if (!o.printed) {
            state.SkipWithError("not printed");
            break;
        }
        state.counters["bodies"] = static_cast<double>(o.referrals.size());
    }
}

void BM_ListQuery(benchmark::State& state) {
    store::Store& s = *reg().open;
    store::Params range;  // built once, outside the measured loop
    range.emplace_back(1);
    range.emplace_back(reg().lastNrc);
    for (auto _ : state) {
        const store::Rows rows = s.query(
            "SELECT IDCERE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, JudetS, StrS, StrNrS, BlocS, ScaraS, EtajS, "
            "AptS, TAJUT FROM Cereri WHERE STARE = 0 AND TAJUT > 0 AND NRC >= ? AND NRC <= ? ORDER BY DATAC, NRC",
            range);
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_ChoicesPeer(benchmark::State& state) {
    store::Store& s = *reg().open;
    std::string cols;
    for (std::string_view f : kObservationFields) cols += (cols.empty() ? "" : ", ") + std::string(f);
    for (auto _ : state) {
        const store::Rows rows = s.query("SELECT " + cols + " FROM FiseV");
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}

void BM_Choices(benchmark::State& state) {
    store::Store& s = *reg().open;
    for (auto _ : state) {
        FieldSheetEditor e;
        prepareFieldSheet(e, s, reg().settings, {2025, 3, 4});
        std::size_t n = 0;
        for (const auto& c : e.choices) n += c.size();
        state.counters["choices"] = static_cast<double>(n);
    }
}

// Alternating runs, so that both see the same state of the machine.
BENCHMARK(BM_ListPeer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ListQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ChoicesPeer)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(BM_Choices)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// The best real and CPU times of each benchmark: on a loaded machine the
// real times wait on other processes, so both ratios are printed.
class Reporter : public bench::RatioReporter {
public:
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
    void ratio(const char* what, const std::string& mine, const std::string& peer) {
        if (!has(mine, peer)) return;
        std::printf("%s: %.2fx real time, %.2fx CPU time (target <= 2x)\n", what, best[mine] / best[peer],
                    cpu[mine] / cpu[peer]);
    }
    std::map<std::string, double> cpu;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    reg();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const std::string list = "approval list of " + std::to_string(reg().listed) +
                             " referrals against the engine filling as many bodies";
    reporter.ratio(list.c_str(), "BM_List", "BM_ListPeer");
    reporter.ratio("sixteen choice lists against one SELECT of the sixteen columns", "BM_Choices", "BM_ChoicesPeer");
    benchmark::Shutdown();
    return 0;
}
