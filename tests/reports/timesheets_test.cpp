// The timesheets over small registers written row by row: day columns, the
// hours spread over them, the exemption column, the kept month file and the
// refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/messages.h"
#include "core/opener.h"
#include "documents/reports/timesheets.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ReportMonth;
using reports::ReportOutcome;
using test::TempDir;

// Replays the queued answers in order and records each question as "caption|text". Once the queue
// is spent it answers kAnswerRenunt. Each call also checks that the question is a confirmation
// with Da and Nu buttons, so a report asking any other kind fails the test.
class Answers final : public Messages {
public:
    explicit Answers(std::vector<int> answers) : answers_(std::move(answers)) {}
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        asked.push_back(std::string(caption) + "|" + std::string(text));
        EXPECT_EQ(kind, MessageKind::Confirmation);
        EXPECT_EQ(buttons, kButtonDa | kButtonNu);
        if (next_ >= answers_.size()) return kAnswerRenunt;
        return answers_[next_++];
    }
    std::vector<std::string> asked;

private:
    std::vector<int> answers_;
    // Index of the next queued answer; it moves only when a queued answer is handed out.
    std::size_t next_ = 0;
};

// Records each path a report asks to open without opening it, so tests can count how often the
// kept file was shown.
class Opened final : public DocumentOpener {
public:
    void open(const std::filesystem::path& p) override { files.push_back(p); }
    std::vector<std::filesystem::path> files;
};

// Turns a calendar date into the DayNumber the store keeps as an exemption's end day.
DayNumber day(int y, int m, int d) { return toDayNumber(Date{y, m, d}); }

// Each test gets a data folder "d" with every table created and a program folder "p". The
// administration values come with today set to 20 March 2024 and keepRows set, and the tests read
// the outcome's rows. Messages and opener stay unset unless a test sets them.
class TimesheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data.path() / "d");
        std::filesystem::create_directories(data.path() / "p");
        // The tables exist before the Store opens the folder.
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
    std::filesystem::path dataDir() const { return data.path() / "d"; }
    // A disposition with its snapshot: holder Holder<idCere>, one performer.
    void disposition(int idDisp, int idCere, int tip, const char* start, int inc, int incOld = 0) {
        // AjutInc and QOR both get inc, AjutFam is 0, and AjutIncOld carries incOld, which only
        // the suspended case sets.
        store->exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, AjutInc, AjutFam, QOR, AjutIncOld) "
                    "VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                    {idDisp, idCere, tip, std::string(start), inc, inc, incOld});
        // The holder's snapshot row: surname "Titular", first name "T" plus idCere, and one fixed
        // address in Vaslui.
        store->exec("INSERT INTO CereriOld (IDCERE, idDisp, NUMES, PRENUMES, LocalitS, StrS, StrNrS, BlocS) "
                    "VALUES (?, ?, 'Titular', ?, 'Vaslui', 'Str. Mare', '7', 'B2')",
                    {idCere, idDisp, "T" + std::to_string(idCere)});
    }
    // Adds the disposition's member. By default the member is not exempt ("NU"), has no end day
    // and no reason, and performs ("DA"). Every member is named Maria, so rows read "<nume>
    // Maria".
    void performer(int idDisp, int idCere, const char* nume, const char* scutit = "NU", DayNumber stop = 0,
                   int motiv = 0, const char* presteaza = "DA") {
        store->exec("INSERT INTO AdultiOld (IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA, Presteaza, Scutit, "
                    "MotivScut, StopScut) VALUES (?, ?, 0, ?, 'Maria', '2800101123456', ?, ?, ?, ?)",
                    {idCere, idDisp, std::string(nume), std::string(presteaza), std::string(scutit), motiv,
                     static_cast<std::int64_t>(stop)});
    }
    // The month file's path comes from reports::timesheetFile, so the tests follow the report's
    // own naming.
    std::filesystem::path kept(int m, int y) const { return reports::timesheetFile(dataDir(), {m, y}); }

    TempDir data;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    reports::ReportEnv env;
};

