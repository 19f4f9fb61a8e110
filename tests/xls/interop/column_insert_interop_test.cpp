// Column copies as LibreOffice and Gnumeric recalculate them: the sums
// cover every copied day, on the sheet and on the sheet that refers to it.
#include <gtest/gtest.h>

#include "documents/xls/workbook.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace qor::test;

namespace {

bool haveLibreOffice() { return runCommand("command -v soffice >/dev/null && command -v ssconvert >/dev/null") == 0; }

// The first line of a sheet's values as LibreOffice computes them, by sheet name.
std::string csvOf(const TempDir& dir, const fs::path& file, int sheet) {
    fs::path out = dir / ("csv" + std::to_string(sheet));
    fs::create_directories(out);
    std::string filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false," +
                         std::to_string(sheet);
    EXPECT_EQ(runCommand("soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
                         " --convert-to " + shellQuote(filter) + " --outdir " + shellQuote(out.string()) + " " +
                         shellQuote(file.string()) + " >/dev/null 2>&1"),
              0);
    for (const auto& e : fs::directory_iterator(out)) return readFile(e.path());
    return {};
}

std::vector<std::string> line(const std::string& csv, int n) {
    std::vector<std::string> cells;
    std::size_t p = 0;
    for (int i = 0; i < n && p != std::string::npos; ++i) p = csv.find('\n', p) + 1;
    std::string l = csv.substr(p, csv.find('\n', p) - p);
    std::size_t a = 0;
    while (true) {
        std::size_t b = l.find(',', a);
        cells.push_back(l.substr(a, b == std::string::npos ? b : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return cells;
}

}  // namespace

TEST(ColumnCopiesInterop, SumsCoverEveryCopiedDay) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice or Gnumeric missing";
    TempDir dir;
    auto wb = qor::xls::Workbook::open(sourceDir() / "tests/xls/fixtures/columns-lo.xls");
    wb.insertColumnCopies(0, 10, 2, 3);  // four day pairs of 3 and 4
    wb.setNumber(0, 5, 16, 10);          // the last day gets 10 instead of 3
    fs::path out = dir / "zile.xls";
    wb.saveAs(out);
    auto zile = line(csvOf(dir, out, 1), 5);
    ASSERT_GT(zile.size(), 8u);
    EXPECT_EQ(zile[8], "35");
    auto total = line(csvOf(dir, out, 2), 0);
    ASSERT_GE(total.size(), 1u);
    EXPECT_EQ(total[0], "35");
    std::string err;
    runCommand("ssconvert --recalc " + shellQuote(out.string()) + " " + shellQuote((dir / "g.csv").string()) +
                   " 2>&1 >/dev/null",
               &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(line(readFile(dir / "g.csv"), 5).at(8), "35");
}
