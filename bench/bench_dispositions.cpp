// Dispositions against their floors, in the same run, on the register of
// `qorctl demo --applications 20000` (QOR_BENCH_APPLICATIONS overrides it):
//   record floor: the same rows (16-field Dispozitii rows, the stamps on
//                 Cereri, Adulti and Copii, the three snapshots, the new state,
//                 one log line) written set-based in one transaction;
//   record:       recordDisposition of a common Mentinere of every candidate.
//   print floor:  the individual maintenance model filled once per row of the
//                 same group into one document by the same engine;
//   print:        printDisposition of that common disposition (row repeated
//                 once per application).
// Each recording runs on a fresh copy of the register; both printings use one
// open store (best times are compared). Targets: record <= 2x, print <= 3x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "bench_support.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/disposition_print.h"
#include "decisions/dispositions.h"
#include "decisions/snapshot_columns.h"
#include "documents/model_files.h"
#include "documents/rtf_replace.h"
#include "store/change_log.h"
#include "store/store.h"

namespace fs = std::filesystem;
using namespace qor;
using namespace qor::decisions;

namespace {

// Shows the text of each question on stderr and answers kAnswerOk to all of them, so
// recordDisposition and printDisposition run without anyone at the screen while their messages
// stay visible.
class SilentMessages final : public Messages {
public:
    int ask(std::string_view, std::string_view text, MessageKind, unsigned) override {
        std::fprintf(stderr, "%s\n", std::string(text).c_str());
        return kAnswerOk;
    }
};

// Built once through b(): it extracts the models beside the register, collects the common
// Mentinere candidates, and records that disposition into a separate copy (printed) so the
// printing benchmarks have a group to print. The data directory itself is never recorded into;
// each recording benchmark works on a copy of it made by freshCopy.
struct Bench {
    bench::DemoRegister demo{"disp"};
    fs::path data = demo.data();
    fs::path work = demo.root() / "work";
    fs::path printed = demo.root() / "printed";  // a copy holding the recorded group
    std::vector<long long> candidates;
    long long firstId = 0;
    Bench() {
        ExtractModels(data, demo.root());
        store::Store s(data);
        for (const Candidate& c : commonCandidates(s, kind::Mentinere)) candidates.push_back(c.idCere);
        fs::copy(data, printed, fs::copy_options::recursive);
        store::Store p(printed);
        Settings settings(settingsPathsFor(printed));
        NoProgress progress;
        SilentMessages msg;
        // Uses the same form, candidates and author as BM_Record, so the printed copy holds the
        // group that BM_Record writes. firstId stays 0 when nothing was recorded.
        auto rec = recordDisposition(p, settings, form(), candidates, candidates.front(), progress, msg, author());
        firstId = rec ? rec->dispositions.front() : 0;
    }
    // The floor's INSERT writes the same NrD, DataD, DataStart and Motiv as literals (9000,
    // 2025-03-15, 2025-04-01, 'reevaluare'), and BM_PrintFloor selects its rows by them, so these
    // fields and those literals must change together.
    static DispositionForm form() {
        DispositionForm f;
        f.tipD = kind::Mentinere;
        f.comuna = true;
        f.nrD = "9000";
        f.dataD = Date{2025, 3, 15};
        f.dataStart = Date{2025, 4, 1};
        f.motiv = "reevaluare";
        return f;
    }
    // A fixed author and time, so every recording writes the same log line.
    static Author author() { return Author{"bench", DateTime{Date{2025, 3, 15}, 10, 0, 0}}; }
    // The old copy is removed first: fs::copy without overwrite_existing throws a filesystem_error
    // when a file it copies is already there.
    void freshCopy() {
        fs::remove_all(work);
        fs::copy(data, work, fs::copy_options::recursive);
    }
};

Bench& b() {
    static Bench x;
    return x;
}

// Joins the names with ", ", putting prefix before each one; for example {"NrD", "DataD"} with
// prefix "d." gives "d.NrD, d.DataD".
std::string join(std::span<const std::string_view> cols, const char* prefix = "") {
    std::string s;
    for (std::string_view c : cols) s += (s.empty() ? "" : ", ") + std::string(prefix) + std::string(c);
    return s;
}

void BM_RecordFloor(benchmark::State& state) {
    for (auto _ : state) {
        // Only the copy of the register is left out of the timing; opening the store and reading
        // the settings are timed, as in BM_Record.
        state.PauseTiming();
        b().freshCopy();
        state.ResumeTiming();
        store::Store s(b().work);
        Settings settings(settingsPathsFor(b().work));
        // Each new row gets the id base + IDCERE from a single expression instead of a counter
        // read per row; for example, base 500 and IDCERE 12 give idDisp 512.
        const long long base = settings.readNumber("INDEX", "idDisp") / kFixedOne;
        store::inTransaction(s, [&] {
            const store::Params p{store::Value(base)};
            const std::string cand = "STARE IN (1, 3, 4)";
            // Must run before the Cereri updates below, because it reads each application's
            // current idDisp and STARE as the old values. COALESCE gives 0 for the old amounts
            // when the LEFT JOIN finds no earlier disposition.
            s.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, "
                   "AjutInc, AjutFam, QOR, AjutIncOld, AjutFamOld, idDispOld, StareOld) "
                   "SELECT ?1 + c.IDCERE, c.IDCERE, 4, 'X', 9000, '2025-03-15', '2025-04-01', 99999, 'reevaluare', "
                   "c.AjutIncl, c.AjutFam, c.TAJUT, COALESCE(o.AjutInc, 0), COALESCE(o.AjutFam, 0), c.idDisp, c.STARE "
                   "FROM Cereri c LEFT JOIN Dispozitii o ON o.idDisp = c.idDisp WHERE c." + cand,
                   p);
            // The members are stamped before the snapshots below are taken, so the snapshots copy
            // the rows as stamped.
            s.exec("UPDATE Adulti SET idDisp = ?1 + IDCERE WHERE IDCERE IN (SELECT IDCERE FROM Cereri WHERE " + cand + ")", p);
            s.exec("UPDATE Copii SET idDisp = ?1 + IDCERE WHERE IDCERE IN (SELECT IDCERE FROM Cereri WHERE " + cand + ")", p);
            s.exec("UPDATE Cereri SET idDisp = ?1 + IDCERE WHERE " + cand, p);
            const std::string cc = join(cereriSnapshotColumns());
            // The column lists come from the same snapshot-column functions that the decisions
            // code provides, so the floor copies the same columns into CereriOld, CopiiOld and
            // AdultiOld.
            s.exec("INSERT INTO CereriOld (" + cc + ") SELECT " + cc + " FROM Cereri WHERE " + cand);
            const std::string kc = join(copiiSnapshotColumns());
            s.exec("INSERT INTO CopiiOld (" + kc + ") SELECT " + kc +
                   " FROM Copii WHERE IDCERE IN (SELECT IDCERE FROM Cereri WHERE " + cand + ")");
            const std::string ac = join(adultiSnapshotColumns());
            s.exec("INSERT INTO AdultiOld (" + ac + ") SELECT " + ac +
                   " FROM Adulti WHERE IDCERE IN (SELECT IDCERE FROM Cereri WHERE " + cand + ")");
            // Runs after the snapshots, so they keep the previous state. Because 4 is one of the
            // candidate states, the rows still match cand afterwards.
            s.exec("UPDATE Cereri SET STARE = 4 WHERE " + cand);
            store::LogAction(s, settings, "Adaugare Dispozitie comuna de Mentinere nr.9000/15.03.2025", "bench",
                             Bench::author().now);
        });
        state.counters["rows"] = static_cast<double>(b().candidates.size());
    }
}

