// Our filled workbooks opened by LibreOffice (headless) and Gnumeric (ssconvert).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/text.h"
#include "embedded.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace qor::test;

namespace {

// Parses CSV text into rows of cells. A quote switches quoted mode on or off, and inside quotes a
// doubled quote gives one literal quote. Commas and newlines end a cell only outside quotes.
// Carriage returns outside quotes are dropped, so CRLF output reads like LF output. Example:
// `a,"b,""c"""` followed by CRLF gives one row {a, b,"c"}.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            // This is checked before the closing-quote case, so `""` inside quotes becomes one
            // quote and i skips past the second quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') { cell += '"'; ++i; }
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') { row.push_back(cell); cell.clear(); }
        else if (c == '\n') { row.push_back(cell); cell.clear(); rows.push_back(row); row.clear(); }
        else if (c != '\r') cell += c;
    }
    // A last line without a newline still becomes a row. Text that ends in a newline adds no extra
    // empty row, and empty text gives no rows at all.
    if (!cell.empty() || !row.empty()) { row.push_back(cell); rows.push_back(row); }
    return rows;
}

// Returns an empty string for a row outside the table or a column past that row's end. A short or
// missing line in a converter's output then fails the comparison instead of indexing out of range.
std::string at(const std::vector<std::vector<std::string>>& t, int row, int col) {
    if (row < 0 || row >= static_cast<int>(t.size()) || col >= static_cast<int>(t[row].size())) return {};
    return t[row][col];
}

// LibreOffice writes one CSV per sheet: values, or the formulas themselves.
std::map<std::string, std::vector<std::vector<std::string>>> libreOffice(const TempDir& dir, const fs::path& file, bool formulas) {
    // Values and formulas go to separate output directories, so one run's files never mix with the
    // other's. The profile directory inside the temp dir keeps soffice away from the user's own
    // installation profile.
    fs::path out = dir / (formulas ? "lo-f" : "lo-v");
    fs::create_directories(out);
    // Both runs use the same option string except for the one field taken from `formulas`.
    std::string filter = std::string("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,") +
                         (formulas ? "true" : "false") + ",false,-1";
    std::string cmd = "soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
                      " --convert-to " + shellQuote(filter) + " --outdir " + shellQuote(out.string()) + " " +
                      shellQuote(file.string()) + " >/dev/null 2>&1";
    // This uses EXPECT rather than ASSERT: a failed conversion goes on, and the missing sheets
    // show up in the later checks.
    EXPECT_EQ(runCommand(cmd), 0);
    std::map<std::string, std::vector<std::vector<std::string>>> sheets;
    for (const auto& e : fs::directory_iterator(out)) {
        std::string n = e.path().stem().string();
        // The map key is the text after the last dash of the file stem. Callers look up "Model"
        // and "Sumar", so each output file name must end in "-<sheet name>".
        sheets[n.substr(n.rfind('-') + 1)] = readCsv(readFile(e.path()));
    }
    return sheets;
}

// Runs the built qorctl with stderr merged into the captured output. When `rc` is given, the exit
// code goes back to the caller to judge. Otherwise any non-zero exit fails the test and prints the
// output.
std::string qorctl(const std::string& args, int* rc = nullptr) {
    std::string out;
    int r = runCommand(shellQuote(qorctlPath().string()) + " " + args + " 2>&1", &out);
    if (rc) *rc = r;
    else EXPECT_EQ(r, 0) << out;
    return out;
}

// An empty cell counts as 0, the same as the blank SUMA values in the expected total. Non-numeric
// text makes std::stod throw.
double num(const std::string& s) { return s.empty() ? 0 : std::stod(s); }

// gsf is required along with the two converters because the first test lists the streams of the
// saved compound file with it.
bool havePeers() { return runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null && command -v gsf >/dev/null") == 0; }

}  // namespace

