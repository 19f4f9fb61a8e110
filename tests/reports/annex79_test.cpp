// Annexes 7 and 9 over small registers written row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "documents/reports/annex7.h"
#include "documents/reports/annex9.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ReportOutcome;
using test::TempDir;

// Day numbers as the member screen stores the certificate's dates.
std::int64_t day(int y, int m, int d) { return toDayNumber(Date{y, m, d}); }

class AnnexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own temporary directory: "d" holds the register and "p" is the
        // program directory. The tables are created in "d" before the Store opens that same
        // directory.
        std::filesystem::create_directories(dir.path() / "d");
        std::filesystem::create_directories(dir.path() / "p");
        store::createMissingTables(dir.path() / "d");
        store = std::make_unique<store::Store>(dir.path() / "d");
        admin.localitate = "Negresti";
        admin.judet = 38;  // VASLUI
        admin.operatorName = "Ana Operator";
        env.programDir = dir.path() / "p";
        env.admin = &admin;
        // Today is fixed at 5 March 2024. Annex 7 prints it as "anul 2024, luna 03, ziua 05", and
        // the age-16 test in annex 9 counts from it.
        env.today = Date{2024, 3, 5};
        // Every test below reads the outcome's rows, so the rows are kept alongside the written
        // workbook.
        env.keepRows = true;
    }
    // An application with its holder's address.
    void application(int id, int nrc, int stare, const char* numes = "Titular", int idDisp = 0) {
        // Every application shares the filing date 2023-10-02, the holder's first name Ion, the
        // holder's CNP and the address Str. Garii 12, block B1, staircase A, floor 2, apartment 7,
        // Negresti, Vaslui. Only the id, disposition, state, number and surname vary, so annex 7
        // shows holders as "<surname> Ion" and dates as "02.10.2023".
        store->exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, StrS, StrNrS, "
                    "BlocS, ScaraS, EtajS, AptS, LocalitS, JudetS) VALUES (?, ?, ?, ?, '2023-10-02', ?, 'Ion', "
                    "'1700101370011', 'Str. Garii', '12', 'B1', 'A', '2', '7', 'Negresti', 'Vaslui')",
                    {id, idDisp, stare, nrc, std::string(numes)});
    }
    // The defaulted fields let a brace list stop after the CNP, as the cases in
    // NewRequestsWhoIsListed do.
    struct Adult {
        int id;
        int cere;
        int tip;  // 0 holder, 2 other adult
        const char* nume;
        const char* cnp;
        // "DA" or "NU"; the adult marked "NU" in NewRequestsWhoIsListed is not listed.
        const char* apt = "DA";
        // The cases use 0, 1 and 2; an adult with 2 and a certificate dated inside the period is
        // still left out of the new requests.
        int ajofm = 0;
        // Empty means no certificate. With AJOFM 1 and an in-period date, an empty value keeps the
        // adult off the new-requests list.
        const char* adev = "";
        // Day number of the certificate's end; 0 writes no dates.
        std::int64_t d1 = 0;
        // An empty locality also empties the county, so the report falls back on the application's
        // address (the Bogdan row in AddressesOfBothAnnex9Reports).
        const char* localit = "Negresti";
        const char* str = "Str. Morii";
        const char* nr = "3";
    };
    // The start date is stored 90 days before d1, and only when d1 is set. The county is written
    // as Vaslui whenever a locality is given. Every adult gets the first name Vasile.
    void adult(const Adult& a) {
        store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, CNPA, AptMunca, AJOFM, AdevSom, "
                    "AdevSomD0, AdevSomD1, LocalitA, JudetA, StrA, StrNrA) VALUES (?, ?, ?, ?, 'Vasile', ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?)",
                    {a.id, a.cere, a.tip, std::string(a.nume), std::string(a.cnp), std::string(a.apt), a.ajofm,
                     std::string(a.adev), a.d1 ? a.d1 - 90 : 0, a.d1, std::string(a.localit),
                     std::string(*a.localit ? "Vaslui" : ""), std::string(a.str), std::string(a.nr)});
    }
    // Children get the first name Ionel and the locality Negresti. The CNP is empty unless given,
    // which is why the CNP column of annex 7 comes out blank.
    void child(int id, int cere, const char* nume, const char* born, int sitScol, int inCalcul = 100,
               const char* scoala = "", const char* cnp = "") {
        store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, CNPC, DataN, SitScol, InCalcul, SCOALA, LOC) "
                    "VALUES (?, ?, ?, 'Ionel', ?, ?, ?, ?, ?, 'Negresti')",
                    {id, cere, std::string(nume), std::string(cnp), std::string(born), sitScol, inCalcul,
                     std::string(scoala)});
    }
    // Uses at(), so a row shorter than c fails the test with an exception instead of reading past
    // the row.
    std::vector<std::string> column(const ReportOutcome& o, std::size_t c) const {
        std::vector<std::string> v;
        for (const auto& r : o.rows) v.push_back(r.at(c));
        return v;
    }
    // The output path is set before each run, so two reports in one test write to separate files.
    // Both annex 9 helpers fill the same ANEXA9 model from the source tree.
    ReportOutcome annex9New(const char* name, reports::ReportPeriod p) {
        env.output = dir.path() / name;
        return reports::Annex9New(*store, env, p, test::sourceDir() / "models/xls/ANEXA9.xls");
    }
    ReportOutcome annex9All(const char* name) {
        env.output = dir.path() / name;
        return reports::Annex9All(*store, env, test::sourceDir() / "models/xls/ANEXA9.xls");
    }

    // Members are destroyed in reverse order, so the store is closed before the temporary
    // directory holding its files goes away.
    TempDir dir;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    reports::ReportEnv env;
};

