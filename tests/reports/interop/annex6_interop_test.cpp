// Annex 6 written back into a workbook the office filled in by hand, as
// LibreOffice (soffice --headless) and Gnumeric (ssconvert) read it: every
// sheet opens, the typed values are there, the computed cells read as qorctl
// printed them, and the formulas of "Raport-2" recalculate.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Returns the captured output and records a failure when the exit code differs from expect.
std::string run(const std::string& cmd, int expect = 0) {
    std::string out;
    int rc = runCommand(cmd, &out);
    EXPECT_EQ(rc, expect) << cmd << "\n" << out;
    return out;
}

// The fields of line n (1-based) of a CSV text, quotes removed, joined by "|"
// (the two programs quote differently).
std::string line(const std::string& csv, int n) {
    std::istringstream in(csv);
    std::string l;
    // Reads n lines and keeps the last one read, which is line n when the text has that many.
    for (int i = 0; i < n && std::getline(in, l);) ++i;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
        char c = l[i];
        // A quote toggles quoting, except that a doubled quote inside quotes stands for one quote
        // character. Only commas outside quotes become '|'.
        if (c == '"') {
            if (quoted && i + 1 < l.size() && l[i + 1] == '"') out += l[++i];
            else quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out += '|';
        } else {
            out += c;
        }
    }
    return out;
}

TEST(Annex6Interop, TheOfficesWorkbookAfterARun) {
    if (runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") != 0) GTEST_SKIP();
    TempDir d;
    const std::string q = shellQuote(qorctlPath().string());
    run(q + " demo " + shellQuote((d / "data").string()) + " --applications 300");
    const auto annex = d / "data" / "Anexa6.xls";
    // The hand-filled fixture replaces any Anexa6.xls already in the demo folder, so the run
    // writes into the office's workbook.
    std::filesystem::copy_file(test::sourceDir() / "tests/reports/fixtures/anexa6-typed-lo.xls", annex,
                               std::filesystem::copy_options::overwrite_existing);
    std::string printed = run(q + " raport anexa6 " + shellQuote((d / "data").string()) +
                              " --de-la 01.01.2026 --pana-la 31.12.2026 --data 13.12.2026");
    std::map<std::string, std::string> cells;
    std::istringstream in(printed);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("Celula\t", 0) != 0) continue;
        // 7 is the length of "Celula\t". The cell reference runs up to the next tab, and the value
        // is everything after it.
        std::size_t t = l.find('\t', 7);
        cells[l.substr(7, t - 7)] = l.substr(t + 1);
    }
    ASSERT_EQ(cells.size(), 21u) << printed;

    // LibreOffice: every sheet to its own CSV, recalculated.
    const auto lo = d / "lo";
    std::filesystem::create_directories(lo);
    run("soffice --headless -env:UserInstallation=file://" + (d / "profile").string() +
        " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir " +
        shellQuote(lo.string()) + " " + shellQuote(annex.string()) + " >/dev/null 2>&1");
    // Gnumeric: the same, recalculated, without a warning.
    const auto gn = d / "gn";
    std::filesystem::create_directories(gn);
    // %s in the target takes each sheet's name, giving the Anexa6-Raport-1.csv to Raport-3.csv
    // files read below.
    std::string warnings = run("ssconvert -S --recalc --export-type=Gnumeric_stf:stf_csv " + shellQuote(annex.string()) +
                               " " + shellQuote((gn / "Anexa6-%s.csv").string()) + " 2>&1");
    EXPECT_EQ(warnings, "");

    // Both programs' copies must read the same, cell for cell.
    for (const auto& dir : {lo, gn}) {
        SCOPED_TRACE(dir.filename().string());
        const std::string r1 = readFile(dir / "Anexa6-Raport-1.csv");
        const std::string r2 = readFile(dir / "Anexa6-Raport-2.csv");
        const std::string r3 = readFile(dir / "Anexa6-Raport-3.csv");
        EXPECT_NE(line(r1, 8).find("054321"), std::string::npos) << line(r1, 8);
        EXPECT_NE(line(r1, 18).find("5234"), std::string::npos) << line(r1, 18);
        EXPECT_NE(line(r1, 19).find("40 / 45||38 / 41"), std::string::npos) << line(r1, 19);
        // "||" expects the cells between the computed ones (D, F and H) to be empty on row 21.
        EXPECT_EQ(line(r1, 21), "4|Familii beneficiare de QOR|" + cells["C21"] + "||" + cells["E21"] + "||" +
                                    cells["G21"] + "||" + cells["I21"]);
        std::string row22 = "5|Persoane din familii beneficiare de QOR";
        for (const char* ref : {"C22", "D22", "E22", "F22", "G22", "H22", "I22"}) row22 += "|" + cells[ref];
        EXPECT_EQ(line(r1, 22), row22);
        std::string row39 = "5|Persoane din familii beneficiare de QOR";
        for (const char* ref : {"C39", "D39", "E39", "F39", "G39", "H39", "I39"}) row39 += "|" + cells[ref];
        EXPECT_EQ(line(r1, 39), row39);
        EXPECT_NE(line(r1, 40).find("crescator"), std::string::npos) << line(r1, 40);
        // These values on Raport-2 come from its formulas, so they only match if the program
        // recalculated the sheet.
        EXPECT_EQ(line(r2, 5), "1|Persoane vârstnice cu grad redus de autonomie|31||10|2.5|4|1.5|6|1|crescator");
        EXPECT_EQ(line(r2, 6), "2|Persoane cu dizabilităţi, din care:|||||||0|0|-");
        EXPECT_EQ(line(r2, 34), "1|Locuinţă proprietate personală|||120||130||-10|0|descrescator");
        EXPECT_NE(line(r3, 3).find("25 persoane consiliate"), std::string::npos) << line(r3, 3);
    }
}

}  // namespace
}  // namespace qor
