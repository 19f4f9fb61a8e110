// The expiry schedule over small registers written row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/dates.h"
#include "documents/reports/expiry_schedule.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ReportOutcome;

long long day(int y, int m, int d) { return toDayNumber(Date{y, m, d}); }

// Today is 1 July 2024, the day after the period used in WhatRunsOutInThePeriod. The counters give
// every Adulti, Copii and FiseV row a fresh id across a test.
class ExpiryScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "d");
        std::filesystem::create_directories(dir.path() / "p");
        store::createMissingTables(dir.path() / "d");
        store = std::make_unique<store::Store>(dir.path() / "d");
        env.programDir = dir.path() / "p";
        env.admin = &admin;
        env.today = Date{2024, 7, 1};
        env.keepRows = true;
    }
    // An application with its holder.
    void application(int id, int stare, int tipPers, const char* nume, const char* prenume,
                     const char* cnp = "1800101123456") {
        // Disposition id is id*10 and the number is 100+id; the policy is off. Applications 6 and
        // 7 therefore link to the dispositions 60 and 70 inserted later.
        store->exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, TipPers, NRC, DATAC, NUMES, PRENUMES, CNPS, Polita) "
                    "VALUES (?, ?, ?, ?, ?, '2023-01-10', ?, ?, ?, 'NU')",
                    {id, id * 10, stare, tipPers, 100 + id, std::string(nume), std::string(prenume), std::string(cnp)});
        // Every application also gets its holder as an adult of type 0, with the same names.
        member(id, 0, nume, prenume);
    }
    void member(int idCere, int tipAD, const char* nume, const char* prenume) {
        // Members start unexempt, with no certificate of either kind, so only the later UPDATEs
        // make anything expire.
        store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, Scutit, AdevSom, AdevVen) "
                    "VALUES (?, ?, ?, ?, ?, 'NU', '', '')",
                    {++idad, idCere, tipAD, std::string(nume), std::string(prenume)});
    }
    void child(int idCere, const char* prenume, const char* born) {
        // The surname is always "Copil", which gives rows such as "Copil Copil Mara".
        store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, DataN, InStrain) VALUES (?, ?, 'Copil', ?, ?, 'NU')",
                    {++idcop, idCere, std::string(prenume), std::string(born)});
    }
    void sheet(int idCere, const char* expires) {
        store->exec("INSERT INTO FiseV (idFisa, idCere, DataExp) VALUES (?, ?, ?)", {++idfisa, idCere, std::string(expires)});
    }
    // "RUDENIE NUMEA PRENUMEA: S4=lipseste S12=15.03.2024" per row.
    static std::vector<std::string> summary(const ReportOutcome& o) {
        std::vector<std::string> v;
        for (const auto& r : o.rows) {
            std::string s = r[7] + " " + r[8] + " " + r[9] + ":";
            for (int i = 1; i <= 15; ++i)
                if (!r[9 + i].empty()) s += " S" + std::to_string(i) + "=" + r[9 + i];
            v.push_back(s);
        }
        return v;
    }

    test::TempDir dir;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    reports::ReportEnv env;
    // Counters, incremented before use, so the first ids are 1.
    int idad = 0, idcop = 0, idfisa = 0;
};