// Children of applications in states 1, 5 and 7 are listed; rejected and terminated ones are not.
// School situations 0 and 4 drop out. Rows are sorted by school text, then by name: "Gradinita…" <
// "Liceul…" < "Scoala…", and Ababei precedes Zamfir within the same school.
TEST_F(AnnexTest, Annex7ChildrenAtSchoolBySchoolThenName) {
    application(1, 10, 1, "Popa");
    application(2, 11, 5, "Radu");      // suspended: kept
    application(3, 12, 2, "Respins");   // rejected
    application(4, 13, 6, "Incetat");   // terminated
    application(5, 14, 7, "Prelungit");  // extended: kept
    child(1, 1, "Zamfir", "2014-01-01", 2, 100, "Scoala Gimnaziala Nr. 1");
    child(2, 1, "Avram", "2021-01-01", 1, 100, "Gradinita Nr. 2");
    child(3, 2, "Barbu", "2008-01-01", 3, 100, "Liceul Teoretic");
    child(4, 2, "Cozma", "2023-01-01", 0);             // too young for school
    child(5, 5, "Albu", "2009-01-01", 4);              // out of school
    child(6, 3, "Dinu", "2014-01-01", 2, 100, "Scoala Gimnaziala Nr. 1");
    child(7, 4, "Enache", "2014-01-01", 2, 100, "Scoala Gimnaziala Nr. 1");
    child(8, 5, "Ababei", "2013-01-01", 2, 100, "Scoala Gimnaziala Nr. 1");
    env.output = dir.path() / "a7.xls";
    ReportOutcome o = reports::Annex7(*store, env, test::sourceDir() / "models/xls/ANEXA7.xls");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(column(o, 0), (std::vector<std::string>{"Avram Ionel", "Barbu Ionel", "Ababei Ionel", "Zamfir Ionel"}));
    // Holders follow the child order: Avram and Zamfir come from application 1, Barbu from 2,
    // Ababei from 5.
    EXPECT_EQ(column(o, 12), (std::vector<std::string>{"Popa Ion", "Radu Ion", "Prelungit Ion", "Popa Ion"}));
    // Field 15 of the kept row is the application date, while column 15 of the sheet (checked
    // below) holds the application number.
    EXPECT_EQ(o.rows[0][15], "02.10.2023");
    xls::Workbook wb = xls::Workbook::open(env.output);
    // Row index 4 is the fifth sheet row, filled from env.today.
    EXPECT_EQ(wb.cellText(0, 4, 0), "anul 2024, luna 03, ziua 05");
    // Row 9 onwards: number, name, CNP, the application's address, school, holder, application.
    std::vector<std::string> first;
    // Index 8 is sheet row 9, the first child.
    for (int c = 0; c <= 15; ++c) first.push_back(wb.cellText(0, 8, c));
    // The CNP cell is empty because the child was stored without one. Columns 14 and 15 carry the
    // holder's CNP and the application number 10.
    EXPECT_EQ(first, (std::vector<std::string>{"1", "Avram Ionel", "", "Negresti", "Vaslui", "Str. Garii", "12", "B1",
                                               "A", "2", "7", "Gradinita Nr. 2", "Negresti", "Popa Ion",
                                               "1700101370011", "10"}));
    // Index 11 is the fourth and last child, three rows below the first.
    EXPECT_EQ(wb.cellText(0, 11, 1), "Zamfir Ionel");
    EXPECT_EQ(wb.cellText(0, 12, 1), "");  // nothing after the last child
}

