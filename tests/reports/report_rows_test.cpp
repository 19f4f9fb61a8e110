// The report rows read in place give what a copy of them into records gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/reports/report_common.h"

namespace qor {
namespace {

using reports::ReportRows;
using xls::FieldType;

TEST(ReportRowsView, ReadsAsTheCopiedRecords) {
    ReportRows rows({{"Nume", FieldType::Text, 5}, {"Suma", FieldType::Number, 0}, {"Data", FieldType::Date, 0}});
    const std::size_t nume = rows.col("NUME"), suma = rows.col("suma");
    auto& a = rows.add();
    rows.setText(a, nume, "ȘTEFĂNESCU");  // cut to 5 letters
    rows.setNumber(a, suma, 1234.5);
    a[2].number = 46000;
    auto& b = rows.add();
    rows.setNumber(b, "Suma", 0);  // empty name and date
    rows.rows().push_back({{"ION", std::nullopt}});  // a short row: the rest empty

    ReportRows::View view = rows.view();
    xls::TableRowSource copy = rows.source();
    ASSERT_EQ(view.recordCount(), 3u);
    ASSERT_EQ(view.fieldCount(), 3u);
    std::string buffer;
    std::size_t seen = 0;
    for (view.first(), copy.first(); !copy.eof(); view.next(), copy.next(), ++seen) {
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
    EXPECT_EQ(view.text(0), "");
    EXPECT_FALSE(view.number(1));
    EXPECT_THROW(view.number(3), std::out_of_range);
    view.setPosition(0);
    EXPECT_EQ(view.text(0), "ȘTEFĂ");
    EXPECT_EQ(view.number(1), 1234.5);
}

}  // namespace
}  // namespace qor
