// Recording dispositions: the whole rows written, common selection, and the
// recording as one transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/text.h"
#include "decisions/snapshot_columns.h"
#include "decisions_fixture.h"

namespace qor::decisions {
namespace {

using namespace disptest;
using store::Params;
using store::Value;

// Fills the dialog, saves it and records for the current application.
struct Issue {
    // The defaults describe an individual approval numbered "12" and dated 15.03.2024. dataStart
    // and dataExp stay empty unless a test sets them, and then the editor keeps the dates it chose
    // itself.
    int kind = kind::Aprobare;
    std::string nrD = "12";
    Date dataD{2024, 3, 15};
    std::optional<Date> dataStart, dataExp;
    std::string motiv;
    bool comuna = false;
};

// Builds the editor from the kinds allowed by the application's STARE and TAJUT, then fills every
// field from in and saves. Only after a successful save does it pick the applications, through the
// given range dialog or a default FixedRange when none is passed, and then record them. A refused
// save or a refused or cancelled choice returns nullopt, with nothing recorded.
std::optional<Recording> issue(Register& reg, long long idCere, const Issue& in, ScriptedMessages& msg,
                               CountingProgress& progress, RangeDialog* range = nullptr) {
    auto app = reg.row("SELECT STARE, TAJUT FROM Cereri WHERE IDCERE = ?", {idCere});
    DispositionEditor ed(allowedKinds(app.int32("STARE"), app.integer("TAJUT")), "1", in.dataD);
    ed.setKind(in.kind);
    ed.setComuna(in.comuna);
    ed.setNrD(in.nrD);
    if (in.dataStart) ed.setDataStart(*in.dataStart);
    if (in.dataExp) ed.setDataExp(*in.dataExp);
    ed.setMotiv(in.motiv);
    // A true result from save ends the call before any application is chosen. The save itself
    // already advances the NrD counter, as FewerThanTwoCandidatesStopsBeforeTheRange checks.
    if (ed.save(reg.store(), reg.settings(), msg)) return std::nullopt;
    FixedRange defaults;
    auto apps = chooseApplications(reg.store(), ed.form(), idCere, msg, range ? *range : defaults);
    if (!apps) return std::nullopt;
    return recordDisposition(reg.store(), reg.settings(), ed.form(), *apps, idCere, progress, msg, author());
}

// Joins each column as name=value with single spaces, in the row's column order. Dates go through
// formatDate, so 15 March 2024 reads 15.03.2024, and every other value uses toText.
std::string rowText(const store::Row& r) {
    std::string s;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i) s += " ";
        s += r.columns().names[i] + "=" + (r[i].isDate() ? formatDate(*r[i].toDate()) : r[i].toText());
    }
    return s;
}

// Lists the sixteen columns in a fixed order, so one expected string checks the whole disposition
// row.
std::string dispositionRow(Register& reg, long long id) {
    return rowText(reg.row("SELECT idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, AjutInc, "
                           "AjutFam, QOR, AjutIncOld, AjutFamOld, idDispOld, StareOld FROM Dispozitii WHERE idDisp = ?",
                           {id}));
}

// Inclusion aid 300 plus family aid 120 make TAJUT 420. These reappear in the expected rows as
// AjutInc, AjutFam and QOR.
Application app1() {
    Application a;
    a.id = 1;
    a.nrc = 5;
    a.dataC = d(10, 1, 2024);
    a.ajutIncl = 300;
    a.ajutFam = 120;
    a.tajut = 420;
    return a;
}

