/*
 * Exercises the referral actions: which referral kinds the menu enables for an application's state
 * and aid, how the dialog's number, dates and reason are prepared and confirmed, and how one
 * referral or a whole range is printed into an RTF document built from a model file. ReferralTest
 * writes model files whose bracketed placeholders the print fills in. Before each print it runs
 * prepare and then confirm, as the dialog does. Each print test then checks the document text, the
 * NrRef counter left in settings, the progress steps, the log entries, the messages shown and
 * which document the opener received.
 */
#include "decisions/referral.h"

#include <gtest/gtest.h>

#include "referral_fixture.h"

namespace qor::decisions::test {
namespace {

// Counts the occurrences of what in text. Each search restarts one character after the previous
// hit, so overlapping matches also count.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class ReferralTest : public OfficeTest {
protected:
    // A model showing the names of one referral on one line each.
    void writeModel(const std::string& file, const std::vector<std::string>& lines) {
        qor::test::writeFile(data() / file, rtfModel(lines));
    }

    // Runs the dialog's two steps the way a user would. It takes the defaults for 3 March 2025,
    // then sets the typed number, a start date of 1 April 2025 and the reason. The test fails if
    // confirm reports a problem. The kept dates are thrown away.
    ReferralParams confirmed(ReferralKind kind, const std::string& nr, const std::string& motiv = "") {
        ReferralDates kept;
        ReferralParams p = prepareReferralParams(settings, referralKind(kind), kept, {2025, 3, 3});
        p.nrRef = nr;
        p.dataStart = {2025, 4, 1};
        p.motiv = motiv;
        EXPECT_FALSE(confirmReferralParams(settings, referralKind(kind), p, kept));
        return p;
    }
};

// Each row is kind, STARE, TAJUT and whether the menu item is enabled. For example, Aprobare is on
// for state 0 or 6 with aid 300 but off with aid 0 or in state 1. Respingere is on only for zero
// aid in state 0.
TEST(ReferralKinds, MenuEnabling) {
    struct Case {
        ReferralKind kind;
        int stare;
        long long tajut;
        bool enabled;
    };
    const Case cases[] = {
        {ReferralKind::Aprobare, 0, 300, true},           {ReferralKind::Aprobare, 6, 300, true},
        {ReferralKind::Aprobare, 0, 0, false},            {ReferralKind::Aprobare, 1, 300, false},
        {ReferralKind::Respingere, 0, 0, true},           {ReferralKind::Respingere, 0, 1, false},
        {ReferralKind::Respingere, 6, 0, false},          {ReferralKind::ModificareTitular, 3, 0, true},
        {ReferralKind::Mentinere, 4, 200, true},          {ReferralKind::Suspendare, 0, 200, false},
        {ReferralKind::Suspendare, 5, 200, true},         {ReferralKind::Incetare, 1, 0, true},
        {ReferralKind::Incetare, 1, 150, false},          {ReferralKind::Prelungire, 2, 0, false},
        {ReferralKind::Prelungire, 1, 100, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(referralEnabled(c.kind, c.stare, c.tajut), c.enabled)
            << referralKind(c.kind).item << " STARE " << c.stare << " TAJUT " << c.tajut;
}

// findReferralKind maps a lowercase name to the kind's entry, including its model file name, and
// returns nullptr for an unknown name.
TEST(ReferralKinds, TitlesLabelsAndReasons) {
    const ReferralKindInfo& a = referralKind(ReferralKind::Aprobare);
    EXPECT_EQ(a.title, "Referate Aprobare");
    EXPECT_FALSE(a.asksReason);
    const ReferralKindInfo& m = referralKind(ReferralKind::ModificareTitular);
    EXPECT_EQ(m.title, "Referat Modificare titular");
    EXPECT_EQ(m.startLabel, "Se modifica titularul incepand cu");
    EXPECT_EQ(referralKind(ReferralKind::Incetare).startLabel, "Inceteaza ajutorul incepand cu");
    EXPECT_TRUE(referralKind(ReferralKind::Prelungire).asksReason);
    EXPECT_EQ(findReferralKind("suspendare")->model, "RefSuspendare.rtf");
    EXPECT_EQ(findReferralKind("altceva"), nullptr);
}

// The first CNP digit picks the form of address. Digits 2, 6 and 8 give the feminine form; 1, 5,
// 7, 9 and an empty CNP give the masculine one.
TEST(ReferralNames, FormsOfAddressBySex) {
    struct Case {
        const char* cnp;
        const char* dlui;
    };
    for (const Case& c : {Case{"", "domnului"}, Case{"1800101060012", "domnului"}, Case{"2800101060012", "doamnei"},
                          Case{"5010101060012", "domnului"}, Case{"6010101060012", "doamnei"},
                          Case{"7010101060012", "domnului"}, Case{"8010101060012", "doamnei"},
                          Case{"9010101060012", "domnului"}})
        EXPECT_EQ(addressForms(c.cnp).dlui, c.dlui) << c.cnp;
    EXPECT_EQ(addressForms("2800101060012").dna, "doamna");
    EXPECT_EQ(addressForms("").domiciliat, "domiciliat");
}

// prepare takes the number from the NrRef counter (124), today as the referral date, and the last
// reason stored in CONST under the kind's key.
TEST_F(ReferralTest, ParametersDefaultsAndKeptDates) {
    settings.writeNumber("INDEX", "NrRef", fixedFromInt(124));
    settings.writeSetting("CONST", "Referat Suspendare", "lipsa adeverinta");
    ReferralDates kept;
    const ReferralKindInfo& k = referralKind(ReferralKind::Suspendare);
    ReferralParams p = prepareReferralParams(settings, k, kept, {2025, 3, 3});
    EXPECT_EQ(p.nrRef, "124");
    EXPECT_EQ(p.dataRef, (Date{2025, 3, 3}));
    EXPECT_EQ(p.motiv, "lipsa adeverinta");
    p.dataRef = {2025, 2, 28};
    p.dataStart = {2025, 4, 1};
    // Confirm trims the reason, drops the double quotes and turns braces into parentheses before
    // storing it. It also moves the counter on to 125 and records the dates in kept.
    p.motiv = "  nu a prezentat \"adeverinta\"  {scoala} ";
    ASSERT_FALSE(confirmReferralParams(settings, k, p, kept));
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "125");
    EXPECT_EQ(settings.readSetting("CONST", "Referat Suspendare"), "nu a prezentat adeverinta (scoala)");
    // The next opening, another day: the dates are the last ones used.
    ReferralParams again = prepareReferralParams(settings, referralKind(ReferralKind::Mentinere), kept, {2025, 3, 9});
    EXPECT_EQ(again.dataRef, (Date{2025, 2, 28}));
    EXPECT_EQ(again.dataStart, (Date{2025, 4, 1}));
    EXPECT_EQ(again.motiv, "");
}

// Zero, negative, empty or non-numeric first numbers are all refused at NrRef. Nothing is kept: no
// dates, no counter change and no stored reason.
TEST_F(ReferralTest, FirstNumberBelowOneIsRefused) {
    settings.writeNumber("INDEX", "NrRef", fixedFromInt(7));
    for (const char* typed : {"0", "-3", "", "abc"}) {
        ReferralDates kept;
        ReferralParams p = prepareReferralParams(settings, referralKind(ReferralKind::Respingere), kept, {2025, 3, 3});
        p.nrRef = typed;
        p.motiv = "venituri peste limita";
        EXPECT_EQ(confirmReferralParams(settings, referralKind(ReferralKind::Respingere), p, kept),
                  (FieldProblem{"NrRef", "Nu ati scris primul numar!"}))
            << typed;
        EXPECT_FALSE(kept.dataRef);
    }
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "7");
    EXPECT_EQ(settings.readSetting("CONST", "Referate Respingere"), "");
}

TEST(ReferralRangeCheck, ReversedRangeIsRefused) {
    // Only a start above the end is refused, at NrC0; equal ends pass.
    EXPECT_EQ(checkReferralRange({20, 10}), (FieldProblem{"NrC0", "Interval incorect!"}));
    EXPECT_FALSE(checkReferralRange({10, 10}));
    EXPECT_FALSE(checkReferralRange({10, 20}));
}

// Seven applications, of which only 1, 2 and 3 qualify. Number 4 is already decided (state 1), 5
// has no aid, and 6 and 7 fall outside 10-20.
TEST_F(ReferralTest, ApprovalListOrderedByDateThenNumber) {
    // Undecided with aid in 10-20, among decided, no-aid and out-of-range ones.
    addApplication({.id = 1, .nrc = 12, .datac = "2024-03-05", .nume = "Avram", .tajut = 500});
    addApplication({.id = 2, .nrc = 15, .datac = "2024-02-10", .nume = "Barbu", .cnp = "2750505060011", .tajut = 300});
    addApplication({.id = 3, .nrc = 18, .datac = "2024-03-05", .nume = "Costea", .tajut = 200});
    addApplication({.id = 4, .idDisp = 1, .stare = 1, .nrc = 11, .datac = "2024-01-02", .tajut = 400});
    addApplication({.id = 5, .nrc = 14, .datac = "2024-01-03", .tajut = 0});
    addApplication({.id = 6, .nrc = 9, .datac = "2024-01-04", .tajut = 600});
    addApplication({.id = 7, .nrc = 21, .datac = "2024-01-05", .tajut = 100});
    writeModel("RefAprobare.rtf", {"[NrRef] [NumeS] [dlui] [TAjut] [LunaStart] [JUDET] [Judet] [page]"});
    // The list starts at 40 and gives each printed referral the next number, so the third gets 42
    // and the counter ends at 43.
    const ReferralParams p = confirmed(ReferralKind::Aprobare, "40");
    const ReferralOutcome r = printReferralList(context(), ReferralKind::Aprobare, {10, 20}, p);
    ASSERT_TRUE(r.printed);
    ASSERT_EQ(r.referrals.size(), 3u);
    // Sorting by date first puts nrc 15 (10.02.2024) before 12 and 18, which share 05.03.2024 and
    // are then ordered by number.
    EXPECT_EQ(r.referrals[0].nrC, 15);
    EXPECT_EQ(r.referrals[1].nrC, 12);
    EXPECT_EQ(r.referrals[2].nrC, 18);
    EXPECT_EQ(r.referrals[2].number, 42);
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "43");
    const std::string doc = document(r.document);
    // Barbu gets the feminine form because the CNP starts with 2. The start date 1 April 2025
    // prints as 04.2025.
    EXPECT_NE(doc.find("40 Barbu doamnei 300 04.2025 BISTRITA-NASAUD BISTRITA-NASAUD"), std::string::npos) << doc;
    EXPECT_NE(doc.find("41 Avram domnului 500"), std::string::npos);
    // One page break between referrals, none inside them.
    EXPECT_EQ(count(doc, "\\page"), 2u);
    // The document goes to the first free name, Referat0.rtf, and is handed to the opener once.
    EXPECT_EQ(r.document.filename(), "Referat0.rtf");
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{r.document});
    EXPECT_EQ(progress.maximum, 3);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Listare Referate Aprobare."});
}

