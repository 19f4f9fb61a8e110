// Annex 6: the families and persons counted at both ends of a period, the cell
// texts, the workbook written back with the office's own cells kept, and the
// reset.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/messages.h"
#include "core/opener.h"
#include "documents/model_table.h"
#include "documents/reports/annex6.h"
#include "documents/temp_file_name.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using namespace reports;
namespace fs = std::filesystem;
using test::TempDir;

// One prompt, as Person received it.
struct Shown {
    std::string caption, text;
    MessageKind kind;
    unsigned buttons;
};

// Records each prompt in shown and replies with answers taken front first.
class Person final : public Messages {
public:
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons});
        // An empty queue answers Renunt, so an unexpected prompt cancels rather than agrees.
        if (answers.empty()) return kAnswerRenunt;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<Shown> shown;
};

TEST(Annex6Texts, Percentages) {
    // Results have two decimals, rounded half away from zero: 1/32 is 3.125% and gives 3.13, and
    // -1/32 gives -3.13. A zero divisor gives 0 without decimals, and the signs of both operands
    // combine, so -3/-4 gives 75.00.
    struct Case {
        long long a, b;
        const char* text;
    } cases[] = {{1, 3, "33.33"},   {2, 3, "66.67"},     {0, 5, "0.00"},    {5, 0, "0"},         {0, 0, "0"},
                 {-2, 4, "-50.00"}, {3, -1, "-300.00"}, {-3, -4, "75.00"}, {1, 32, "3.13"},     {-1, 32, "-3.13"},
                 {7, 7, "100.00"},  {1, 200000, "0.00"}};
    for (const Case& c : cases) EXPECT_EQ(percentText(c.a, c.b), c.text) << c.a << "/" << c.b;
}

TEST(Annex6Texts, AgesInCompletedCalendarYears) {
    // A 29 February birthday is reached on 1 March in a common year, not on 28 February.
    struct Case {
        Date birth, on;
        int years, group;
        const char* what;
    } cases[] = {
        {{2017, 6, 16}, {2024, 6, 14}, 6, 1, "6 years 364 days"},
        {{2016, 6, 15}, {2023, 6, 15}, 7, 2, "7 years 0 days (only 1 leap day between)"},
        {{2016, 6, 14}, {2023, 6, 15}, 7, 2, "7 years 1 day"},
        {{2008, 12, 15}, {2024, 6, 15}, 15, 2, "15 years 6 months"},
        {{2008, 6, 15}, {2024, 6, 14}, 15, 2, "a day before 16"},
        {{2008, 6, 15}, {2024, 6, 15}, 16, 3, "16"},
        {{1988, 12, 15}, {2024, 6, 15}, 35, 3, "35 years 6 months"},
        {{1988, 6, 15}, {2024, 6, 15}, 36, 4, "36"},
        {{1958, 6, 15}, {2023, 6, 15}, 65, 5, "65 years 0 days"},
        {{1958, 6, 14}, {2023, 6, 15}, 65, 5, "65 years 1 day"},
        {{1958, 6, 16}, {2023, 6, 15}, 64, 4, "a day before 65"},
        {{2016, 2, 29}, {2023, 2, 28}, 6, 1, "29 February, not yet in a common year"},
        {{2016, 2, 29}, {2023, 3, 1}, 7, 2, "29 February turns on 1 March"},
        {{2016, 2, 29}, {2024, 2, 29}, 8, 2, "29 February in a leap year"},
        {{2024, 7, 1}, {2024, 6, 15}, -1, 1, "born after the disposition"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completedYears(c.birth, c.on), c.years) << c.what;
        // Age groups: up to 6 years is 1, 7 to 15 is 2, 16 to 35 is 3, 36 to 64 is 4, and 65 and
        // over is 5. A birth after the date gives -1, which falls in group 1.
        EXPECT_EQ(annex6AgeGroup(completedYears(c.birth, c.on)), c.group) << c.what;
    }
}

// Returns the text of the cell named ref. A missing cell records a failure and yields the empty
// string, so the test goes on.
std::string cellOf(const std::vector<Annex6Cell>& cells, const std::string& ref) {
    for (const auto& c : cells)
        if (c.ref == ref) return c.text;
    ADD_FAILURE() << "no cell " << ref;
    return {};
}