// Application 1 at state 0 gets an individual approval as disposition 40. It moves to STARE 1 with
// the disposition's number and date, and its two adults and one child are stamped with 40. The
// snapshot keeps the state, number and date from before.
TEST(Recording, ApprovalFromStateZeroWritesEveryRow) {
    Register reg;
    reg.add(app1());
    reg.adult(11, 1, "DA");
    reg.adult(12, 1);
    reg.child(21, 1);
    // The counter is stored as a fixed-point number, so 40 * kFixedOne hands out 40 next, and one
    // disposition leaves it at 41.
    reg.settings().writeNumber("INDEX", "idDisp", 40 * kFixedOne);
    ScriptedMessages msg;
    CountingProgress progress;
    auto rec = issue(reg, 1, {}, msg, progress);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->dispositions, std::vector<long long>{40});
    EXPECT_EQ(dispositionRow(reg, 40),
              "idDisp=40 idCere=1 TipD=1 Comuna=- NrD=12 DataD=15.03.2024 DataStart=01.04.2024 DataExp=99999 "
              "Motiv= AjutInc=300 AjutFam=120 QOR=420 AjutIncOld=0 AjutFamOld=0 idDispOld=0 StareOld=0");
    EXPECT_EQ(rowText(reg.row("SELECT IDCERE, idDisp, STARE, NrD, DataD FROM Cereri")),
              "IDCERE=1 idDisp=40 STARE=1 NrD=12 DataD=15.03.2024");
    EXPECT_EQ(reg.count("Adulti", "idDisp = 40"), 2);
    EXPECT_EQ(reg.count("Copii", "idDisp = 40"), 1);
    // The snapshot: the live row, with the new idDisp, but the state, number
    // and date it had before.
    EXPECT_EQ(rowText(reg.row("SELECT IDCERE, idDisp, STARE, NrD, DataD FROM CereriOld")),
              "IDCERE=1 idDisp=40 STARE=0 NrD=0 DataD=10.01.2024");
    // Every other snapshot column must equal the live one, so the copy leaves all but STARE, NrD
    // and DataD as they were.
    auto live = reg.row("SELECT * FROM Cereri");
    auto snap = reg.row("SELECT * FROM CereriOld");
    for (std::string_view c : cereriSnapshotColumns()) {
        if (c == "STARE" || c == "NrD" || c == "DataD") continue;
        EXPECT_EQ(live[c], snap[c]) << c;
    }
    // Both adults are copied with their Presteaza flag, and the child with its CNPC, each carrying
    // the new idDisp.
    EXPECT_EQ(reg.count("AdultiOld", "idDisp = 40 AND IDCERE = 1"), 2);
    EXPECT_EQ(reg.count("AdultiOld", "IDAD = 11 AND Presteaza = 'DA'"), 1);
    EXPECT_EQ(reg.count("CopiiOld", "idDisp = 40 AND IDCOP = 21 AND CNPC = '6150305123459'"), 1);
    EXPECT_EQ(reg.settings().peekIdText("idDisp"), "41");
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "13");
    // One application gives a progress maximum of 1 and exactly one step.
    EXPECT_EQ(progress.description, "Adaug Dispozitia...");
    EXPECT_EQ(progress.maximum, 1);
    EXPECT_EQ(progress.steps, 1);
    // The log line names the kind, number and date of the disposition, the application's number
    // and date, and the applicant. The user recorded is "test".
    EXPECT_EQ(reg.store().scalar("SELECT ACTIUNE FROM Log").toText(),
              "Adaugare Dispozitie individuala de Aprobare nr.12/15.03.2024 Cererea nr.5/10.01.2024 - Popescu Ion");
    EXPECT_EQ(reg.store().scalar("SELECT UTILIZATOR FROM Log").toText(), "test");
    EXPECT_TRUE(msg.shown.empty());
}

// For each of Cereri, Copii and Adulti, every column in its snapshot list must be a field of both
// the live table and its Old table. Names are matched without regard to ASCII case, so the lists
// name no column either table lacks.
TEST(Recording, SnapshotColumnsExistInBothTables) {
    Register reg;
    const std::pair<const char*, std::span<const std::string_view>> tables[] = {
        {"Cereri", cereriSnapshotColumns()}, {"Copii", copiiSnapshotColumns()}, {"Adulti", adultiSnapshotColumns()}};
    for (auto [table, cols] : tables) {
        for (std::string name : {std::string(table), std::string(table) + "Old"}) {
            auto fields = reg.store().fieldsOf(name);
            for (std::string_view c : cols) {
                bool found = false;
                for (const auto& f : fields) found = found || iequalsAscii(f.name, c);
                EXPECT_TRUE(found) << name << "." << c;
            }
        }
    }
}

