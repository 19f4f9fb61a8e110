// qorctl raport ore-ajpis, aprobari and expira: refusals, the lines they
// print, and rows of every kind on the demonstration register.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// The rows printed after "---" with --randuri, the field names first.
std::vector<std::vector<std::string>> printedRows(const std::string& out) {
    // Only the text after the first "---" line is split, one row per line and one field per tab;
    // the first row holds the field names.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out.substr(out.find("---\n") + 4));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        std::string v;
        while (std::getline(f, v, '\t')) fields.push_back(v);
        // getline drops an empty last field after a trailing tab, so it is added back: "a\tb\t"
        // gives {"a", "b", ""}.
        if (!line.empty() && line.back() == '\t') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// One demonstration register of 300 applications is shared by all tests of the suite, made once
// before the first test and removed after the last; tests that change settings work on a copy.
class QorctlRaportAjpis : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        std::string out;
        // A failed ASSERT here only leaves SetUpTestSuite, so the tests would then run against a
        // missing or partial register.
        ASSERT_EQ(test::runQorctl("demo " + shellQuote((*dir_ / "data").string()) + " --applications 300", &out), 0);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static std::string data() { return shellQuote((*dir_ / "data").string()); }
    static std::string out(const std::string& name) { return shellQuote((*dir_ / name).string()); }
    static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> QorctlRaportAjpis::dir_;

// A case with an empty expected line checks only the exit code, because find("") matches at
// position 0 of any output.
TEST_F(QorctlRaportAjpis, RefusalsAndUsage) {
    test::writeFile(*dir_ / "exista.xls", "x");
    // Exit code 1 marks a refusal by the report (future month, existing output, reversed period),
    // while 2 marks bad usage (missing --luna or --pana-la, 31.02, --luna given to expira).
    struct Case {
        std::string args;
        int rc;
        std::string line;  // a line the output holds
    } cases[] = {
        {"ore-ajpis " + data() + " " + out("a.xls") + " --luna 01.2027 --data 13.12.2026", 1,
         "balon\tLuna\tLuna alesa este in viitor!\n"},
        {"aprobari " + data() + " " + out("a.xls") + " --luna 01.2027 --data 13.12.2026", 1,
         "balon\tLuna\tLuna alesa este in viitor!\n"},
        {"ore-ajpis " + data() + " " + out("a.xls"), 2, ""},
        {"aprobari " + data() + " " + out("exista.xls") + " --luna 01.2026", 1, ""},
        {"expira " + data() + " " + out("a.xls") + " --de-la 02.06.2026 --pana-la 01.06.2026", 1,
         "balon\tData1\tPerioada incorecta!\n"},
        {"expira " + data() + " " + out("a.xls") + " --de-la 01.06.2026", 2, ""},
        {"expira " + data() + " " + out("a.xls") + " --de-la 31.02.2026 --pana-la 01.06.2026", 2, ""},
        {"expira " + data() + " " + out("a.xls") + " --luna 01.2026", 2, ""},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(test::runQorctl("raport " + c.args, &printed), c.rc) << c.args;
        EXPECT_NE(printed.find(c.line), std::string::npos) << c.args << "\n" << printed;
    }
    // No refusal may overwrite an existing output or leave a new one behind.
    EXPECT_EQ(test::readFile(*dir_ / "exista.xls"), "x");
    EXPECT_FALSE(std::filesystem::exists(*dir_ / "a.xls"));
}

TEST_F(QorctlRaportAjpis, RefusedWithoutAnHourlyValueWritesNothing) {
    // The copy keeps the shared register's settings intact for the other tests of the suite.
    std::filesystem::path copy = *dir_ / "zero";
    std::filesystem::copy(*dir_ / "data", copy);
    std::string printed;
    ASSERT_EQ(test::runQorctl("settings set " + shellQuote(copy.string()) + " CONST NROREMEDIU 0", &printed), 0) << printed;
    for (const char* kind : {"ore-ajpis", "aprobari"}) {
        std::string o;
        std::string cmd = "raport " + std::string(kind) + " " + shellQuote(copy.string()) + " " +
                          out(std::string(kind) + "-zero.xls") + " --luna 06.2026 --data 13.12.2026";
        // The binary is run through the shell with stderr merged into the captured text, so the
        // reason naming NROREMEDIU is seen wherever it is printed.
        EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " " + cmd + " 2>&1", &o), 1) << kind;
        EXPECT_NE(o.find("NROREMEDIU"), std::string::npos) << o;
        // With no "Document" line and no file on disk, the refusal came before anything was
        // written.
        EXPECT_EQ(o.find("Document\t"), std::string::npos) << o;
        EXPECT_FALSE(std::filesystem::exists(*dir_ / (std::string(kind) + "-zero.xls")));
    }
}

