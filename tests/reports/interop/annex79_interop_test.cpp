// Annexes 7 and 9 opened by LibreOffice (soffice --headless) and Gnumeric
// (ssconvert): both read them without a warning, with no, one and many
// records, and show the rows qorctl counted.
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

// Runs cmd through the shell and returns its output whatever the exit code; a code other than
// expect is a non-fatal failure that prints the command and its output.
std::string run(const std::string& cmd, int expect = 0) {
    std::string out;
    int rc = runCommand(cmd, &out);
    EXPECT_EQ(rc, expect) << cmd << "\n" << out;
    return out;
}

// Only the program path is quoted here; args go into the shell line as they are, so callers quote
// paths themselves.
std::string qorctl(const std::string& args) { return run(shellQuote(qorctlPath().string()) + " " + args); }

// The CSV lines of the filled rows: those starting with their running number.
std::vector<std::string> recordLines(const std::string& csv) {
    std::vector<std::string> v;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        // Strips a trailing carriage return so that CRLF files give the same lines, and the last
        // field does not end in '\r'.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t i = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
        // A line is kept only if it has at least one digit and then a comma, e.g. "12,Pop,..." is
        // kept while a header such as "Nr,Nume", a bare "12" or ",x" is not.
        if (i > 0 && i < line.size() && line[i] == ',') v.push_back(line);
    }
    return v;
}

// The fields of a CSV line, unquoted, without the empty ones at its end.
std::vector<std::string> fields(const std::string& line) {
    // Starts with one empty field so the first character has somewhere to go; an empty line ends
    // as that one empty field, which the trimming below removes.
    std::vector<std::string> v(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote: "a""b" becomes a"b.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                v.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                v.back() += c;
            }
        } else if (c == '"') {
            // A quote outside a quoted part only switches quoting on and is not kept, even in the
            // middle of a field.
            quoted = true;
        } else if (c == ',') {
            // Only commas outside quotes split, so "Str. Gării, 5" in quotes stays one field.
            v.emplace_back();
        } else {
            v.back() += c;
        }
    }
    while (!v.empty() && v.back().empty()) v.pop_back();
    // Empty fields inside the line stay; only the ones at its end are dropped, e.g. "1,a,,b,,"
    // gives {"1","a","","b"}.
    return v;
}

// Gnumeric writes a date cell to CSV as yyyy/mm/dd whatever its format.
std::vector<std::string> gnumericDates(std::vector<std::string> v) {
    // Each field shaped dd.mm.yyyy (10 characters, dots at 2 and 5) is rewritten, e.g.
    // "03.02.2026" becomes "2026/02/03"; the vector is taken by value, so the caller's list is
    // left as it was.
    for (std::string& f : v)
        if (f.size() == 10 && f[2] == '.' && f[5] == '.') f = f.substr(6) + "/" + f.substr(3, 2) + "/" + f.substr(0, 2);
    return v;
}

long long printedRows(const std::string& out) {
    std::size_t p = out.find("Randuri\t");
    // 8 is the length of "Randuri\t"; the number right after it is the count, -1 when the line is
    // missing, and std::stoll throws if no digits follow.
    return p == std::string::npos ? -1 : std::stoll(out.substr(p + 8));
}