// One rejection scenario: the application's RespinsC5 and QOR flags, and the Motiv code the
// recording must write.
struct RejectionCase {
    const char* respinsC5;
    const char* qor;
    const char* motiv;
};

TEST(Recording, RejectionReasonsTestedInOrder) {
    // RespinsC5 "DA" gives Motiv "1" whatever QOR holds. Otherwise QOR "X" gives "0", and anything
    // else, including both empty, gives "3".
    const RejectionCase cases[] = {{"DA", "X", "1"}, {"DA", " ", "1"}, {"NU", "X", "0"}, {"NU", " ", "3"}, {"", "", "3"}};
    for (const auto& c : cases) {
        Register reg;
        Application a = app1();
        a.ajutIncl = a.ajutFam = a.tajut = 0;
        a.respinsC5 = c.respinsC5;
        a.qor = c.qor;
        reg.add(a);
        ScriptedMessages msg;
        CountingProgress progress;
        Issue in;
        in.kind = kind::Respingere;
        in.motiv = "scris de mana";  // not shown for a rejection
        ASSERT_TRUE(issue(reg, 1, in, msg, progress)) << c.respinsC5 << c.qor;
        EXPECT_EQ(reg.store().scalar("SELECT Motiv FROM Dispozitii").toText(), c.motiv) << c.respinsC5 << c.qor;
        // A rejection moves the application to STARE 2.
        EXPECT_EQ(reg.store().scalar("SELECT STARE FROM Cereri").toInt(), 2);
        // only an approval sets the application's number and date
        EXPECT_EQ(reg.store().scalar("SELECT NrD FROM Cereri").toInt(), 0);
    }
}

// Extension of application 1, approved earlier by disposition 50. The new row takes AjutInc 250
// from disposition 50 but AjutFam 120 from the application, so QOR is 250 + 120 = 370. The typed
// expiry gives way to 27.02.2025, 180 days after the 31.08.2024 start, and the typed reason is
// dropped.
TEST(Recording, ExtensionTakesThePreviousInclusionAidAndItsOwnExpiry) {
    Register reg;
    Application a = app1();
    a.stare = 1;
    a.idDisp = 50;
    a.nrD = 3;
    a.dataD = d(20, 1, 2024);
    reg.add(a);
    // Disposition 50 carries aid 250 and 90, seen again in AjutIncOld and AjutFamOld together with
    // its id and the earlier STARE 1.
    reg.disposition(50, 1, kind::Aprobare, "-", 3, d(20, 1, 2024), 250, 90, 0, 0);
    reg.settings().writeNumber("INDEX", "idDisp", 51 * kFixedOne);
    Issue in;
    in.kind = kind::Prelungire;
    in.dataD = d(20, 8, 2024);
    in.dataStart = d(31, 8, 2024);
    in.dataExp = d(1, 1, 2030);  // typed, replaced on saving
    in.motiv = "ignorat";
    ScriptedMessages msg;
    CountingProgress progress;
    ASSERT_TRUE(issue(reg, 1, in, msg, progress));
    EXPECT_EQ(dispositionRow(reg, 51),
              "idDisp=51 idCere=1 TipD=7 Comuna=- NrD=12 DataD=20.08.2024 DataStart=31.08.2024 DataExp=" +
                  std::to_string(toDayNumber(d(27, 2, 2025))) +
                  " Motiv= AjutInc=250 AjutFam=120 QOR=370 AjutIncOld=250 AjutFamOld=90 idDispOld=50 StareOld=1");
    // The application moves to STARE 7 but keeps its approval's number and date, while the
    // snapshot holds STARE 1.
    EXPECT_EQ(rowText(reg.row("SELECT idDisp, STARE, NrD, DataD FROM Cereri")), "idDisp=51 STARE=7 NrD=3 DataD=20.01.2024");
    EXPECT_EQ(rowText(reg.row("SELECT idDisp, STARE, NrD, DataD FROM CereriOld")), "idDisp=51 STARE=1 NrD=3 DataD=20.01.2024");
}