TEST_F(AnnexTest, PlaceholdersOfTheAnnexes) {
    // A two-digit day and month show the padding: day 9 becomes "09".
    env.today = Date{2024, 11, 9};
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [name, value] : reports::annexPlaceholders(env).items)
        got.emplace_back(name, xls::xlsValueText(value));
    // The six placeholders come in this fixed order. The county is compared through
    // admin.judetName() rather than as literal text.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"[Localit]", "Negresti"},
                                                                     {"[Judet]", admin.judetName()},
                                                                     {"[Operator]", "Ana Operator"},
                                                                     {"[ZIUA]", "09"},
                                                                     {"[LUNA]", "11"},
                                                                     {"[ANUL]", "2024"}}));
    // The annex 9 model's lines as they come out.
    ReportOutcome o = annex9All("gol.xls");
    ASSERT_TRUE(o.ok) << o.error;
    // An empty register yields no records but still writes the model's header and footer.
    EXPECT_EQ(o.records, 0);
    xls::Workbook wb = xls::Workbook::open(env.output);
    // The [Localit] and [Judet] placeholders are filled inside the model's own sentence.
    EXPECT_EQ(wb.cellText(0, 5, 0), "Primăria localităţii Negresti, judeţul " + admin.judetName());
    EXPECT_EQ(wb.cellText(0, 10, 4), "Ana Operator");
    EXPECT_EQ(wb.cellText(0, 16, 0), "anul 2024, luna 11, ziua 09");
    // With no data, the marker row at index 20 disappears and nothing is left from it onward.
    EXPECT_EQ(wb.cellText(0, 20, 0), "");  // the marker row removed
    EXPECT_LT(wb.lastRow(0), 20);
}

// The period is April 2024, with both ends inclusive. Rows with AJOFM 0 are listed for states 1,
// 3, 4 and 5 whatever their certificate date. Rows with AJOFM 1 need a certificate ending inside
// the period. Refusals (2), adults unfit for work, and states 2, 6 and 7 are left out.
TEST_F(AnnexTest, NewRequestsWhoIsListed) {
    const reports::ReportPeriod p{Date{2024, 4, 1}, Date{2024, 4, 30}};
    struct Case {
        int stare;
        Adult a;
        bool listed;
    } cases[] = {
        {1, {0, 0, 0, "Aaa-asteapta", "1800101370021"}, true},
        {1, {0, 0, 0, "Aab-asteapta-adev-veche", "1800101370022", "DA", 0, "X", day(2023, 1, 1)}, true},
        {3, {0, 0, 0, "Aac-inreg-prima-zi", "1800101370023", "DA", 1, "X", day(2024, 4, 1)}, true},
        {4, {0, 0, 0, "Aad-inreg-ultima-zi", "1800101370024", "DA", 1, "X", day(2024, 4, 30)}, true},
        {1, {0, 0, 0, "Aae-inreg-dupa", "1800101370025", "DA", 1, "X", day(2024, 5, 1)}, false},
        {1, {0, 0, 0, "Aaf-inreg-inainte", "1800101370026", "DA", 1, "X", day(2024, 3, 31)}, false},
        {1, {0, 0, 0, "Aag-inreg-fara-adev", "1800101370027", "DA", 1, "", day(2024, 4, 10)}, false},
        {1, {0, 0, 0, "Aah-refuz", "1800101370028", "DA", 2, "X", day(2024, 4, 10)}, false},
        {1, {0, 0, 0, "Aai-inapt", "1800101370029", "NU"}, false},
        {5, {0, 0, 0, "Aaj-suspendat", "1800101370030"}, true},
        {2, {0, 0, 0, "Aak-respins", "1800101370031"}, false},
        {6, {0, 0, 0, "Aal-incetat", "1800101370032"}, false},
        {7, {0, 0, 0, "Aam-prelungit", "1800101370033"}, false},
    };
    std::vector<std::string> expected;
    int id = 0;
    // Stored in reverse: the report orders by name.
    for (int i = static_cast<int>(std::size(cases)) - 1; i >= 0; --i) {
        // Works on a copy, so cases keeps its zero ids while the expected names are built.
        Case c = cases[i];
        ++id;
        // Each case gets its own application, numbered 100+id, holding a single holder adult (tip
        // 0).
        application(id, 100 + id, c.stare);
        c.a.id = id;
        c.a.cere = id;
        adult(c.a);
    }
    for (const Case& c : cases)
        if (c.listed) expected.push_back(c.a.nume);
    ReportOutcome o = annex9New("noi.xls", p);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(column(o, 0), expected);
    // The record count matches the rows: 6 of the 13 cases.
    EXPECT_EQ(o.records, static_cast<long long>(expected.size()));
}