// Runs the real recording on a fresh copy. On failure the iteration is only marked as skipped;
// with one iteration per repetition, the loop ends anyway.
void BM_Record(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        b().freshCopy();
        state.ResumeTiming();
        store::Store s(b().work);
        Settings settings(settingsPathsFor(b().work));
        NoProgress progress;
        SilentMessages msg;
        auto rec = recordDisposition(s, settings, Bench::form(), b().candidates, b().candidates.front(), progress, msg,
                                     Bench::author());
        if (!rec) state.SkipWithError("not recorded");
        state.counters["rows"] = static_cast<double>(b().candidates.size());
    }
}

// The program's store stays open while the records screen is: both printing
// benchmarks use one store whose tables are already loaded.
store::Store& printedStore() {
    // Opened on the first call and kept for the rest of the run, so later printing benchmarks find
    // its tables already loaded.
    static store::Store s(b().printed);
    return s;
}

// Builds one document from the individual model, with one body per row of the recorded group. The
// rows come from joining the dispositions to their CereriOld snapshots and are selected by the
// form's number, date and the Comuna flag.
void BM_PrintFloor(benchmark::State& state) {
    store::Store& s = printedStore();
    for (auto _ : state) {
        TRTFReplace rtf;
        rtf.RTFSursa = b().printed / "DMentinerei.rtf";
        rtf.RTFDest = b().demo.root() / "floor.rtf";
        rtf.StartDoc();
        const store::Rows rows = s.query(
            "SELECT d.NrD, d.DataD, d.DataStart, o.NUMES, o.PRENUMES, o.CNPS, o.NRC, o.DATAC, o.AjutIncl, o.AjutFam, "
            "d.QOR FROM Dispozitii d JOIN CereriOld o ON o.idDisp = d.idDisp "
            "WHERE d.NrD = 9000 AND d.DataD = '2025-03-15' AND d.Comuna = 'X' ORDER BY o.NUMES, o.PRENUMES");
        bool first = true;
        for (const store::Row& r : rows) {
            // A page break goes between rows, not before the first.
            if (!first) rtf.NewPage();
            first = false;
            // The administrative placeholders all get the fixed text "x".
            for (std::string_view n : {"[JUDET]", "[TIPLOC]", "[Localit]", "[Primar]", "[Secretar]", "[CUI]"})
                rtf.AddReplace(n, "x");
            rtf.AddReplace("[NrD]", r.text("NrD"));
            rtf.AddReplace("[DataD]", r.text("DataD"));
            rtf.AddReplace("[DataStart]", r.text("DataStart"));
            rtf.AddReplace("[NumeS]", r.text("NUMES"));
            rtf.AddReplace("[PrenumeS]", r.text("PRENUMES"));
            rtf.AddReplace("[CNPS]", r.text("CNPS"));
            rtf.AddReplace("[NrC]", r.text("NRC"));
            rtf.AddReplace("[DataC]", r.text("DATAC"));
            rtf.AddReplace("[AjutIncl]", r.text("AjutIncl"));
            rtf.AddReplace("[AjutFam]", r.text("AjutFam"));
            rtf.AddReplace("[QOR]", r.text("QOR"));
            rtf.AppendBody();
        }
        rtf.EndDoc();
        state.counters["rows"] = static_cast<double>(rows.size());
    }
}