// The days are the hours divided by the daily maximum, rounded up. The spread gives each day the
// maximum and the last day what is left. For example 41 hours at 8 a day make five days of 8 and a
// sixth of 1. Zero hours make no day, and 7 at 10 make one day of 7.
TEST(TimesheetDays, DayColumnsAndTheSpreadOfTheHours) {
    struct Case {
        std::int64_t hours;
        int perDay;
        int days;
        std::vector<std::int64_t> spread;
    } cases[] = {
        {40, 8, 5, {8, 8, 8, 8, 8}},
        {41, 8, 6, {8, 8, 8, 8, 8, 1}},
        {20, 8, 3, {8, 8, 4}},
        {8, 8, 1, {8}},
        {9, 8, 2, {8, 1}},
        {0, 8, 0, {}},
        {7, 10, 1, {7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reports::timesheetDays(c.hours, c.perDay), c.days) << c.hours << "/" << c.perDay;
        EXPECT_EQ(reports::spreadHours(c.hours, c.perDay), c.spread) << c.hours << "/" << c.perDay;
    }
    // The model's pairs start at K and the sheet ends at IV: 122 days fit, 123 do not.
    EXPECT_EQ(reports::timesheetDaysError(122), "");
    // An empty string means the days fit; a longer month gives the refusal naming its day count.
    EXPECT_EQ(reports::timesheetDaysError(123),
              "Fisa de pontaj nu are loc pentru 123 zile!\nMariti numarul maxim de ore pe zi.");
}

// 1000 lei are 40 hours (4050 / 165.334 a month), 500 are 20.
TEST_F(TimesheetsTest, MonthTimesheetWithDayColumnsSpreadHoursAndKeptFile) {
    // Approved from January, so it is in force in March.
    disposition(1, 1, 1, "2024-01-10", 1000);
    performer(1, 1, "Avram");
    disposition(2, 2, 1, "2024-01-10", 500);
    performer(2, 2, "Bucur");
    // From the 2nd: after the cut-off of the 1st, the approval above stays in force.
    disposition(3, 2, 4, "2024-03-02", 2000);
    performer(3, 2, "Bucur");
    // Suspended: listed with no hours only when asked for.
    disposition(4, 3, 5, "2024-02-01", 0, 700);
    performer(4, 3, "Cazan");
    // Rejected, and a member who does not perform: not listed.
    disposition(5, 4, 2, "2024-02-01", 900);
    performer(5, 4, "Dima");
    disposition(6, 5, 1, "2024-02-01", 900);
    performer(6, 5, "Enache", "NU", 0, 0, "NU");

    // The one question asks whether to include the suspended applications, and Da keeps Cazan in.
    Answers person({kAnswerDa});
    Opened opener;
    env.messages = &person;
    env.opener = &opener;
    // March 2024 with at most 8 hours a day. No month file exists yet, so it is written, kept and
    // opened.
    reports::TimesheetOutcome t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 8);
    ASSERT_TRUE(t.report.ok) << t.report.error;
    EXPECT_FALSE(t.existing);
    EXPECT_EQ(person.asked, std::vector<std::string>{"Borderou ore de munca|Includem si cererile Suspendate?"});
    EXPECT_EQ(t.report.document, kept(3, 2024));
    EXPECT_EQ(opener.files, std::vector<std::filesystem::path>{kept(3, 2024)});
    // Avram, Bucur and the suspended Cazan are listed, while Dima (rejected) and Enache (not
    // performing) are left out.
    ASSERT_EQ(t.report.rows.size(), 3u);
    // NUMES NUMEP ADRESA SCUTIT MOTIV OREM
    EXPECT_EQ(t.report.rows[0], (std::vector<std::string>{"Titular T1", "Avram Maria", "loc.Vaslui str.Str. Mare nr.7",
                                                          " ", "", "40"}));
    EXPECT_EQ(t.report.rows[1][1], "Bucur Maria");
    EXPECT_EQ(t.report.rows[1][5], "20");
    EXPECT_EQ(t.report.rows[2][1], "Cazan Maria");
    EXPECT_EQ(t.report.rows[2][5], "0");
    // Only OREM is totalled: 40 + 20 + 0 = 60.
    EXPECT_EQ(t.report.totals, (std::vector<std::pair<std::string, double>>{{"OREM", 60}}));

    xls::Workbook wb = xls::Workbook::open(kept(3, 2024));
    // Cells are addressed as sheet, row, column, counted from 0: the month sits in F1 and the
    // daily maximum in D3.
    EXPECT_EQ(wb.cellText(0, 0, 5), "03.2024");
    EXPECT_EQ(wb.cellText(0, 2, 3), "8");
    // Day d's header sits on the first column of its pair, 10 + 2(d − 1), so day 1 is in K. The
    // longest row, 40 hours at 8, needs five days, so column 20 stays empty.
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(wb.cellText(0, 3, 10 + 2 * (d - 1)), "Ziua " + std::to_string(d));
    EXPECT_EQ(wb.cellText(0, 3, 20), "");
    EXPECT_EQ(wb.mergedRanges(0).size(), 9u + 5u);  // A4:A5 .. I4:I5, then one per day
    // 40 hours: a full day in each of the five; 20: 8, 8, 4; none for the suspension.
    for (int d = 0; d < 5; ++d) EXPECT_EQ(wb.cellText(0, 5, 10 + 2 * d), "8") << d;
    EXPECT_EQ(wb.cellText(0, 6, 10), "8");
    EXPECT_EQ(wb.cellText(0, 6, 12), "8");
    EXPECT_EQ(wb.cellText(0, 6, 14), "4");
    EXPECT_EQ(wb.cellText(0, 6, 16), "");
    // The suspended row leaves all five pairs, columns 10 to 19, empty.
    for (int c = 10; c <= 19; ++c) EXPECT_EQ(wb.cellText(0, 7, c), "") << c;
    // Each row's total covers all its days; the totals cover all rows.
    EXPECT_EQ(wb.formulaRefs(0, 5, 8), std::vector<std::string>{"J6:T6"});
    EXPECT_EQ(wb.formulaRefs(0, 7, 8), std::vector<std::string>{"J8:T8"});
    EXPECT_EQ(wb.formulaRefs(0, 8, 8), std::vector<std::string>{"I4:I8"});
    EXPECT_EQ(wb.cellText(0, 8, 5), "TOTAL");

    // Asked again: the kept file is opened as it is, nothing asked or written.
    const std::string before = test::readFile(kept(3, 2024));
    Answers again({kAnswerDa});
    env.messages = &again;
    // A different daily maximum (4) makes no difference: the kept file is opened as it stands and
    // not rebuilt.
    t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 4);
    EXPECT_TRUE(t.report.ok);
    EXPECT_TRUE(t.existing);
    EXPECT_TRUE(again.asked.empty());
    EXPECT_EQ(test::readFile(kept(3, 2024)), before);
    EXPECT_EQ(opener.files.size(), 2u);

    // "Sterge Fisa existenta": Nu keeps it, Da removes it and says so.
    Answers no({kAnswerNu});
    // deleteTimesheet asks first; Nu returns false and leaves the file.
    EXPECT_FALSE(reports::deleteTimesheet(&no, kept(3, 2024)));
    EXPECT_TRUE(std::filesystem::exists(kept(3, 2024)));
    // The first Da confirms the deletion and the second answers the notice that follows it.
    Answers yes({kAnswerDa, kAnswerDa});
    EXPECT_TRUE(reports::deleteTimesheet(&yes, kept(3, 2024)));
    EXPECT_FALSE(std::filesystem::exists(kept(3, 2024)));
    EXPECT_EQ(yes.asked, (std::vector<std::string>{"Stergere Fisa Pontaj|Stergem Fisa de pontaj anterioara?",
                                                   "Stergere Fisa Pontaj|Fisa a fost stearsa."}));
    // Without the suspended ones.
    Answers nu({kAnswerNu});
    env.messages = &nu;
    // With the kept file gone the month is built again, and Nu drops Cazan, leaving two rows.
    t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 8);
    ASSERT_TRUE(t.report.ok);
    EXPECT_EQ(t.report.rows.size(), 2u);
}

