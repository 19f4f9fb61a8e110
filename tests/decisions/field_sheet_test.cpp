/*
 * Tests the field verification sheet: its six-month validity rule, chapter marks against the
 * no-doubts box, how the conclusion is rewritten, the order of checks, loading, adding, editing
 * and deleting rows of FiseV, the list and choice queries, and the printed document. Tests on
 * FieldSheetTest share application 4 (nr 31 of 12 February 2024) and an editor prepared for 3
 * March 2025. The rule tests need no register. An editor goes through prepareFieldSheet, then
 * setMark and direct field edits, then checkFieldSheet, which can rewrite nrF and concluzii,
 * before it is added or edited.
 */
#include "decisions/field_sheet.h"

#include <gtest/gtest.h>

#include "referral_fixture.h"

namespace qor::decisions::test {
namespace {

class FieldSheetTest : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        // Every sheet below belongs to application 4 unless addSheet is given another idCere.
        addApplication({.id = 4, .stare = 1, .nrc = 31, .datac = "2024-02-12", .nume = "Rusu", .prenume = "Elena"});
    }
    // A sheet row as the office's file holds it.
    void addSheet(long long id, long long nrF, const char* dataF, const char* dataExp, const char* susp,
                  const char* perioada, const char* c2 = " ", const char* obs21 = "", const char* idCere = "4") {
        // Only the columns a test varies are parameters: NRC, DATAC, names and operator are fixed
        // to application 4's values, C2 and Obs21 are the only chapter fields a test can set, and
        // idCere arrives as text and goes through stoll.
        db->exec("INSERT INTO FiseV (idFisa, idCere, NrF, DataF, DataExp, Suspiciuni, Perioada, NRC, DATAC, NumeS, "
                 "PrenumeS, Operator, C1, C2, C3, C4, C5, C6, C7, C8, Obs21, Concluzii) VALUES (?, ?, ?, ?, ?, ?, ?, "
                 "31, '2024-02-12', 'Rusu', 'Elena', 'Pop Ana', ' ', ?, ' ', ' ', ' ', ' ', ' ', ' ', ?, ?)",
                 Params{id, std::stoll(idCere), nrF, dataF, dataExp, susp, perioada, c2, obs21,
                        "Se confirma situatia declarata."});
    }
    FieldSheetEditor prepared() {
        FieldSheetEditor e;
        // Fills a fresh editor for 3 March 2025 from the register and settings; its number, dates
        // and choice lists come from there.
        prepareFieldSheet(e, *db, settings, {2025, 3, 3});
        return e;
    }
};

TEST(FieldSheetRules, ValidityIsSixMonthsLessADay) {
    struct Case {
        Date dataF, dataExp;
    };
    // Six months on, minus one day: 15 March gives 14 September. From 31 August the results match
    // clamping to the month's last day first (28 February 2025, 29 February 2024) and then taking
    // one day off.
    for (const Case& c : {Case{{2024, 3, 15}, {2024, 9, 14}}, Case{{2024, 8, 31}, {2025, 2, 27}},
                          Case{{2023, 8, 31}, {2024, 2, 28}}, Case{{2024, 1, 1}, {2024, 6, 30}}})
        EXPECT_EQ(fieldSheetExpiry(c.dataF), c.dataExp) << formatDate(c.dataF);
}

TEST(FieldSheetRules, MarkClicksAgainstTheDoubtsBox) {
    // Each step: a chapter click (1-8, negative to unmark) or 0/9 for the
    // doubts box cleared/set; then the marks and the box.
    struct Step {
        int click;
        const char* marks;
        bool fara;
    };
    // First sequence: unmarking the last marked chapter sets the box by itself. Second: setting
    // the box clears every mark. Third: clearing the box keeps the existing marks. Fourth:
    // clearing the box with nothing marked keeps it cleared, and it comes back only when the last
    // mark goes.
    const std::vector<std::vector<Step>> sequences = {
        {{2, "-X------", false}, {6, "-X---X--", false}, {-2, "-----X--", false}, {-6, "--------", true}},
        {{3, "--X-----", false}, {9, "--------", true}},
        {{1, "X-------", false}, {0, "X-------", false}, {-1, "--------", true}},
        {{0, "--------", false}, {8, "-------X", false}, {-8, "--------", true}},
    };
    for (const auto& seq : sequences) {
        FieldSheetEditor e;
        std::string trace;
        for (const Step& s : seq) {
            if (s.click == 0) setFaraSuspiciuni(e, false);
            else if (s.click == 9) setFaraSuspiciuni(e, true);
            else setMark(e, s.click > 0 ? s.click : -s.click, s.click > 0);
            trace += std::to_string(s.click) + " ";
            std::string marks;
            // Marks print as X or - in chapter order, with chapter 1 on the left.
            for (bool m : e.marks) marks += m ? 'X' : '-';
            EXPECT_EQ(marks, s.marks) << trace;
            EXPECT_EQ(e.faraSuspiciuni, s.fara) << trace;
        }
    }
}

