/*
 * Builds a throwaway register in a temporary directory and fills its Cereri, Adulti, Copii and
 * Dispozitii tables one row at a time. Alongside it sit Messages, Progress and RangeDialog
 * implementations that tests hand to the decision code; each records what it was asked so tests
 * can assert on it afterwards. Register's members are built in declaration order. The TempDir
 * comes first, then the store opened on a directory whose missing tables were just created, then
 * the settings read from that same directory. Application holds per-row defaults that
 * Register::add writes, together with fixed address and family-size columns.
 */
#pragma once
// A small register written row by row, as an office's files hold it, and
// scripted stand-ins for the person.
#include <deque>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "decisions/dispositions.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::decisions::disptest {

// Takes day, month, year in the order the test texts write dates and reorders them into Date's
// year, month, day, so d(8, 1, 2024) is 8 January 2024.
inline Date d(int day, int month, int year) { return Date{year, month, day}; }

// One dialog exactly as ask received it, kept so tests can compare captions, texts and button
// masks after the action returns.
struct Shown {
    std::string caption, text;
    MessageKind kind;
    unsigned buttons;
};

// Answers questions from a script (then Esc) and records every dialog.
class ScriptedMessages final : public Messages {
public:
    explicit ScriptedMessages(std::deque<int> answers = {}) : answers_(std::move(answers)) {}
    // Each call is recorded before anything else, so shown also counts plain notices. Only a
    // dialog offering Da, Nu or Renunt takes an answer from the queue; any other button set gets
    // kAnswerOk and leaves the queue alone. Once the queue is empty every question gets
    // kAnswerRenunt.
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons});
        if (!(buttons & (kButtonDa | kButtonNu | kButtonRenunt))) return kAnswerOk;
        if (answers_.empty()) return kAnswerRenunt;
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::vector<Shown> shown;

private:
    // Read front to back, one entry per question dialog.
    std::deque<int> answers_;
};

class CountingProgress final : public Progress {
public:
    // maximum starts at -1, so after a run a test can tell whether start was ever called; a later
    // start overwrites the description and maximum of an earlier one.
    void start(std::string_view d, int max) override {
        description = std::string(d);
        maximum = max;
        ++starts;
    }
    void step() override {
        ++steps;
        // When onStep is set it runs inside every step, letting a test run code at each step of a
        // long action.
        if (onStep) onStep();
    }
    void finish() override { ++finishes; }
    std::string description;
    int maximum = -1, steps = 0, starts = 0, finishes = 0;
    std::function<void()> onStep;
};

// The range dialog answering with a fixed range (or cancel).
class FixedRange final : public RangeDialog {
public:
    std::optional<Range> answer;
    bool useDefaults = true;
    std::string caption;
    Range presets;
    long long smallest = 0, largest = 0;
    // Records the caption, presets and bounds it was offered. While useDefaults is true, which is
    // the default, it hands back the presets unchanged; otherwise it returns answer, where an
    // empty optional means the dialog was cancelled.
    std::optional<Range> choose(std::string_view c, const Range& p, long long lo, long long hi) override {
        caption = std::string(c);
        presets = p;
        smallest = lo;
        largest = hi;
        if (useDefaults) return p;
        return answer;
    }
};

// Defaults describe state 0 with no disposition (idDisp 0, nrD 0) and a DATAC of 10 January 2024.
struct Application {
    long long id = 0;
    long long nrc = 0;
    Date dataC{2024, 1, 10};
    int stare = 0;
    long long ajutIncl = 0, ajutFam = 0, tajut = 0;
    std::string nume = "Popescu", prenume = "Ion", cnp = "1800101123456";
    std::string respinsC5 = "NU", qor = "X";
    long long idDisp = 0, nrD = 0;
    std::optional<Date> dataD;  // default: dataC
};

class Register {
public:
    // dir_ must exist before store_ and settings_ are built from its path. init runs as the
    // argument to store_'s constructor, so the tables exist before the Store opens.
    Register() : store_(init(dir_.path())), settings_(settingsPathsFor(dir_.path())) {}