// A member gets "X" and the reason text when Scutit reads DA, in any letter case and with trailing
// spaces ignored, and the end day is kNoEndDay or not before today, 20 March 2024. Otherwise the
// mark is " " and the reason is empty.
TEST_F(TimesheetsTest, ExemptionColumnMarksExemptionsThatHaveNotEnded) {
    struct Case {
        const char* nume;
        const char* scutit;
        DayNumber stop;
        int motiv;
        const char* mark;
        const char* reason;
    } cases[] = {
        {"Avram", "DA", kNoEndDay, 0, "X", "adeverinta medicala"},
        {"Bucur", "DA", day(2024, 9, 30), 3, "X", "ingrijeste copii pana la 7 ani"},
        {"Cazan", "da ", day(2024, 3, 20), 6, "X", "persoana pensionata"},  // ends today
        {"Dima", "DA", day(2024, 3, 19), 2, " ", ""},                       // ended yesterday
        {"Enache", "NU", kNoEndDay, 1, " ", ""},
    };
    int id = 1;
    for (const Case& c : cases) {
        // Each case has its own application and disposition, approved from January at 1000 lei, so
        // all five are listed.
        disposition(id, id, 1, "2024-01-10", 1000);
        performer(id, id, c.nume, c.scutit, c.stop, c.motiv);
        ++id;
    }
    reports::TimesheetOutcome t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 8);
    ASSERT_TRUE(t.report.ok) << t.report.error;
    ASSERT_EQ(t.report.rows.size(), std::size(cases));
    // Rows are compared by index, in the cases' order, which is also the names' alphabetical
    // order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(t.report.rows[i][3], cases[i].mark) << cases[i].nume;
        EXPECT_EQ(t.report.rows[i][4], cases[i].reason) << cases[i].nume;
    }
    // An exemption with kNoEndDay counts on any day, however late.
    EXPECT_TRUE(reports::exemptOnTimesheet("DA", kNoEndDay, Date{2099, 12, 31}));
}

