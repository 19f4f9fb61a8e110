// The AJPIS situation, the approvals by month and the expiry schedule opened
// by LibreOffice (soffice --headless) and Gnumeric (ssconvert) with no, one
// and many records: both read them without a warning, and what they
// recalculate equals the Total lines qorctl prints.
#include <gtest/gtest.h>

#include <memory>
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

// Returns the command's captured output and records a failure, with the command and its output,
// when the exit code differs from expect.
std::string run(const std::string& cmd, int expect = 0) {
    std::string out;
    int rc = runCommand(cmd, &out);
    EXPECT_EQ(rc, expect) << cmd << "\n" << out;
    return out;
}

// The path of qorctl is quoted, so a build folder with spaces still runs.
std::string qorctl(const std::string& args) { return run(shellQuote(qorctlPath().string()) + " " + args); }

// "Total<TAB>NAME=value" lines, the values in order; and "Randuri<TAB>n".
std::vector<std::string> totalsOf(const std::string& out) {
    // Only lines starting with "Total" and a tab count; each keeps what follows the first '='. The
    // values stay in printed order so they compare position by position.
    std::vector<std::string> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Total\t", 0) == 0) v.push_back(line.substr(line.find('=') + 1));
    return v;
}
long long recordsOf(const std::string& out) {
    std::size_t p = out.find("Randuri\t");
    // 8 is the length of "Randuri\t". stoll reads the digits up to the newline. When the line is
    // absent the result is -1, which matches no expected count.
    return p == std::string::npos ? -1 : std::stoll(out.substr(p + 8));
}

// The cells of a CSV as the two programs write it (quoted fields may hold commas).
std::vector<std::vector<std::string>> parseCsv(const std::string& csv) {
    // Each physical line becomes one row. A field is cut at a comma only outside quotes.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (quoted) {
                // Inside quotes, a doubled quote stands for one quote character; a single quote
                // ends the quoted part.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') cell += line[++i];
                else if (c == '"') quoted = false;
                else cell += c;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                cells.push_back(cell);
                cell.clear();
            } else if (c != '\r') {
                cell += c;
            }
        }
        cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Uses the default stream format of six significant digits, so 12.50 prints as "12.5" and a whole
// sum prints with no decimal point. This lets a sum be compared with the text qorctl printed.
std::string shortest(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Numbered rows (a whole number in column A): their count and the sums of the
// given columns.
struct Listed {
    long long rows = 0;
    std::vector<std::string> sums;
};
// Each column in cols gets its own sum. A row too short for a column, or with that cell empty,
// adds nothing to it.
Listed listed(const std::vector<std::vector<std::string>>& csv, const std::vector<std::size_t>& cols) {
    Listed l;
    std::vector<double> sums(cols.size(), 0);
    for (const auto& r : csv) {
        // Title, header and totals rows are skipped because their first cell is empty or not all
        // digits.
        if (r.empty() || r[0].empty() || r[0].find_first_not_of("0123456789") != std::string::npos) continue;
        ++l.rows;
        for (std::size_t i = 0; i < cols.size(); ++i)
            if (cols[i] < r.size() && !r[cols[i]].empty()) sums[i] += std::stod(r[cols[i]]);
    }
    for (double s : sums) l.sums.push_back(shortest(s));
    return l;
}

// The cells after "TOTAL" on the totals row, as many as wanted.
std::vector<std::string> totalsRow(const std::vector<std::vector<std::string>>& csv, std::size_t n) {
    // Looks for the first cell that is exactly "TOTAL" in any row. Returns up to n cells after it,
    // fewer if the row ends first, and none if no such cell exists.
    for (const auto& r : csv)
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i] == "TOTAL") return std::vector<std::string>(r.begin() + i + 1, r.begin() + std::min(r.size(), i + 1 + n));
    return {};
}

class AjpisInterop : public ::testing::Test {
protected:
    // The three data folders are built once for the whole suite: 300 demo applications, an empty
    // one, and "unu" cut down to one application. When the tools are missing nothing is built, and
    // the test skips.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        if (!tools()) return;
        qorctl("demo " + folder("data") + " --applications 300");
        qorctl("demo " + folder("gol") + " --applications 0");
        // One application with one approval and nothing else.
        std::filesystem::copy(*dir_ / "data", *dir_ / "unu");
        // Picks the first approval of type 1 with a positive amount starting in January 2025, so
        // that "unu" has exactly one approval for the 01.2025 month the test asks for.
        std::string picked = qorctl("sql " + folder("unu") +
                                    " \"SELECT idCere, idDisp FROM Dispozitii WHERE TipD = 1 AND AjutInc > 0 "
                                    "AND DataStart >= '2025-01-01' AND DataStart < '2025-02-01' ORDER BY idDisp LIMIT 1\"");
        // The first line of the sql output is the column names. The values follow on the next
        // line, separated by tabs.
        std::istringstream in(picked.substr(picked.find('\n') + 1));
        std::string app, disp;
        std::getline(in, app, '\t');
        std::getline(in, disp);
        ASSERT_FALSE(app.empty()) << picked;
        // Everything except the picked application, its approval and its holder (TipAD 0) is
        // deleted. The remaining application is then set to state 1, and its expiry and exemption
        // fields are cleared.
        for (const std::string& sql :
             {"DELETE FROM Dispozitii WHERE idDisp <> " + disp, "DELETE FROM CereriOld WHERE idDisp <> " + disp,
              "DELETE FROM AdultiOld WHERE idDisp <> " + disp, "DELETE FROM CopiiOld WHERE idDisp <> " + disp,
              "DELETE FROM Cereri WHERE IDCERE <> " + app, "DELETE FROM Adulti WHERE IDCERE <> " + app + " OR TipAD > 0",
              std::string("DELETE FROM Copii"), std::string("DELETE FROM FiseV"),
              "UPDATE Cereri SET STARE = 1, CIDataExpS = NULL, Polita = 'NU' WHERE IDCERE = " + app,
              std::string("UPDATE Adulti SET CIDataExpA = NULL, Scutit = 'NU', AdevSom = '', AdevVen = ''")})
            qorctl("sql " + folder("unu") + " " + shellQuote(sql));
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static bool tools() {
        return runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") == 0;
    }
    // Returns the folder already shell-quoted, ready to be pasted into a command line.
    static std::string folder(const std::string& name) { return shellQuote((*dir_ / name).string()); }