    store::Store& store() { return store_; }
    const Settings& settings() const { return settings_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    void add(const Application& a) {
        // TipPers, the street, NrAdulti 2, NrCopii 1, AjIncStop and TipLoc are fixed. DataD falls
        // back to dataC when dataD is unset.
        store_.exec(
            "INSERT INTO Cereri (IDCERE, idDisp, STARE, TipPers, NrD, DataD, NRC, DATAC, NUMES, PRENUMES, CNPS, "
            "StrS, StrNrS, BlocS, LocalitS, JudetS, QOR, RespinsC5, NrAdulti, NrCopii, AjutIncl, AjutFam, TAJUT, "
            "AjIncStop, TipLoc) VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, 'Morii', '12', '', 'Dej', 'CLUJ', ?, ?, 2, 1, "
            "?, ?, ?, 'NU', 0)",
            {a.id, a.idDisp, a.stare, a.nrD, a.dataD ? *a.dataD : a.dataC, a.nrc, a.dataC, a.nume, a.prenume, a.cnp,
             a.qor, a.respinsC5, a.ajutIncl, a.ajutFam, a.tajut});
    }
    void adult(long long idad, long long idCere, const std::string& presteaza = "NU", long long idDisp = 0) {
        // Name and CNP are fixed; StopScut is written as 99999.
        store_.exec("INSERT INTO Adulti (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA, Presteaza, StopScut) "
                    "VALUES (?, ?, ?, 0, 'Popescu', 'Ion', '1800101123456', ?, 99999)",
                    {idad, idCere, idDisp, presteaza});
    }
    void child(long long idcop, long long idCere, long long idDisp = 0) {
        // Every child added is born on 5 March 2015 and has InCalcul 100.
        store_.exec("INSERT INTO Copii (IDCOP, IDCERE, idDisp, NUMEC, PRENUMEC, CNPC, DataN, InCalcul) "
                    "VALUES (?, ?, ?, 'Popescu', 'Ana', '6150305123459', ?, 100)",
                    {idcop, idCere, idDisp, Date{2015, 3, 5}});
    }
    // A disposition row as it stands on file.
    void disposition(long long idDisp, long long idCere, int tipD, const std::string& comuna, long long nrD,
                     const Date& dataD, long long ajutInc, long long ajutFam, long long idDispOld, int stareOld,
                     const std::string& motiv = "") {
        // DataStart is the first of the month after DataD, so 20 January 2024 gives 1 February
        // 2024. QOR is stored as ajutInc plus ajutFam, both Old amounts are 0 and DataExp is fixed
        // at 99999.
        store_.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, "
                    "AjutInc, AjutFam, QOR, AjutIncOld, AjutFamOld, idDispOld, StareOld) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 99999, ?, ?, ?, ?, 0, 0, ?, ?)",
                    {idDisp, idCere, tipD, comuna, nrD, dataD, addMonths(firstOfMonth(dataD), 1), motiv, ajutInc,
                     ajutFam, ajutInc + ajutFam, idDispOld, stareOld});
    }
    long long count(const std::string& table, const std::string& where = "1=1") {
        // table and where are pasted into the SQL text as they are, so both must be literal SQL;
        // the default 1=1 counts every row.
        return store_.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
    }
    // The optional result is dereferenced, so the query must match a row.
    store::Row row(const std::string& sql, const store::Params& p = {}) { return *store_.queryOne(sql, p); }

private:
    // Static so it can run inside the member-initializer list before store_ exists; it returns the
    // path it was given so the call nests in store_'s initializer.
    static const std::filesystem::path& init(const std::filesystem::path& p) {
        store::createMissingTables(p);
        return p;
    }
    qor::test::TempDir dir_;
    store::Store store_;
    Settings settings_;
};

// A fixed author and time stamp for the deleting and renumbering calls that write Log rows.
inline Author author() { return Author{"test", DateTime{Date{2024, 3, 15}, 10, 30, 0}}; }

}  // namespace qor::decisions::disptest
