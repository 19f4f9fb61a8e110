// The reports of the reports menu over small registers written row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/messages.h"
#include "documents/reports/reports.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ReportEnv;
using reports::ReportMonth;
using reports::ReportOutcome;
using test::TempDir;

// Answers every question with one fixed answer, records caption and text joined by "|", and fails
// the test if a question is not a Da/Nu confirmation.
class ScriptedAnswers final : public Messages {
public:
    explicit ScriptedAnswers(int answer) : answer_(answer) {}
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        asked.push_back(std::string(caption) + "|" + std::string(text));
        EXPECT_EQ(kind, MessageKind::Confirmation);
        EXPECT_EQ(buttons, kButtonDa | kButtonNu);
        return answer_;
    }
    std::vector<std::string> asked;

private:
    int answer_;
};

// A data folder with the ten tables, empty, and a program folder.
class ReportsTest : public ::testing::Test {
protected:
    // Each test gets empty tables in "d" and a program folder "p"; the admin names appear in
    // report headers, today is 20.03.2024, and the tests read o.rows with keepRows set.
    void SetUp() override {
        std::filesystem::create_directories(data.path() / "d");
        std::filesystem::create_directories(data.path() / "p");
        store::createMissingTables(data.path() / "d");
        store = std::make_unique<store::Store>(data.path() / "d");
        admin.unitate = "Primaria Comunei Test";
        admin.primar = "Ion Primarul";
        admin.operatorName = "Ana Operator";
        env.programDir = data.path() / "p";
        env.admin = &admin;
        env.today = Date{2024, 3, 20};
        env.keepRows = true;
    }
    // Adds a disposition whose QOR is inc + fam; incOld defaults to 0 and is set only for the
    // suspensions below.
    void disposition(int idDisp, int idCere, int tip, const char* start, int inc, int fam, int incOld = 0) {
        store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, AjutInc, AjutFam, QOR, AjutIncOld) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {idDisp, idCere, tip, std::string(start), inc, fam, inc + fam, incOld});
    }
    // The snapshot always has locality Vaslui, street "Str. Mare", number 7 and an empty block,
    // which build the address "loc.Vaslui str.Str. Mare nr.7".
    void snapshot(int idDisp, int idCere, const char* nume, const char* prenume) {
        store->exec("INSERT INTO CereriOld (IDCERE, idDisp, NUMES, PRENUMES, LocalitS, StrS, StrNrS, BlocS) "
                    "VALUES (?, ?, ?, ?, 'Vaslui', 'Str. Mare', '7', '')",
                    {idCere, idDisp, std::string(nume), std::string(prenume)});
    }
    // Every performer has the first name Maria, so the schedule lists names such as "Avram Maria".
    void performer(int idDisp, int idCere, const char* nume, const char* presteaza) {
        store->exec("INSERT INTO AdultiOld (IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA, Presteaza) "
                    "VALUES (?, ?, 0, ?, 'Maria', '2800101123456', ?)",
                    {idCere, idDisp, std::string(nume), std::string(presteaza)});
    }
    std::filesystem::path out(const char* name) const { return data.path() / name; }
    std::filesystem::path statModel() const { return test::sourceDir() / "models/xls/STAT.xls"; }

    TempDir data;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    ReportEnv env;
};

// Hours are the whole part of aid / 24.4959: 1000 gives 40.82, so 40; 315 gives 12.86, so 12; 490
// gives 20.003, so 20; 0 gives 0.
TEST(ReportHours, WholeHoursOfTheCalculation) {
    CalcParameters p;  // 4050 and 165.334: 24.4959 a hour
    struct Case {
        int aid;
        std::int64_t hours;
    } cases[] = {{1000, 40}, {315, 12}, {490, 20}, {0, 0}};
    for (const Case& c : cases) {
        // The aid in whole lei is scaled by kFixedOne into the fixed-point value reportHours
        // expects.
        auto h = reports::reportHours(Fixed{c.aid} * kFixedOne, p);
        ASSERT_TRUE(h) << c.aid;
        EXPECT_EQ(*h, c.hours) << c.aid;
    }
}

TEST(ReportHours, RefusedWithTheParameterNamed) {
    // Both a zero and a non-number for NrOreMediu are refused, and the reason names NROREMEDIU.
    for (const char* text : {"0", "abc"}) {
        CalcParameters p;
        p.text(CalcParam::NrOreMediu) = text;
        std::string why;
        EXPECT_FALSE(reports::reportHours(1000 * kFixedOne, p, &why)) << text;
        EXPECT_NE(why.find("NROREMEDIU"), std::string::npos) << why;
    }
}

