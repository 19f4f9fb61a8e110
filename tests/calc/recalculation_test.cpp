/*
 * Checks recalculateAll against a six-row Cereri register that SetUp fills with stale amounts.
 * Each helper opens its own Store on the temporary directory. stored() and logTexts() therefore
 * read back what reached the files, not state held by the Store that ran the recalculation. run
 * builds the RecalcOptions with a fixed user and clock, and makes the run interactive only when a
 * Messages object is passed. ScriptedMessages answers dialogs from a script and records each one,
 * so tests can check the caption, text, kind and buttons. Results are compared row by row against
 * kFresh or against staleAmounts().
 */
#include "calc/recalculation.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/settings.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using store::Value;

// Answers questions from a script and records every dialog.
class ScriptedMessages final : public Messages {
public:
    // One recorded dialog. The caption and text are copied into strings, so the string_views
    // passed to ask need not outlive the call.
    struct Shown {
        std::string caption, text;
        MessageKind kind;
        unsigned buttons;
    };
    explicit ScriptedMessages(std::vector<int> answers) : answers_(std::move(answers)) {}
    // Records the dialog before answering. Once the script is used up it answers kAnswerOk, so a
    // script holding only the confirmation answer still gets past the closing information or
    // warning dialog.
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back({std::string(caption), std::string(text), kind, buttons});
        if (next_ < answers_.size()) return answers_[next_++];
        return kAnswerOk;
    }
    std::vector<Shown> shown;

private:
    std::vector<int> answers_;
    // Index of the next scripted answer, advanced once per answered call.
    std::size_t next_ = 0;
};

// Inputs and stale outputs for one Cereri row. childrenCounted, income and venitLAj are text given
// to parseFixed, so they can carry decimals such as "100.5".
struct Application {
    int id;
    const char* qor;
    const char* bun7;
    int tipPers;
    int adults, children;
    const char* childrenCounted;
    const char* income;
    // the stale amounts on file
    long long ajutIncl, ajutFam, tajut;
    const char* venitLAj;
};

// A small register whose stored amounts are stale.
const Application kRegister[] = {
    {1, "X", "X", 0, 2, 2, "2", "600", 300, 280, 580, "250"},     // -> 315 + 286, Vaj 240
    {2, " ", "X", 3, 1, 0, "0", "0", 366, 0, 366, "0"},           // no longer asks: all 0
    {3, "X", " ", 3, 1, 0, "0", "0", 366, 0, 366, "0"},           // owns assets: all 0
    {4, "X", "X", 1, 1, 2, "2", "300", 400, 300, 700, "140"},     // -> 432 + 320, Vaj 150
    {5, "X", "X", 4, 1, 0, "0", "100.5", 100, 0, 100, "1"},       // -> 433, Vaj 100.5
    {6, "X", "X", 0, 2, 2, "2", "1250", 1, 2, 3, "4"},            // -> 0 + 228, Vaj 500
};

