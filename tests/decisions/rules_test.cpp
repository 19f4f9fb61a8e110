// Which kinds may follow which state, the dialog's defaults and the checks of
// saving.
#include <gtest/gtest.h>

#include "decisions/disposition_rules.h"
#include "decisions_fixture.h"

namespace qor::decisions {
namespace {

using namespace disptest;

// One row: state, aid, and the kind numbers expected in the order they are offered.
struct KindsCase {
    int stare;
    long long tajut;
    std::vector<int> kinds;
};

// In state 0, positive aid offers kind 1, and zero or negative aid offers kind 2. States 1, 3, 4
// and 7 offer 3, 4, 5 and 7 with aid, or 5, 6 and 7 without. State 5 offers 1, 3 and 4, or only 6.
// States 2, 6, 8 and -1 offer nothing.
TEST(DispositionKinds, FollowStateAndAid) {
    const KindsCase cases[] = {
        {0, 500, {1}},           {0, 0, {2}},           {0, -3, {2}},
        {1, 1, {3, 4, 5, 7}},    {1, 0, {5, 6, 7}},     {3, 300, {3, 4, 5, 7}},
        {3, 0, {5, 6, 7}},       {4, 10, {3, 4, 5, 7}}, {4, 0, {5, 6, 7}},
        {7, 200, {3, 4, 5, 7}},  {7, 0, {5, 6, 7}},     {5, 100, {1, 3, 4}},
        {5, 0, {6}},             {2, 100, {}},          {2, 0, {}},
        {6, 100, {}},            {6, 0, {}},            {8, 100, {}},
        {-1, 100, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowedKinds(c.stare, c.tajut), c.kinds) << "STARE " << c.stare << " TAJUT " << c.tajut;
}

TEST(DispositionKinds, AddButtonClosedForFinalStatesAndEmptyList) {
    // For every state from -1 to 8, the add button is on only when the first argument is true and
    // the state is neither 2 nor 6. A false first argument turns it off even in state 0.
    for (int s = -1; s <= 8; ++s) EXPECT_EQ(addDispEnabled(true, s), s != 2 && s != 6) << s;
    EXPECT_FALSE(addDispEnabled(false, 0));
}

TEST(DispositionKinds, FieldsShownByKind) {
    //                          kind: -1  1  2  3  4  5  6  7
    const bool comuna[] = {false, true, true, false, true, false, false, false};
    const bool exp[] = {false, false, false, false, false, true, false, true};
    const bool motiv[] = {false, false, false, true, true, true, true, false};
    const int kinds[] = {-1, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(comunaVisible(kinds[i]), comuna[i]) << kinds[i];
        EXPECT_EQ(dataExpVisible(kinds[i]), exp[i]) << kinds[i];
        EXPECT_EQ(motivVisible(kinds[i]), motiv[i]) << kinds[i];
    }
}

// The editor takes the allowed kinds, the counter text and the disposition date. The start is the
// first day of the following month: 15.11.2024 gives 01.12.2024 and 20.01.2025 gives 01.02.2025.
// The expiry is counted from that start.
TEST(DispositionDialog, DefaultDatesFollowTheFields) {
    DispositionEditor ed({kind::Suspendare, kind::Incetare, kind::Prelungire}, "17", d(15, 11, 2024));
    EXPECT_EQ(ed.form().tipD, kind::Suspendare);  // the first is preselected
    EXPECT_EQ(ed.form().nrD, "17");
    EXPECT_EQ(ed.form().dataStart, d(1, 12, 2024));
    EXPECT_EQ(ed.form().dataExp, d(28, 2, 2025));  // + 3 months - 1 day
    ed.setKind(kind::Prelungire);
    EXPECT_EQ(ed.form().dataExp, d(31, 5, 2025));  // + 6 months - 1 day
    ed.setDataD(d(20, 1, 2025));
    EXPECT_EQ(ed.form().dataStart, d(1, 2, 2025));
    EXPECT_EQ(ed.form().dataExp, d(31, 7, 2025));
    ed.setDataStart(d(31, 8, 2025));  // 31.08 + 6 months is clamped to 28.02
    EXPECT_EQ(ed.form().dataExp, d(27, 2, 2026));
    ed.setKind(kind::Aprobare);  // not allowed: none chosen
    EXPECT_EQ(ed.form().tipD, kind::None);
}

// One save attempt: a description, the kind, the typed number, the disposition date, and the
// answers the scripted message box gives.
struct SaveCase {
    const char* what;
    int kind;
    const char* nrD;
    Date dataD;
    std::deque<int> answers;
    const char* field;  // nullptr: accepted; "": stays without a balloon
    const char* text;
};

// Application 7 already has an approval numbered 12, dated 31.12.2023, and a suspension numbered
// 15, dated 10.02.2024. The save checks look for duplicates among these.
class SaveChecks : public ::testing::Test {
protected:
    void SetUp() override {
        Application a;
        a.id = 7;
        a.nrc = 41;
        a.dataC = d(5, 12, 2023);
        a.nume = "Ionescu";
        a.prenume = "Maria";
        reg.add(a);
        reg.disposition(70, 7, kind::Aprobare, "-", 12, d(31, 12, 2023), 300, 0, 0, 0);
        reg.disposition(71, 7, kind::Suspendare, "-", 15, d(10, 2, 2024), 300, 0, 70, 1);
    }
    Register reg;
};

// A number has to be unique only within its year, so 12 dated 01.01.2024 passes while 12 dated
// 01.12.2023 collides. A duplicate suspension asks a question first. Answering Nu, or giving no
// answer at all as with Esc, keeps the dialog open without a balloon, which the empty field and
// text stand for.
TEST_F(SaveChecks, InOrderWithTheirBalloons) {
    const SaveCase cases[] = {
        {"no kind", kind::None, "5", d(1, 3, 2024), {}, "TipD", "Nu a fost ales Tipul Dispozitiei!"},
        {"number 0", kind::Mentinere, "0", d(1, 3, 2024), {}, "NrD", "Lipseste Numarul Dispozitiei!"},
        {"not a number", kind::Mentinere, "12a", d(1, 3, 2024), {}, "NrD", "Lipseste Numarul Dispozitiei!"},
        {"duplicate approval", kind::Mentinere, "15", d(1, 3, 2024), {}, "NrD",
         "Mai exista o Dispozitie cu acest numar in anul 2024\nla Cererea 41/05.12.2023 - Ionescu Maria!"},
        {"31.12 is another year than 01.01", kind::Mentinere, "12", d(1, 1, 2024), {}, nullptr, nullptr},
        {"same year again", kind::Mentinere, "12", d(1, 12, 2023), {}, "NrD",
         "Mai exista o Dispozitie cu acest numar in anul 2023\nla Cererea 41/05.12.2023 - Ionescu Maria!"},
        {"suspension answered Nu", kind::Suspendare, "15", d(1, 3, 2024), {kAnswerNu}, "", ""},
        {"suspension with Esc", kind::Suspendare, "15", d(1, 3, 2024), {}, "", ""},
        {"free number", kind::Mentinere, "16", d(1, 3, 2024), {}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh editor for each case, so no form state carries from one case into the next.
        DispositionEditor ed({kind::ModificareTitular, kind::Mentinere, kind::Suspendare, kind::Prelungire}, "1",
                             c.dataD);
        ed.setKind(c.kind);
        ed.setNrD(c.nrD);
        ScriptedMessages msg(c.answers);
        auto p = ed.save(reg.store(), reg.settings(), msg);
        // A null field means the save must succeed, and p is then expected to be empty.
        if (!c.field) {
            EXPECT_FALSE(p) << c.what << ": " << (p ? p->text : "");
            continue;
        }
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->field, c.field) << c.what;
        EXPECT_EQ(p->text, c.text) << c.what;
    }
}

// Answering Da accepts the duplicate. Only the disposition date is replaced, by the found
// 10.02.2024, and the counter moves to the saved number plus one.
TEST_F(SaveChecks, DuplicateSuspensionAnsweredDaTakesTheFoundDate) {
    DispositionEditor ed({kind::Suspendare, kind::Incetare, kind::Prelungire}, "1", d(20, 3, 2024));
    ed.setNrD("15");
    ed.setDataStart(d(1, 5, 2024));
    ed.setDataExp(d(15, 6, 2024));
    ScriptedMessages msg({kAnswerDa});
    EXPECT_FALSE(ed.save(reg.store(), reg.settings(), msg));
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Dispozitie de Suspendare");
    EXPECT_EQ(msg.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(msg.shown[0].buttons, kButtonDa | kButtonNu);
    EXPECT_EQ(msg.shown[0].text,
              "Mai exista o Dispozitie de Suspendare cu acest numar in anul 2024\n"
              "la Cererea 41/05.12.2023 - Ionescu Maria!\nContinuati asa?");
    EXPECT_EQ(ed.form().dataD, d(10, 2, 2024));       // the found date
    EXPECT_EQ(ed.form().dataStart, d(1, 5, 2024));    // and nothing more
    EXPECT_EQ(ed.form().dataExp, d(15, 6, 2024));     // a suspension keeps its typed expiry
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "16");
}

// A termination that duplicates number 15 asks under its own caption. Answering Nu returns a
// problem, and the counter stays at 1.
TEST_F(SaveChecks, DuplicateTerminationAsksWithItsOwnCaption) {
    DispositionEditor ed({kind::Suspendare, kind::Incetare}, "1", d(20, 3, 2024));
    ed.setKind(kind::Incetare);
    ed.setNrD("15");
    ScriptedMessages msg({kAnswerNu});
    auto p = ed.save(reg.store(), reg.settings(), msg);
    ASSERT_TRUE(p);
    ASSERT_EQ(msg.shown.size(), 1u);
    EXPECT_EQ(msg.shown[0].caption, "Dispozitie de Incetare");
    EXPECT_EQ(msg.shown[0].text.rfind("Mai exista o Dispozitie de Incetare cu acest numar in anul 2024\n", 0), 0u);
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "1");  // a refusal leaves the counter
}

// The typed " 0030 " becomes "30", and the counter is set to 31 even though it stood at 90. The
// expiry is recomputed from the start: 31.08.2024 plus six months is clamped to 28.02.2025, less a
// day gives 27.02.2025. Comuna is cleared because an extension does not show it.
TEST_F(SaveChecks, AcceptanceNormalisesTheForm) {
    reg.settings().writeNumber("INDEX", "NrD", 90 * kFixedOne);
    // an extension: typed expiry replaced, Motiv hidden but cleaned, Comuna cleared
    DispositionEditor ed({kind::ModificareTitular, kind::Mentinere, kind::Suspendare, kind::Prelungire}, "90",
                         d(20, 3, 2024));
    ed.setKind(kind::Prelungire);
    ed.setComuna(true);
    ed.setNrD(" 0030 ");
    ed.setDataStart(d(31, 8, 2024));
    ed.setDataExp(d(1, 1, 2030));
    ed.setMotiv("  un  \"motiv\" {nou} ");
    ScriptedMessages msg;
    EXPECT_FALSE(ed.save(reg.store(), reg.settings(), msg));
    EXPECT_EQ(ed.form().nrD, "30");
    EXPECT_EQ(ed.form().dataExp, d(27, 2, 2025));
    EXPECT_FALSE(ed.form().comuna);
    EXPECT_EQ(ed.form().motiv, "un motiv (nou)");
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "31");  // saved + 1, even backwards
    EXPECT_TRUE(msg.shown.empty());
}

// Mentinere shows Comuna, so a ticked box survives the save.
TEST_F(SaveChecks, ComunaKeptWhereItShows) {
    DispositionEditor ed({kind::ModificareTitular, kind::Mentinere}, "50", d(20, 3, 2024));
    ed.setKind(kind::Mentinere);
    ed.setComuna(true);
    ScriptedMessages msg;
    EXPECT_FALSE(ed.save(reg.store(), reg.settings(), msg));
    EXPECT_TRUE(ed.form().comuna);
}

// Reasons come back without duplicates and in ascending order: "lipsa acte", stored twice, is
// listed once, after "absente".
TEST_F(SaveChecks, ReasonsOfferedAreTheStoredOnesAscending) {
    reg.disposition(72, 7, kind::Suspendare, "-", 16, d(10, 2, 2024), 0, 0, 71, 5, "lipsa acte");
    reg.disposition(73, 7, kind::Suspendare, "-", 17, d(10, 2, 2024), 0, 0, 72, 5, "absente");
    reg.disposition(74, 7, kind::Suspendare, "-", 18, d(10, 2, 2024), 0, 0, 73, 5, "lipsa acte");
    EXPECT_EQ(storedReasons(reg.store()), (std::vector<std::string>{"absente", "lipsa acte"}));
}

}  // namespace
}  // namespace qor::decisions
