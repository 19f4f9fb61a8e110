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
// M4 with a note, N6 = K6*2, K7 = K6+1, L7 = $L$6), and sheet "Total" with
// A1 = SUM(Zile.J6:L6), B1 = SUM(Zile.A6:I6), A2 = Zile.M6.
Workbook columns() { return Workbook::open(fixture("columns-lo.xls")); }

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The note's cell (row, column) and the columns of the drawing anchors of
// a saved workbook.
struct Drawn {
    std::pair<int, int> note{-1, -1};
    std::vector<std::pair<int, int>> anchors;
};
Drawn drawn(const std::string& bytes) {
    Drawn d;
    std::string all;
    for (const Record& r : qor::xls::testing::workbookRecords(bytes)) {
        if (r.id == rec::NOTE) d.note = {static_cast<unsigned char>(r.data[0]) | static_cast<unsigned char>(r.data[1]) << 8,
                                         static_cast<unsigned char>(r.data[2]) | static_cast<unsigned char>(r.data[3]) << 8};
        if (r.id == rec::MSODRAWING) all += r.data;
    }
    auto u16 = [&](std::size_t at) { return static_cast<int>(static_cast<unsigned char>(all[at]) | static_cast<unsigned char>(all[at + 1]) << 8); };
    for (std::size_t i = 0; i + 8 <= all.size();) {
        const int verInst = u16(i), type = u16(i + 2);
        const std::size_t len = static_cast<std::size_t>(u16(i + 4)) | static_cast<std::size_t>(u16(i + 6)) << 16;
        if ((verInst & 0x0F) == 0x0F) {
            i += 8;
            continue;
        }
        if (type == 0xF010) d.anchors.push_back({u16(i + 10), u16(i + 18)});
        i += 8 + len;
    }
    return d;
}

}  // namespace

TEST(ColumnCopies, TwoCopiesOfTheDayPairMoveCellsWidthsMergedHeaderAndFormulas) {
    Workbook wb = columns();
    const int wK = wb.columnWidth(0, 10), wL = wb.columnWidth(0, 11), wM = wb.columnWidth(0, 12),
              wN = wb.columnWidth(0, 13);
    ASSERT_GT(wK, 0);
    ASSERT_NE(wK, wL);
    ASSERT_NE(wL, wM);
    ASSERT_TRUE(has(wb.mergedRanges(0), "K4:L4"));
    const Drawn before = drawn(wb.save());
    ASSERT_EQ(before.note, (std::pair<int, int>{3, 12}));
    ASSERT_EQ(before.anchors.size(), 1u);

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
    // The note and its box follow "dupa".
    const Drawn after = drawn(wb.save());
    EXPECT_EQ(after.note, (std::pair<int, int>{3, 16}));
    ASSERT_EQ(after.anchors.size(), 1u);
    EXPECT_EQ(after.anchors[0].first, before.anchors[0].first + 4);
    EXPECT_EQ(after.anchors[0].second, before.anchors[0].second + 4);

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