TEST(ReportMonthCheck, NextMonthIsInTheFuture) {
    Date today{2024, 3, 20};
    // The current month gives no message and the next one is refused; text() pads the month,
    // giving "03.2024".
    EXPECT_EQ(reports::checkMonth({3, 2024}, today), "");
    EXPECT_EQ(reports::checkMonth({4, 2024}, today), "Luna alesa este in viitor!");
    EXPECT_EQ(ReportMonth({3, 2024}).text(), "03.2024");
}

// With the cutoff on 1 March, application 1 keeps disposition 10 because 11 starts on the 2nd;
// with the cutoff on the 2nd, 11 counts, so a start on the cutoff day is included; application 2
// starts on the 5th and is absent from both.
TEST_F(ReportsTest, LatestDispositionAgainstBothCutoffs) {
    disposition(10, 1, 1, "2024-02-01", 500, 0);
    disposition(11, 1, 4, "2024-03-02", 600, 0);
    disposition(12, 2, 1, "2024-03-05", 500, 0);
    auto first = reports::latestDispositions(*store, Date{2024, 3, 1});
    auto second = reports::latestDispositions(*store, Date{2024, 3, 2});
    EXPECT_EQ(first, (std::map<std::int64_t, std::int64_t>{{1, 10}}));
    EXPECT_EQ(second, (std::map<std::int64_t, std::int64_t>{{1, 11}}));
}

TEST_F(ReportsTest, YearsOffered) {
    disposition(1, 1, 1, "2022-05-01", 1, 0);
    disposition(2, 1, 4, "2024-01-01", 1, 0);
    // dispositionYears lists only the years holding a disposition, newest first, while
    // yearsSinceFirstDisposition also fills in 2023, up to today's year.
    EXPECT_EQ(reports::dispositionYears(*store), (std::vector<int>{2024, 2022}));
    EXPECT_EQ(reports::yearsSinceFirstDisposition(*store, env.today), (std::vector<int>{2024, 2023, 2022}));
}

TEST_F(ReportsTest, PaymentStatementForMarch) {
    // Suspended before March: absent.
    disposition(1, 1, 1, "2024-01-10", 400, 0);
    disposition(2, 1, 5, "2024-02-15", 0, 0, 400);
    // Approval starting 1 March: present with its amounts.
    disposition(3, 2, 1, "2024-03-01", 500, 300);
    // Starting 2 March: not for March.
    disposition(4, 3, 1, "2024-03-02", 700, 0);
    // Approval and termination the same day, the termination stored first: absent.
    disposition(6, 4, 6, "2024-03-01", 0, 0);
    disposition(5, 4, 1, "2024-03-01", 900, 0);
    // Family aid only: the inclusion aid shows "-".
    disposition(7, 5, 1, "2024-02-01", 0, 250);
    snapshot(1, 1, "Pop", "Ion");
    snapshot(2, 1, "Pop", "Ion");
    snapshot(3, 2, "Ionescu", "Ana");
    snapshot(4, 3, "Barbu", "Ilie");
    snapshot(5, 4, "Dinu", "Ana");
    snapshot(6, 4, "Dinu", "Ana");
    snapshot(7, 5, "Anghel", "Vlad");
    store->exec("UPDATE CereriOld SET BlocS = 'B2' WHERE idDisp = 7");
    env.output = out("stat.xls");
    ReportOutcome o = reports::PaymentStatement(*store, env, {3, 2024}, statModel());
    ASSERT_TRUE(o.ok) << o.error;
    // Only applications 2 (Ionescu) and 5 (Anghel) remain, listed by name, so Anghel comes first.
    ASSERT_EQ(o.records, 2);
    ASSERT_EQ(o.rows.size(), 2u);
    EXPECT_EQ(o.rows[0][0], "Anghel");
    // The block appears in the address only for the snapshot updated to "B2".
    EXPECT_EQ(o.rows[0][2], "loc.Vaslui str.Str. Mare nr.7 bl.B2");
    EXPECT_EQ(o.rows[1][0], "Ionescu");
    EXPECT_EQ(o.rows[1][3], "500");
    // INCL counts only Ionescu's 500; ASF is 300 + 250 = 550 and QOR is 500 + 300 + 250 = 1050.
    std::vector<std::pair<std::string, double>> totals{{"INCL", 500}, {"ASF", 550}, {"QOR", 1050}};
    EXPECT_EQ(o.totals, totals);
    xls::Workbook wb = xls::Workbook::open(env.output);
    // Row index 6 is sheet row 7, the first data row, holding Anghel; Ionescu follows in row index
    // 7.
    EXPECT_EQ(wb.cellText(0, 6, 4), "-");  // E7: no inclusion aid
    EXPECT_EQ(wb.cellText(0, 7, 4), "500");
    EXPECT_EQ(wb.cellText(0, 2, 0), "in luna 03.2024");
    EXPECT_EQ(wb.cellText(0, 0, 0), "Primaria Comunei Test");
}

