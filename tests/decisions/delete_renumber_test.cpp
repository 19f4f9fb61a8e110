// Deleting the newest disposition group, and renumbering a group.
#include <gtest/gtest.h>

#include "decisions/renumbering.h"
#include "decisions_fixture.h"

namespace qor::decisions {
namespace {

using namespace disptest;
using store::Value;

// Joins the four Cereri columns the tests check into one string, so a single EXPECT_EQ covers the
// whole state and a failure prints all of it. DataD is written as dd.mm.yyyy and is empty when
// null.
std::string cereri(Register& reg, long long id) {
    auto r = reg.row("SELECT idDisp, STARE, NrD, DataD FROM Cereri WHERE IDCERE = ?", {id});
    return "idDisp=" + r.text("idDisp") + " STARE=" + r.text("STARE") + " NrD=" + r.text("NrD") +
           " DataD=" + (r.date("DataD") ? formatDate(*r.date("DataD")) : "");
}

// A register as an office holds it after: application 1 approved (nr 3,
// from state 0), suspended (nr 4), approved again (nr 9, from state 5);
// applications 2 and 3 approved together (common nr 5), then 3 maintained
// (nr 6).
class Chains : public ::testing::Test {
protected:
    // Each disposition's idDispOld and StareOld point back to the one before: 22 to 21 from state
    // 5, 21 to 20 from state 1, and 20 to nothing from state 0. CereriOld keeps one snapshot per
    // disposition, holding the state before it.
    void SetUp() override {
        Application a;
        a.id = 1;
        a.nrc = 11;
        a.dataC = d(8, 1, 2024);
        a.stare = 1;
        a.idDisp = 22;
        a.nrD = 9;
        a.dataD = d(10, 6, 2024);
        a.nume = "Avram";
        reg.add(a);
        reg.adult(101, 1, "NU", 22);
        reg.child(201, 1, 22);
        reg.disposition(20, 1, kind::Aprobare, "-", 3, d(20, 1, 2024), 300, 0, 0, 0);
        reg.disposition(21, 1, kind::Suspendare, "-", 4, d(10, 3, 2024), 300, 0, 20, 1);
        reg.disposition(22, 1, kind::Aprobare, "-", 9, d(10, 6, 2024), 320, 0, 21, 5);
        reg.store().exec("INSERT INTO CereriOld (IDCERE, idDisp, STARE) VALUES (1, 20, 0), (1, 21, 1), (1, 22, 5)");
        reg.store().exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp) VALUES (101, 1, 22)");

        Application b;
        b.id = 2;
        b.nrc = 12;
        b.dataC = d(9, 1, 2024);
        b.stare = 1;
        b.idDisp = 30;
        b.nrD = 5;
        b.dataD = d(1, 2, 2024);
        b.nume = "Barbu";
        b.prenume = "Ana";
        reg.add(b);
        reg.adult(102, 2, "NU", 30);
        // c starts as a copy of b, so application 3 shares b's DATAC (9 January) and its number 5
        // of 1 February.
        Application c = b;
        c.id = 3;
        c.nrc = 13;
        c.stare = 4;
        c.idDisp = 32;
        c.nume = "Dinu";
        c.prenume = "Vlad";
        reg.add(c);
        reg.adult(103, 3, "NU", 32);
        // Comuna X marks both halves of the common approval nr 5. Maintenance 32 of application 3
        // has Comuna - and a number of its own, 6.
        reg.disposition(30, 2, kind::Aprobare, "X", 5, d(1, 2, 2024), 200, 0, 0, 0);
        reg.disposition(31, 3, kind::Aprobare, "X", 5, d(1, 2, 2024), 210, 0, 0, 0);
        reg.disposition(32, 3, kind::Mentinere, "-", 6, d(1, 3, 2024), 210, 0, 31, 1);
        reg.store().exec("INSERT INTO CereriOld (IDCERE, idDisp, STARE) VALUES (2, 30, 0), (3, 31, 0), (3, 32, 1)");
    }
    // current is the application the user acts from and idDisp the row chosen. progress is shared
    // by every call in a test, so its fields show the last run.
    bool del(long long current, long long idDisp, ScriptedMessages& msg) {
        return deleteDisposition(reg.store(), reg.settings(), current, idDisp, msg, progress, author());
    }
    Register reg;
    CountingProgress progress;
};

TEST_F(Chains, OnlyTheNewestOfTheApplication) {
    ScriptedMessages msg({kAnswerDa});
    // 21 is older than application 1's newest disposition, 22. The only dialog shown is the
    // refusal notice, so no question is asked.
    EXPECT_FALSE(del(1, 21, msg));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Stergere Dispozitie");
    EXPECT_EQ(msg.shown[0].text, "\nNu puteti sterge decat ultima Dispozitie!");
    EXPECT_EQ(reg.count("Dispozitii"), 6);
}

// The newest of application 2 is its part of a common approval whose other
// part is no longer application 3's newest: undoing the group would leave
// 3's maintenance chained to a deleted row.
TEST_F(Chains, GroupWithALaterDispositionElsewhereIsRefusedBeforeAsking) {
    ScriptedMessages msg({kAnswerDa});
    EXPECT_FALSE(del(2, 30, msg));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text,
              "\nNu puteti sterge decat ultima Dispozitie!\nLa Cererea 13/09.01.2024 - Dinu Vlad exista o "
              "Dispozitie ulterioara.");
    EXPECT_EQ(reg.count("Dispozitii"), 6);
    // After the refusal, application 2 still holds its approval, number and date.
    EXPECT_EQ(cereri(reg, 2), "idDisp=30 STARE=1 NrD=5 DataD=01.02.2024");
}