TEST(Annex6Texts, EqualTotalsGiveDashesAndZero) {
    // Both ends have the same totals with a different split, to show how the change columns treat
    // zero.
    Annex6Figures f;
    f.start.families = f.end.families = 4;
    f.start.male = 3, f.start.female = 5, f.start.ages = {1, 2, 2, 2, 1};
    f.end.male = 4, f.end.female = 4, f.end.ages = {2, 2, 1, 2, 1};  // same total, other split
    AdminValues a;
    auto cells = annex6Cells(a, f);
    EXPECT_EQ(cellOf(cells, "G21"), "0");
    EXPECT_EQ(cellOf(cells, "I21"), "-");
    EXPECT_EQ(cellOf(cells, "G22"), "1 / -1");
    // H divides each change by the total change, here +1 - 1 = 0, and a zero divisor gives 0. The
    // changes in G39 also sum to 0, so H39 is all zeros.
    EXPECT_EQ(cellOf(cells, "H22"), "0 / 0");
    EXPECT_EQ(cellOf(cells, "I22"), "crescator / descrescator");
    EXPECT_EQ(cellOf(cells, "G39"), "(1), (0), (-1), (0), (0)");
    EXPECT_EQ(cellOf(cells, "H39"), "(0), (0), (0), (0), (0)");
    EXPECT_EQ(cellOf(cells, "I39"), "(crescator), (-), (descrescator), (-), (-)");
    // D holds the shares at the end (4 of 8 each), and F the shares at the start (3 and 5 of 8).
    EXPECT_EQ(cellOf(cells, "D22"), "50.00 / 50.00");
    EXPECT_EQ(cellOf(cells, "F22"), "37.50 / 62.50");

    Annex6Figures none;
    // Empty figures give zero counts, zero shares and - for every direction.
    cells = annex6Cells(a, none);
    EXPECT_EQ(cellOf(cells, "C22"), "0 / 0");
    EXPECT_EQ(cellOf(cells, "D22"), "0 / 0");
    EXPECT_EQ(cellOf(cells, "I22"), "- / -");
    EXPECT_EQ(cellOf(cells, "D39"), "(0), (0), (0), (0), (0)");
    EXPECT_EQ(cellOf(cells, "I39"), "(-), (-), (-), (-), (-)");
}

// A data folder with its tables and the annex as the office keeps it.
class Annex6Test : public ::testing::Test {
protected:
    // Sets up a data folder d with empty tables and a program folder p. Today is 10 January 2025,
    // and the period tested is the year 2024.
    void SetUp() override {
        fs::create_directories(dir.path() / "d");
        fs::create_directories(dir.path() / "p");
        store::createMissingTables(dir.path() / "d");
        store = std::make_unique<store::Store>(dir.path() / "d");
        admin.unitate = "Primaria Comunei Test";
        admin.judet = 37;
        admin.operatorName = "Ana Operator";
        env.programDir = dir.path() / "p";
        env.admin = &admin;
        env.today = Date{2025, 1, 10};
        env.messages = &person;
        env.opener = &opener;
    }
    // A disposition with its snapshot of the application.
    void disposition(int idDisp, int idCere, int tip, const char* start, const char* dataD) {
        // Also writes the application snapshot for that disposition, holding only the two ids.
        store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, DataD) VALUES (?, ?, ?, ?, ?)",
                    {idDisp, idCere, tip, std::string(start), std::string(dataD)});
        store->exec("INSERT INTO CereriOld (IDCERE, idDisp) VALUES (?, ?)", {idCere, idDisp});
    }
    void adult(int idDisp, int idCere, const char* cnp) {
        store->exec("INSERT INTO AdultiOld (IDCERE, idDisp, CNPA) VALUES (?, ?, ?)", {idCere, idDisp, std::string(cnp)});
    }
    void child(int idDisp, int idCere, const char* cnp) {
        store->exec("INSERT INTO CopiiOld (IDCERE, idDisp, CNPC) VALUES (?, ?, ?)", {idCere, idDisp, std::string(cnp)});
    }
    // The annex lives in the data folder. Fixtures come from the source tree and overwrite it.
    fs::path annex() const { return dir.path() / "d" / "Anexa6.xls"; }
    static fs::path fixture(const char* name) { return test::sourceDir() / "tests/reports/fixtures" / name; }
    void copyFixture(const char* name) { fs::copy_file(fixture(name), annex(), fs::copy_options::overwrite_existing); }

    TempDir dir;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    Person person;
    RecordingOpener opener;
    ReportEnv env;
    const ReportPeriod year{{2024, 1, 1}, {2024, 12, 31}};
};