// A month with no rows still writes a sheet. It keeps one day pair, and TOTAL falls on the row
// right after the headers, summing I4:I5.
TEST_F(TimesheetsTest, NoRowsKeepsOneDayPair) {
    reports::TimesheetOutcome t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 8);
    ASSERT_TRUE(t.report.ok) << t.report.error;
    EXPECT_EQ(t.report.records, 0);
    xls::Workbook wb = xls::Workbook::open(kept(3, 2024));
    EXPECT_EQ(wb.cellText(0, 3, 10), "Ziua 1");
    EXPECT_EQ(wb.cellText(0, 3, 12), "");
    EXPECT_EQ(wb.cellText(0, 5, 5), "TOTAL");
    EXPECT_EQ(wb.formulaRefs(0, 5, 8), std::vector<std::string>{"I4:I5"});
}

TEST_F(TimesheetsTest, RefusalsWriteNothing) {
    // 3200 lei are 130 hours: 130 days of one hour do not fit before column IV.
    disposition(1, 1, 1, "2024-01-10", 3200);
    performer(1, 1, "Avram");
    // At one hour a day the member needs 130 days, past the 122 that fit, so the month is refused.
    reports::TimesheetOutcome t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 1);
    EXPECT_FALSE(t.report.ok);
    EXPECT_EQ(t.report.error, "Fisa de pontaj nu are loc pentru 130 zile!\nMariti numarul maxim de ore pe zi.");
    // The refusal leaves no month file behind.
    EXPECT_FALSE(std::filesystem::exists(kept(3, 2024)));
    // Two hours a day make 65 days: they fit.
    t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 2);
    ASSERT_TRUE(t.report.ok) << t.report.error;
    // Day 65's header sits at column 10 + 2 × 64 = 138.
    EXPECT_EQ(xls::Workbook::open(kept(3, 2024)).cellText(0, 3, 10 + 2 * 64), "Ziua 65");
    // Removed so the next steps start without a kept file; otherwise the kept file would simply be
    // opened.
    std::filesystem::remove(kept(3, 2024));

    // Hours that cannot be computed: the parameter is named, nothing is asked or written.
    for (const char* bad : {"0", "abc"}) {
        // "0" and "abc" go into the average-hours parameter, and the refusal names it as
        // NROREMEDIU.
        admin.parameters.text(CalcParam::NrOreMediu) = bad;
        Answers person({kAnswerDa});
        env.messages = &person;
        t = reports::TimesheetForMonth(*store, env, dataDir(), {3, 2024}, 8);
        EXPECT_FALSE(t.report.ok);
        EXPECT_NE(t.report.error.find("NROREMEDIU"), std::string::npos) << t.report.error;
        // The parameter is checked before the question about suspended applications, so nothing is
        // asked.
        EXPECT_TRUE(person.asked.empty());
        EXPECT_FALSE(std::filesystem::exists(kept(3, 2024)));
        // TimesheetCurrent writes to env.output and is stopped by the same parameter before the
        // file exists.
        env.output = data.path() / "curent.xls";
        ReportOutcome o = reports::TimesheetCurrent(*store, env, 8);
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find("NROREMEDIU"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(env.output));
        // Cleared so the next pass starts without an output target.
        env.output.clear();
    }
}