TEST_F(Chains, CommonGroupUndoneEverywhere) {
    ScriptedMessages msg({kAnswerDa, kAnswerDa});
    // Removing 3's maintenance first makes the common approval the newest disposition of both
    // applications; the second delete then asks and succeeds.
    ASSERT_TRUE(del(3, 32, msg));  // first the maintenance of 3
    EXPECT_EQ(cereri(reg, 3), "idDisp=31 STARE=1 NrD=5 DataD=01.02.2024");
    // Cleared so the checks below count only the second delete's dialogs.
    msg.shown.clear();
    ASSERT_TRUE(del(2, 30, msg));  // now the common approval, from application 2
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].text, "\nDoriti sa stergeti Dispozitia comuna nr.5 / 01.02.2024 ?");
    // Only Da and Nu are offered.
    EXPECT_EQ(msg.shown[0].buttons, kButtonDa | kButtonNu);
    // both applications back at state 0 with no number: NrD 0, DataD = DataC
    EXPECT_EQ(cereri(reg, 2), "idDisp=0 STARE=0 NrD=0 DataD=09.01.2024");
    EXPECT_EQ(cereri(reg, 3), "idDisp=0 STARE=0 NrD=0 DataD=09.01.2024");
    // Both applications' adults are detached from the deleted group.
    EXPECT_EQ(reg.count("Adulti", "IDCERE IN (2, 3) AND idDisp = 0"), 2);
    EXPECT_EQ(reg.count("Dispozitii", "idDisp IN (30, 31, 32)"), 0);
    EXPECT_EQ(reg.count("CereriOld", "IDCERE IN (2, 3)"), 0);
    EXPECT_EQ(progress.description, "Stergere Dispozitie...");
    // The group holds two dispositions across two applications, and the progress maximum is 2.
    EXPECT_EQ(progress.maximum, 2);
    // The Log line names the application the delete started from (12, Barbu Ana), not application
    // 3.
    EXPECT_EQ(reg.store().scalar("SELECT ACTIUNE FROM Log ORDER BY IDLOG DESC LIMIT 1").toText(),
              "Stergere Dispozitie comuna de Aprobare nr.5/01.02.2024 Cererea nr.12/09.01.2024 - Barbu Ana");
    // application 1 untouched
    EXPECT_EQ(cereri(reg, 1), "idDisp=22 STARE=1 NrD=9 DataD=10.06.2024");
}