TEST_F(Annex6Test, FamiliesAndPersonsAtBothEnds) {
    // Approved before the year, terminated during it: the start only.
    disposition(10, 1, 1, "2023-03-01", "2023-02-20");
    adult(10, 1, "1800101000000");
    disposition(11, 1, 6, "2024-06-01", "2024-05-25");
    adult(11, 1, "1800101000000");
    // Approved during the year: the end only.
    disposition(20, 2, 1, "2024-04-01", "2024-03-25");
    adult(20, 2, "2900101000000");
    child(20, 2, "5200301000000");  // 4 years old at DataD
    // Suspended during the year: both.
    disposition(30, 3, 1, "2023-05-01", "2023-04-20");
    adult(30, 3, "2700101000000");  // 53 at that DataD
    disposition(31, 3, 5, "2024-02-01", "2024-01-20");
    adult(31, 3, "2700101000000");  // 54
    child(31, 3, "");               // no CNP: male, born on the zero date
    // Approved, then rejected as the latest before the period: never counted.
    disposition(40, 4, 1, "2022-01-01", "2021-12-20");
    adult(40, 4, "1600101000000");
    disposition(41, 4, 2, "2023-10-01", "2023-09-20");
    // Starting on the first day: not at the start; on the last day: the end;
    // the day after: never.
    disposition(50, 5, 1, "2024-01-01", "2023-12-20");
    adult(50, 5, "6080615000000");  // 15 years 6 months at DataD
    disposition(60, 6, 1, "2024-12-31", "2024-12-20");
    adult(60, 6, "1590615000000");  // 65 on 15.06.2024
    disposition(70, 7, 1, "2025-01-01", "2024-12-28");
    adult(70, 7, "1900101000000");

    // Each application counts at the start by its latest disposition starting before the first
    // day, and at the end by its latest one starting by the last day. Here approvals and
    // suspensions count, while terminations and rejections do not.
    Annex6Figures f = annex6Figures(*store, year);
    EXPECT_EQ(f.start.families, 2);  // 1, 3
    EXPECT_EQ(f.end.families, 4);    // 2, 3, 5, 6
    // The first CNP digit gives the sex (1 and 5 male, 2 and 6 female) and, with the birth date,
    // the age at that disposition's DataD. Application 3's adult counts as 53 through disposition
    // 30 at the start and as 54 through disposition 31 at the end.
    EXPECT_EQ(f.start.male, 1);      // 1
    EXPECT_EQ(f.start.female, 1);    // 3
    // The two adults counted at the start are 43 and 53, so both fall in group 4.
    EXPECT_EQ(f.start.ages, (std::array<long long, 5>{0, 0, 0, 2, 0}));
    EXPECT_EQ(f.end.male, 3);    // 2's child, 3's child without CNP, 6
    EXPECT_EQ(f.end.female, 3);  // 2, 3, 5
    // End groups: 2's child (4 years) is in group 1, 5 (15) in group 2, 2's adult (34) in group 3,
    // 3's adult (54) in group 4, and 6 (65) with the child without a CNP in group 5.
    EXPECT_EQ(f.end.ages, (std::array<long long, 5>{1, 1, 1, 1, 2}));

    auto cells = annex6Cells(admin, f);
    std::vector<std::string> refs;
    for (const auto& c : cells) refs.push_back(c.ref);
    // The cells come in a fixed order: the header cells, then the families row 21, the persons row
    // 22 and the age-group row 39.
    EXPECT_EQ(refs, (std::vector<std::string>{"C7",  "C9",  "C10", "C21", "E21", "G21", "I21", "C22", "D22",
                                              "E22", "F22", "G22", "H22", "I22", "C39", "D39", "E39", "F39",
                                              "G39", "H39", "I39"}));
    EXPECT_EQ(cellOf(cells, "C7"), "Primaria Comunei Test");
    EXPECT_EQ(cellOf(cells, "C9"), admin.judetName());
    EXPECT_EQ(cellOf(cells, "C10"), "Ana Operator");
    EXPECT_EQ(cellOf(cells, "C21"), "4");
    EXPECT_EQ(cellOf(cells, "E21"), "2");
    EXPECT_EQ(cellOf(cells, "G21"), "2");
    EXPECT_EQ(cellOf(cells, "I21"), "crescator");
    EXPECT_EQ(cellOf(cells, "C22"), "3 / 3");
    EXPECT_EQ(cellOf(cells, "D22"), "50.00 / 50.00");
    EXPECT_EQ(cellOf(cells, "E22"), "1 / 1");
    EXPECT_EQ(cellOf(cells, "G22"), "2 / 2");
    // Shares of the change: men and women each gain 2 (3 - 1) out of a total change of 4, giving
    // 50.00.
    EXPECT_EQ(cellOf(cells, "H22"), "50.00 / 50.00");
    EXPECT_EQ(cellOf(cells, "I22"), "crescator / crescator");
    EXPECT_EQ(cellOf(cells, "C39"), "(1), (1), (1), (1), (2)");
    // D39 divides by the six persons at the end: 1/6 = 16.67 and 2/6 = 33.33.
    EXPECT_EQ(cellOf(cells, "D39"), "(16.67), (16.67), (16.67), (16.67), (33.33)");
    EXPECT_EQ(cellOf(cells, "E39"), "(0), (0), (0), (2), (0)");
    EXPECT_EQ(cellOf(cells, "F39"), "(0.00), (0.00), (0.00), (100.00), (0.00)");
    EXPECT_EQ(cellOf(cells, "G39"), "(1), (1), (1), (-1), (2)");
    // H39 divides each group's change by the total change of 4, so -1 gives -25.00.
    EXPECT_EQ(cellOf(cells, "H39"), "(25.00), (25.00), (25.00), (-25.00), (50.00)");
    EXPECT_EQ(cellOf(cells, "I39"), "(crescator), (crescator), (crescator), (descrescator), (crescator)");
}