// Annex9New writes "<street> nr.<n>", while Annex9All prefixes the street with "str.". A number
// made only of blanks is dropped, and a missing street leaves just "nr.5".
TEST_F(AnnexTest, AddressesOfBothAnnex9Reports) {
    application(1, 7, 1);
    // The holder's own address; another adult has none and takes the
    // application's; one without a number; one without a street.
    adult({1, 1, 0, "Ana", "2800101370011", "DA", 0, "", 0, "Deleni", "Str. Morii", "3"});
    adult({2, 1, 2, "Bogdan", "1800101370012", "DA", 0, "", 0, "", "", ""});
    adult({3, 1, 2, "Costel", "1800101370013", "DA", 0, "", 0, "Deleni", "Str. Morii", "  "});
    adult({4, 1, 2, "Dan", "1800101370014", "DA", 0, "", 0, "Deleni", "", "5"});
    reports::ReportPeriod p{Date{2024, 1, 1}, Date{2024, 12, 31}};
    ReportOutcome n = annex9New("noi.xls", p);
    ReportOutcome t = annex9All("toate.xls");
    ASSERT_TRUE(n.ok && t.ok) << n.error << t.error;
    // JUDETA, LOCALITA, AdresaA.
    auto where = [](const ReportOutcome& o) {
        std::vector<std::string> v;
        for (const auto& r : o.rows) v.push_back(r[3] + "|" + r[4] + "|" + r[5]);
        return v;
    };
    EXPECT_EQ(where(n), (std::vector<std::string>{"Vaslui|Deleni|Str. Morii nr.3", "Vaslui|Negresti|Str. Garii nr.12",
                                                  "Vaslui|Deleni|Str. Morii", "Vaslui|Deleni|nr.5"}));
    EXPECT_EQ(where(t), (std::vector<std::string>{"Vaslui|Deleni|str.Str. Morii nr.3",
                                                  "Vaslui|Negresti|str.Str. Garii nr.12", "Vaslui|Deleni|str.Str. Morii",
                                                  "Vaslui|Deleni|nr.5"}));
    xls::Workbook wb = xls::Workbook::open(dir.path() / "noi.xls");
    std::vector<std::string> row;
    // This sheet row holds order number 2, Bogdan, with the application's address and application
    // number 7.
    for (int c = 0; c <= 7; ++c) row.push_back(wb.cellText(0, 21, c));
    EXPECT_EQ(row, (std::vector<std::string>{"2", "Bogdan", "Vasile", "1800101370012", "Vaslui", "Negresti",
                                             "Str. Garii nr.12", "7"}));
}