// Deleting a re-approval (from state 5): the application's number and date
// are those of the approval still in force, not of the deleted one.
TEST_F(Chains, ReApprovalDeletedRestoresTheEarlierApproval) {
    ScriptedMessages msg({kAnswerDa});
    ASSERT_TRUE(del(1, 22, msg));
    // idDisp and STARE come from the deleted row's chain (21, state 5), while NrD and DataD come
    // from approval 20, the one still in force.
    EXPECT_EQ(cereri(reg, 1), "idDisp=21 STARE=5 NrD=3 DataD=20.01.2024");
    EXPECT_EQ(reg.count("Adulti", "IDAD = 101 AND idDisp = 21"), 1);
    EXPECT_EQ(reg.count("Copii", "IDCOP = 201 AND idDisp = 21"), 1);
    EXPECT_EQ(reg.count("CereriOld", "idDisp = 22"), 0);
    EXPECT_EQ(reg.count("AdultiOld", "idDisp = 22"), 0);
    // a suspension deleted keeps the number and date
    ASSERT_TRUE(del(1, 21, msg = ScriptedMessages({kAnswerDa})));
    EXPECT_EQ(cereri(reg, 1), "idDisp=20 STARE=1 NrD=3 DataD=20.01.2024");
    // and the first approval resets them
    ASSERT_TRUE(del(1, 20, msg = ScriptedMessages({kAnswerDa})));
    // With no disposition left, NrD falls to 0 and DataD falls back to DATAC, 8 January.
    EXPECT_EQ(cereri(reg, 1), "idDisp=0 STARE=0 NrD=0 DataD=08.01.2024");
}

TEST_F(Chains, AnsweredNuOrEscChangesNothing) {
    // A Nu answer and an empty queue, which answers Renunt, must each show exactly one question
    // and leave the rows and the Log untouched.
    for (std::deque<int> answers : {std::deque<int>{kAnswerNu}, std::deque<int>{}}) {
        ScriptedMessages msg(answers);
        EXPECT_FALSE(del(1, 22, msg));
        EXPECT_EQ(msg.shown.size(), 1u);
        EXPECT_EQ(reg.count("Dispozitii"), 6);
        EXPECT_EQ(cereri(reg, 1), "idDisp=22 STARE=1 NrD=9 DataD=10.06.2024");
        EXPECT_EQ(reg.count("Log"), 0);
    }
}

TEST_F(Chains, ListNewestFirstWithExpiryAndReason) {
    // DataExp is stored as a day number. Giving suspension 21 a real expiry and Motiv '2' lets the
    // list print a date and a reason text, while 22 keeps the DataExp the fixture wrote and prints
    // -.
    reg.store().exec("UPDATE Dispozitii SET DataExp = ?, Motiv = '2' WHERE idDisp = 21",
                     {Value(static_cast<long long>(toDayNumber(d(9, 6, 2024))))});
    // Rows come newest first: 22, then 21, then approval 20 with nr 3.
    auto rows = dispositionList(reg.store(), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idDisp, 22);
    EXPECT_EQ(rows[0].expiry, "-");
    EXPECT_EQ(rows[1].kindName, "Suspendare");
    EXPECT_EQ(rows[1].expiry, "09.06.2024");
    // rfind from position 0 works as a starts-with check on the reason text.
    EXPECT_EQ(rows[1].motiv.rfind("titularul sau oricare dintre membrii familiei", 0), 0u);
    EXPECT_EQ(rows[2].nrD, 3);
}

// ---------------------------------------------------------------- renumbering

struct RenumberCase {
    // nrD is the text as typed; a null field means the check must pass for that case.
    const char* nrD;
    Date dataD;
    const char* field;
    const char* text;
};

TEST_F(Chains, RenumberChecksInOrder) {
    const RenumberCase cases[] = {
        {"0", d(1, 2, 2024), "NrD", "Numar Nou incorect!"},
        {"x", d(1, 2, 2024), "NrD", "Numar Nou incorect!"},
        {"77", d(1, 2, 2025), "DataD", "Data Noua trebuie sa fie in acelasi an cu data anterioara!"},
        {"6", d(1, 2, 2024), "NrD", "Acest Numar mai exista in anul curent!"},
        {"5", d(3, 2, 2024), nullptr, nullptr},  // its own number, a new date of the year
        {"77", d(1, 2, 2024), nullptr, nullptr},
    };
    // Each case opens a fresh form for disposition 30, so no edit carries over to the next case.
    // Problems appear in this order: a zero or non-numeric number, a date in another year, then a
    // number already used that year (6, held by 32). Keeping 5, the disposition's own number,
    // passes.
    for (const auto& c : cases) {
        auto f = openRenumber(reg.store(), 30);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->tipDS, "Aprobare");
        EXPECT_EQ(f->nrDOld, 5);
        // The form opens with the new number as "0" and the old date.
        EXPECT_EQ(f->nrD, "0");
        EXPECT_EQ(f->dataD, d(1, 2, 2024));
        f->nrD = c.nrD;
        f->dataD = c.dataD;
        auto p = checkRenumber(reg.store(), *f);
        if (!c.field) {
            EXPECT_FALSE(p) << c.nrD;
            continue;
        }
        ASSERT_TRUE(p) << c.nrD;
        EXPECT_EQ(p->field, c.field);
        EXPECT_EQ(p->text, c.text);
    }
}

