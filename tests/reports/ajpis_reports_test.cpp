// The AJPIS situation of the work hours and the approvals by month over small
// registers written row by row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "documents/reports/ajpis_reports.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ReportOutcome;
using Totals = std::vector<std::pair<std::string, double>>;

// Each test gets a fresh register and an empty program folder p. keepRows is set, and the tests
// read the report rows back from o.rows.
class AjpisReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "d");
        std::filesystem::create_directories(dir.path() / "p");
        store::createMissingTables(dir.path() / "d");
        store = std::make_unique<store::Store>(dir.path() / "d");
        admin.unitate = "Primaria Comunei Test";
        admin.primar = "Ion Primarul";
        admin.operatorName = "Ana Operator";
        env.programDir = dir.path() / "p";
        env.admin = &admin;
        env.today = Date{2024, 3, 20};
        env.keepRows = true;
    }
    // Inserts one disposition. Its number is 100 + idDisp, DataD equals DataStart and QOR is the
    // sum of both aids; incOld carries the aid in force before a suspension or termination.
    void disposition(int idDisp, int idCere, int tip, const char* start, int inc, int fam, int incOld = 0) {
        store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, NrD, DataD, DataStart, AjutInc, AjutFam, QOR, "
                    "AjutIncOld) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {idDisp, idCere, tip, 100 + idDisp, std::string(start), std::string(start), inc, fam, inc + fam,
                     incOld});
    }
    // Inserts the application as it stood at disposition idDisp. Every snapshot gets the same CNP
    // and address, and NRC equals idCere.
    void snapshot(int idDisp, int idCere, const char* nume, const char* prenume, const char* datac = "2024-01-05") {
        store->exec("INSERT INTO CereriOld (IDCERE, idDisp, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, StrS, "
                    "StrNrS, BlocS) VALUES (?, ?, ?, ?, ?, ?, '1800101123456', 'Vaslui', 'Str. Mare', '7', 'B1')",
                    {idCere, idDisp, idCere, std::string(datac), std::string(nume), std::string(prenume)});
    }
    void adult(int idDisp, int idCere, int tipAD, const char* nume, const char* prenume, const char* presteaza) {
        // The counter is static, so IDAD keeps growing across tests and stays unique within each
        // register.
        static int idad = 0;
        // CNPA is 2 followed by 800000000000 + idDisp * 10 + tipAD. For example, idDisp 10 with
        // tipAD 1 gives 2800000000101.
        store->exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA, Presteaza) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {++idad, idCere, idDisp, tipAD, std::string(nume), std::string(prenume),
                     "2" + std::to_string(800000000000LL + idDisp * 10 + tipAD), std::string(presteaza)});
    }
    std::filesystem::path out(const char* name) const { return dir.path() / name; }
    // Report rows by their first column.
    static std::map<std::string, std::vector<std::string>> byName(const ReportOutcome& o) {
        std::map<std::string, std::vector<std::string>> m;
        // The key joins surname and first name with a space, such as Popa Ion. Two rows with the
        // same pair would keep only the last one.
        for (const auto& r : o.rows) m[r[0] + " " + r[1]] = r;
        return m;
    }

    test::TempDir dir;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    reports::ReportEnv env;
};