// Respingere over 10-20 finds nothing, because the only application has nrc 5. The print still
// counts as done and still writes the log entry. The document holds only the RTF header and the
// closing brace, and the counter stays at the confirmed 8.
TEST_F(ReferralTest, EmptyRangeStillWritesTheDocument) {
    addApplication({.id = 1, .nrc = 5, .tajut = 0});
    writeModel("RefRespingere.rtf", {"[NrRef] [NumeS] [Motiv]"});
    const ReferralParams p = confirmed(ReferralKind::Respingere, "8", "venit peste limita");
    const ReferralOutcome r = printReferralList(context(), ReferralKind::Respingere, {10, 20}, p);
    ASSERT_TRUE(r.printed);
    EXPECT_TRUE(r.referrals.empty());
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "8");
    const std::string doc = document(r.document);
    EXPECT_EQ(doc, "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\r\n}\r\n");
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Listare Referate Respingere."});
}

// No RefAprobare.rtf exists in the data folder, so the print stops with a message. The counter is
// left at 41, nothing is logged and nothing is opened.
TEST_F(ReferralTest, MissingModelIsReportedAndTheCounterStaysAdvanced) {
    addApplication({.id = 1, .nrc = 12, .tajut = 500});
    const ReferralParams p = confirmed(ReferralKind::Aprobare, "40");
    const ReferralOutcome r = printReferralList(context(), ReferralKind::Aprobare, {10, 20}, p);
    EXPECT_FALSE(r.printed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Referate");
    EXPECT_EQ(messages.shown[0].text, "\nNu pot citi modelul RefAprobare.rtf!");
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "41");
    EXPECT_TRUE(logTexts().empty());
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ReferralTest, NoFreeDocumentNameIsReported) {
    addApplication({.id = 1, .idDisp = 3, .stare = 1, .nrc = 12, .tajut = 300});
    writeModel("RefMentinere.rtf", {"[NrRef] [NumeS]"});
    // Pointing programDir at a plain file leaves no folder in which a document can be created,
    // which triggers the Temp-folder message.
    qor::test::writeFile(dir / "not-a-folder", "x");
    ActionContext ctx = context();
    ctx.programDir = dir / "not-a-folder";
    const ReferralParams p = confirmed(ReferralKind::Mentinere, "4");
    EXPECT_FALSE(printSingleReferral(ctx, ReferralKind::Mentinere, 1, p).printed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Referate");
    EXPECT_EQ(messages.shown[0].text, "\nNu pot scrie documentul in folderul Temp!");
    EXPECT_TRUE(logTexts().empty());
}

// The current application and its CereriOld snapshot carry the same CNP, so the change of holder
// is refused with a message. The counter stays at 10, where confirm of number 9 left it.
TEST_F(ReferralTest, ChangeOfHolderWithTheSameHolderIsRefused) {
    addApplication({.id = 1, .idDisp = 3, .stare = 1, .nrc = 12, .cnp = "2750505060011", .tajut = 300});
    addApplication({.id = 1, .idDisp = 3, .stare = 1, .nrc = 12, .cnp = "2750505060011", .tajut = 300}, "CereriOld");
    writeModel("RefModificare.rtf", {"[NrRef] [NumeS] [NumeSOld]"});
    const ReferralParams p = confirmed(ReferralKind::ModificareTitular, "9");
    const ReferralOutcome r = printSingleReferral(context(), ReferralKind::ModificareTitular, 1, p);
    EXPECT_FALSE(r.printed);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Referat de Modificare titular");
    EXPECT_EQ(messages.shown[0].text,
              "\nTitularul din Cerere este acelasi cu cel din ultima dispozitie, CNP 2750505060011!\n"
              "Modificati Titularul in Cerere!");
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "10");
    EXPECT_TRUE(logTexts().empty());
}