// The holder row of application 1 appears with no dates, followed by its child's row. Dan turns 12
// on 2024-08-01, after the period, so he adds nothing.
TEST_F(ExpiryScheduleTest, WhatRunsOutInThePeriod) {
    // Only a child turns 6: the holder, without a date, and the child.
    application(1, 1, 0, "Albu", "Ion");
    child(1, "Mara", "2018-03-15");
    child(1, "Dan", "2012-08-01");
    sheet(1, "2024-12-01");
    // Nothing runs out (the latest field sheet ends after the period): no row.
    application(2, 4, 2, "Barbu", "Dan");
    // Only the latest field sheet counts: 2024-02-01 lies inside the period, but 2024-08-01
    // supersedes it.
    sheet(2, "2024-02-01");
    sheet(2, "2024-08-01");
    // No field sheet at all: always listed.
    application(3, 0, 2, "Capraru", "Ana");
    // A single person turning 65, with an identity card and a policy ending.
    application(4, 1, 3, "Dinu", "Petre", "1590410123456");
    // The identity card ends 05.05.2024 (S2). The policy end, 30.06.2024, is the period's last day
    // and still counts (S3).
    store->exec("UPDATE Cereri SET CIDataExpS = '2024-05-05', Polita = 'DA', PolData1 = ? WHERE IDCERE = 4",
                {day(2024, 6, 30)});
    sheet(4, "2025-01-01");
    // Certificates and exemptions: only the marked ones count.
    application(5, 1, 2, "Enache", "Eva");
    member(5, 1, "Enache", "Ion");
    member(5, 2, "Enache", "Vlad");
    member(5, 2, "Enache", "Maria");
    // PolData1 lies inside the period but Polita stays "NU", so no S3 appears.
    store->exec("UPDATE Cereri SET PolData1 = ? WHERE IDCERE = 5", {day(2024, 3, 1)});  // no policy
    // The holder's certificate end 02.02.2024 gives S9. Their identity card ended 31.12.2023,
    // before the period, so it adds nothing.
    store->exec("UPDATE Adulti SET AdevSom = 'X', AdevSomD1 = ?, CIDataExpA = '2023-12-31' WHERE IDCERE = 5 AND "
                "TipAD = 0",
                {day(2024, 2, 2)});
    // The exemption ends on the period's first day and is listed as S8 under the other adult (type
    // 1).
    store->exec("UPDATE Adulti SET Scutit = 'DA', StopScut = ? WHERE IDCERE = 5 AND PRENUMEA = 'Ion'",
                {day(2024, 1, 1)});
    // A stop day of 99999 lies far outside the period.
    store->exec("UPDATE Adulti SET Scutit = 'DA', StopScut = 99999 WHERE PRENUMEA = 'Vlad'");
    // The income date is ignored because AdevVen is empty.
    store->exec("UPDATE Adulti SET AdevVen = '', AdevVenD1 = ? WHERE PRENUMEA = 'Maria'", {day(2024, 3, 1)});
    sheet(5, "2025-01-01");
    // A suspension and an extension running out; a child's certificate from abroad.
    application(6, 5, 2, "Filip", "Radu");
    // This disposition is the current one of application 6 (idDisp 60). Its expiry 01.04.2024
    // gives S5; the type-7 one of application 7 gives S6.
    store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataExp) VALUES (60, 6, 5, ?)", {day(2024, 4, 1)});
    sheet(6, "2025-01-01");
    application(7, 7, 1, "Georgescu", "Ana");
    store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataExp) VALUES (70, 7, 7, ?)", {day(2024, 6, 1)});
    child(7, "Luca", "2015-09-09");
    // A certificate from abroad dated 2023-10-10 runs out six months later: S15=10.04.2024.
    store->exec("UPDATE Copii SET InStrain = 'DA', DataAdev = '2023-10-10' WHERE PRENUMEC = 'Luca'");
    sheet(7, "2025-01-01");
    // Rejected and terminated applications are left out, sheet or not.
    application(8, 2, 2, "Hagi", "Ion");
    application(9, 6, 2, "Ilie", "Ion");

    env.output = dir.path() / "expira.xls";
    ReportOutcome o = reports::ExpirySchedule(*store, env, {Date{2024, 1, 1}, Date{2024, 6, 30}});
    ASSERT_TRUE(o.ok) << o.error;
    std::vector<std::string> expect = {
        "Beneficiar Albu Ion:",
        "Copil Copil Mara: S12=15.03.2024",
        "Beneficiar Capraru Ana: S4=lipseste",
        "Beneficiar Dinu Petre: S1=10.04.2024 S2=05.05.2024 S3=30.06.2024",
        "Beneficiar Enache Eva: S9=02.02.2024",
        "Alt adult Enache Ion: S8=01.01.2024",
        "Beneficiar Filip Radu: S5=01.04.2024",
        "Beneficiar Georgescu Ana: S6=01.06.2024",
        "Copil Copil Luca: S15=10.04.2024",
    };
    EXPECT_EQ(summary(o), expect);
    ASSERT_EQ(o.rows.size(), expect.size());
    // IDCERE NRC DATAC STARE TipPers ... NrCrt Expira
    EXPECT_EQ((std::vector<std::string>{o.rows[0][1], o.rows[0][2], o.rows[0][3], o.rows[0][4], o.rows[0][26]}),
              (std::vector<std::string>{"101", "10.01.2023", "Aprobata", "Familie cu copii", "-"}));
    // The child's row keeps the application id in field 0 but leaves the number empty, and has "X"
    // in field 26.
    EXPECT_EQ((std::vector<std::string>{o.rows[1][0], o.rows[1][1], o.rows[1][25], o.rows[1][26]}),
              (std::vector<std::string>{"1", "", "3", "X"}));
    // State 0 carries the label "Fara dispozitie".
    EXPECT_EQ(o.rows[2][3], "Fara dispozitie");
    EXPECT_EQ(o.rows[3][4], "Pers.singura");

    xls::Workbook wb = xls::Workbook::open(env.output);
    EXPECT_EQ(wb.cellText(0, 1, 0), "in perioada 01.01.2024 - 30.06.2024");
    EXPECT_EQ(wb.cellText(0, 5, 0), "1");
    // The sheet stores the application date as a day number, so its text is that number.
    EXPECT_EQ(wb.cellText(0, 5, 2), std::to_string(day(2023, 1, 10)));  // a date cell
    EXPECT_EQ(wb.cellText(0, 6, 1), "");  // the child's row: no application number
    EXPECT_EQ(wb.cellText(0, 6, 13), "Copil");
    // Sheet column V shows the child's sixth birthday, which is S12 in the rows.
    EXPECT_EQ(wb.cellText(0, 6, 21), "15.03.2024");  // V: turns 6
    // Sheet row 7 is Capraru's, with no field sheet.
    EXPECT_EQ(wb.cellText(0, 7, 10), "lipseste");
}