// The CNP 1800101370011 appears in applications 20 and 35. Only 35's row is kept, with its
// Negresti address, even though that application is terminated. Adults without a CNP each get
// their own row. The refusing adult (AJOFM 2) and the rejected application are left out.
TEST_F(AnnexTest, AllRequestsOneRowPerCnpAndEveryoneWithout) {
    application(1, 20, 1, "Popa");
    application(2, 35, 6, "Popa");  // a later application of the same person, since terminated
    application(3, 21, 2, "Respins");
    adult({1, 1, 0, "Popa", "1800101370011", "NU", 0, "", 0, "Deleni", "Str. Veche", "1"});
    adult({2, 2, 0, "Popa", "1800101370011", "NU", 1, "", 0, "Negresti", "Str. Noua", "2"});
    adult({3, 1, 2, "Fara", "", "DA", 0});
    adult({4, 2, 2, "Fara", "", "DA", 1, "", 0, "Deleni", "Str. Alta", "9"});
    adult({5, 1, 2, "Refuza", "1800101370015", "DA", 2});
    adult({6, 3, 0, "Respins", "1800101370016"});
    ReportOutcome o = annex9All("toate.xls");
    ASSERT_TRUE(o.ok) << o.error;
    // The repeated CNP: the whole row of application 35, nothing of 20.
    std::vector<std::string> lines;
    for (const auto& r : o.rows) {
        std::string l;
        // A separator is appended after every field, hence the trailing "|" in each expected line.
        for (const auto& f : r) l += f + "|";
        lines.push_back(l);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Fara|Vasile||Vaslui|Negresti|str.Str. Morii nr.3|20|02.10.2023|",
                         "Fara|Vasile||Vaslui|Deleni|str.Str. Alta nr.9|35|02.10.2023|",
                         "Popa|Vasile|1800101370011|Vaslui|Negresti|str.Str. Noua nr.2|35|02.10.2023|",
                     }));
}

// Children in school situation 4 with InCalcul 0 are listed once they are 16. Are16 turns 16
// exactly today, so it is listed; Maine16 turns 16 a day later, so it is not. The pupil (situation
// 3) and the child still counted (100) drop out.
TEST_F(AnnexTest, AllRequestsChildrenOfSixteenOutOfSchool) {
    // Today 5 March 2024: born on or before 5 March 2008.
    application(1, 30, 1, "Activ");
    child(1, 1, "Are16", "2008-03-05", 4, 0);
    child(2, 1, "Maine16", "2008-03-06", 4, 0);
    child(3, 1, "Elev", "2007-01-01", 3, 0);
    child(4, 1, "InCalcul", "2007-01-01", 4, 100);
    // Terminated on 1 September 2023 (its current disposition).
    store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart) VALUES (50, 2, 6, '2023-09-01')");
    application(2, 31, 6, "Incetat", 50);
    // Born 2007-03-01, so already 16 on 2023-09-01.
    child(5, 2, "Are17", "2007-03-01", 4, 0);   // 16 at the termination
    // Born 2007-09-02, so 15 on 2023-09-01, one day short. It is left out even though it is 16 on
    // 5 March 2024.
    child(6, 2, "Avea15", "2007-09-02", 4, 0);   // 16 today, 15 at the termination
    // Terminated, its current disposition not a termination: today counts.
    store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart) VALUES (60, 3, 1, '2023-01-01')");
    // The current disposition has type 1, so Azi16, born 2007-09-02, is measured on 5 March 2024
    // and is 16.
    application(3, 32, 6, "Altfel", 60);
    child(7, 3, "Azi16", "2007-09-02", 4, 0);
    application(4, 33, 2, "Respins");
    child(8, 4, "Respins", "2007-01-01", 4, 0);
    ReportOutcome o = annex9All("copii.xls");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(column(o, 0), (std::vector<std::string>{"Are16", "Are17", "Azi16"}));
    ASSERT_FALSE(o.rows.empty());
    // A child's row takes the application's address, with the "str." prefix, and the application
    // number 30, after the name fields.
    EXPECT_EQ(o.rows[0][4] + "|" + o.rows[0][5] + "|" + o.rows[0][6], "Negresti|str.Str. Garii nr.12|30");
}

}  // namespace
}  // namespace qor