// Suspension from STARE 4. The typed expiry is kept as a day number, and the reason is trimmed
// with inner runs of spaces cut to one. Comuna stays "-" though it was ticked. AjutInc comes from
// the application (300), unlike the extension, while the Old columns come from disposition 50.
TEST(Recording, SuspensionKeepsItsTypedExpiryAndReasonHiddenComunaCleared) {
    Register reg;
    Application a = app1();
    a.stare = 4;
    a.idDisp = 50;
    reg.add(a);
    reg.disposition(50, 1, kind::Mentinere, "X", 3, d(20, 1, 2024), 250, 90, 0, 1);
    reg.settings().writeNumber("INDEX", "idDisp", 60 * kFixedOne);
    Issue in;
    in.kind = kind::Suspendare;
    in.comuna = true;  // hidden for a suspension
    in.dataExp = d(15, 6, 2024);
    in.motiv = "  absente  nemotivate ";
    ScriptedMessages msg;
    CountingProgress progress;
    ASSERT_TRUE(issue(reg, 1, in, msg, progress));
    EXPECT_EQ(dispositionRow(reg, 60),
              "idDisp=60 idCere=1 TipD=5 Comuna=- NrD=12 DataD=15.03.2024 DataStart=01.04.2024 DataExp=" +
                  std::to_string(toDayNumber(d(15, 6, 2024))) +
                  " Motiv=absente nemotivate AjutInc=300 AjutFam=120 QOR=420 AjutIncOld=250 AjutFamOld=90 "
                  "idDispOld=50 StareOld=4");
}

// ---------------------------------------------------------------- common

class Common : public ::testing::Test {
protected:
    // Adds an application with inclusion aid and TAJUT both equal to tajut, plus one adult whose
    // id is ten times the application's, so adults of distinct applications get distinct ids.
    void addApp(long long id, long long nrc, const char* nume, int stare = 0, long long tajut = 400,
                Date dataC = d(10, 1, 2024)) {
        Application a;
        a.id = id;
        a.nrc = nrc;
        a.nume = nume;
        a.stare = stare;
        a.dataC = dataC;
        a.ajutIncl = tajut;
        a.tajut = tajut;
        reg.add(a);
        reg.adult(id * 10, id);
    }
    Register reg;
};

// Only state-0 applications with aid are candidates: 4 has none and 5 is in state 1. The range
// dialog gets NRC bounds 5 and 7. The group is ordered by NRC (2, 3, 1) and takes idDisp 100 to
// 102 in that order, with a single log line naming application 1, NRC 7.
TEST_F(Common, ApprovalOfThreeIsOneGroup) {
    addApp(1, 7, "Toma");
    addApp(2, 5, "Sandu");
    addApp(3, 6, "Şerban");
    addApp(4, 8, "Fara ajutor", 0, 0);  // not a candidate of an approval
    addApp(5, 9, "Aprobat", 1);          // nor this one
    reg.settings().writeNumber("INDEX", "idDisp", 100 * kFixedOne);
    ScriptedMessages msg;
    CountingProgress progress;
    FixedRange range;
    Issue in;
    in.comuna = true;
    auto rec = issue(reg, 1, in, msg, progress, &range);
    ASSERT_TRUE(rec);
    EXPECT_EQ(range.caption, "Dispozitii de Aprobare");
    EXPECT_EQ(range.smallest, 5);
    EXPECT_EQ(range.largest, 7);
    EXPECT_EQ(rec->applications, (std::vector<long long>{2, 3, 1}));  // by NRC
    EXPECT_EQ(rec->dispositions, (std::vector<long long>{100, 101, 102}));
    EXPECT_EQ(reg.count("Dispozitii", "NrD = 12 AND Comuna = 'X' AND TipD = 1"), 3);
    EXPECT_EQ(reg.count("Cereri", "STARE = 1 AND NrD = 12 AND idDisp BETWEEN 100 AND 102"), 3);
    EXPECT_EQ(reg.count("CereriOld"), 3);
    EXPECT_EQ(reg.count("AdultiOld"), 3);
    EXPECT_EQ(reg.count("Log"), 1);
    EXPECT_EQ(reg.store().scalar("SELECT ACTIUNE FROM Log").toText(),
              "Adaugare Dispozitie comuna de Aprobare nr.12/15.03.2024 Cererea nr.7/10.01.2024 - Toma Ion");
    EXPECT_EQ(progress.maximum, 3);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(reg.settings().peekIdText("idDisp"), "103");
}