// A 29 February birthday falls on the 28th in a common year. The field sheets ended in 2020,
// before both periods, so S4 never appears.
TEST_F(ExpiryScheduleTest, BornOnTheTwentyNinthOfFebruary) {
    application(1, 1, 3, "Popa", "Ana", "2600229123456");
    sheet(1, "2020-01-01");
    application(2, 1, 1, "Radu", "Ion");
    child(2, "Ioana", "2020-02-29");
    sheet(2, "2020-01-01");
    env.output = dir.path() / "feb.xls";
    ReportOutcome o = reports::ExpirySchedule(*store, env, {Date{2025, 1, 1}, Date{2026, 12, 31}});
    ASSERT_TRUE(o.ok) << o.error;
    // Ioana turns 6 on 28.02.2026 (S12). Her family's holder row appears without dates.
    EXPECT_EQ(summary(o), (std::vector<std::string>{"Beneficiar Popa Ana: S1=28.02.2025", "Beneficiar Radu Ion:",
                                                    "Copil Copil Ioana: S12=28.02.2026"}));
    // Turning 3 falls on the 28th too: in a period of that day only.
    env.output = dir.path() / "feb3.xls";
    // The period is the single day 2023-02-28, on which Ioana turns 3 (S11).
    o = reports::ExpirySchedule(*store, env, {Date{2023, 2, 28}, Date{2023, 2, 28}});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(summary(o), (std::vector<std::string>{"Beneficiar Radu Ion:", "Copil Copil Ioana: S11=28.02.2023"}));
}

TEST_F(ExpiryScheduleTest, EmptyRegister) {
    env.output = dir.path() / "gol.xls";
    ReportOutcome o = reports::ExpirySchedule(*store, env, {Date{2024, 1, 1}, Date{2024, 6, 30}});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.records, 0);
    EXPECT_TRUE(o.totals.empty());
    // Even with no rows, the output file is written.
    EXPECT_TRUE(std::filesystem::exists(env.output));
}

}  // namespace
}  // namespace qor