TEST(XlsInterop, FilledModelsReadRightInLibreOfficeAndGnumeric) {
    if (!havePeers()) GTEST_SKIP() << "LibreOffice, Gnumeric or gsf missing";
    // Each model is filled with 0, 1 and 500 records: no data rows at all, a single copy of the
    // marker row, and many copies.
    for (const char* model : {"model-lo.xls", "model-gnumeric.xls"})
        for (int n : {0, 1, 500}) {
            SCOPED_TRACE(std::string(model) + " n=" + std::to_string(n));
            TempDir dir;
            // The header line declares each field with its type after the colon: C for text, N for
            // number, D for date.
            std::string tsv = "NUME:C\tSUMA:N\tDATA:D\n";
            double total = 0;
            for (int i = 0; i < n; ++i) {
                // Every seventh record (i % 7 == 3) leaves SUMA blank, and the blank must count as
                // 0. The others are 1.25*(i+1): i=0 gives 1.25, i=3 is blank, i=4 gives 6.25.
                double v = (i % 7 == 3) ? 0 : 1.25 * (i + 1);
                total += v;
                // Days cycle 1..28, so every date is valid in March. They are zero-padded to two
                // digits (day 5 gives 2024-03-05).
                int day = 1 + i % 28;
                tsv += "Nume ș ";
                tsv += std::to_string(i + 1);
                tsv += '\t';
                if (i % 7 != 3) tsv += std::to_string(v);
                tsv += "\t2024-03-";
                if (day < 10) tsv += '0';
                tsv += std::to_string(day);
                tsv += '\n';
            }
            writeFile(dir / "d.tsv", tsv);
            fs::path out = dir / "out.xls";
            qorctl("xls fill " + shellQuote((sourceDir() / "tests/xls/fixtures" / model).string()) + " " +
                   shellQuote(out.string()) + " --data " + shellQuote((dir / "d.tsv").string()) +
                   " --set '[Localitate]=Iași' --setn '[Luna]=3'");
            auto v = libreOffice(dir, out, false);
            auto f = libreOffice(dir, out, true);
            ASSERT_TRUE(v.count("Model") && v.count("Sumar"));
            const auto& m = v["Model"];
            // The marker row is 0-based row 5 and the totals originally sit right below it. n
            // records fill rows 5..4+n, and the leftover marker row is gone, so the totals land at
            // 5+n. With n=0 they move up to row 5.
            int totals = 5 + n;  // 0-based row of the totals
            EXPECT_EQ(at(m, 0, 0), "Primăria Iași – situație");
            EXPECT_EQ(at(m, 1, 0), "3");
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(at(m, 5 + i, 0), std::to_string(i + 1));
                EXPECT_EQ(at(m, 5 + i, 1), "Nume ș " + std::to_string(i + 1));
                // Each data row carries the marker row's E formula, moved with its copy: 0-based
                // row 5+i refers to C(6+i) in 1-based form, e.g. =C6*2 for the first record.
                EXPECT_EQ(f["Model"][5 + i][4], "=C" + std::to_string(6 + i) + "*2");
            }
            EXPECT_EQ(at(m, totals, 1), "Total");
            EXPECT_NEAR(num(at(m, totals, 2)), total, 1e-6);
            // The sum starts at C5 and ends just above the totals row. For n=500 the totals are at
            // 0-based 505, so the formula is =SUM(C5:C505).
            EXPECT_EQ(at(f["Model"], totals, 2), "=SUM(C5:C" + std::to_string(totals) + ")");
            EXPECT_NEAR(num(at(v["Sumar"], 0, 1)), total, 1e-6);
            // The Sumar sheet's reference follows the totals cell to its 1-based row totals+1,
            // e.g. C6 when n=0.
            EXPECT_EQ(at(f["Sumar"], 0, 1), "=$Model.C" + std::to_string(totals + 1));
            EXPECT_EQ(at(v["Sumar"], 2, 1), "Semnătura: ţ ş ă î â");

            // Gnumeric recalculates and must not complain.
            std::string err;
            // The order `2>&1 >/dev/null` sends stderr into the captured pipe and only stdout to
            // /dev/null, so `err` holds Gnumeric's warnings alone.
            runCommand("ssconvert --recalc " + shellQuote(out.string()) + " " + shellQuote((dir / "g.csv").string()) +
                           " 2>&1 >/dev/null", &err);
            EXPECT_EQ(err, "");
            auto g = readCsv(readFile(dir / "g.csv"));
            EXPECT_NEAR(num(at(g, totals, 2)), total, 1e-6);
            std::string list;
            // The filled file must still contain both the SummaryInformation and Workbook streams,
            // as listed by gsf.
            runCommand("gsf list " + shellQuote(out.string()), &list);
            EXPECT_NE(list.find("SummaryInformation"), std::string::npos);
            EXPECT_NE(list.find("Workbook"), std::string::npos);
        }
}

