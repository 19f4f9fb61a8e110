// The intervention plans as workbooks, on the built-in models LibreOffice
// made from their sources.
#include "decisions/intervention_plan.h"

#include "certificate_fixture.h"
#include "core/text.h"
#include "documents/xls/workbook.h"

namespace qor::decisions::forms::test {
namespace {

class WorkbookPlans : public FormsOffice {
protected:
    void SetUp() override {
        FormsOffice::SetUp();
        application(1, 3);
    }
    // Column B of the rows below "TIPUL", up to the signature; a chapter's
    // first row is written "A:B".
    static std::vector<std::string> table(const std::filesystem::path& file) {
        // Sheet 0 is read. Scanning starts on the row after the one planTableRow finds and runs
        // through the sheet's last used row. Rows with both columns blank are skipped, so dropped
        // chapters that leave empty rows are not counted.
        xls::Workbook wb = xls::Workbook::open(file);
        int t = planTableRow(wb);
        std::vector<std::string> out;
        for (int r = t + 1; r <= wb.lastRow(0); ++r) {
            std::string a = trim(wb.cellText(0, r, 0)), b = trim(wb.cellText(0, r, 1));
            if (a.empty() && b.empty()) continue;
            // When column A has text, the entry joins the first 12 characters of A and of B with
            // ":". For example, "Informare si" and "Informarea f" become "Informare si:Informarea
            // f". Rows with only column B keep it whole, such as "Consiliere sociala lunara".
            out.push_back(a.empty() ? b : a.substr(0, 12) + ":" + b.substr(0, 12));
        }
        return out;
    }
    // Prints the plan for the given choice letters, using the adults' or the family's chapters as
    // `family` says. A missing file gives an empty vector instead of opening an empty path, so the
    // test's comparison fails cleanly.
    std::vector<std::string> run(bool family, const std::string& letters) {
        auto ctx = context();
        PlanResult r = printWorkbookPlan(ctx, family, 1, letters);
        EXPECT_FALSE(r.defective);
        EXPECT_FALSE(r.file.empty());
        return r.file.empty() ? std::vector<std::string>{} : table(r.file);
    }
};

// There is one letter per chapter of the six-chapter plan: "D" keeps that chapter's rows and "N"
// drops them. With every letter "N", only the signature line is left.
TEST_F(WorkbookPlans, ChaptersKeptAndDeleted) {
    const std::string sig = "Intocmit: Pop Ana Maria";
    struct Case {
        const char* letters;
        std::vector<std::string> want;
    } cases[] = {
        {"DNNNNN", {"Informare si:Informarea f", "Consiliere sociala lunara", sig}},
        {"NNNNND", {"Siguranta (m:Vizite perio", sig}},
        {"NNNNNN", {sig}},
        {"NDNNDN", {"Promovarea u:Indrumare ca", "Campanii de informare", "Reteaua de s:Sprijin pent",
                    "Legatura cu serviciul de evidenta", sig}},
        {"DDDDDD",
         {"Informare si:Informarea f", "Consiliere sociala lunara", "Promovarea u:Indrumare ca",
          "Campanii de informare", "Facilitarea :Inscriere la", "Cursuri de calificare", "Facilitarea :Sprijin pent",
          "Reteaua de s:Sprijin pent", "Legatura cu serviciul de evidenta", "Siguranta (m:Vizite perio", sig}},
    };
    // Each failure message names the letters of the case that broke.
    for (const Case& c : cases) EXPECT_EQ(run(false, c.letters), c.want) << c.letters;
}

TEST_F(WorkbookPlans, FamilyPlanHasEducationAndTheHeader) {
    auto ctx = context();
    // Seven letters walk the family's chapters. The third letter is "D", which picks "Educatie",
    // the chapter ChapterChoice finds at index 2.
    PlanResult r = printWorkbookPlan(ctx, true, 1, "NNDNNNN");
    ASSERT_FALSE(r.file.empty());
    EXPECT_EQ(table(r.file), (std::vector<std::string>{"Educatie:Urmarirea fr", "Legatura cu scoala",
                                                       "Intocmit: Pop Ana Maria"}));
    xls::Workbook wb = xls::Workbook::open(r.file);
    // Column A of rows 1 to 3 and column B of rows 2 and 3 hold the header, filled from the
    // application set up in SetUp.
    EXPECT_EQ(wb.cellText(0, 1, 0), "Data: 03.03.2025");
    EXPECT_EQ(wb.cellText(0, 2, 0), "Beneficiar: Moldovan Ion");
    EXPECT_EQ(wb.cellText(0, 2, 1), "C.N.P.: 1800101060012");
    EXPECT_EQ(wb.cellText(0, 3, 0), "Dispozitia nr.: 7 / 10.03.2024");
    EXPECT_EQ(wb.cellText(0, 3, 1), "Telefon: ; 0744123456");
    // A successful print opens its file exactly once and writes one log entry.
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{r.file});
    EXPECT_EQ(r.file.filename(), "XLSTmp0.xls");
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Plan interventie Moldovan Ion: Moldovan Ion"});
}

TEST_F(WorkbookPlans, NoApprovalLeavesTheNumberEmpty) {
    // NrD = 0 is the case with no approval. An empty mobile number leaves only the fixed phone
    // number, with no "; " separator after it. Compare "Telefon: ; 0744123456" in the family test.
    db->exec("UPDATE Cereri SET NrD = 0, TelS = '0263123456', MobilS = ''");
    auto ctx = context();
    PlanResult r = printWorkbookPlan(ctx, false, 1, "DDDDDD");
    xls::Workbook wb = xls::Workbook::open(r.file);
    EXPECT_EQ(wb.cellText(0, 3, 0), "Dispozitia nr.: ");
    EXPECT_EQ(wb.cellText(0, 3, 1), "Telefon: 0263123456");
}

// A defective model still leaves its output file on disk. It shows a single message, opens nothing
// and logs nothing.
TEST_F(WorkbookPlans, AModelWithoutTheChapterTableIsDefective) {
    // Another workbook LibreOffice made: it has no "TIPUL" row.
    auto ctx = context();
    ctx.model = qor::test::sourceDir() / "models" / "xls" / "Venit.xls";
    PlanResult r = printWorkbookPlan(ctx, false, 1, "DDDDDD");
    EXPECT_TRUE(r.defective);
    EXPECT_TRUE(std::filesystem::exists(r.file));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Plan de interventie Excel");
    EXPECT_EQ(messages.shown[0].text, "\nModelul de listare in Excel este defect!");
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(WorkbookPlans, FewerBlocksThanLettersStopAtTheLastUsedRow) {
    // The adults' model walked with the family's seven letters: its six
    // blocks are all it has; the walk ends at the last used row.
    auto ctx = context();
    // The adults' model is forced on a family print, so the seven letters outnumber its six
    // blocks.
    ctx.model = data() / "PlanIntAdX.xls";
    PlanResult all = printWorkbookPlan(ctx, true, 1, "DDDDDDD");
    // Eleven rows is the same count the six-chapter "DDDDDD" case produces, signature included.
    EXPECT_EQ(table(all.file).size(), 11u);
    // A separate output path gives the second print its own workbook to read.
    ctx.document = dir / "none.xls";
    PlanResult none = printWorkbookPlan(ctx, true, 1, "NNNNNNN");
    EXPECT_TRUE(table(none.file).empty());
}

TEST_F(WorkbookPlans, MissingModelIsReported) {
    std::filesystem::remove(data() / "PlanIntFamX.xls");
    auto ctx = context();
    // A missing model yields an empty path. The message caption is "Alte formulare", not the
    // plan's own caption.
    EXPECT_TRUE(printWorkbookPlan(ctx, true, 1, "DDDDDDD").file.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Alte formulare");
    EXPECT_EQ(messages.shown[0].text, "\nNu pot citi modelul PlanIntFamX.xls!");
}

TEST_F(WorkbookPlans, ChapterChoice) {
    EXPECT_EQ(planChapters(false).size(), 6u);
    ASSERT_EQ(planChapters(true).size(), 7u);
    EXPECT_EQ(planChapters(true)[2], "Educatie");
    // Each true choice becomes "D" and each false one "N", in the same order.
    EXPECT_EQ(planChoice(messages, {true, false, false, false, false, true}), "DNNNND");
    // Choosing nothing gives a result that tests false and shows one message.
    EXPECT_FALSE(planChoice(messages, std::vector<bool>(6, false)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Plan de interventie");
    EXPECT_EQ(messages.shown[0].text, "\nNU ati ales niciun capitol!");
}

}  // namespace
}  // namespace qor::decisions::forms::test
