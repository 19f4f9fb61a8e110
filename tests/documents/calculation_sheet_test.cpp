// The calculation-sheet documents over a demonstration register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/cp1250.h"
#include "documents/calculation_sheet.h"
#include "documents/rtf_replace.h"
#include "register/demo.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Records every message shown and answers OK so the operation goes on. It also fails the test if
// any message offers more than the OK button.
class RecordingMessages final : public Messages {
public:
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        shown.push_back(std::string(caption) + "|" + std::string(text));
        kinds.push_back(kind);
        EXPECT_EQ(buttons, kButtonOk);
        return kAnswerOk;
    }
    // Each entry is the caption and the text joined by '|', the form the tests compare against.
    std::vector<std::string> shown;
    std::vector<MessageKind> kinds;
};

// Logs start (with its description and maximum), each step and finish as strings in call order, so
// a test can compare the whole sequence at once.
class RecordingProgress final : public Progress {
public:
    void start(std::string_view description, int maximum) override {
        calls.push_back("start " + std::string(description) + " " + std::to_string(maximum));
    }
    void step() override { calls.push_back("step"); }
    void finish() override { calls.push_back("finish"); }
    std::vector<std::string> calls;
};

// Counts matches, overlapping ones included, because the search resumes one past each hit: "aaa"
// searched for "aa" gives 2.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A small model with the sheet's placeholders, one per line.
const char* const kSmallModel = "{\\rtf1\n\\pard C=[Cerere]\\par\nD=[DetCerere]\\par\nA=[Deta]\\par\nB=[Detb]\\par\n}\n";

// Runs the replace engine on kSmallModel in a scratch folder in the order it needs: StartDoc, then
// the sheet replacements, then AppendBody and EndDoc. It returns the written document converted
// from Windows-1250 to UTF-8.
std::string fillSmall(const std::vector<std::string>& sheet) {
    TempDir dir;
    writeFile(dir / "m.rtf", kSmallModel);
    TRTFReplace rtf;
    rtf.RTFSursa = dir / "m.rtf";
    rtf.RTFDest = dir / "d.rtf";
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a helper that yields
    // a value.
    EXPECT_TRUE(rtf.StartDoc());
    AdminValues admin;
    addSheetReplacements(rtf, sheet, admin);
    rtf.AppendBody();
    rtf.EndDoc();
    return cp1250ToUtf8(readFile(dir / "d.rtf"));
}

// Each sheet line becomes its own copy of the model line that holds its placeholder. [Cerere]
// takes the fourth line, and [DetCerere] takes the lines from the sixth up to the "a)" line.
// [Deta] takes the lines between "a)" and "b)", and [Detb] takes those after "b)". A part with no
// lines is filled with "-". The fifth line (a blank) appears nowhere, and the two capitals of the
// request line come out as RTF \' escapes even after conversion back to UTF-8.
TEST(SheetPlaceholders, PartsBySectionLines) {
    const std::vector<std::string> head = {"FISA DE CALCUL", "===", "", "Cererea Nr. 5 / 01.01.2025 - Solicitant: Ţ Ş",
                                           " ", "l6", "l7"};
    struct Case {
        const char* what;
        std::vector<std::string> tail;
        std::string expected;
    } cases[] = {
        {"stopped before a)", {"RESPINSA."},
         "C=Cererea Nr. 5 / 01.01.2025 - Solicitant: \\'de \\'aa\\par\r\nD=l6\\par\r\nD=l7\\par\r\nD=RESPINSA.\\par\r\n"
         "A=-\\par\r\nB=-\\par\r\n"},
        {"reached a) but not b)", {"a) AJUTOR", "x1", "x2"},
         "C=Cererea Nr. 5 / 01.01.2025 - Solicitant: \\'de \\'aa\\par\r\nD=l6\\par\r\nD=l7\\par\r\n"
         "A=x1\\par\r\nA=x2\\par\r\nB=-\\par\r\n"},
        {"every part", {"a) AJUTOR", "x1", "b) AJUTOR", "y1", "y2"},
         "C=Cererea Nr. 5 / 01.01.2025 - Solicitant: \\'de \\'aa\\par\r\nD=l6\\par\r\nD=l7\\par\r\n"
         "A=x1\\par\r\nB=y1\\par\r\nB=y2\\par\r\n"},
    };
    // Every case shares the same seven head lines and differs only in the lines appended after
    // them.
    for (const Case& c : cases) {
        std::vector<std::string> sheet = head;
        sheet.insert(sheet.end(), c.tail.begin(), c.tail.end());
        // The engine writes every line end as \r\n, although the model uses \n. The header and the
        // closing brace are kept around the filled lines.
        EXPECT_EQ(fillSmall(sheet), "{\\rtf1\r\n\\pard " + c.expected + "}\r\n") << c.what;
    }
}