// Prints the group recorded in the constructor, using default AdminValues. The output document and
// the common copy are written under the demo root.
void BM_Print(benchmark::State& state) {
    store::Store& s = printedStore();
    AdminValues admin;
    for (auto _ : state) {
        PrintRequest req;
        req.idDisp = b().firstId;
        req.dataDir = b().printed;
        req.document = b().demo.root() / "common.rtf";
        req.commonCopy = b().demo.root() / "DispC0.rtf";
        SilentMessages msg;
        auto p = printDisposition(s, admin, req, msg);
        if (!p) state.SkipWithError("not printed");
        // rows is 0 when nothing was printed.
        state.counters["rows"] = p ? p->rows : 0;
    }
}

// Each floor is followed by its own benchmark, so both run under similar conditions; only the best
// time of each name is compared.
BENCHMARK(BM_RecordFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);  // first: loads the tables
BENCHMARK(BM_PrintFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    b();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // has() guards each ratio, so a run filtered to one benchmark of a pair prints nothing for
    // that pair.
    if (reporter.has("BM_RecordFloor", "BM_Record"))
        std::printf("\nrecording a common Mentinere of %zu applications: %.2fx the set-based floor (target <= 2x)\n",
                    b().candidates.size(), reporter.best["BM_Record"] / reporter.best["BM_RecordFloor"]);
    if (reporter.has("BM_PrintFloor", "BM_Print"))
        std::printf("printing it: %.2fx one individual model filled per row (target <= 3x)\n",
                    reporter.best["BM_Print"] / reporter.best["BM_PrintFloor"]);
    benchmark::Shutdown();
    return 0;
}