// Each test starts from a fresh temporary directory holding the tables and the six stale rows.
class RecalcTest : public ::testing::Test {
public:
    // The four output columns of one row. venitLAj is kept as formatted text, so "100.5" compares
    // exactly. The defaulted == lets EXPECT_EQ compare whole vectors.
    struct Stored {
        long long ajutIncl, ajutFam, tajut;
        std::string venitLAj;
        bool operator==(const Stored&) const = default;
    };

protected:
    // NrAdCalc is given the adult count unchanged and NRC is 100 + id, which is why skipped rows
    // report numbers like "101" and "104". The Store is closed when SetUp returns.
    void SetUp() override {
        store::createMissingTables(dir.path());
        store::Store s(dir.path());
        for (const Application& a : kRegister) {
            // Every fixed-point text in kRegister must parse, because parseFixed's result is
            // dereferenced without a check.
            s.exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, QOR, BUN7, Conturi, Despartita, "
                   "RefuzaVMG, TipPers, NrAdulti, NrAdCalc, NrCopii, NrCopCalc, NrCopExcl, TVENIT, Stimulent, "
                   "AjutIncl, AjutFam, TAJUT, VenitLAj) VALUES (?, ?, '2025-02-03', 'Nume', 'Prenume', ?, ?, ' ', "
                   "' ', ' ', ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?)",
                   {a.id, 100 + a.id, a.qor, a.bun7, a.tipPers, a.adults, a.adults, a.children,
                    Value::fixed(*parseFixed(a.childrenCounted)), Value::fixed(*parseFixed(a.income)),
                    a.ajutIncl, a.ajutFam, a.tajut, Value::fixed(*parseFixed(a.venitLAj))});
        }
    }

    // Read from the files by a fresh store.
    std::vector<Stored> stored() {
        // A new Store is opened here so the values come from the files and not from the Store used
        // for the recalculation.
        store::Store s(dir.path());
        std::vector<Stored> out;
        // Ordering by rowid keeps the insertion order, so index i lines up with kRegister[i] and
        // kFresh[i].
        for (const store::Row& r : s.query("SELECT AjutIncl, AjutFam, TAJUT, VenitLAj FROM Cereri ORDER BY rowid"))
            out.push_back({r.integer("AjutIncl"), r.integer("AjutFam"), r.integer("TAJUT"),
                           formatFixed(r.fixed("VenitLAj"))});
        return out;
    }
    std::vector<std::string> logTexts() {
        store::Store s(dir.path());
        std::vector<std::string> out;
        // Joining the action and the user in one string lets a single comparison also confirm that
        // options.user reached the log.
        for (const store::Row& r : s.query("SELECT ACTIUNE, UTILIZATOR FROM Log ORDER BY IDLOG"))
            out.push_back(r.text("ACTIUNE") + "|" + r.text("UTILIZATOR"));
        return out;
    }
    std::vector<Stored> staleAmounts() {
        std::vector<Stored> out;
        // Built from kRegister itself, so it matches what SetUp inserted. The const char* venitLAj
        // converts to std::string.
        for (const Application& a : kRegister) out.push_back({a.ajutIncl, a.ajutFam, a.tajut, a.venitLAj});
        return out;
    }
    RecalcOutcome run(const CalcParameters& params, Messages* messages) {
        store::Store s(dir.path());
        RecalcOptions options;
        // A null messages pointer gives a silent run with no dialogs.
        options.interactive = messages != nullptr;
        options.messages = messages;
        options.user = "PC1 - ana";
        // A fixed clock keeps the run independent of the real time.
        options.clock = [] { return DateTime{{2025, 3, 1}, 12, 0, 0}; };
        return recalculateAll(s, settings, params, options);
    }

    test::TempDir dir;
    // Declared after dir, so dir is already constructed when its path is used here, since members
    // are initialised in declaration order.
    Settings settings{settingsPathsFor(dir.path())};
};

// Expected amounts under default parameters, in rowid order. TAJUT is the sum of the first two,
// for example 315 + 286 = 601 for the first row. The two rows refused for not asking or for owning
// assets drop to all zeros.
const std::vector<RecalcTest::Stored> kFresh = {
    {315, 286, 601, "240"}, {0, 0, 0, "0"}, {0, 0, 0, "0"}, {432, 320, 752, "150"}, {433, 0, 433, "100.5"},
    {0, 228, 228, "500"},
};

// Every row starts stale, so all six are rewritten and exactly one log entry names the run and its
// user.
TEST_F(RecalcTest, SilentRewritesEveryStaleRowAndLogs) {
    const RecalcOutcome o = run(CalcParameters{}, nullptr);
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(o.visited, 6);
    EXPECT_EQ(o.recalculated, 6);
    EXPECT_EQ(o.changed, 6);
    EXPECT_TRUE(o.skipped.empty());
    EXPECT_EQ(stored(), kFresh);
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Recalculare Cereri.|PC1 - ana"});

    // A second pass finds nothing to change but still writes and logs.
    const RecalcOutcome again = run(CalcParameters{}, nullptr);
    // recalculated still counts every row on a pass where changed is 0.
    EXPECT_EQ(again.recalculated, 6);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(stored(), kFresh);
    EXPECT_EQ(logTexts().size(), 2u);
}

// Only the first and sixth rows are checked. PAjInc1 changes the first row's inclusion aid, and
// AjFam22 changes the family aid of both two-child rows.
TEST_F(RecalcTest, NewParametersTakeEffect) {
    CalcParameters params;
    params.text(CalcParam::PAjInc1) = "400";
    params.text(CalcParam::AjFam22) = "240";
    run(params, nullptr);
    const std::vector<Stored> s = stored();
    EXPECT_EQ(s[0], (Stored{400, 286, 686, "240"}));  // (400 - 240) x 2.5
    EXPECT_EQ(s[5], (Stored{0, 240, 240, "500"}));
}

