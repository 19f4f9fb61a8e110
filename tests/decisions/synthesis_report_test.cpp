// The synthesis report over a range of applications.
#include "decisions/synthesis_report.h"

#include "certificate_fixture.h"

namespace qor::decisions::forms::test {
namespace {

// Reuses the FormsOffice fixture unchanged.
class Synthesis : public FormsOffice {};

// A choice holds the date, the period text, and the first and last application numbers. Acceptance
// upper-cases the period, trims it and cuts it to 21 characters, then refuses the range 5-4 at
// NrC0. Once both ends are 5 it passes.
TEST_F(Synthesis, ChoiceChecks) {
    SynthesisChoice c{{2025, 3, 3}, "  ianuarie - martie 2025 si inca ceva", 5, 4};
    EXPECT_EQ(acceptSynthesisChoice(c), (Problem{"NrC0", "Interval incorect!"}));
    EXPECT_EQ(c.perioada, "IANUARIE - MARTIE 202");
    c.nrC1 = 5;
    EXPECT_FALSE(acceptSynthesisChoice(c));
}

// Applications 1 to 3 have nrc 12, 10 and 11 and are printed in id order, not by nrc. The one with
// nrc 20 is left out. The optional vector collects an (id, nrc) pair for each printed report.
TEST_F(Synthesis, ThreeApplicationsInFileOrderWithTheOperatorOnEach) {
    application(1, 12, "Cereri", 0, "Ionescu", "Ana");
    application(2, 10, "Cereri", 0, "Pop", "Vasile");
    application(3, 11, "Cereri", 0, "Rus", "Maria");
    application(4, 20, "Cereri", 0, "Afara", "Intervalului");
    db->exec("UPDATE Cereri SET BUN1 = 'X', AjutFam = 0 WHERE IDCERE = 2");
    auto ctx = context();
    std::vector<std::pair<long long, long long>> printed;
    auto p = printSynthesisReport(ctx, {{2025, 3, 31}, "MARTIE 2025", 10, 12}, &printed);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.filename(), "RapSin0.rtf");
    EXPECT_EQ(printed, (std::vector<std::pair<long long, long long>>{{1, 12}, {2, 10}, {3, 11}}));
    std::string doc = document(p);
    // Three reports are separated by two page breaks, and each carries the operator name. Every
    // [NumeOp] placeholder is filled in, while [Valideaza] is left as written.
    EXPECT_EQ(count(doc, "\\page"), 2u);
    EXPECT_EQ(count(doc, "Pop Ana Maria"), 3u);
    EXPECT_EQ(count(doc, "[Valideaza]"), 3u);
    EXPECT_EQ(count(doc, "[NumeOp]"), 0u);
    EXPECT_LT(doc.find("Ionescu Ana"), doc.find("Pop Vasile"));
    EXPECT_LT(doc.find("Pop Vasile"), doc.find("Rus Maria"));
    EXPECT_EQ(doc.find("Afara"), std::string::npos);
    for (const char* want : {"1234.50 lei", "617.25 lei", "31.03.2025", "MARTIE 2025", "este 2", "Detine bunuri",
                             "Ajutor pentru familia cu copii: NU", "str.Principală nr.12 loc.\\'aaieu jud.Bistriţa-Năsăud"})
        EXPECT_NE(doc.find(want), std::string::npos) << want;
    EXPECT_EQ(progress.maximum, 3);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_TRUE(progress.finished);
    EXPECT_TRUE(logTexts().empty());
}

// The range 13-20 holds no application, so the report reports that with a message and returns an
// empty path, and nothing is opened.
TEST_F(Synthesis, EmptyRangeIsReported) {
    application(1, 12);
    auto ctx = context();
    EXPECT_TRUE(printSynthesisReport(ctx, {{2025, 3, 31}, "", 13, 20}).empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Rapoarte de Sinteza");
    EXPECT_EQ(messages.shown[0].text, "\nNu exista nicio Cerere in intervalul ales!");
    EXPECT_TRUE(opener.opened.empty());
}

// An operator name with no blank is printed whole, followed by the dots.
TEST_F(Synthesis, OperatorWithoutABlankGoesWhole) {
    admin.operatorName = "Ana";
    application(1, 12);
    auto ctx = context();
    auto p = printSynthesisReport(ctx, {{2025, 3, 31}, "", 12, 12});
    std::string doc = document(p);
    EXPECT_NE(doc.find("Ana .........."), std::string::npos);
}

}  // namespace
}  // namespace qor::decisions::forms::test