// The demonstration register is expected to yield, in a single month, every value of the activity
// column, months of 2025 with hours owed, and a date in each of the fifteen expiry columns.
TEST_F(QorctlRaportAjpis, DemoRegisterHasRowsOfEveryKind) {
    std::string printed;
    ASSERT_EQ(test::runQorctl("raport ore-ajpis " + data() + " " + out("ore.xls") +
                         " --luna 06.2026 --data 13.12.2026 --randuri",
                     &printed),
              0);
    EXPECT_NE(printed.find("Document\t" + (*dir_ / "ore.xls").string() + "\nRanduri\t"), std::string::npos);
    EXPECT_NE(printed.find("Total\tORECALC="), std::string::npos);
    EXPECT_NE(printed.find("Total\tOREEFECT="), std::string::npos);
    std::set<std::string> activities;
    // Field 8 holds the activity; the header row contributes "ACTIVITATI", and rows with fewer
    // than nine fields are skipped.
    for (const auto& r : printedRows(printed))
        if (r.size() > 8) activities.insert(r[8]);
    // The set must equal exactly these four values, so an unexpected activity text also fails.
    EXPECT_EQ(activities, (std::set<std::string>{"ACTIVITATI", "", "scutit", "nu a efectuat orele"}));

    // Some month of the demo's approvals has hours owed.
    bool hours = false;
    // The loop stops at the first month whose ORECALC total is printed and is not exactly 0; each
    // month writes its own aprob<m>.xls, so no run is refused for an existing output.
    for (int m = 1; m <= 12 && !hours; ++m) {
        char luna[16];
        // %02d pads the month, so m = 6 gives "06.2025".
        std::snprintf(luna, sizeof luna, "%02d.2025", m);
        printed.clear();
        ASSERT_EQ(test::runQorctl("raport aprobari " + data() + " " + out("aprob" + std::to_string(m) + ".xls") + " --luna " +
                             luna + " --data 13.12.2026",
                         &printed),
                  0);
        hours = printed.find("Total\tORECALC=0\n") == std::string::npos &&
                printed.find("Total\tORECALC=") != std::string::npos;
    }
    EXPECT_TRUE(hours) << printed;

    printed.clear();
    ASSERT_EQ(test::runQorctl("raport expira " + data() + " " + out("exp.xls") +
                         " --de-la 01.01.2025 --pana-la 31.12.2026 --data 13.12.2026 --randuri",
                     &printed),
              0);
    auto rows = printedRows(printed);
    // More than one row means at least one data row after the field names.
    ASSERT_GT(rows.size(), 1u);
    // Every column S1..S15 has a date somewhere, S4 also "lipseste".
    for (int s = 1; s <= 15; ++s) {
        bool found = false;
        for (std::size_t i = 1; i < rows.size() && !found; ++i)
            found = rows[i].size() > static_cast<std::size_t>(9 + s) && rows[i][9 + s].size() == 10 &&
                    rows[i][9 + s][2] == '.';
        EXPECT_TRUE(found) << "S" << s;
    }
}

}  // namespace
}  // namespace qor
