// The report rows read in place give what a copy of them into records gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/reports/report_common.h"

namespace qor {
namespace {

using reports::ReportRows;
using xls::FieldType;

// Three fields: a text cut to 5 letters, a number and a date; col() finds a field by name
// regardless of case, as "NUME" and "suma" show.
TEST(ReportRowsView, ReadsAsTheCopiedRecords) {
    ReportRows rows({{"Nume", FieldType::Text, 5}, {"Suma", FieldType::Number, 0}, {"Data", FieldType::Date, 0}});
    const std::size_t nume = rows.col("NUME"), suma = rows.col("suma");
    const auto a = rows.add();
    // The cut counts letters, not bytes: the UTF-8 text keeps "ȘTEFĂ", which is more than five
    // bytes long.
    rows.setText(a, nume, "ȘTEFĂNESCU");  // cut to 5 letters
    rows.setNumber(a, suma, 1234.5);
    // The date column is set by index with a plain number.
    rows.setNumber(a, 2, 46000);
    const auto b = rows.add();
    rows.setNumber(b, "Suma", 0);  // empty name and date
    const auto c = rows.add();
    rows.setText(c, nume, "ION");  // the rest empty

    // view() reads the rows in place while source() reads a copy; the loop walks both together and
    // compares every accessor of every field.
    ReportRows::View view = rows.view();
    xls::TableRowSource copy = rows.source();
    ASSERT_EQ(view.recordCount(), 3u);
    ASSERT_EQ(view.fieldCount(), 3u);
    std::string buffer;
    std::size_t seen = 0;
    for (view.first(), copy.first(); !copy.eof(); view.next(), copy.next(), ++seen) {
        // This catches a view that ends before the copy, while the checks after the loop catch one
        // that runs longer.
        ASSERT_FALSE(view.eof());
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(view.fieldType(f), copy.fieldType(f));
            EXPECT_EQ(view.fieldName(f), copy.fieldName(f));
            EXPECT_EQ(view.text(f), copy.text(f)) << seen << "/" << f;
            EXPECT_EQ(view.textView(f, buffer), copy.textView(f, buffer)) << seen << "/" << f;
            EXPECT_EQ(view.number(f), copy.number(f)) << seen << "/" << f;
        }
    }
    EXPECT_EQ(seen, 3u);
    EXPECT_TRUE(view.eof());
    // Past the end a text reads as empty and a number as no value, while a field index beyond the
    // three fields throws.
    EXPECT_EQ(view.text(0), "");
    EXPECT_FALSE(view.number(1));
    EXPECT_THROW(view.number(3), std::out_of_range);
    // setPosition(0) goes back to the first row, whose text shows the cut to five letters.
    view.setPosition(0);
    EXPECT_EQ(view.text(0), "ȘTEFĂ");
    EXPECT_EQ(view.number(1), 1234.5);
}

// Five rows, with Cezar removed and the rest sorted by Id; the stable sort keeps the order of
// insertion among equal ids: Bogdan before Elena (1), then Dan (2), then Ana (3).
TEST(ReportRowsView, SortedAndThinnedRowsKeepTheirCells) {
    ReportRows rows({{"Id", FieldType::Number, 0}, {"Nume", FieldType::Text, 10}, {"Cod", FieldType::Text, 4}});
    const std::size_t id = 0, nume = 1, cod = 2;
    const char* names[] = {"Ana", "Bogdan", "Cezar", "Dan", "Elena"};
    const int ids[] = {3, 1, 3, 2, 1};
    for (int i = 0; i < 5; ++i) {
        const auto r = rows.add();
        rows.setNumber(r, id, ids[i]);
        rows.setText(r, nume, names[i]);
        // Row i stores 2.5 * i, so Bogdan (i = 1) reads "2.5", Dan "7.5" and Ana "0".
        rows.setNumber(r, cod, 2.5 * i);  // a number in a text column reads as its text
    }
    rows.setText(rows.at(4), cod, "X");  // a text over a number keeps the number
    rows.eraseIf([&](ReportRows::Row r) { return rows.text(r, nume) == "Cezar"; });
    rows.stableSort([&](ReportRows::Row x, ReportRows::Row y) { return *rows.number(x, id) < *rows.number(y, id); });
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> seen;
    ReportRows::View view = rows.view();
    for (view.first(); !view.eof(); view.next()) seen.push_back(view.text(nume) + "/" + view.text(cod));
    EXPECT_EQ(seen, (std::vector<std::string>{"Bogdan/2.5", "Elena/X", "Dan/7.5", "Ana/0"}));
    // After sorting, row 1 is Elena, whose number 10 (2.5 * 4) survives the "X" text set over it.
    EXPECT_EQ(rows.number(rows.at(1), cod), 10);
    // Cezar's id 3 is gone with his row, so the sum is 7.
    EXPECT_EQ(rows.sum("Id"), 1 + 1 + 2 + 3);
    // A text field 20000 letters wide is refused when the rows are built.
    EXPECT_THROW(ReportRows({{"Lung", FieldType::Text, 20000}}), std::logic_error);
}

}  // namespace
}  // namespace qor