TEST_F(AjpisReportsTest, SituationPerformerNoneAndSuspension) {
    // A household where the partner works, not the holder: the partner is shown.
    disposition(10, 1, 1, "2024-02-01", 1000, 0);
    snapshot(10, 1, "Popa", "Ion");
    // Ana (tipAD 1) is chosen over Vlad (tipAD 2), though both perform; the holder (tipAD 0)
    // performs nothing.
    adult(10, 1, 0, "Popa", "Ion", "NU");
    adult(10, 1, 2, "Popa", "Vlad", "DA");
    adult(10, 1, 1, "Popa", "Ana", "DA");
    // Nobody works: the holder, no hours performed, "scutit".
    disposition(20, 2, 1, "2024-03-02", 490, 0);  // the 2nd of the month counts
    snapshot(20, 2, "Avram", "Dan");
    adult(20, 2, 0, "Avram", "Dan", "NU");
    // Suspended: the hours of the previous aid, none performed.
    disposition(30, 3, 1, "2024-01-10", 315, 0);
    // A TipD 5 with the old aid 315: the row shows the hours owed on that aid, 12.
    disposition(31, 3, 5, "2024-02-20", 0, 0, 315);
    snapshot(30, 3, "Barbu", "Ilie");
    snapshot(31, 3, "Barbu", "Ilie");
    adult(30, 3, 0, "Barbu", "Ilie", "DA");
    adult(31, 3, 0, "Barbu", "Ilie", "DA");
    // Only family aid: no hours owed though the holder works.
    disposition(40, 4, 1, "2024-02-01", 0, 300);
    snapshot(40, 4, "Dinu", "Ana");
    adult(40, 4, 0, "Dinu", "Ana", "DA");
    // Terminated, and starting after the 2nd: not listed.
    disposition(50, 5, 1, "2024-01-10", 1000, 0);
    disposition(51, 5, 6, "2024-02-10", 0, 0, 1000);
    snapshot(51, 5, "Enache", "Eva");
    adult(51, 5, 0, "Enache", "Eva", "DA");
    // Starts on the 3rd, one day after the cut-off of the 2nd.
    disposition(60, 6, 1, "2024-03-03", 1000, 0);
    snapshot(60, 6, "Filip", "Radu");
    adult(60, 6, 0, "Filip", "Radu", "DA");

    env.output = out("ajpis.xls");
    ReportOutcome o = reports::AjpisSituation(*store, env, {3, 2024});
    ASSERT_TRUE(o.ok) << o.error;
    // Popa, Avram, Barbu and Dinu are listed. Enache's latest disposition ends the aid, and Filip
    // starts too late.
    ASSERT_EQ(o.records, 4);
    // NUMES PRENUMES CNPS NUMEA PRENUMEA CNPA ORECALC OREEFECT ACTIVITATI AjutInc AjutIncOld TipD Presteaza idDisp
    std::vector<std::string> names;
    for (const auto& r : o.rows) names.push_back(r[0]);
    // Rows come sorted by surname.
    EXPECT_EQ(names, (std::vector<std::string>{"Avram", "Barbu", "Dinu", "Popa"}));
    auto rows = byName(o);
    // Owed hours follow the aid: 1000 gives 40, 490 gives 20, the suspended 315 gives 12, and
    // family aid alone gives 0. The activity is scutit when nobody performs or nothing is owed,
    // and nu a efectuat orele for the suspended household.
    struct Case {
        const char* holder;
        const char* performer;
        const char* owed;
        const char* done;
        const char* activity;
        const char* presteaza;
    } cases[] = {
        {"Popa Ion", "Ana", "40", "40", "", "DA"},
        {"Avram Dan", "Dan", "20", "0", "scutit", "NU"},
        {"Barbu Ilie", "Ilie", "12", "0", "nu a efectuat orele", "DA"},
        {"Dinu Ana", "Ana", "0", "0", "scutit", "DA"},
    };
    for (const Case& c : cases) {
        const auto& r = rows[c.holder];
        ASSERT_EQ(r.size(), 14u) << c.holder;
        EXPECT_EQ(r[4], c.performer) << c.holder;
        EXPECT_EQ(r[6], c.owed) << c.holder;
        EXPECT_EQ(r[7], c.done) << c.holder;
        EXPECT_EQ(r[8], c.activity) << c.holder;
        EXPECT_EQ(r[12], c.presteaza) << c.holder;
    }
    EXPECT_EQ(rows["Popa Ion"][5], "2800000000101");  // the partner's CNP, not the other adult's
    // ORECALC sums the owed hours, 40 + 20 + 12 + 0 = 72, while OREEFECT holds only Popa's 40.
    EXPECT_EQ(o.totals, (Totals{{"ORECALC", 72}, {"OREEFECT", 40}}));

    xls::Workbook wb = xls::Workbook::open(env.output);
    // The sheet puts the unit on row index 0 and the month, as mm.yyyy, on row index 3. Data rows
    // start at index 8 and are numbered from 1.
    EXPECT_EQ(wb.cellText(0, 0, 0), "Primaria Comunei Test");
    EXPECT_EQ(wb.cellText(0, 3, 0), "în luna 03.2024");
    EXPECT_EQ(wb.cellText(0, 4, 10), "4050");
    EXPECT_EQ(wb.cellText(0, 8, 0), "1");
    EXPECT_EQ(wb.cellText(0, 8, 9), "0");  // J9: Avram performed nothing, written as 0
    EXPECT_EQ(wb.cellText(0, 8, 10), "scutit");
    EXPECT_EQ(wb.cellText(0, 14, 6), "Ana Operator");  // below the four rows
}