// Application 2 has no aid, which leaves one candidate. A message stops the choice before the
// range dialog opens, so its caption stays empty.
TEST_F(Common, FewerThanTwoCandidatesStopsBeforeTheRange) {
    addApp(1, 5, "Unul");
    addApp(2, 6, "Respins", 0, 0);
    ScriptedMessages msg;
    CountingProgress progress;
    FixedRange range;
    Issue in;
    in.comuna = true;
    EXPECT_FALSE(issue(reg, 1, in, msg, progress, &range));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Dispozitie Comuna");
    EXPECT_EQ(msg.shown[0].text, "\nTrebuie sa existe minim doua dispozitii ca sa puteti da Dispozitie Comuna!");
    EXPECT_TRUE(range.caption.empty());
    EXPECT_EQ(reg.count("Dispozitii"), 0);
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "13");  // the saved dialog advanced it
}

// NRC 5 to 9 keeps all three, but the dates 01.02 to 20.02.2024 keep only application 2
// (10.02.2024), so the group is refused. The dialog's date presets were the earliest and latest
// DATAC.
TEST_F(Common, RangeLeavingOneApplicationIsRefused) {
    addApp(1, 5, "Unul", 0, 400, d(10, 1, 2024));
    addApp(2, 6, "Doi", 0, 400, d(10, 2, 2024));
    addApp(3, 9, "Trei", 0, 400, d(10, 3, 2024));
    ScriptedMessages msg;
    CountingProgress progress;
    FixedRange range;
    range.useDefaults = false;
    range.answer = Range{5, 9, d(1, 2, 2024), d(20, 2, 2024)};
    Issue in;
    in.comuna = true;
    EXPECT_FALSE(issue(reg, 1, in, msg, progress, &range));
    EXPECT_EQ(range.presets.data0, d(10, 1, 2024));
    EXPECT_EQ(range.presets.data1, d(10, 3, 2024));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text,
              "\nSe va elibera Dispozitie individuala\npentru ca exista doar o cerere care indeplineste conditiile!");
    EXPECT_EQ(reg.count("Dispozitii"), 0);
    // a cancelled range records nothing either
    range.answer.reset();
    msg.shown.clear();
    EXPECT_FALSE(issue(reg, 1, in, msg, progress, &range));
    EXPECT_TRUE(msg.shown.empty());
    EXPECT_EQ(reg.count("Dispozitii"), 0);
}

// Application i + 1 is in state i, so ids 2, 4 and 5 are states 1, 3 and 4. No state gives a
// common suspension any candidate.
TEST_F(Common, MaintenanceCandidatesAreStatesOneThreeFour) {
    const int states[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) addApp(i + 1, i + 1, "X", states[i]);
    std::vector<long long> ids;
    for (const Candidate& c : commonCandidates(reg.store(), kind::Mentinere)) ids.push_back(c.idCere);
    EXPECT_EQ(ids, (std::vector<long long>{2, 4, 5}));
    EXPECT_TRUE(commonCandidates(reg.store(), kind::Suspendare).empty());
}