// The Old placeholders read the CereriOld row. NrPers is adulti plus copii: 2+1 gives 3 now and
// 3+1 gives 4 before. The feminine and masculine forms follow each row's own CNP.
TEST_F(ReferralTest, ChangeOfHolderPrintsBothHolders) {
    addApplication({.id = 1, .idDisp = 3, .stare = 1, .nrc = 12, .nume = "Rusu", .prenume = "Elena",
                    .cnp = "2750505060011", .tajut = 300, .adulti = 2, .copii = 1});
    addApplication({.id = 1, .idDisp = 3, .stare = 1, .nrc = 12, .nume = "Rusu", .prenume = "Mihai",
                    .cnp = "1700404060013", .tajut = 300, .ajutIncl = 250, .adulti = 3, .copii = 1},
                   "CereriOld");
    writeModel("RefModificare.rtf", {"[NrRef] [dna] [NumeS] [PrenumeS] [NrPers]",
                                     "[dluiOld] [PrenumeSOld] [CNPSOld] [NrPersOld] [AjutInclOld] [domiciliatOld]"});
    const ReferralParams p = confirmed(ReferralKind::ModificareTitular, "9");
    const ReferralOutcome r = printSingleReferral(context(), ReferralKind::ModificareTitular, 1, p);
    ASSERT_TRUE(r.printed);
    const std::string doc = document(r.document);
    EXPECT_NE(doc.find("9 doamna Rusu Elena 3"), std::string::npos) << doc;
    EXPECT_NE(doc.find("domnului Mihai 1700404060013 4 250 domiciliat"), std::string::npos) << doc;
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Listare Referat Modificare titular: Rusu Elena"});
}

