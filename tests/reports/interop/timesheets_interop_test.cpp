// The timesheets opened by LibreOffice and Gnumeric: both read them without
// a warning, and the totals they recalculate (hours owed, hours performed
// over every day column) equal the OREM total qorctl prints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Runs cmd through the shell and returns its output; an exit code other than expect is a non-fatal
// failure showing the command and output.
std::string run(const std::string& cmd, int expect = 0) {
    std::string out;
    int rc = runCommand(cmd, &out);
    EXPECT_EQ(rc, expect) << cmd << "\n" << out;
    return out;
}

std::string qorctl(const std::string& args) { return run(shellQuote(qorctlPath().string()) + " " + args); }

// The rest of the first line starting with head, e.g. "Total\tOREM=" on "Total\tOREM=12" gives
// "12"; an empty string when no line matches.
std::string lineValue(const std::string& out, const std::string& head) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(head, 0) == 0) return line.substr(head.size());
    return {};
}

// H and I of the line holding "TOTAL" (F): the hours owed and performed.
std::vector<std::string> totals(const std::string& csv) {
    // After "TOTAL," the first field is skipped and the next two are taken; an empty cell counts
    // as "0", e.g. "...,TOTAL,,,12" gives {"0","12"}.
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t p = line.find("TOTAL,");
        if (p == std::string::npos) continue;
        std::istringstream f(line.substr(p + 6));
        std::string g, h, i;
        std::getline(f, g, ',');
        std::getline(f, h, ',');
        std::getline(f, i, ',');
        return {h.empty() ? "0" : h, i.empty() ? "0" : i};
    }
    return {};
}

// Both the hours owed and the hours performed must equal orem in each program's CSV.
void check(const TempDir& dir, const std::filesystem::path& file, const std::string& orem, const std::string& what) {
    std::filesystem::path lo = dir / ("lo-" + what);
    std::filesystem::create_directories(lo);
    run("soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() + " --convert-to csv --outdir " +
        shellQuote(lo.string()) + " " + shellQuote(file.string()) + " >/dev/null 2>&1");
    // LibreOffice names its CSV after the timesheet's stem inside the lo-<what> folder.
    EXPECT_EQ(totals(readFile(lo / (file.stem().string() + ".csv"))), (std::vector<std::string>{orem, orem})) << what;
    std::filesystem::path gn = dir / ("gn-" + what + ".csv");
    // --recalc makes Gnumeric recompute the formulas before writing, so the totals compared are
    // its own sums; stderr is merged so any warning fails the check.
    EXPECT_EQ(run("ssconvert --recalc " + shellQuote(file.string()) + " " + shellQuote(gn.string()) + " 2>&1"), "")
        << what;
    EXPECT_EQ(totals(readFile(gn)), (std::vector<std::string>{orem, orem})) << what;
}

TEST(TimesheetsInterop, MonthAndCurrentWithManyOrNoRecords) {
    if (runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") != 0) GTEST_SKIP();
    TempDir dir;
    // Many, one and no demo applications, each in a folder of its own.
    for (int n : {300, 1, 0}) {
        const std::string tag = std::to_string(n);
        const std::filesystem::path data = dir / ("data" + tag);
        qorctl("demo " + shellQuote(data.string()) + " --applications " + tag);
        // Two hours a day: many day columns.
        std::string out = qorctl("raport pontaj-plata " + shellQuote(data.string()) +
                                 " --luna 12.2026 --ore-zi 2 --raspunsuri Da --data 13.12.2026");
        // The monthly timesheet must be a new file, not one already there.
        EXPECT_EQ(lineValue(out, "Existent\t"), "nu");
        // No output path is given for pontaj-plata, so the file checked is the one its Document
        // line names.
        check(dir, lineValue(out, "Document\t"), lineValue(out, "Total\tOREM="), "luna" + tag);
        std::filesystem::path cur = dir / ("curent" + tag + ".xls");
        out = qorctl("raport pontaj-cereri " + shellQuote(data.string()) + " " + shellQuote(cur.string()) +
                     " --data 13.12.2026");
        check(dir, cur, lineValue(out, "Total\tOREM="), "curent" + tag);
    }
}

}  // namespace
}  // namespace qor
