// "Alte formulare": the declarations and the word-processor plans, filled
// from the live application.
#include "decisions/other_forms.h"

#include "certificate_fixture.h"

namespace qor::decisions::forms::test {
namespace {

class OtherForms : public FormsOffice {
protected:
    void SetUp() override {
        FormsOffice::SetUp();
        application(1, 3);
    }
    // Prints the form for application 1 and returns its text through document(). A missing file
    // gives an empty string after the expectation has already failed.
    std::string print(OtherForm f) {
        auto ctx = context();
        auto p = printOtherForm(ctx, f, 1);
        EXPECT_FALSE(p.empty());
        return p.empty() ? std::string() : document(p);
    }
};

TEST_F(OtherForms, Anexa5ForTwoAdultsAndThreeChildrenThenNone) {
    // The adults go in as Ana then Ion, and the children as Radu, Elena, Mihai. The expected
    // numbering below follows the second argument of adult() and child(), not the insertion order.
    adult("Adulti", 2, 1, 0, 1, "Moldovan", "Ana", "2820202060013", "P");
    adult("Adulti", 1, 1, 0, 0, "Moldovan", "Ion", "1800101060012");
    child("Copii", 3, 1, 0, "Moldovan", "Radu", "5100303060014");
    child("Copii", 1, 1, 0, "Moldovan", "Elena", "6120404060015");
    child("Copii", 2, 1, 0, "Moldovan", "Mihai", "5140505060016");
    std::string doc = print(OtherForm::Anexa5);
    // All five people share the family name, so this count covers both lists together.
    EXPECT_EQ(count(doc, ". Nume si prenume \\b Moldovan"), 5u);
    for (const char* want :
         {"1. Nume si prenume \\b Moldovan Ion \\b0 , avand CNP 1800101060012, posesor al actului de identitate CI "
          "seria XB nr.123456 eliberat de SPCLEP Bistriţa la data de 04.05.2020;",
          "2. Nume si prenume \\b Moldovan Ana \\b0 , avand CNP 2820202060013, posesor al actului de identitate P",
          "1. Nume si prenume \\b Moldovan Elena \\b0 , avand CNP 6120404060015;",
          "2. Nume si prenume \\b Moldovan Mihai \\b0 , avand CNP 5140505060016;",
          "3. Nume si prenume \\b Moldovan Radu \\b0 , avand CNP 5100303060014;", "1234.50 lei",
          "reprezentant al familiei"})
        EXPECT_NE(doc.find(want), std::string::npos) << want;
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Listare Anexa 5: Moldovan Ion"});
    EXPECT_EQ(opener.opened.at(0).filename(), "Act0.rtf");

    // Emptying both member tables and setting TipPers = 3 takes the single-person branch. Each
    // list then prints a dotted line instead of names.
    db->exec("DELETE FROM Adulti");
    db->exec("DELETE FROM Copii");
    db->exec("UPDATE Cereri SET TipPers = 3");
    std::string none = print(OtherForm::Anexa5);
    EXPECT_EQ(count(none, "Nume si prenume"), 0u);
    EXPECT_EQ(count(none, "\\fs24 ..........\\par"), 2u) << "one dotted value for each list";
    EXPECT_NE(none.find("persoana singura"), std::string::npos);
}

TEST_F(OtherForms, IdentityDocumentBoxes) {
    // The nine codes are in box order. Each code marks only its own box.
    const char* codes[] = {"CI", "P", "BI", "CIP", "PST", "PSTL", "DI", "CR", "CIN"};
    for (int i = 0; i < 9; ++i) {
        std::vector<std::string> want(9, "[]");
        want[static_cast<std::size_t>(i)] = "[X]";
        EXPECT_EQ(documentBoxes(codes[i]), want) << codes[i];
    }
    // An unknown code or an empty one leaves all nine boxes unmarked.
    EXPECT_EQ(documentBoxes("CN"), std::vector<std::string>(9, "[]"));
    EXPECT_EQ(documentBoxes(""), std::vector<std::string>(9, "[]"));
}

TEST_F(OtherForms, SecondPlanModelMarksThePassport) {
    // The holder is registered with document code "P". The template then marks the passport box,
    // leaves the identity-card box empty, and marks nothing else.
    adult("Adulti", 1, 1, 0, 0, "Moldovan", "Ion", "1800101060012", "P");
    std::string doc = print(OtherForm::Plan2);
    EXPECT_NE(doc.find("[] carte de identitate\\par"), std::string::npos);
    EXPECT_NE(doc.find("[X] pa"), std::string::npos);
    EXPECT_EQ(count(doc, "[X]"), 1u);
    EXPECT_NE(doc.find("ieu jud.Bistriţa-Năsăud str.Principală nr.12"), std::string::npos);
    EXPECT_NE(doc.find("telefon  0744123456 "), std::string::npos);
}

TEST_F(OtherForms, SecondPlanModelWithoutAHolderLeavesNoName) {
    // With no adult row, the holder fields are still replaced, with nothing, so no bracketed name
    // is left in the text.
    std::string doc = print(OtherForm::Plan2);
    EXPECT_EQ(doc.find("[NumeA]"), std::string::npos);
    EXPECT_EQ(doc.find("[CIDataA]"), std::string::npos);
    EXPECT_EQ(count(doc, "[X]"), 0u);
}

TEST_F(OtherForms, DeclarationMarksOtherIncome) {
    // When VenitAlte is zero, the "nu realiz" box is marked. Setting it to 150 moves the mark to
    // "realiz".
    std::string none = print(OtherForm::Anexa3);
    EXPECT_NE(none.find("[   ] realiz"), std::string::npos);
    EXPECT_NE(none.find("[ X ] nu realiz"), std::string::npos);
    db->exec("UPDATE Cereri SET VenitAlte = 150");
    std::string some = print(OtherForm::Anexa3);
    EXPECT_NE(some.find("[ X ] realiz"), std::string::npos);
    EXPECT_EQ(logTexts().back(), "Listare Anexa 3: Moldovan Ion");
}

TEST_F(OtherForms, PlanCitesTheApprovalOrTenDots) {
    std::string doc = print(OtherForm::PlanAdulti);
    EXPECT_NE(doc.find("nr. 7 din 10.03.2024"), std::string::npos);
    // NrD = 0 with DataD equal to DATAC counts as no approval. Both the number and the date then
    // print as ten dots.
    db->exec("UPDATE Cereri SET NrD = 0, DataD = DATAC");
    std::string none = print(OtherForm::PlanFamilie);
    EXPECT_NE(none.find("nr. .......... din .........."), std::string::npos);
    // Each print adds one log entry, in the order the prints ran.
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Listare Plan de interventie adulti: Moldovan Ion",
                                                    "Listare Plan de interventie familie: Moldovan Ion"}));
}

TEST_F(OtherForms, TwoDecimals) {
    struct Case {
        Fixed v;
        const char* want;
    } cases[] = {{12345000, "1234.50"}, {0, "0.00"}, {6172500, "617.25"}, {10, "0.00"}, {50, "0.01"},
                 {-12345000, "-1234.50"}};
    for (const Case& c : cases) EXPECT_EQ(twoDecimals(c.v), c.want) << c.v;
}

TEST_F(OtherForms, MissingModelIsReported) {
    std::filesystem::remove(data() / "Anexa12.rtf");
    auto ctx = context();
    // A missing model returns an empty path and shows one message. Nothing is logged, because the
    // log entry is written only after a successful print.
    EXPECT_TRUE(printOtherForm(ctx, OtherForm::Anexa12, 1).empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Alte formulare");
    EXPECT_EQ(messages.shown[0].text, "\nNu pot citi modelul Anexa12.rtf!");
    EXPECT_TRUE(logTexts().empty());
}

}  // namespace
}  // namespace qor::decisions::forms::test