// Uses two scratch folders: data holds the register and its settings, and prog is the program
// folder whose Temp subfolder receives the generated documents.
class SheetsTest : public ::testing::Test {
protected:
    // Must run before a Store is opened on data. It writes the demonstration register, stores the
    // office, county and local operator settings, and then loads them into admin, which env()
    // hands to the code under test.
    void makeRegister(int applications) {
        store::DemoOptions o;
        o.applications = applications;
        store::writeDemoRegister(data.path(), o);
        Settings settings(settingsPathsFor(data.path()));
        settings.writeSetting("CONST", "UNITATE", "Primăria Comunei Şieu");
        settings.writeSetting("CONST", "JUDET", "5");
        settings.writeLocalSetting("CONST", "OPERATOR", "Ioana Ţepeş");
        loadAdminValues(admin, settings);
    }
    // The fixed clock makes the printed timestamp predictable, which the "Data:" check relies on.
    SheetEnvironment env() {
        SheetEnvironment e;
        e.programDir = prog.path();
        e.admin = &admin;
        e.progress = &progress;
        e.messages = &messages;
        e.opener = &opener;
        e.clock = [] { return DateTime{{2025, 3, 4}, 10, 5, 0}; };
        return e;
    }
    // Sorted so that comparisons do not depend on the order in which the directory lists its
    // entries.
    std::vector<std::string> tempFiles() {
        std::vector<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(prog / "Temp"))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir data, prog;
    AdminValues admin;
    RecordingProgress progress;
    RecordingMessages messages;
    RecordingOpener opener;
};

// 120 sheets give a progress maximum of 2 and two steps, which is one step for every full fifty
// sheets.
TEST_F(SheetsTest, AllSheetsOnePageEachWithProgressEveryFifty) {
    makeRegister(120);
    store::Store st(data.path());
    SheetOutcome o = PrintAllSheets(st, env());
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.sheets, 120);
    EXPECT_EQ(o.document, prog / "Temp" / "FisaCalcul0.rtf");
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"start Creez Fisele de calcul... 2", "step", "step", "finish"}));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], o.document);
    // The temporary model is gone; only the document stays.
    EXPECT_EQ(tempFiles(), std::vector<std::string>{"FisaCalcul0.rtf"});

    const std::string doc = readFile(o.document);
    // The sheets are joined by page breaks, so n sheets give n-1 of them: 120 sheets give 119.
    EXPECT_EQ(count(doc, "\\page"), 119u);
    // The title appears once per sheet, so it counts the sheets in the raw Windows-1250 bytes.
    EXPECT_EQ(count(doc, "FI\\'aaA DE CALCUL"), 120u);
    for (const char* p : {"[Cerere]", "[DetCerere]", "[Deta]", "[Detb]", "[Uat]", "[Judet]"})
        EXPECT_EQ(doc.find(p), std::string::npos) << p;
    EXPECT_EQ(doc.back(), '\n');
    // The document ends with the closing brace and a CRLF.
    EXPECT_EQ(doc.substr(doc.size() - 3), "}\r\n");
    // The office, the operator (Windows-1250 bytes, capitals escaped).
    EXPECT_NE(doc.find("Prim\xe3ria Comunei \\'aaieu"), std::string::npos);
    EXPECT_NE(doc.find("Ioana \\'deepe\xba"), std::string::npos);
    EXPECT_NE(doc.find("Data: 04.03.2025 10:05"), std::string::npos);

    // Ordered by surname and given name: the "Cererea Nr." lines follow the register's order.
    store::Rows names = st.query("SELECT NUMES, PRENUMES FROM Cereri ORDER BY NUMES, PRENUMES");
    // Each search starts where the previous one matched, so the loop fails if any applicant's
    // sheet comes before the one listed ahead of it by the query.
    std::size_t at = 0;
    for (const store::Row& r : names) {
        std::string who = utf8ToCp1250(r.text("NUMES") + " " + r.text("PRENUMES"));
        std::string escaped;
        // Escapes the same two bytes that the engine writes as \' escapes, so the search text
        // matches the document byte for byte.
        for (char c : who) escaped += c == '\xaa' ? "\\'aa" : c == '\xde' ? "\\'de" : std::string(1, c);
        at = doc.find("Solicitant: " + escaped, at);
        ASSERT_NE(at, std::string::npos) << r.text("NUMES");
    }
}