// TimesheetCurrent reads the live Cereri and Adulti at 10 hours a day. Barbu's application, with
// STARE 2, is not listed. Popa's exemption ended on 1 March, before today, so Popa's mark is
// blank.
TEST_F(TimesheetsTest, CurrentTimesheetFromTheApplications) {
    store->exec("INSERT INTO Cereri (IDCERE, STARE, NUMES, PRENUMES, LocalitS, StrS, StrNrS, BlocS, ScaraS, EtajS, "
                "AptS, AjutIncl) VALUES (1, 1, 'Popa', 'Ion', 'Vaslui', 'Str. Mare', '7', 'B2', 'A', '3', '12', 1000), "
                "(2, 4, 'Avram', 'Dan', 'Vaslui', '', '', '', '', '', '', 490), "
                "(3, 2, 'Barbu', 'Ion', 'Vaslui', '', '', '', '', '', '', 900)");
    store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, Presteaza, Scutit, MotivScut, StopScut) "
                "VALUES (1, 1, 0, 'Popa', 'Ion', 'DA', 'DA', 4, ?), (2, 2, 0, 'Avram', 'Dan', 'DA', 'NU', 0, 0), "
                "(3, 3, 0, 'Barbu', 'Ion', 'DA', 'NU', 0, 0)",
                {static_cast<std::int64_t>(day(2024, 3, 1))});
    env.output = data.path() / "curent.xls";
    ReportOutcome o = reports::TimesheetCurrent(*store, env, 10);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.rows.size(), 2u);
    // The name columns both show the member, since each holder is also the adult. Empty address
    // parts are omitted, leaving "loc.Vaslui" for Avram.
    EXPECT_EQ(o.rows[0], (std::vector<std::string>{"Avram Dan", "Avram Dan", "loc.Vaslui", " ", "", "20"}));
    EXPECT_EQ(o.rows[1], (std::vector<std::string>{"Popa Ion", "Popa Ion",
                                                   "loc.Vaslui str.Str. Mare nr.7 bl.B2 sc.A et.3 ap.12", " ", "",
                                                   "40"}));
    xls::Workbook wb = xls::Workbook::open(env.output);
    EXPECT_EQ(wb.cellText(0, 0, 5), "03.2024");
    // Popa's 40 hours at 10 a day need four days, the most of any row, so the last header is Ziua
    // 4. Avram's 20 hours leave day 3 empty, while Popa's day 4 holds 10.
    EXPECT_EQ(wb.cellText(0, 3, 16), "Ziua 4");
    EXPECT_EQ(wb.cellText(0, 5, 14), "");
    EXPECT_EQ(wb.cellText(0, 6, 16), "10");
}

}  // namespace
}  // namespace qor