TEST(XlsInterop, ExportedListReadsRightInLibreOfficeAndGnumeric) {
    if (!havePeers()) GTEST_SKIP() << "LibreOffice, Gnumeric or gsf missing";
    for (int n : {0, 1, 500}) {
        SCOPED_TRACE(n);
        TempDir dir;
        // The embedded export model is written to disk because qorctl takes a file path.
        writeFile(dir / "ExpTab0.xls", std::string(qor::embedded::find("xls/EXPTABXLS.xls")->data));
        std::string tsv = "NrAdulti:N\tNumeS:C\tAjutIncl:N\tDataD:D\n";
        double adults = 0, aid = 0;
        for (int i = 0; i < n; ++i) {
            // NrAdulti cycles 1..4, so 5 records sum to 1+2+3+4+1=11. AjutIncl is 0 on every fifth
            // record and 10*i otherwise. DataD is left empty on even records.
            adults += i % 4 + 1;
            aid += i % 5 == 0 ? 0 : 10 * i;
            tsv += std::to_string(i % 4 + 1) + "\tPopescu " + std::to_string(i) + "\t" +
                   (i % 5 == 0 ? std::string("0") : std::to_string(10 * i)) + "\t" + (i % 2 ? "2024-12-31" : "") + "\n";
        }
        writeFile(dir / "d.tsv", tsv);
        fs::path out = dir / "Rap0.xls";
        qorctl("xls fill " + shellQuote((dir / "ExpTab0.xls").string()) + " " + shellQuote(out.string()) +
               " --export --data " + shellQuote((dir / "d.tsv").string()) + " --set '[Data]=la data de 02.02.2025'");
        auto v = libreOffice(dir, out, false);
        // Only the first sheet in name order is checked, whatever it is called.
        const auto& m = v.begin()->second;
        // As in the models above, data starts at 0-based row 5 and the totals row ends up at 5+n.
        int totals = 5 + n;
        EXPECT_EQ(at(m, 1, 0), "la data de 02.02.2025");
        EXPECT_EQ(at(m, 3, 3), "Cerere");
        EXPECT_EQ(at(m, totals, 6), "TOTAL");
        // Column 7 totals NrAdulti and column 27 totals AjutIncl. Both must equal the sums built
        // while writing the data.
        EXPECT_NEAR(num(at(m, totals, 7)), adults, 1e-6);
        EXPECT_NEAR(num(at(m, totals, 27)), aid, 1e-6);
        if (n > 0) {
            EXPECT_EQ(at(m, 5, 9), "Popescu 0");
            // The last data row's column 0 holds the running record number, which counts from 1,
            // so it equals n.
            EXPECT_EQ(at(m, 5 + n - 1, 0), std::to_string(n));
        }
        std::string err;
        runCommand("ssconvert --recalc " + shellQuote(out.string()) + " " + shellQuote((dir / "g.csv").string()) +
                       " 2>&1 >/dev/null", &err);
        EXPECT_EQ(err, "");
        auto g = readCsv(readFile(dir / "g.csv"));
        EXPECT_NEAR(num(at(g, totals, 7)), adults, 1e-6);
    }
}