TEST_F(ReportsTest, EmptyStatementKeepsTheTotalsRow) {
    env.output = out("gol.xls");
    ReportOutcome o = reports::PaymentStatement(*store, env, {3, 2024}, statModel());
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.records, 0);
    xls::Workbook wb = xls::Workbook::open(env.output);
    // With no rows, TOTAL takes row index 6, where the first data row would be.
    EXPECT_EQ(wb.cellText(0, 6, 3), "TOTAL");  // the marker row removed
}

// Popa's application is suspended in February, so it is listed only when the answer is Da; Zaharia
// does not perform and is never listed.
TEST_F(ReportsTest, ScheduleAsksAboutSuspendedApplications) {
    disposition(1, 1, 1, "2024-01-10", 1000, 0);
    disposition(2, 1, 5, "2024-02-15", 0, 0, 1000);
    performer(2, 1, "Popa", "DA");
    disposition(3, 2, 1, "2024-03-02", 490, 0);  // the 2nd of the month counts
    performer(3, 2, "Avram", "DA");
    disposition(4, 3, 1, "2024-03-01", 315, 0);
    performer(4, 3, "Zaharia", "NU");  // does not work
    struct Case {
        int answer;
        std::vector<std::string> names;
        double hours;
    } cases[] = {{kAnswerNu, {"Avram Maria"}, 20}, {kAnswerDa, {"Avram Maria", "Popa Maria"}, 20}};
    int n = 0;
    for (const Case& c : cases) {
        ScriptedAnswers answers(c.answer);
        env.messages = &answers;
        // Each case writes its own file, ore0.xls then ore1.xls, so the second run does not meet
        // the first run's output.
        env.output = out(("ore" + std::to_string(n++) + ".xls").c_str());
        ReportOutcome o = reports::ScheduleForMonth(*store, env, {3, 2024});
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(answers.asked, (std::vector<std::string>{"Borderou ore de munca|Includem si cererile Suspendate?"}));
        std::vector<std::string> names;
        for (const auto& r : o.rows) names.push_back(r[0]);
        EXPECT_EQ(names, c.names);
        ASSERT_EQ(o.totals.size(), 2u);
        EXPECT_EQ(o.totals[1], (std::pair<std::string, double>{"Ore", c.hours}));
    }
}

// With NrOreMediu at 0 the schedule is refused, the reason names NROREMEDIU, and no output file is
// created.
TEST_F(ReportsTest, ScheduleRefusedWithoutAnHourlyValue) {
    disposition(1, 1, 1, "2024-01-10", 1000, 0);
    performer(1, 1, "Popa", "DA");
    admin.parameters.text(CalcParam::NrOreMediu) = "0";
    env.output = out("nu.xls");
    ReportOutcome o = reports::ScheduleForMonth(*store, env, {3, 2024});
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.error.find("NROREMEDIU"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(env.output));
}

