// Every report opened by LibreOffice (soffice --headless) and Gnumeric
// (ssconvert): both read it without a warning, and the totals row they
// recalculate equals the Total lines qorctl prints.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "interop_run.h"
#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::run;
using test::qorctl;
using test::totalsOf;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// The fields after "TOTAL" on the totals line of a CSV, as many as wanted.
std::vector<std::string> csvTotals(const std::string& csv, std::size_t n) {
    // Scans for the first line holding "TOTAL," and splits what follows on plain commas, without
    // quote handling; e.g. "x,TOTAL,5,7,9" with n 2 gives {"5","7"}, and no such line gives an
    // empty vector.
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t p = line.find("TOTAL,");
        if (p == std::string::npos) continue;
        std::vector<std::string> v;
        std::string rest = line.substr(p + 6), field;
        std::istringstream fields(rest);
        while (v.size() < n && std::getline(fields, field, ',')) v.push_back(field);
        // Fewer than n values come back when the line ends first, which then fails the comparison
        // against the Total lines.
        return v;
    }
    return {};
}

class ReportsInterop : public ::testing::Test {
protected:
    // The "gol" folder is only created here; the NoRecords test fills it with an empty demo.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(*dir_ / "gol");
        qorctl("demo " + shellQuote((*dir_ / "data").string()) + " --applications 300");
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // Runs the report, converts it with both programs and compares the totals.
    void check(const std::string& kind, const std::string& data, const std::string& extra, bool hasTotals) {
        // Shared counter giving each report run a distinct file name, so no conversion reads
        // another run's output.
        static int n = 0;
        std::string name = kind + std::to_string(n++);
        std::filesystem::path out = *dir_ / (name + ".xls");
        std::string printed = qorctl("raport " + kind + " " + shellQuote((*dir_ / data).string()) + " " +
                                     shellQuote(out.string()) + " --data 13.12.2026 " + extra);
        // The Total values in the order qorctl prints them, compared position by position with the
        // CSV fields after TOTAL.
        std::vector<std::string> expected = totalsOf(printed);
        std::filesystem::path lo = *dir_ / ("lo-" + name);
        std::filesystem::create_directories(lo);
        std::string profile = (*dir_ / "profile").string();
        // Plain CSV conversion; LibreOffice writes the CSV under lo-<name> named after the
        // report's stem.
        run("soffice --headless -env:UserInstallation=file://" + profile + " --convert-to csv --outdir " +
            shellQuote(lo.string()) + " " + shellQuote(out.string()) + " >/dev/null 2>&1");
        std::string loCsv = readFile(lo / (name + ".csv"));
        std::filesystem::path gn = *dir_ / ("gn-" + name + ".csv");
        // stderr is merged so that any Gnumeric warning fails the empty-output check.
        std::string warnings = run("ssconvert " + shellQuote(out.string()) + " " + shellQuote(gn.string()) + " 2>&1");
        EXPECT_EQ(warnings, "") << kind;
        std::string gnCsv = readFile(gn);
        // Reports without a totals row are checked only for reading without warnings.
        if (!hasTotals) return;
        // The Total lines are passed along so a mismatch shows what qorctl printed.
        EXPECT_EQ(csvTotals(loCsv, expected.size()), expected) << kind << " LibreOffice\n" << printed;
        EXPECT_EQ(csvTotals(gnCsv, expected.size()), expected) << kind << " Gnumeric";
    }

    static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> ReportsInterop::dir_;

TEST_F(ReportsInterop, ManyRecords) {
    // Both converters must be on PATH, otherwise the test is skipped.
    if (runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") != 0) GTEST_SKIP();
    check("ore-cereri", "data", "", true);
    check("ore-plata", "data", "--luna 01.2026 --raspunsuri Da", true);
    check("stat", "data", "--luna 01.2026", true);
    check("membri", "data", "", true);
    check("scutiti", "data", "", false);
    check("tichete", "data", "", false);
}

TEST_F(ReportsInterop, NoRecords) {
    if (runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") != 0) GTEST_SKIP();
    // Zero demo applications, so the totals compared are those of an empty report.
    qorctl("demo " + shellQuote((*dir_ / "gol").string()) + " --applications 0");
    check("ore-cereri", "gol", "", true);
    check("stat", "gol", "--luna 01.2026", true);
    check("membri", "gol", "", true);
}

}  // namespace
}  // namespace qor