TEST_F(FieldSheetTest, ConclusionFollowsTheDoubts) {
    struct Case {
        bool doubts;
        const char* typed;
        const char* saved;
    };
    // With a chapter marked, the confirming sentence is turned into its negative. With none
    // marked, an empty conclusion gets the confirming sentence. Typed text is trimmed, runs of
    // spaces collapse to one, double quotes are dropped and braces become parentheses. An empty
    // conclusion with doubts stays empty and still passes.
    for (const Case& c : {Case{true, "Se confirma situatia declarata.", "Nu se confirma situatia declarata."},
                          Case{true, "", ""}, Case{false, "", "Se confirma situatia declarata."},
                          Case{false, "  Familia  \"locuieste\" la {bunici} ", "Familia locuieste la (bunici)"},
                          Case{true, "Venituri nedeclarate", "Venituri nedeclarate"}}) {
        FieldSheetEditor e = prepared();
        // A valid period end so the check reaches the conclusion instead of stopping at Per1.
        e.per1 = {2025, 3, 5};
        if (c.doubts) setMark(e, 7, true);
        e.concluzii = c.typed;
        EXPECT_FALSE(checkFieldSheet(e));
        EXPECT_EQ(e.concluzii, c.saved) << c.typed;
    }
}

TEST_F(FieldSheetTest, ChecksComeInOrder) {
    FieldSheetEditor e = prepared();
    EXPECT_EQ(e.nrF, "1");
    EXPECT_EQ(e.dataExp, (Date{2025, 9, 2}));
    // The default one-day period is refused.
    EXPECT_EQ(checkFieldSheet(e), (FieldProblem{"Per1", "Data incorecta!"}));
    e.dataExp = e.dataF;
    e.nrF = "0";
    EXPECT_EQ(checkFieldSheet(e), (FieldProblem{"DataExp", "Data incorecta!"}));
    // After setDataF the DataExp problem is gone and the default period is refused again.
    setDataF(e, {2025, 3, 1});
    EXPECT_EQ(checkFieldSheet(e), (FieldProblem{"Per1", "Data incorecta!"}));
    e.per1 = {2025, 3, 4};
    EXPECT_EQ(checkFieldSheet(e), (FieldProblem{"NrF", "Numar incorect!"}));
    e.nrF = " 007";
    EXPECT_FALSE(checkFieldSheet(e));
    // The leading space and zeros are stripped when the check passes.
    EXPECT_EQ(e.nrF, "7");
}

TEST_F(FieldSheetTest, LoadingKeepsDoubtsAndReadsThePeriod) {
    // Sheet 1 has doubts set with no chapter marked and a period end that is not a date; sheet 2
    // has chapter 2 marked and a readable period.
    addSheet(1, 5, "2024-03-15", "2024-09-14", "X", "01.03.2024-9x.03.2024");
    addSheet(2, 6, "2024-03-16", "2024-09-15", "-", "01.03.2024-10.03.2024", "X");
    FieldSheetEditor e = prepared();
    loadFieldSheet(e, *db->queryOne("SELECT * FROM FiseV WHERE idFisa = 1"));
    EXPECT_EQ(e.nrF, "5");
    EXPECT_EQ(e.per0, (Date{2024, 3, 1}));
    // A period end that fails to parse loads as 31 December 1899.
    EXPECT_EQ(e.per1, (Date{1899, 12, 31}));
    EXPECT_FALSE(e.faraSuspiciuni);  // doubts without a marked chapter stay
    FieldSheetEditor f = prepared();
    loadFieldSheet(f, *db->queryOne("SELECT * FROM FiseV WHERE idFisa = 2"));
    // marks is zero-based, so index 1 holds chapter C2.
    EXPECT_TRUE(f.marks[1]);
    EXPECT_FALSE(f.faraSuspiciuni);
    EXPECT_EQ(f.per1, (Date{2024, 3, 10}));
}