// Application 1 (STARE 1) gives one row per member: the two adults, then the two children;
// application 2 (STARE 2) is rejected and not listed.
TEST_F(ReportsTest, MembersOfAHouseholdOfFour) {
    store->exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, StrS, StrNrS, "
                "AjutIncl, AjutFam, TAJUT) VALUES (1, 1, 12, '2024-02-03', 'Popa', 'Ion', '1800101123456', "
                "'Vaslui', 'Str. Mare', '7', 400, 300, 700)");
    store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, CNPA, AptMunca, Presteaza) VALUES "
                "(2, 1, 1, 'Popa', 'Ana', '2800101123456', 'DA', 'NU'), "
                "(1, 1, 0, 'Popa', 'Ion', '1800101123456', 'DA', 'DA')");
    store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, CNPC) VALUES "
                "(1, 1, 'Popa', 'Vlad', '5100101123456'), (2, 1, 'Popa', 'Ilie', '5120101123456')");
    // Rejected: not listed.
    store->exec("INSERT INTO Cereri (IDCERE, STARE, NUMES, TAJUT) VALUES (2, 2, 'Avram', 500)");
    store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA) VALUES (3, 2, 0, 'Avram')");
    env.output = out("membri.xls");
    ReportOutcome o = reports::MembersList(*store, env);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.rows.size(), 4u);
    // idCere TipP NRC DATAC VMG ASF NumePS CNPS LocalitS Adresa Calit NumePM CNPM APT PREST
    EXPECT_EQ(o.rows[0][2], "12");
    EXPECT_EQ(o.rows[0][3], "03.02.2024");
    EXPECT_EQ(o.rows[0][9], "str.Str. Mare nr.7");
    EXPECT_EQ(o.rows[0][10], "Beneficiar");
    EXPECT_EQ(o.rows[0][14], "X");
    // The partner is apt for work ("X" in column 13) but does not perform, so column 14 stays
    // empty.
    EXPECT_EQ(o.rows[1][10], "Partenera");
    EXPECT_EQ(o.rows[1][13], "X");
    EXPECT_EQ(o.rows[1][14], "");
    // The children follow by name, Ilie before Vlad, whatever their ids.
    EXPECT_EQ(o.rows[2][11], "Popa Ilie");
    EXPECT_EQ(o.rows[3][11], "Popa Vlad");
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(o.rows[i][2], "") << i;
        EXPECT_EQ(o.rows[i][6], "") << i;
    }
    // VMG totals AjutIncl and ASF totals AjutFam, each counted once per application rather than
    // per member.
    std::vector<std::pair<std::string, double>> totals{{"VMG", 400}, {"ASF", 300}};
    EXPECT_EQ(o.totals, totals);
}

// Only Vlad qualifies: Ilie has SitScol 2, Aurel has no "X" ticket, and the other two applications
// are either STARE 6 or without family aid.
TEST_F(ReportsTest, PreSchoolTickets) {
    store->exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, NUMES, PRENUMES, AjutFam) VALUES "
                "(1, 5, 3, '2024-01-05', 'Popa', 'Ion', 200), (2, 6, 4, '2024-01-06', 'Avram', 'Dan', 200), "
                "(3, 1, 5, '2024-01-07', 'Dinu', 'Ana', 0)");
    store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, SitScol, Tichete) VALUES "
                "(1, 1, 'Popa', 'Vlad', 1, 'X'), (2, 1, 'Popa', 'Ilie', 2, 'X'), (3, 1, 'Popa', 'Aurel', 1, ' '), "
                "(4, 2, 'Avram', 'Ion', 1, 'X'), (5, 3, 'Dinu', 'Mara', 1, 'X')");
    admin.localitate = "Negresti";
    env.output = out("tichete.xls");
    ReportOutcome o = reports::TicketsList(*store, env, test::sourceDir() / "models/xls/TICHETE.xls");
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.rows.size(), 1u);  // pre-school, with tickets, family aid, not terminated
    EXPECT_EQ(o.rows[0][0], "Popa Vlad");
    // Column 12 names the applicant and column 15 shows the application date DATAC, 05.01.2024.
    EXPECT_EQ(o.rows[0][12], "Popa Ion");
    EXPECT_EQ(o.rows[0][15], "05.01.2024");
    xls::Workbook wb = xls::Workbook::open(env.output);
    // The header is built from today's date, 20.03.2024.
    EXPECT_EQ(wb.cellText(0, 2, 0), "anul 2024, luna 03, ziua 20");
}

// Only Ana is listed: Ion is not exempt, and Dan is exempt but his application has STARE 6; a row
// holds the full name and the CNP.
TEST_F(ReportsTest, ExemptAdults) {
    store->exec("INSERT INTO Cereri (IDCERE, STARE) VALUES (1, 5), (2, 6)");
    store->exec("INSERT INTO Adulti (IDAD, IDCERE, NUMEA, PRENUMEA, CNPA, Scutit, Presteaza) VALUES "
                "(1, 1, 'Popa', 'Ana', '2800101123456', 'DA', 'NU'), "
                "(2, 1, 'Popa', 'Ion', '1800101123456', 'NU', 'NU'), "
                "(3, 2, 'Avram', 'Dan', '1800101123457', 'DA', 'NU')");
    env.output = out("scutiti.xls");
    ReportOutcome o = reports::ExemptList(*store, env);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0], (std::vector<std::string>{"Popa Ana", "2800101123456"}));
}

}  // namespace
}  // namespace qor