// With no applications, progress starts with maximum 0 and finishes without steps, one error is
// shown, nothing is opened and Temp ends up empty.
TEST_F(SheetsTest, EmptyRegister) {
    makeRegister(0);
    store::Store st(data.path());
    SheetOutcome o = PrintAllSheets(st, env());
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Fise de calcul|NU aveti nicio cerere!"});
    EXPECT_EQ(messages.kinds, std::vector<MessageKind>{MessageKind::Error});
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"start Creez Fisele de calcul... 0", "finish"}));
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(SheetsTest, StoppedCalculationEndsTheOperationAndCleansUp) {
    makeRegister(60);
    // A parameter text the calculation cannot use makes the first sheet stop, which ends the whole
    // run.
    admin.parameters.text(CalcParam::PAjInc1) = "36x6";
    store::Store st(data.path());
    SheetOutcome o = PrintAllSheets(st, env());
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.error.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind with position 0 checks the start of the text only: the message begins with a line
    // break and then the stopped request's line.
    EXPECT_EQ(messages.shown[0].rfind("Fise de calcul|\nCererea Nr. ", 0), 0u) << messages.shown[0];
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_FALSE(progress.calls.empty());
    // finish is reached on the failure path too.
    EXPECT_EQ(progress.calls.back(), "finish");
    EXPECT_TRUE(tempFiles().empty()) << "no model copy and no document cut short";
}

TEST_F(SheetsTest, OneSheetWithItsWorker) {
    makeRegister(40);
    store::Store st(data.path());
    std::optional<store::Row> w = st.queryOne(
        "SELECT IDCERE, NUMEA, PRENUMEA, CNPA FROM Adulti WHERE Presteaza = 'DA' ORDER BY rowid LIMIT 1");
    ASSERT_TRUE(w) << "the demonstration register has workers";
    const std::int64_t id = w->integer("IDCERE");
    const std::string worker = sheetWorker(st, id);
    // The worker line is surname, given name, " C.N.P." and the code, with no separator before the
    // code.
    EXPECT_EQ(worker, w->text("NUMEA") + " " + w->text("PRENUMEA") + " C.N.P." + w->text("CNPA"));

    SheetOutcome o = PrintCalculationSheet(st, id, env());
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.document, prog / "Temp" / "FisaCalcul0.rtf");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(tempFiles(), std::vector<std::string>{"FisaCalcul0.rtf"});
    const std::string doc = cp1250ToUtf8(readFile(o.document));
    // A single sheet has no page break.
    EXPECT_EQ(doc.find("\\page"), std::string::npos);
    EXPECT_EQ(doc.find("[Det"), std::string::npos);

    // A second sheet while the first is open in the word processor.
    writeFile(prog / "Temp" / ".~lock.FisaCalcul0.rtf#", "");
    SheetOutcome second = PrintCalculationSheet(st, id, env());
    EXPECT_EQ(second.document, prog / "Temp" / "FisaCalcul1.rtf");

    // An unknown IDCERE fails with a message naming the id, under the single-sheet caption.
    SheetOutcome missing = PrintCalculationSheet(st, 99999999, env());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(messages.shown.back(), "Fisa de calcul|\nCererea cu IDCERE 99999999 nu exista!");
}

}  // namespace
}  // namespace qor