TEST_F(FieldSheetTest, AddEditRoundTripAndCounter) {
    // Settings hold the next sheet number and the next id. The add takes id 20 and moves NrF to
    // 13; the later edit leaves NrF there.
    settings.writeNumber("INDEX", "NrF", fixedFromInt(12));
    settings.writeNumber("INDEX", "idFisa", fixedFromInt(20));
    FieldSheetEditor e = prepared();
    EXPECT_EQ(e.nrF, "12");
    e.per0 = {2025, 3, 1};
    e.per1 = {2025, 3, 3};
    setMark(e, 2, true);
    e.observations[1] = "Două camere, sobă pe lemne";
    ASSERT_FALSE(checkFieldSheet(e));
    const long long id = addFieldSheet(context(), e, 4, "Pop Ana Maria");
    EXPECT_EQ(id, 20);
    EXPECT_EQ(counterText(settings.peekId("NrF")), "13");
    // The saved row takes the applicant's name and DATAC from Cereri and the operator given to
    // add; with chapter 2 marked the conclusion became the negative sentence.
    const store::Row row = *db->queryOne("SELECT * FROM FiseV WHERE idFisa = 20");
    EXPECT_EQ(row.text("Suspiciuni"), "X");
    EXPECT_EQ(row.text("Perioada"), "01.03.2025-03.03.2025");
    EXPECT_EQ(row.text("C2"), "X");
    EXPECT_EQ(row.text("Concluzii"), "Nu se confirma situatia declarata.");
    EXPECT_EQ(row.text("NumeS"), "Rusu");
    EXPECT_EQ(row.date("DATAC"), (Date{2024, 2, 12}));
    EXPECT_EQ(row.text("Operator"), "Pop Ana Maria");

    // Edited later by another operator after the applicant's name changed.
    db->exec("UPDATE Cereri SET NUMES = 'Rusu-Pop' WHERE IDCERE = 4");
    FieldSheetEditor again = prepared();
    loadFieldSheet(again, row);
    EXPECT_FALSE(again.faraSuspiciuni);
    ASSERT_FALSE(checkFieldSheet(again));
    editFieldSheet(context(), again, 20, "Ionescu Dan");
    const store::Row edited = *db->queryOne("SELECT * FROM FiseV WHERE idFisa = 20");
    for (const char* f : {"NrF", "DataF", "DataExp", "Suspiciuni", "Perioada", "C2", "Obs21", "Concluzii"})
        EXPECT_EQ(edited.text(f), row.text(f)) << f;
    EXPECT_EQ(edited.text("NumeS"), "Rusu-Pop");
    EXPECT_EQ(edited.text("Operator"), "Ionescu Dan");
    EXPECT_EQ(counterText(settings.peekId("NrF")), "13");
    // One Log line per action, each with the applicant's name as it stood at that moment.
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Adaugare Fisa de verificare: Cererea 31 / 12.02.2024 - Rusu Elena",
                                                    "Modificare Fisa de verificare: Cererea 31 / 12.02.2024 - Rusu-Pop "
                                                    "Elena"}));
}

TEST_F(FieldSheetTest, DeleteAnsweredNuThenDa) {
    addSheet(1, 5, "2024-03-15", "2024-09-14", "-", "01.03.2024-10.03.2024");
    // The first question gets Nu and nothing is deleted; the second gets Da.
    messages.answers = {kAnswerNu, kAnswerDa};
    EXPECT_FALSE(deleteFieldSheet(context(), 1));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM FiseV").toInt(), 1);
    EXPECT_TRUE(deleteFieldSheet(context(), 1));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM FiseV").toInt(), 0);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].caption, "Stergere Fisa");
    EXPECT_EQ(messages.shown[0].text, "\nDoriti sa stergeti Fisa 5 / 15.03.2024 ?");
    EXPECT_EQ(messages.shown[0].buttons, kButtonDa | kButtonNu);
    // Only the delete that went through is logged.
    EXPECT_EQ(logTexts(), std::vector<std::string>{
                              "Stergere Fisa de verificare 5 / 15.03.2024: Cererea 31 / 12.02.2024 - Rusu Elena"});
}

TEST_F(FieldSheetTest, ListNewestFirstAndExpiredFromItsDay) {
    addSheet(1, 5, "2024-03-15", "2024-09-14", "-", "01.03.2024-10.03.2024");
    addSheet(2, 3, "2024-06-01", "2024-11-30", "X", "20.05.2024-31.05.2024");
    addSheet(3, 2, "2024-06-01", "2024-11-30", "-", "20.05.2024-31.05.2024");
    addSheet(4, 1, "2024-07-01", "2024-12-31", "-", "20.05.2024-31.05.2024", " ", "", "9");
    // Only application 4's sheets are listed, so sheet 4 (idCere 9) is left out. The newest DataF
    // comes first, and of the two from 1 June, 3 comes before 2. A sheet counts as expired from
    // its DataExp day on: 14 September marks sheet 1 and 13 September does not.
    const auto rows = fieldSheetRows(*db, 4, {2024, 9, 14});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idFisa, 3);
    EXPECT_EQ(rows[1].idFisa, 2);
    EXPECT_EQ(rows[2].idFisa, 1);
    EXPECT_EQ(rows[2].expirat, "X");
    EXPECT_EQ(rows[1].expirat, "");
    EXPECT_EQ(rows[1].suspiciuni, "X");
    EXPECT_EQ(fieldSheetRows(*db, 4, {2024, 9, 13})[2].expirat, "");
}