// Every cell of every sheet of before, except the ones written on the first.
void expectKept(const xls::Workbook& before, const xls::Workbook& after, const std::set<std::string>& written) {
    // A different sheet count stops the comparison at once, since the loop indexes both workbooks
    // by the sheets of before.
    ASSERT_EQ(after.sheetCount(), before.sheetCount());
    for (int s = 0; s < before.sheetCount(); ++s) {
        EXPECT_EQ(after.sheetName(s), before.sheetName(s));
        for (int r = 0; r <= before.lastRow(s); ++r) {
            for (int c = 0; c <= before.lastCol(s); ++c) {
                const std::string ref = xls::cellName(r, c);
                if (s == 0 && written.count(ref)) continue;
                xls::CellValue b = before.cell(s, r, c), a = after.cell(s, r, c);
                EXPECT_EQ(a.type, b.type) << before.sheetName(s) << "!" << ref;
                // A changed workbook leaves its formulas' results to the reader's recalculation.
                if (b.type != xls::CellType::Formula) {
                    EXPECT_EQ(xls::valueText(a), xls::valueText(b)) << before.sheetName(s) << "!" << ref;
                }
                // Formula references are compared even where values are not, so a formula that was
                // moved or rewritten still fails the check.
                EXPECT_EQ(after.formulaRefs(s, r, c), before.formulaRefs(s, r, c)) << before.sheetName(s) << "!" << ref;
            }
        }
    }
}

