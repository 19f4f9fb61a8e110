// Copies of a block of columns: cells, widths, merged ranges and the
// references of every sheet move as a spreadsheet application moves them.
#include <gtest/gtest.h>

#include <algorithm>

#include "documents/xls/workbook.h"
#include "xls_test_util.h"

using namespace qor::xls;
using qor::xls::testing::fixture;

namespace {

// The fixture, as LibreOffice saved it: sheet "Zile" with the day pair K:L
// ("Ziua 1" merged over K4:L4, 3 and 4 in K6:L6, I6 = SUM(J6:L6), "dupa" in
// M4, N6 = K6*2, K7 = K6+1, L7 = $L$6), and sheet "Total" with
// A1 = SUM(Zile.J6:L6), B1 = SUM(Zile.A6:I6), A2 = Zile.M6.
Workbook columns() { return Workbook::open(fixture("columns-lo.xls")); }

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(ColumnCopies, TwoCopiesOfTheDayPairMoveCellsWidthsMergedHeaderAndFormulas) {
    Workbook wb = columns();
    const int wK = wb.columnWidth(0, 10), wL = wb.columnWidth(0, 11), wM = wb.columnWidth(0, 12),
              wN = wb.columnWidth(0, 13);
    ASSERT_GT(wK, 0);
    ASSERT_NE(wK, wL);
    ASSERT_NE(wL, wM);
    ASSERT_TRUE(has(wb.mergedRanges(0), "K4:L4"));

    wb.insertColumnCopies(0, 10, 2, 2);

    // Cells: the copies at K:L and M:N, the pair itself at O:P, what followed at Q on.
    for (int c : {10, 12, 14}) {
        EXPECT_EQ(wb.cellText(0, 3, c), "Ziua 1") << c;
        EXPECT_EQ(wb.cellText(0, 5, c), "3") << c;
        EXPECT_EQ(wb.cellText(0, 5, c + 1), "4") << c;
    }
    EXPECT_EQ(wb.cellText(0, 3, 16), "dupa");
    EXPECT_EQ(wb.cellText(0, 5, 16), "#DBF");
    EXPECT_EQ(wb.lastCol(0), 17);
    // Widths follow their columns.
    for (int c : {10, 12, 14}) {
        EXPECT_EQ(wb.columnWidth(0, c), wK) << c;
        EXPECT_EQ(wb.columnWidth(0, c + 1), wL) << c;
    }
    EXPECT_EQ(wb.columnWidth(0, 16), wM);
    EXPECT_EQ(wb.columnWidth(0, 17), wN);
    // The merged header: one per pair.
    auto merged = wb.mergedRanges(0);
    EXPECT_TRUE(has(merged, "K4:L4"));
    EXPECT_TRUE(has(merged, "M4:N4"));
    EXPECT_TRUE(has(merged, "O4:P4"));
    EXPECT_EQ(merged.size(), 3u);
    // The sum covers every day; references into the pair follow it.
    EXPECT_EQ(wb.formulaRefs(0, 5, 8), std::vector<std::string>{"J6:P6"});
    EXPECT_EQ(wb.formulaRefs(0, 5, 17), std::vector<std::string>{"O6"});
    // Copied formulas: relative columns move with the copy, absolute ones follow the pair.
    EXPECT_EQ(wb.formulaRefs(0, 6, 10), std::vector<std::string>{"K6"});
    EXPECT_EQ(wb.formulaRefs(0, 6, 12), std::vector<std::string>{"M6"});
    EXPECT_EQ(wb.formulaRefs(0, 6, 14), std::vector<std::string>{"O6"});
    for (int c : {11, 13, 15}) EXPECT_EQ(wb.formulaRefs(0, 6, c), std::vector<std::string>{"$P$6"}) << c;
    // The other sheet.
    ASSERT_EQ(wb.formulaRefs(1, 0, 0).size(), 1u);
    EXPECT_NE(wb.formulaRefs(1, 0, 0)[0].find("J6:P6"), std::string::npos);
    EXPECT_NE(wb.formulaRefs(1, 0, 1)[0].find("A6:I6"), std::string::npos);
    EXPECT_NE(wb.formulaRefs(1, 1, 0)[0].find("Q6"), std::string::npos);
    EXPECT_TRUE(wb.warnings().empty());

    // Saved and read again: the same.
    Workbook again = Workbook::load(wb.save());
    EXPECT_EQ(again.cellText(0, 3, 14), "Ziua 1");
    EXPECT_EQ(again.columnWidth(0, 15), wL);
    EXPECT_EQ(again.mergedRanges(0).size(), 3u);
    EXPECT_EQ(again.formulaRefs(0, 5, 8), std::vector<std::string>{"J6:P6"});
}

TEST(ColumnCopies, NoneOrPastColumnIVChangesNothing) {
    Workbook wb = columns();
    const std::string before = wb.save();
    wb.insertColumnCopies(0, 10, 2, 0);
    EXPECT_EQ(wb.save(), before);
    // The sheet uses up to N (13): 242 more columns reach IV, 244 do not fit.
    EXPECT_THROW(wb.insertColumnCopies(0, 10, 2, 122), XlsError);
    EXPECT_EQ(wb.save(), before);
    wb.insertColumnCopies(0, 10, 2, 121);
    EXPECT_EQ(wb.cellText(0, 5, 255), "");
    EXPECT_EQ(wb.lastCol(0), 255);
    EXPECT_EQ(wb.cellText(0, 3, 254), "dupa");
    EXPECT_EQ(wb.formulaRefs(0, 5, 8), std::vector<std::string>{"J6:IT6"});
    EXPECT_THROW(wb.insertColumnCopies(0, 10, 2, 1), XlsError);
}