class AnnexInterop : public ::testing::Test {
protected:
    // Builds three data folders once for every test of the suite: many (300 demo applications),
    // none (0), and one, filled by hand so its single record's fields are known.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        qorctl("demo " + shellQuote((*dir_ / "many").string()) + " --applications 300");
        qorctl("demo " + shellQuote((*dir_ / "none").string()) + " --applications 0");
        // One application with one adult waiting for registration and one
        // child of 17 out of school, left out of the count, and one at school.
        const std::string one = shellQuote((*dir_ / "one").string());
        qorctl("init " + one);
        // STARE 1, NRC 42 and DATAC 2026-02-03 reappear in the expected rows as "42" and
        // "03.02.2026".
        qorctl("sql " + one +
               " \"INSERT INTO Cereri (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, StrS, StrNrS, "
               "LocalitS, JudetS) VALUES (1, 0, 1, 42, '2026-02-03', 'Ştefănescu', 'Ţuţu', '1800101370011', "
               "'Str. Gării', '5', 'Negreşti', 'Vaslui')\"");
        qorctl("sql " + one +
               " \"INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, CNPA, AptMunca, AJOFM, LocalitA, "
               "JudetA, StrA, StrNrA) VALUES (1, 1, 0, 'Ştefănescu', 'Ţuţu', '1800101370011', 'DA', 0, "
               "'Negreşti', 'Vaslui', 'Str. Gării', '5')\"");
        // The child row whose name, school and locality make up the expected anexa7 row, next to
        // the holder's name and CNP from the application.
        qorctl("sql " + one +
               " \"INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, CNPC, DataN, SitScol, InCalcul, SCOALA, LOC) "
               "VALUES (1, 1, 'Ştefănescu', 'Ana', '6090101370012', '2009-01-01', 2, 100, 'Şcoala Nr. 1', "
               "'Negreşti')\"");
    }
    // Destroys the TempDir once all tests of the suite have run.
    static void TearDownTestSuite() { dir_.reset(); }

    // Runs the report, converts it with both programs; the record lines of each.
    void check(const std::string& kind, const std::string& data, const std::string& extra, long long rows,
               const std::vector<std::string>& first = {}) {
        // The counter is shared by every call, so each report gets a file name of its own, e.g.
        // the first anexa7 run writes "anexa70.xls" and the next "anexa71.xls".
        static int n = 0;
        std::string name = kind + std::to_string(n++);
        std::filesystem::path out = *dir_ / (name + ".xls");
        // A fixed --data keeps the report's dates the same on every run; extra is appended
        // unquoted.
        std::string printed = qorctl("raport " + kind + " " + shellQuote((*dir_ / data).string()) + " " +
                                     shellQuote(out.string()) + " --data 13.12.2026 " + extra);
        long long counted = printedRows(printed);
        // A rows of zero or more must match exactly; a negative one only asks for more than one
        // row, as with the 300-application folder.
        if (rows >= 0) {
            EXPECT_EQ(counted, rows) << kind << " " << data;
        } else {
            EXPECT_GT(counted, 1) << kind << " " << data;
        }
        std::filesystem::path lo = *dir_ / ("lo-" + name);
        std::filesystem::create_directories(lo);
        std::string profile = (*dir_ / "profile").string();
        // One LibreOffice profile folder under the temporary directory serves every conversion;
        // its output is discarded and only the exit code is checked, here with explicit CSV filter
        // options.
        run("soffice --headless -env:UserInstallation=file://" + profile +
            " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir " + shellQuote(lo.string()) + " " +
            shellQuote(out.string()) + " >/dev/null 2>&1");
        // LibreOffice names the CSV after the input's stem inside the outdir.
        std::vector<std::string> loRows = recordLines(readFile(lo / (name + ".csv")));
        std::filesystem::path gn = *dir_ / ("gn-" + name + ".csv");
        // stderr is merged into the captured output, so any warning ssconvert prints makes it
        // non-empty and fails the check below.
        std::string warnings = run("ssconvert " + shellQuote(out.string()) + " " + shellQuote(gn.string()) + " 2>&1");
        EXPECT_EQ(warnings, "") << kind << " " << data;
        std::vector<std::string> gnRows = recordLines(readFile(gn));
        // Both programs must show exactly the number of record lines qorctl reported, including
        // zero for the empty folder.
        EXPECT_EQ(static_cast<long long>(loRows.size()), counted) << kind << " " << data << " LibreOffice";
        EXPECT_EQ(static_cast<long long>(gnRows.size()), counted) << kind << " " << data << " Gnumeric";
        // Fields are compared only when a first row is expected and both CSVs have one; an empty
        // list has already failed the count checks above.
        if (!first.empty() && !loRows.empty() && !gnRows.empty()) {
            EXPECT_EQ(fields(loRows[0]), first) << kind << " LibreOffice";
            // Gnumeric's CSV turns each dd.mm.yyyy date into yyyy/mm/dd, so the expected fields
            // are converted before comparing.
            EXPECT_EQ(fields(gnRows[0]), gnumericDates(first)) << kind << " Gnumeric";
        }
    }

    // Static, so the folders built in SetUpTestSuite outlive each test and are shared by all of
    // them.
    static std::unique_ptr<TempDir> dir_;
};
std::unique_ptr<TempDir> AnnexInterop::dir_;

// True only when both soffice and ssconvert are on PATH; without them the test is skipped rather
// than failed.
bool toolsPresent() { return runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") == 0; }

TEST_F(AnnexInterop, NoOneAndManyRecords) {
    if (!toolsPresent()) GTEST_SKIP();
    const std::string period = "--de-la 01.01.2026 --pana-la 31.12.2026";
    for (const char* data : {"none", "many"}) {
        // The empty folder must give exactly 0 rows, the 300-application folder -1, meaning more
        // than one.
        long long rows = std::string(data) == "none" ? 0 : -1;
        check("anexa7", data, "", rows);
        // anexa9-noi needs a period; the whole of 2026 is used for every folder.
        check("anexa9-noi", data, period, rows);
        check("anexa9-toate", data, "", rows);
    }
    // The inner empty fields are part of the expected row; the trailing ones are dropped by
    // fields().
    check("anexa7", "one", "", 1,
          {"1", "Ştefănescu Ana", "6090101370012", "Negreşti", "Vaslui", "Str. Gării", "5", "", "", "", "",
           "Şcoala Nr. 1", "Negreşti", "Ştefănescu Ţuţu", "1800101370011", "42", "03.02.2026"});
    std::vector<std::string> adult{"1",        "Ştefănescu",     "Ţuţu", "1800101370011", "Vaslui",
                                   "Negreşti", "Str. Gării nr.5", "42",   "03.02.2026"};
    check("anexa9-noi", "one", period, 1, adult);
    // anexa9-toate differs only in the address field, which starts with "str." before the street.
    adult[6] = "str.Str. Gării nr.5";
    check("anexa9-toate", "one", "", 1, adult);
}

}  // namespace
}  // namespace qor