    struct Converted {
        std::string printed;
        std::vector<std::vector<std::string>> lo, gnumeric;
    };
    // Runs the report and reads its output back through both programs.
    Converted convert(const std::string& kind, const std::string& data, const std::string& extra) {
        // The counter gives every report and its CSV copies a distinct name, so cases never
        // overwrite each other's files.
        static int n = 0;
        std::string name = kind + std::to_string(n++);
        std::filesystem::path out = *dir_ / (name + ".xls");
        Converted c;
        c.printed = qorctl("raport " + kind + " " + folder(data) + " " + shellQuote(out.string()) +
                           " --data 13.12.2026 " + extra);
        std::filesystem::path lo = *dir_ / ("lo-" + name);
        std::filesystem::create_directories(lo);
        // A LibreOffice profile inside the temporary folder keeps the conversion apart from any
        // user profile. The CSV takes the .xls file's name.
        run("soffice --headless -env:UserInstallation=file://" + (*dir_ / "profile").string() +
            " --convert-to csv --outdir " + shellQuote(lo.string()) + " " + shellQuote(out.string()) + " >/dev/null 2>&1");
        c.lo = parseCsv(readFile(lo / (name + ".csv")));
        std::filesystem::path gn = *dir_ / ("gn-" + name + ".csv");
        // ssconvert's standard error is merged into the output, so an empty result means it read
        // the file without a warning.
        EXPECT_EQ(run("ssconvert " + shellQuote(out.string()) + " " + shellQuote(gn.string()) + " 2>&1"), "") << kind;
        c.gnumeric = parseCsv(readFile(gn));
        return c;
    }

    static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> AjpisInterop::dir_;

TEST_F(AjpisInterop, NoOneAndManyRecords) {
    if (!tools()) GTEST_SKIP();
    // expected is the row count of each report for the case, or -1 when the case only needs more
    // rows than a small threshold.
    struct Case {
        const char* data;
        const char* ajpisMonth;
        const char* approvalsMonth;
        long long expected;  // rows of each report; -1: many
    } cases[] = {{"gol", "06.2026", "06.2026", 0}, {"unu", "02.2025", "01.2025", 1}, {"data", "06.2026", "11.2024", -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.data);
        // The situation has no totals row: the columns of hours summed.
        Converted a = convert("ore-ajpis", k.data, std::string("--luna ") + k.ajpisMonth);
        long long n = recordsOf(a.printed);
        if (k.expected >= 0) EXPECT_EQ(n, k.expected);
        else EXPECT_GT(n, 10);
        for (const auto* csv : {&a.lo, &a.gnumeric}) {
            Listed l = listed(*csv, {8, 9});
            EXPECT_EQ(l.rows, n);
            EXPECT_EQ(l.sums, totalsOf(a.printed)) << a.printed;
        }
        // The approvals' totals row, recalculated.
        Converted b = convert("aprobari", k.data, std::string("--luna ") + k.approvalsMonth);
        n = recordsOf(b.printed);
        if (k.expected >= 0) EXPECT_EQ(n, k.expected);
        else EXPECT_GT(n, 5);
        for (const auto* csv : {&b.lo, &b.gnumeric}) {
            EXPECT_EQ(listed(*csv, {}).rows, n);
            // Four cells after TOTAL, as recalculated by each program, must read as the printed
            // totals.
            EXPECT_EQ(totalsRow(*csv, 4), totalsOf(b.printed)) << b.printed;
        }
        // The expiry schedule: no totals; as many numbered rows as records.
        Converted e = convert("expira", k.data, "--de-la 01.06.2026 --pana-la 13.12.2026");
        n = recordsOf(e.printed);
        if (k.expected >= 0) EXPECT_EQ(n, k.expected);
        else EXPECT_GT(n, 10);
        for (const auto* csv : {&e.lo, &e.gnumeric}) EXPECT_EQ(listed(*csv, {}).rows, n);
        // The period title is checked in the second row, first cell, of the LibreOffice copy only.
        EXPECT_NE(e.lo.at(1).at(0).find("in perioada 01.06.2026 - 13.12.2026"), std::string::npos);
    }
}

}  // namespace
}  // namespace qor
