// The short ways the workbook takes on long reports against the general
// ones: texts stored one byte a character, row copies sharing one block of
// cells, a long workbook written to its file as it is made.
#include <gtest/gtest.h>

#include "documents/xls/string_table.h"
#include "documents/xls/workbook.h"
#include "documents/xls/workbook_impl.h"
#include "xls_test_util.h"

using namespace qor::xls;
using qor::xls::testing::fixture;

// A text from UTF-8 is the string of its UTF-16 form, whichever way it is
// stored; invalid sequences that read the same are one string.
TEST(FastPaths, TextsFromUtf8AreTheStringsOfTheirUtf16) {
    struct Case {
        const char* what;
        std::string utf8;
        bool wide;  // stored two bytes a character
    };
    const Case cases[] = {
        {"empty", "", false},
        {"ASCII", "Popescu Ion", false},
        {"ASCII with a NUL inside", std::string("a\0b", 3), false},
        {"î fits a byte, ă does not", "Ilie Bîrlădeanu", true},
        {"only Latin-1", "Zoé Müller î", false},
        {"comma-below letters", "Șoseaua Țiglina", true},
        {"outside the BMP", "nota \xF0\x9F\x98\x80", true},
        {"stray continuation byte", "a\x80z", true},
        {"cut sequence at the end", "abc\xC4", true},
        {"overlong NUL", "x\xC0\x80y", false},
        {"0xFF byte", "\xFF", true},
        {"one-byte form that looks wide", std::string("a\0", 2), false},
    };
    StringTable t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string u = utf8To16(c.utf8);
        const std::uint32_t a = t.internUtf8(c.utf8);
        EXPECT_EQ(t.intern(u), a);
        EXPECT_EQ(t.internUtf8(c.utf8), a);
        EXPECT_EQ(t.text(a).wide, c.wide);
        ASSERT_EQ(t.text(a).chars(), u.size());
        for (std::size_t i = 0; i < u.size(); ++i) EXPECT_EQ(t.text(a).at(i), u[i]) << i;
        EXPECT_EQ(t.utf8(a), utf16To8(u));
    }
    // Two different bad bytes both read as U+FFFD.
    EXPECT_EQ(t.internUtf8("\xFE"), t.internUtf8("\xFF"));
    // "a" + NUL in one byte each is not "a" in two bytes.
    EXPECT_NE(t.internUtf8(std::string("a\0", 2)), t.intern(u"a"));
}

// Strings read from a file: equal run-less texts are found as the first of
// them; a string with formatting runs is never taken for a plain text.
TEST(FastPaths, LoadedStringsAreFoundByTextUnlessFormatted) {
    StringTable t;
    const std::uint32_t formatted = t.addLoaded(u"Total", std::string("\x01\x00\x05\x00", 4), "");
    const std::uint32_t first = t.addLoaded(u"Total", "", "");
    const std::uint32_t again = t.addLoaded(u"Total", "", "");
    const std::uint32_t wideStored = t.addLoaded(u"\u00eele", "", "");  // stored wide in the file, fits a byte
    t.indexLoaded();
    EXPECT_NE(first, again);
    EXPECT_EQ(t.internUtf8("Total"), first);
    EXPECT_EQ(t.runs(formatted).size(), 4u);
    EXPECT_TRUE(t.runs(first).empty());
    EXPECT_EQ(t.internUtf8("\xC3\xAEle"), wideStored);
    EXPECT_FALSE(t.text(wideStored).wide);
    EXPECT_EQ(t.size(), 4u);
}

// Copies made together share one block of cells; writing a cell a copy did
// not have moves that copy to cells of its own and leaves its neighbours.
TEST(FastPaths, CellsAddedToOneOfManyRowCopiesStayInThatRow) {
    Workbook wb = Workbook::open(fixture("model-lo.xls"));
    for (int c = 0; c <= wb.lastCol(0); ++c)
        if (wb.cell(0, 5, c).type == CellType::Formula) wb.clearCell(0, 5, c);
    ASSERT_TRUE(wb.insertRowCopiesAsSingles(0, 5, 6));
    const int far = wb.lastCol(0) + 3;
    wb.setText(0, 7, far, "departe");
    wb.setText(0, 7, 0, "prima");
    wb.setNumber(0, 8, 1, 42);
    Workbook back = Workbook::load(wb.save());
    for (int r = 5; r <= 11; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(back.cellText(0, r, far), r == 7 ? "departe" : "");
        for (int c = r == 7 ? 1 : 0; c < far; ++c) {
            if (r == 8 && c == 1) continue;
            EXPECT_EQ(back.cellText(0, r, c), back.cellText(0, 11, c)) << c;
            EXPECT_EQ(back.cell(0, r, c).type, back.cell(0, 11, c).type) << c;
        }
    }
    EXPECT_EQ(back.cellText(0, 7, 0), "prima");
    EXPECT_EQ(back.cellText(0, 8, 1), "42");
    // A copy of the workbook's rows is a copy, not a share.
    wb.deleteRows(0, 6, 1);
    EXPECT_EQ(wb.cellText(0, 6, far), "departe");
}

// A workbook written straight to its file, in pieces and with the sheet
// offsets put in afterwards, is the workbook save() makes in memory.
TEST(FastPaths, WorkbookWrittenAsItIsMadeIsTheOneMadeInMemory) {
    for (int rows : {0, 40, 70000}) {  // small, a few records, past the 1 MiB buffer
        SCOPED_TRACE(rows);
        Workbook wb = Workbook::open(fixture("model-lo.xls"));
        for (int r = 0; r < rows; ++r) {
            wb.setText(0, 20 + r % 60000, r / 60000 * 4, "Persoana " + std::to_string(r % 9000));
            wb.setNumber(0, 20 + r % 60000, r / 60000 * 4 + 1, r * 0.5);
            wb.setText(1, r % 60000, r / 60000, "ș" + std::to_string(r));
        }
        qor::test::TempDir dir;
        wb.saveAs(dir / "out.xls");
        const std::string file = qor::test::readFile(dir / "out.xls");
        EXPECT_EQ(file, wb.save());
        Workbook back = Workbook::load(file);
        EXPECT_EQ(back.sheetCount(), wb.sheetCount());
        if (rows > 0) {
            EXPECT_EQ(back.cellText(1, (rows - 1) % 60000, (rows - 1) / 60000), "ș" + std::to_string(rows - 1));
        }
    }
}