TEST_F(Annex6Test, WrittenBackWithTheTypedCellsOfEverySheetKept) {
    disposition(30, 3, 1, "2023-05-01", "2023-04-20");
    adult(30, 3, "2700101000000");
    // The same annex, typed and saved by two spreadsheet programs, must be written back alike.
    for (const char* name : {"anexa6-typed-lo.xls", "anexa6-typed-gnumeric.xls"}) {
        SCOPED_TRACE(name);
        copyFixture(name);
        const xls::Workbook before = xls::Workbook::open(annex());
        // The run writes into Anexa6.xls itself and keeps a copy of the workbook as it was, under
        // a name starting with Anx6.
        Annex6Outcome o = ShowAnnex6(*store, env, dir.path() / "d", year);
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.document, annex());
        EXPECT_TRUE(fs::exists(o.copy));
        EXPECT_EQ(o.copy.filename().string().rfind("Anx6", 0), 0u);
        EXPECT_EQ(xls::Workbook::open(o.copy).save(), before.save()) << "the copy is the workbook as it was";
        ASSERT_FALSE(opener.opened.empty());
        // The annex is the last path handed to the opener.
        EXPECT_EQ(opener.opened.back(), annex());

        const xls::Workbook after = xls::Workbook::open(annex());
        std::set<std::string> written;
        for (const auto& c : o.cells) written.insert(c.ref);
        expectKept(before, after, written);
        // The typed values, read back.
        EXPECT_EQ(after.cellText(0, 7, 2), "054321");
        EXPECT_EQ(after.cellText(0, 17, 2), "5234");
        EXPECT_EQ(after.cellText(1, 4, 4), "10");
        EXPECT_EQ(after.cellText(2, 2, 4), "25 persoane consiliate");
        // The computed ones: numbers in row 21, texts elsewhere.
        EXPECT_EQ(after.cell(0, 20, 2).type, xls::CellType::Number);
        EXPECT_EQ(after.cellText(0, 20, 2), "1");
        EXPECT_EQ(after.cellText(0, 20, 8), "-");
        EXPECT_EQ(after.cell(0, 21, 2).type, xls::CellType::Text);
        EXPECT_EQ(after.cellText(0, 21, 2), "0 / 1");
        // The family is present at both ends unchanged, so every direction is -.
        EXPECT_EQ(after.cellText(0, 38, 8), "(-), (-), (-), (-), (-)");
        EXPECT_EQ(after.cellText(0, 6, 2), "Primaria Comunei Test");
    }
    // Nothing else left beside it.
    for (const auto& e : fs::directory_iterator(dir.path() / "d")) {
        const std::string name = e.path().filename().string();
        // Only the annex itself may have nexa6 in its name, so no temporary file or backup named
        // after it stays in the data folder.
        EXPECT_TRUE(name == "Anexa6.xls" || name.find("nexa6") == std::string::npos) << name;
    }
    // The next run writes into the previous result.
    Annex6Outcome again = ShowAnnex6(*store, env, dir.path() / "d", ReportPeriod{{2023, 6, 1}, {2024, 12, 31}});
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(xls::Workbook::open(annex()).cellText(0, 20, 4), "1");
}

TEST_F(Annex6Test, AnOpenWorkbookRefusesEveryChange) {
    copyFixture("anexa6-typed-lo.xls");
    const std::string bytes = test::readFile(annex());
    // A lock file named after the annex marks it as open.
    test::writeFile(dir.path() / "d" / ".~lock.Anexa6.xls#", ",someone,host,13.12.2026 10:00,file:///x;");
    test::writeFile(dir.path() / "d" / "Anexa6OLD.xls", "old");

    Annex6Outcome o = ShowAnnex6(*store, env, dir.path() / "d", year);
    EXPECT_FALSE(o.ok);
    // Da answers the reset's question, which comes before its refusal. That makes three prompts,
    // with the errors first and last.
    person.answers = {kAnswerDa};
    Annex6Outcome r = ResetAnnex6(env, dir.path() / "d");
    EXPECT_FALSE(r.ok);

    ASSERT_EQ(person.shown.size(), 3u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(person.shown[i].caption, "EROARE");
        EXPECT_EQ(person.shown[i].text, "\nAnexa 6 este deschisa in Excel!\nInchideti-o si reincercati!");
        EXPECT_EQ(person.shown[i].kind, MessageKind::Error);
        EXPECT_EQ(person.shown[i].buttons, kButtonOk);
    }
    EXPECT_EQ(test::readFile(annex()), bytes);
    EXPECT_EQ(test::readFile(dir.path() / "d" / "Anexa6OLD.xls"), "old");
    EXPECT_TRUE(opener.opened.empty());
    // The refusal comes before anything is written, in the documents folder too.
    EXPECT_FALSE(fs::exists(documentsFolder(env.programDir) / "Anx60.xls"));
}