TEST_F(FieldSheetTest, ChoicesAreDistinctInRomanianOrder) {
    addSheet(1, 1, "2024-03-15", "2024-09-14", "-", "", " ", "Şopron");
    addSheet(2, 2, "2024-03-15", "2024-09-14", "-", "", " ", "Casa");
    addSheet(3, 3, "2024-03-15", "2024-09-14", "-", "", " ", "Sobă");
    addSheet(4, 4, "2024-03-15", "2024-09-14", "-", "", " ", "Casa");
    addSheet(5, 5, "2024-03-15", "2024-09-14", "-", "", " ", "  ");
    addSheet(6, 6, "2024-03-15", "2024-09-14", "-", "", " ", "Teren");
    // Duplicates merge, a blank value is dropped, and in Romanian order Sobă comes before Şopron,
    // which comes before Teren.
    EXPECT_EQ(fieldSheetChoices(*db, "Obs21"), (std::vector<std::string>{"Casa", "Sobă", "Şopron", "Teren"}));
    // Neither an empty observation column nor a column outside the chapter observations (NumeS)
    // yields choices.
    EXPECT_TRUE(fieldSheetChoices(*db, "Obs22").empty());
    EXPECT_TRUE(fieldSheetChoices(*db, "NumeS").empty());
    // The prepared editor carries the same four choices at index 1.
    EXPECT_EQ(prepared().choices[1].size(), 4u);
}

TEST_F(FieldSheetTest, PrintFillsEveryName) {
    // Sets the Cereri columns the model reads beyond those the fixture writes; each of the
    // fourteen observations gets its own letter, so the fourth expected line shows each
    // placeholder is read from its own column.
    db->exec("UPDATE Cereri SET NrAdulti = 2, NrCopii = 3, TVENIT = 1000, VenitAgr = 12.5, BUN1 = 'X', "
             "Conturi = ' ', AjutIncl = 0, AjutFam = 310, ActS = 'CI', CISeriaS = 'XB', CINrS = '123456', "
             "TelS = '0263111', MobilS = '0740111'");
    addSheet(1, 5, "2024-03-15", "2024-09-14", "X", "01.03.2024-10.03.2024", "X", "Două camere");
    db->exec("UPDATE FiseV SET C3 = 'X', Operator = 'Pop Ana Maria', Obs12 = 'a', Obs23 = 'b', Obs32 = 'c', "
             "Obs41 = 'd', Obs42 = 'e', Obs51 = 'f', Obs52 = 'g', Obs61 = 'h', Obs62 = 'i', Obs71 = 'j', "
             "Obs72 = 'k', Obs81 = 'l', Obs82 = 'm', Obs83 = 'n'");
    // Each model line is a run of placeholders separated by |, and each expected line below is the
    // same run once filled.
    const std::vector<std::string> model = {
        "[Nrc]|[DataC]|[NumeS]|[PrenumeS]|[DataF]|[Operator]|[perioada]",
        "[11]|[31]|[21]|[22]|[91]|[NumeOp]|[PrenumeOp]",
        "[12]|[23]|[32]|[41]|[42]|[51]|[52]|[61]|[62]|[71]|[72]|[81]|[82]|[83]",
        "[CNPS]|[ActS]|[CISeriaS]|[CINrS]|[TelS]|[MobilS]|[AdresaS]",
        "[NrAd]|[NrCop]|[NrMembri]|[DFam]|[TVenit]|[VenitAgr]|[VAj]",
        "[DetineB]|[DetineL]|[DepasesteL]|[Da1]|[Da2]"};
    qor::test::writeFile(dir / "anexa.rtf", rtfModel(model));
    ActionContext ctx = context();
    ctx.model = dir / "anexa.rtf";
    const std::filesystem::path doc = printFieldSheet(ctx, 1);
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(doc.filename(), "Fisa0.rtf");
    const std::string text = document(doc);
    // NrMembri prints 5, NrAdulti 2 plus NrCopii 3; TVenit and VenitAgr print with two decimals.
    for (const char* line : {"31|12.02.2024|Rusu|Elena|15.03.2024|Pop Ana Maria|01.03.2024-10.03.2024",
                             "DA|NU|Două camere|..........|Se confirma situatia declarata.|Pop|Ana Maria",
                             "1800101060012|CI|XB|123456|0263111|0740111|str.Principală nr.12 loc.\\'aaieu "
                             "jud.Bistriţa-Năsăud",
                             "2|3|5|3|1000.00|12.50|333.3333", "a|b|c|d|e|f|g|h|i|j|k|l|m|n", "Detine|nu detine|nu depaseste|NU|DA"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Printing writes no Log line.
    EXPECT_TRUE(logTexts().empty());
}

}  // namespace
}  // namespace qor::decisions::test