TEST_F(AjpisReportsTest, SituationRefusedWithoutAnHourlyValue) {
    disposition(10, 1, 1, "2024-02-01", 1000, 0);
    snapshot(10, 1, "Popa", "Ion");
    adult(10, 1, 0, "Popa", "Ion", "DA");
    // A zero for the average hours, or a minimum salary that is not a number, makes both reports
    // refuse and name the parameter.
    for (auto [name, text] : {std::pair{"NROREMEDIU", "0"}, std::pair{"SALARMINIM", "abc"}}) {
        AdminValues a = admin;
        // a is a copy, so the fixture's admin keeps its valid values for the next round.
        a.parameters.text(std::string(name) == "NROREMEDIU" ? CalcParam::NrOreMediu : CalcParam::SalarMinim) = text;
        env.admin = &a;
        env.output = out("nu.xls");
        // Both reports run before the loop body starts, so each existence check covers both
        // outputs.
        for (ReportOutcome o : {reports::AjpisSituation(*store, env, {3, 2024}),
                                reports::ApprovalsByMonth(*store, env, {2, 2024})}) {
            EXPECT_FALSE(o.ok) << name;
            EXPECT_NE(o.error.find(name), std::string::npos) << o.error;
            EXPECT_FALSE(std::filesystem::exists(env.output));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "p"));  // no model copy left behind
}

TEST_F(AjpisReportsTest, EmptySituationKeepsTheSignatures) {
    env.output = out("gol.xls");
    ReportOutcome o = reports::AjpisSituation(*store, env, {3, 2024});
    ASSERT_TRUE(o.ok) << o.error;
    // With no disposition at all, the report still succeeds, with zero totals.
    EXPECT_EQ(o.records, 0);
    EXPECT_EQ(o.totals, (Totals{{"ORECALC", 0}, {"OREEFECT", 0}}));
    xls::Workbook wb = xls::Workbook::open(env.output);
    EXPECT_EQ(wb.cellText(0, 9, 1), "PRIMAR");  // the marker row removed
    // The mayor's name stays on the row right under PRIMAR.
    EXPECT_EQ(wb.cellText(0, 10, 1), "Ion Primarul");
}