TEST_F(Annex6Test, ADamagedWorkbookStaysAsItWas) {
    // Bytes that do not open as a workbook: the run reports an error naming the file and writes
    // nothing.
    test::writeFile(annex(), "not a workbook");
    Annex6Outcome o = ShowAnnex6(*store, env, dir.path() / "d", year);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.error.find("Anexa6.xls"), std::string::npos) << o.error;
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].caption, "EROARE");
    EXPECT_EQ(person.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(test::readFile(annex()), "not a workbook");
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(Annex6Test, ResetKeepsThePreviousWorkbookAsOld) {
    copyFixture("anexa6-typed-gnumeric.xls");
    const std::string typed = test::readFile(annex());
    test::writeFile(dir.path() / "d" / "Anexa6OLD.xls", "older");
    // The built-in model that the reset writes.
    const std::string model(*builtinData(std::string_view("ANEXA6")));

    // Nu cancels, leaving both the annex and the older OLD copy as they were.
    person.answers = {kAnswerNu};
    Annex6Outcome no = ResetAnnex6(env, dir.path() / "d");
    EXPECT_TRUE(no.cancelled);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].caption, "ATENTIE!");
    EXPECT_EQ(person.shown[0].text, "\nStergem toate valorile intriduse in Anexa 6 ?");
    EXPECT_EQ(person.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(person.shown[0].buttons, kButtonDa | kButtonNu);
    EXPECT_EQ(test::readFile(annex()), typed);
    EXPECT_EQ(test::readFile(dir.path() / "d" / "Anexa6OLD.xls"), "older");

    // Da then Ok: the typed workbook moves to Anexa6OLD.xls, replacing older, and the model takes
    // its place. The third prompt confirms the reset.
    person.answers = {kAnswerDa, kAnswerOk};
    Annex6Outcome yes = ResetAnnex6(env, dir.path() / "d");
    ASSERT_TRUE(yes.ok) << yes.error;
    EXPECT_EQ(test::readFile(annex()), model);
    EXPECT_EQ(test::readFile(dir.path() / "d" / "Anexa6OLD.xls"), typed);
    ASSERT_EQ(person.shown.size(), 3u);
    EXPECT_EQ(person.shown[2].caption, "Anexa 6");
    EXPECT_EQ(person.shown[2].text, "\nAnexa 6 a fost initializata.");
    EXPECT_EQ(person.shown[2].kind, MessageKind::Information);

    // Without a workbook the model is simply written.
    fs::remove(annex());
    person.answers = {kAnswerDa, kAnswerOk};
    ASSERT_TRUE(ResetAnnex6(env, dir.path() / "d").ok);
    EXPECT_EQ(test::readFile(annex()), model);
    // With no workbook to keep, Anexa6OLD.xls still holds the typed workbook from the previous
    // reset.
    EXPECT_EQ(test::readFile(dir.path() / "d" / "Anexa6OLD.xls"), typed);
}

TEST(Annex6Model, SheetsAndTheFormulasOfEveryCategoryRow) {
    // The model is registered under ANEXA6, writes Anexa6.xls and has no menu entry.
    ASSERT_NE(findModel("ANEXA6"), nullptr);
    EXPECT_EQ(findModel("ANEXA6")->file, "Anexa6.xls");
    EXPECT_TRUE(findModel("ANEXA6")->menu.empty());
    const xls::Workbook wb = xls::Workbook::load(*builtinData(std::string_view("ANEXA6")));
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheetName(0), "Raport-1");
    EXPECT_EQ(wb.sheetName(1), "Raport-2");
    EXPECT_EQ(wb.sheetName(2), "Raport-3");
    EXPECT_EQ(wb.cellText(0, 0, 5), "Anexa 6");
    EXPECT_EQ(wb.cellText(0, 20, 1), "Familii beneficiare de QOR");
    EXPECT_EQ(wb.cellText(0, 21, 1), "Persoane din familii beneficiare de QOR");
    EXPECT_EQ(wb.cellText(0, 17, 3), "Nu este cazul.");
    EXPECT_EQ(wb.cellText(0, 34, 3), "Nu este cazul.");
    EXPECT_EQ(wb.cellText(0, 30, 0), "(5) 65, peste 65 de ani");
    // Row index 37 of the first sheet holds X in columns C to I.
    for (int c = 2; c <= 8; ++c) EXPECT_EQ(wb.cellText(0, 37, c), "X");
    int rows = 0;
    for (auto [first, last] : {std::pair{5, 28}, std::pair{34, 42}, std::pair{48, 63}}) {
        for (int r = first; r <= last; ++r, ++rows) {
            const std::string n = std::to_string(r);
            EXPECT_EQ(wb.formulaRefs(1, r - 1, 8), (std::vector<std::string>{"E" + n, "G" + n})) << r;
            EXPECT_EQ(wb.formulaRefs(1, r - 1, 9), (std::vector<std::string>{"F" + n, "H" + n})) << r;
            EXPECT_EQ(wb.formulaRefs(1, r - 1, 10), (std::vector<std::string>{"I" + n, "I" + n})) << r;
        }
        // first - 2 is the zero-based index of the row above the band, and last is that of the row
        // below it.
        EXPECT_NE(wb.cell(1, first - 2, 8).type, xls::CellType::Formula) << "no formula above " << first;
        EXPECT_NE(wb.cell(1, last, 8).type, xls::CellType::Formula) << "no formula below " << last;
    }
    // 49 rows in all: 24, 9 and 16.
    EXPECT_EQ(rows, 24 + 9 + 16);
}

}  // namespace
}  // namespace qor