// The application has no CereriOld row, so every Old placeholder prints ten dots, while [dlui] and
// [Motiv] still come from the current data.
TEST_F(ReferralTest, NoSnapshotPrintsDotsForThePreviousSituation) {
    addApplication({.id = 1, .idDisp = 77, .stare = 5, .nrc = 12, .cnp = "2750505060011", .tajut = 300});
    writeModel("RefPrelungire.rtf", {"[NrRef] [dlui] [NumeSOld] [dluiOld] [AjutInclOld] [NrPersOld] [Motiv]"});
    const ReferralParams p = confirmed(ReferralKind::Prelungire, "3", "continua");
    const ReferralOutcome r = printSingleReferral(context(), ReferralKind::Prelungire, 1, p);
    ASSERT_TRUE(r.printed);
    const std::string dots = "..........";
    EXPECT_NE(document(r.document).find("3 doamnei " + dots + " " + dots + " " + dots + " " + dots + " continua"),
              std::string::npos)
        << document(r.document);
}

// The referral address puts the locality first and leaves out the empty street number. The
// disposition address puts the locality and the county last.
TEST_F(ReferralTest, ApplicantAddressStartsWithTheLocality) {
    addApplication({.id = 1, .nrc = 12, .tajut = 500});
    db->exec("UPDATE Cereri SET BlocS = 'A2', AptS = '7', StrNrS = ''");
    const store::Row c = *db->queryOne("SELECT * FROM Cereri");
    EXPECT_EQ(referralAddress(c), "loc.Şieu str.Principală bl.A2 ap.7");
    EXPECT_EQ(dispositionAddress(c), "str.Principală bl.A2 ap.7 loc.Şieu jud.Bistriţa-Năsăud");
}

}  // namespace
}  // namespace qor::decisions::test