TEST_F(AjpisReportsTest, ApprovalsOfTheMonth) {
    // In March, ordered by the application's date: hours only with a performer.
    disposition(1, 1, 1, "2024-03-01", 1000, 200);
    snapshot(1, 1, "Popa", "Ion", "2024-02-10");
    adult(1, 1, 0, "Popa", "Ion", "NU");
    adult(1, 1, 1, "Popa", "Ana", "DA");
    disposition(2, 2, 1, "2024-03-31", 490, 0);
    snapshot(2, 2, "Avram", "Dan", "2024-02-20");
    adult(2, 2, 0, "Avram", "Dan", "NU");
    disposition(3, 3, 1, "2024-03-15", 0, 300);
    snapshot(3, 3, "Barbu", "Ilie", "2024-01-15");
    adult(3, 3, 0, "Barbu", "Ilie", "DA");
    // Not approvals of March.
    disposition(4, 4, 1, "2024-04-01", 500, 0);
    snapshot(4, 4, "Dinu", "Ana");
    disposition(5, 5, 1, "2024-02-29", 500, 0);
    snapshot(5, 5, "Enache", "Eva");
    disposition(6, 1, 4, "2024-03-20", 700, 0);
    snapshot(6, 1, "Popa", "Ion");
    // A performer of another disposition of the same application does not count.
    adult(6, 2, 0, "Avram", "Dan", "DA");

    env.output = out("aprobari.xls");
    ReportOutcome o = reports::ApprovalsByMonth(*store, env, {3, 2024});
    ASSERT_TRUE(o.ok) << o.error;
    // Rows come ordered by DATAC (Barbu 15.01, Popa 10.02, Avram 20.02), with dates written as
    // dd.mm.yyyy.
    ASSERT_EQ(o.rows.size(), 3u);
    // NUMES PRENUMES CNPS NRC DATAC NRD DATAD LocalitS StrS StrNrS BlocS ORECALC AjutInc AjutFam QOR idDisp
    std::vector<std::vector<std::string>> expect = {
        {"Barbu", "15.01.2024", "103", "15.03.2024", "0", "0", "300"},
        {"Popa", "10.02.2024", "101", "01.03.2024", "40", "1000", "200"},
        {"Avram", "20.02.2024", "102", "31.03.2024", "0", "490", "0"},
    };
    for (std::size_t i = 0; i < expect.size(); ++i) {
        const auto& r = o.rows[i];
        EXPECT_EQ((std::vector<std::string>{r[0], r[4], r[5], r[6], r[11], r[12], r[13]}), expect[i]) << i;
    }
    // AjutInc is 1000 + 490 + 0 = 1490 and AjutFam is 200 + 0 + 300 = 500. QOR is their sum, 1990,
    // and ORECALC holds only Popa's 40.
    EXPECT_EQ(o.totals, (Totals{{"AjutInc", 1490}, {"AjutFam", 500}, {"QOR", 1990}, {"ORECALC", 40}}));

    xls::Workbook wb = xls::Workbook::open(env.output);
    EXPECT_EQ(wb.cellText(0, 2, 0), "in luna 03.2024");
    EXPECT_EQ(wb.cellText(0, 6, 12), "0");   // M7: Barbu's inclusion aid, written as 0
    EXPECT_EQ(wb.cellText(0, 7, 15), "40");  // P8
    EXPECT_EQ(wb.cellText(0, 8, 15), "0");   // P9: Avram has nobody working
    // The three data rows fill indexes 6 to 8, so TOTAL lands on the next row and the signatures
    // four rows below it.
    EXPECT_EQ(wb.cellText(0, 9, 11), "TOTAL");
    EXPECT_EQ(wb.cellText(0, 13, 3), "Ion Primarul");
    EXPECT_EQ(wb.cellText(0, 13, 10), "Ana Operator");
}

TEST_F(AjpisReportsTest, ApprovalYearsNewestFirst) {
    // Years of TipD 1 starts, newest first and each listed once: 2022 appears twice but gives one
    // entry, and the TipD 4 of 2025 gives none.
    disposition(1, 1, 1, "2022-05-01", 1, 0);
    disposition(2, 1, 4, "2025-01-01", 1, 0);
    disposition(3, 2, 1, "2024-01-01", 1, 0);
    disposition(4, 3, 1, "2022-11-01", 1, 0);
    EXPECT_EQ(reports::approvalYears(*store), (std::vector<int>{2024, 2022}));
}

}  // namespace
}  // namespace qor