TEST_F(Chains, RenumberCommonApprovalMovesTheApplicationsToo) {
    // Settings numbers are scaled by kFixedOne, so this stores 40. The test later shows that
    // renumbering leaves it at 40.
    reg.settings().writeNumber("INDEX", "NrD", 40 * kFixedOne);
    // Opened from 31 alone, the renumber still moves 30 and 31 and both applications.
    auto f = openRenumber(reg.store(), 31);
    f->nrD = "15";
    f->dataD = d(5, 2, 2024);
    ASSERT_FALSE(checkRenumber(reg.store(), *f));
    ScriptedMessages msg;
    auto done = applyRenumber(reg.store(), reg.settings(), *f, msg, author());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->dispositions, (std::vector<long long>{30, 31}));
    EXPECT_EQ(done->applications, (std::vector<long long>{2, 3}));
    EXPECT_EQ(reg.count("Dispozitii", "NrD = 15 AND DataD = '2024-02-05'"), 2);
    EXPECT_EQ(cereri(reg, 2), "idDisp=30 STARE=1 NrD=15 DataD=05.02.2024");
    // Application 3 stays on maintenance 32 in state 4, yet its NrD, which held the common number
    // 5, becomes 15.
    EXPECT_EQ(cereri(reg, 3), "idDisp=32 STARE=4 NrD=15 DataD=05.02.2024");
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "40");
    EXPECT_EQ(reg.store().scalar("SELECT ACTIUNE FROM Log").toText(),
              "Schimbare numar/data dispozitia 5/01.02.2024 cu numarul 15");
}

// A suspension answered Da on a duplicate number joins an approval's group:
// renumbering it from the suspension must move the approved application's
// number too.
TEST_F(Chains, RenumberMixedGroupFromTheSuspension) {
    Application e;
    e.id = 4;
    e.nrc = 14;
    e.stare = 5;
    e.idDisp = 40;
    reg.add(e);
    // Suspension 40 carries the same nr 5 and date as the common approval but has Comuna -;
    // renumbering it moves 30 and 31 as well.
    reg.disposition(40, 4, kind::Suspendare, "-", 5, d(1, 2, 2024), 0, 0, 0, 1);
    auto f = openRenumber(reg.store(), 40);
    f->nrD = "16";
    ASSERT_FALSE(checkRenumber(reg.store(), *f));
    ScriptedMessages msg;
    auto done = applyRenumber(reg.store(), reg.settings(), *f, msg, author());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->dispositions, (std::vector<long long>{30, 31, 40}));
    EXPECT_EQ(cereri(reg, 2), "idDisp=30 STARE=1 NrD=16 DataD=01.02.2024");
    // The fixture's six CereriOld rows (three for application 1, one for 2, two for 3) are all
    // left as they were.
    EXPECT_EQ(reg.count("CereriOld"), 6);  // snapshots untouched
}

TEST_F(Chains, RenumberSuspensionAloneLeavesTheApplications) {
    // 21 is alone under nr 4, and application 1 points at 22, so the result lists no application
    // and Cereri keeps nr 9.
    auto f = openRenumber(reg.store(), 21);
    f->nrD = "44";
    ASSERT_FALSE(checkRenumber(reg.store(), *f));
    ScriptedMessages msg;
    auto done = applyRenumber(reg.store(), reg.settings(), *f, msg, author());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->applications.empty());
    EXPECT_EQ(cereri(reg, 1), "idDisp=22 STARE=1 NrD=9 DataD=10.06.2024");
}

}  // namespace
}  // namespace qor::decisions