// For No and for Cancel alike, only the confirmation dialog appears and neither rows nor log are
// touched.
TEST_F(RecalcTest, AnswerOtherThanDaDoesNothing) {
    for (int answer : {kAnswerNu, kAnswerRenunt}) {
        ScriptedMessages messages({answer});
        const RecalcOutcome o = run(CalcParameters{}, &messages);
        EXPECT_TRUE(o.cancelled);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Recalculare Cereri");
        EXPECT_EQ(messages.shown[0].text, "\nDoriti sa recalculam toate Cererile?");
        EXPECT_EQ(messages.shown[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(messages.shown[0].buttons, kButtonDa | kButtonNu);
        EXPECT_EQ(stored(), staleAmounts());
        EXPECT_TRUE(logTexts().empty());
    }
}

// After Da, a second dialog reports completion as information with only an OK button.
TEST_F(RecalcTest, InteractiveAsksThenSaysItIsDone) {
    ScriptedMessages messages({kAnswerDa});
    run(CalcParameters{}, &messages);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].caption, "Recalculare Cereri");
    EXPECT_EQ(messages.shown[1].text, "\nCererile au fost recalculate cu noile actualizari.");
    EXPECT_EQ(messages.shown[1].kind, MessageKind::Information);
    EXPECT_EQ(messages.shown[1].buttons, kButtonOk);
    EXPECT_EQ(stored(), kFresh);
    EXPECT_EQ(logTexts().size(), 1u);
}

// Each broken parameter is needed by one row only, so just those two rows are skipped and keep
// their stale amounts while the other four are rewritten. The closing dialog becomes a warning
// that lists both numbers but quotes only the error of the first skipped row.
TEST_F(RecalcTest, StoppedApplicationsAreLeftUnchangedAndCounted) {
    CalcParameters params;
    params.text(CalcParam::AjFamInc22) = "286.5";  // needed by application 1 only
    params.text(CalcParam::AjFamInc12) = "abc";    // needed by application 4 only
    ScriptedMessages messages({kAnswerDa});
    const RecalcOutcome o = run(params, &messages);
    EXPECT_EQ(o.recalculated, 4);
    ASSERT_EQ(o.skipped.size(), 2u);
    EXPECT_EQ(o.skipped[0].idCere, 1);
    EXPECT_EQ(o.skipped[0].nrC, "101");
    EXPECT_EQ(o.skipped[1].nrC, "104");

    std::vector<Stored> expected = kFresh;
    expected[0] = staleAmounts()[0];
    expected[3] = staleAmounts()[3];
    EXPECT_EQ(stored(), expected);

    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].kind, MessageKind::Warning);
    EXPECT_EQ(messages.shown[1].text,
              "\nCererile au fost recalculate cu noile actualizari.\n"
              "2 cereri au ramas nerecalculate (Nr. 101, 104):\n"
              "Parametrul AjFamInc22 trebuie sa fie un numar intreg de lei: \"286.5\"");
    EXPECT_EQ(logTexts().size(), 1u);
}

// Default options are used inside a transaction the test opened. The transaction is still open
// afterwards, and the rollback discards both the row updates and the log entry, so recalculateAll
// neither commits nor ends the caller's transaction.
TEST_F(RecalcTest, JoinsTheCallersTransaction) {
    {
        store::Store s(dir.path());
        s.begin();
        RecalcOptions options;
        recalculateAll(s, settings, CalcParameters{}, options);
        EXPECT_TRUE(s.inTransaction());
        s.rollback();
    }
    EXPECT_EQ(stored(), staleAmounts());
    EXPECT_TRUE(logTexts().empty());
}

TEST_F(RecalcTest, ResultsThatDoNotFitTheirFieldsLeaveTheRowUnchanged) {
    {
        store::Store s(dir.path());
        // Vaj 2000000 does not fit VenitLAj N(10,4).
        s.exec("UPDATE Cereri SET TVENIT = 2000000 WHERE IDCERE = 5");
    }
    // Only row 5 is skipped. It keeps its stale amounts while every other row still receives its
    // fresh values.
    const RecalcOutcome o = run(CalcParameters{}, nullptr);
    ASSERT_EQ(o.skipped.size(), 1u);
    EXPECT_EQ(o.skipped[0].idCere, 5);
    std::vector<Stored> expected = kFresh;
    expected[4] = staleAmounts()[4];
    EXPECT_EQ(stored(), expected);
}

}  // namespace
}  // namespace qor