// A range and the refusal it should get: the dialog field named and its message, or two nulls for
// an accepted range.
struct RangeCase {
    Range range;
    const char* field;
    const char* text;
};

// With bounds 10 and 20, ranges 19-25 and 0-11 pass, while 20-25 overlaps only at 20 and is
// refused for lacking two applications. 15-15 and 16-15 fail on the start field, 1-9 and 21-30 are
// reported on the end field, and reversed dates on Data0. Equal dates, as in the first case, pass.
TEST(RangeDialogChecks, InOrder) {
    // candidates numbered 10 to 20
    const RangeCase cases[] = {
        {{19, 25, d(1, 1, 2024), d(1, 1, 2024)}, nullptr, nullptr},
        {{20, 25, d(1, 1, 2024), d(1, 1, 2024)}, "NrC0", "In acest interval NU exista minim doua cereri!"},
        {{15, 15, d(1, 1, 2024), d(2, 1, 2024)}, "NrC0", "Interval incorect!"},
        {{16, 15, d(1, 1, 2024), d(2, 1, 2024)}, "NrC0", "Interval incorect!"},
        {{1, 9, d(1, 1, 2024), d(2, 1, 2024)}, "NrC1", "Interval incorect!"},
        {{21, 30, d(1, 1, 2024), d(2, 1, 2024)}, "NrC1", "Interval incorect!"},
        {{10, 20, d(2, 1, 2024), d(1, 1, 2024)}, "Data0", "Perioada incorecta!"},
        {{0, 11, d(1, 1, 2024), d(2, 1, 2024)}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto p = checkRange(c.range, 10, 20);
        if (!c.field) {
            EXPECT_FALSE(p) << c.range.nrc0 << "-" << c.range.nrc1;
            continue;
        }
        ASSERT_TRUE(p) << c.range.nrc0 << "-" << c.range.nrc1;
        EXPECT_EQ(p->field, c.field);
        EXPECT_EQ(p->text, c.text);
    }
}

// ---------------------------------------------------------------- atomic

// Another workstation changes an application while the recording runs: the
// commit fails and nothing is recorded.
TEST_F(Common, AChangeMadeMeanwhileRecordsNothing) {
    for (int i = 1; i <= 4; ++i) addApp(i, i, "Nume");
    // A second store on the same files acts as the other workstation.
    store::Store other(reg.path());
    ScriptedMessages msg;
    CountingProgress progress;
    // After the second of four steps, the other store changes application 3's TAJUT while the
    // recording is still open.
    progress.onStep = [&] {
        if (progress.steps == 2) other.exec("UPDATE Cereri SET TAJUT = 999 WHERE IDCERE = 3");
    };
    Issue in;
    in.comuna = true;
    EXPECT_FALSE(issue(reg, 1, in, msg, progress));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Dispozitii");
    EXPECT_EQ(msg.shown[0].text.rfind("\nDispozitia nu a fost memorata:\n", 0), 0u) << msg.shown[0].text;
    // A freshly opened store shows what reached the files: no disposition, snapshot, state change
    // or log line, while the other workstation's TAJUT of 999 remains.
    store::Store fresh(reg.path());
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM Dispozitii").toInt(), 0);
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM CereriOld").toInt(), 0);
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM Cereri WHERE STARE <> 0 OR idDisp <> 0").toInt(), 0);
    EXPECT_EQ(fresh.scalar("SELECT COUNT(*) FROM Log").toInt(), 0);
    EXPECT_EQ(fresh.scalar("SELECT TAJUT FROM Cereri WHERE IDCERE = 3").toInt(), 999);
}

// A large common recording killed at random moments: after reopening, the
// group is whole or absent.
TEST(RecordingKilled, GroupIsWholeOrAbsent) {
    // 400 applications in state 1, each with one adult and one child, are recorded at once as a
    // common maintenance, so a kill can land midway.
    constexpr int kApps = 400;
    std::mt19937 rng(17);
    Register reg;
    for (int i = 1; i <= kApps; ++i) {
        Application a;
        a.id = i;
        a.nrc = i;
        a.stare = 1;
        a.ajutIncl = a.tajut = 300;
        reg.add(a);
        reg.adult(i, i);
        reg.child(i, i);
    }
    // Opens its own store and settings on dir and records the maintenance for every id without the
    // dialog. It returns whether a Recording came back.
    auto recordAll = [&](const std::filesystem::path& dir) {
        store::Store s(dir);
        Settings settings(settingsPathsFor(dir));
        DispositionForm f;
        f.tipD = kind::Mentinere;
        f.comuna = true;
        f.nrD = "77";
        f.dataD = d(15, 3, 2024);
        f.dataStart = d(1, 4, 2024);
        std::vector<long long> ids;
        for (int i = 1; i <= kApps; ++i) ids.push_back(i);
        ScriptedMessages msg;
        NoProgress progress;
        return recordDisposition(s, settings, f, ids, 1, progress, msg, author()).has_value();
    };
    // how long a whole recording takes, on a copy
    qor::test::TempDir copy;
    // Timing a full run on a copy leaves the register untouched and gives the upper bound for the
    // kill delay.
    std::filesystem::copy(reg.path(), copy.path(), std::filesystem::copy_options::recursive);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(recordAll(copy.path()));
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    int whole_seen = 0, absent_seen = 0;
    for (int round = 0; round < 6; ++round) {
        // The delay is drawn from 0 to the full duration in microseconds, and the fixed seed 17
        // repeats the same delays on every run.
        const auto delay = std::chrono::microseconds(rng() % (whole.count() + 1));
        // The child records and leaves through _exit, which skips atexit handlers inherited from
        // the test process. The parent sends SIGKILL after the delay, possibly after the child has
        // already finished.
        pid_t pid = fork();
        if (pid == 0) {
            ::_exit(recordAll(reg.path()) ? 0 : 1);
        }
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int st = 0;
        // The child is reaped before the files are reopened.
        waitpid(pid, &st, 0);
        store::Store s(reg.path());
        // Dispositions numbered 77, their snapshots, applications moved to STARE 4 and stamped
        // adults must all be 0 or all 400.
        const long long group = s.scalar("SELECT COUNT(*) FROM Dispozitii WHERE NrD = 77").toInt();
        const long long snaps = s.scalar("SELECT COUNT(*) FROM CereriOld WHERE idDisp IN "
                                         "(SELECT idDisp FROM Dispozitii WHERE NrD = 77)").toInt();
        const long long moved = s.scalar("SELECT COUNT(*) FROM Cereri WHERE STARE = 4").toInt();
        const long long stamped = s.scalar("SELECT COUNT(*) FROM Adulti a JOIN Dispozitii d ON d.idDisp = a.idDisp "
                                           "WHERE d.NrD = 77").toInt();
        ASSERT_TRUE(group == 0 || group == kApps) << "round " << round << ": " << group;
        EXPECT_EQ(snaps, group);
        EXPECT_EQ(moved, group);
        EXPECT_EQ(stamped, group);
        if (group == 0) {
            ++absent_seen;
            continue;
        }
        ++whole_seen;
        // undo it for the next round
        s.exec("DELETE FROM Dispozitii");
        s.exec("DELETE FROM CereriOld");
        s.exec("DELETE FROM CopiiOld");
        s.exec("DELETE FROM AdultiOld");
        s.exec("UPDATE Cereri SET STARE = 1, idDisp = 0");
        s.exec("UPDATE Adulti SET idDisp = 0");
        s.exec("UPDATE Copii SET idDisp = 0");
    }
    // Each round ended whole or absent, and neither outcome is required on its own.
    EXPECT_EQ(whole_seen + absent_seen, 6);
}

}  // namespace
}  // namespace qor::decisions
