// Row copies made in one pass against the same copies made one at a time,
// byte for byte: the export filler relies on them being the same.
#include <gtest/gtest.h>

#include <functional>

#include "core/text.h"
#include "documents/xls/export_xls_model.h"
#include "documents/xls/workbook.h"
#include "embedded.h"
#include "xls_test_util.h"

using namespace qor::xls;
using qor::xls::testing::fixture;

namespace {

// Returns the embedded export model as bytes. If the resource is missing, the test fails and an
// empty string comes back, so callers never dereference null.
std::string exptab() {
    const auto* f = qor::embedded::find("xls/EXPTABXLS.xls");
    EXPECT_NE(f, nullptr);
    return f ? std::string(f->data) : std::string();
}

Workbook fromFixture(const std::string& name) { return Workbook::open(fixture(name)); }

// The marker row of the test models, with its formulas made blank.
void blankFormulas(Workbook& wb, int row) {
    // Clears every formula cell of the given row across the first sheet's used columns. The test
    // cases use this to turn the marker row into a row with no formulas.
    for (int c = 0; c <= wb.lastCol(0); ++c)
        if (wb.cell(0, row, c).type == CellType::Formula) wb.clearCell(0, row, c);
}

}  // namespace

TEST(RowCopies, InOnePassTheSameAsOneAtATimeOrNothingDone) {
    struct Case {
        const char* what;
        std::function<Workbook()> open;
        int row;
        // The value insertRowCopiesAsSingles is expected to return for this case.
        bool together;  // whether one pass is taken
    };
    const Case cases[] = {
        {"export model, marker row", [] { return Workbook::load(exptab()); }, 5, true},
        {"export model, header row", [] { return Workbook::load(exptab()); }, 4, true},
        {"export model, below everything", [] { return Workbook::load(exptab()); }, 40, true},
        {"lo, formulas in the row", [] { return fromFixture("model-lo.xls"); }, 5, false},
        {"lo, row without formulas (shared and array formulas, CF, DV, drawing below)",
         [] {
             Workbook wb = fromFixture("model-lo.xls");
             blankFormulas(wb, 5);
             return wb;
         },
         5, true},
        {"lo, merged range in the row", [] { return fromFixture("model-lo.xls"); }, 3, false},
        {"gnumeric, row without formulas",
         [] {
             Workbook wb = fromFixture("model-gnumeric.xls");
             blankFormulas(wb, 5);
             return wb;
         },
         5, true},
        {"gnumeric, under the totals", [] { return fromFixture("model-gnumeric.xls"); }, 8, true},
    };
    // Each case runs with 1, 2, 3 and 17 copies.
    for (const Case& c : cases)
        for (int n : {1, 2, 3, 17}) {
            SCOPED_TRACE(std::string(c.what) + " n=" + std::to_string(n));
            Workbook singles = c.open();
            // The reference takes one copy at a time, always of the row just placed at row+k, so
            // after k steps there are k copies.
            for (int k = 0; k < n; ++k) singles.insertRowCopies(0, c.row + k, 1);
            Workbook once = c.open();
            // Saved before the call, so a refused one-pass can be checked to have left the
            // workbook byte-identical.
            std::string before = once.save();
            bool together = once.insertRowCopiesAsSingles(0, c.row, n);
            EXPECT_EQ(together, c.together);
            // A taken pass must give the same saved bytes and the same warning list as n single
            // copies. A refused pass must change nothing.
            if (together) {
                EXPECT_EQ(once.save(), singles.save());
                EXPECT_EQ(once.warnings(), singles.warnings());
            } else {
                EXPECT_EQ(once.save(), before);
            }
        }
}

TEST(RowCopies, NotInOnePassWhenTheSheetRunsOut) {
    Workbook wb = Workbook::load(exptab());
    std::string before = wb.save();
    // 65530 copies below row 5 would push the totals past the sheet's last row, so the call
    // returns false and the workbook stays as it was.
    EXPECT_FALSE(wb.insertRowCopiesAsSingles(0, 5, 65530));  // the totals would fall off the sheet
    EXPECT_EQ(wb.save(), before);
    // One at a time the copies stop where the sheet is full, as before.
    Workbook singles = Workbook::load(exptab());
    // One copy at a time goes on until one no longer fits, and that copy throws XlsError.
    EXPECT_THROW(for (int k = 0; k < 65530; ++k) singles.insertRowCopies(0, 5 + k, 1), XlsError);
    // Far down the sheet copies reach its last row and no further.
    Workbook low = Workbook::load(exptab());
    EXPECT_THROW(low.insertRowCopies(0, 65530, 7), XlsError);  // of an empty row
    low.insertRowCopies(0, 65530, 6);
    low.setText(0, 65529, 0, "x");
    EXPECT_THROW(low.insertRowCopies(0, 65529, 7), XlsError);  // the row itself would fall off
    // Six copies move row 65529, which holds "x", to 65535, the last row, as the two checks below
    // show. Seven would push it off the sheet.
    low.insertRowCopies(0, 65529, 6);
    EXPECT_EQ(low.lastRow(0), 65535);
    EXPECT_EQ(low.cellText(0, 65535, 0), "x");
}

namespace {

// The export filler as it was written first: one single row copy per record.
std::string fillOneAtATime(const std::string& model, RowSource& q) {
    // This is the reference filler. It finds the cell reading #DBF (trimmed, upper-cased), clears
    // it, and takes its row as the marker. It then maps the marker row's %NRCRT and #FIELD cells
    // to columns. For each record it copies the marker row and writes the record into row `row`.
    // At the end it deletes the leftover marker row.
    Workbook wb = Workbook::load(model);
    int lastRow = wb.lastRow(0), lastCol = wb.lastCol(0);
    auto key = [&](int r, int c) { return qor::utf8Upper(qor::trim(wb.cellText(0, r, c))); };
    int marker = -1;
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastCol; ++c)
            if (key(r, c) == "#DBF") {
                wb.clearCell(0, r, c);
                marker = r;
                // break only leaves the column loop, so the scan goes on through later rows. If
                // several rows hold #DBF, the last one becomes the marker.
                break;
            }
    std::vector<std::pair<int, int>> slots;
    for (int c = 0; c <= lastCol; ++c) {
        std::string k = key(marker, c);
        // A %NRCRT cell gets field -1, which marks it as the running counter rather than a data
        // field.
        if (k == "%NRCRT") slots.push_back({c, -1});
        // A cell matches a field when it reads "#" plus the upper-cased field name. Empty marker
        // cells skip the field loop.
        for (std::size_t f = 0; f < q.fieldCount() && !k.empty(); ++f) {
            std::string field = "#";
            field += qor::utf8Upper(q.fieldName(f));
            if (k == field) slots.push_back({c, static_cast<int>(f)});
        }
    }
    int row = marker, counter = 0;
    for (q.first(); !q.eof(); q.next(), ++row) {
        ++counter;
        wb.insertRowCopies(0, row, 1);
        for (auto [c, f] : slots) {
            if (f < 0) wb.setNumber(0, row, c, counter);
            else if (q.fieldType(f) == FieldType::Text) {
                // Empty text clears the cell instead of writing an empty string. Number and date
                // fields with no value are written as 0.
                if (q.text(f).empty()) wb.clearCell(0, row, c);
                else wb.setText(0, row, c, q.text(f));
            } else {
                wb.setNumber(0, row, c, q.number(f).value_or(0));
            }
        }
    }
    // After the last record, `row` points at the marker row below the filled rows; with no records
    // it is the marker row itself.
    wb.deleteRows(0, row, 1);
    return wb.save();
}

}  // namespace

// For 0, 1, 2, 7 and 40 records, each model is filled by TExportXLSModel and by the reference
// filler. The two saved files must match byte for byte.
TEST(RowCopies, ExportFillerWritesWhatOneCopyPerRecordWrote) {
    qor::test::TempDir dir;
    const std::string exp = exptab();
    const std::string lo = qor::test::readFile(fixture("model-lo.xls"));
    int file = 0;
    for (int n : {0, 1, 2, 7, 40}) {
        TableRowSource apps({{"Stare_", FieldType::Text}, {"NrAdulti", FieldType::Number}, {"NumeS", FieldType::Text},
                            {"DataD", FieldType::Date}, {"AjutIncl", FieldType::Number}});
        TableRowSource people({{"Nume", FieldType::Text}, {"SUMA", FieldType::Number}, {"Data", FieldType::Date}});
        for (int i = 0; i < n; ++i) {
            // Every fourth record has an empty Stare_, and every third has no DataD value. Empty
            // text and missing dates both go through both fillers.
            apps.addRecord({{i % 4 ? "Aprobata" : "", {}}, {"", double(i)}, {"Nume ș" + std::to_string(i % 5), {}},
                           {"", i % 3 ? std::optional<double>(45000 + i) : std::nullopt}, {"", 12.5 * i}});
            people.addRecord({{"Persoana ț" + std::to_string(i), {}}, {"", i % 2 ? 0.0 : 3.0 * i}, {"", 45100.0 + i}});
        }
        // model-lo is paired with the people table, whose fields Nume, SUMA and Data match that
        // model's markers.
        for (auto [model, src] : {std::pair{&exp, &apps}, std::pair{&lo, &people}}) {
            SCOPED_TRACE("n=" + std::to_string(n) + (src == &apps ? " export model" : " model-lo"));
            auto path = dir / ("m" + std::to_string(++file) + ".xls");
            qor::test::writeFile(path, *model);
            TExportXLSModel x;
            ASSERT_TRUE(x.OpenModel(path));
            // The source is rewound before FillFromQuery because the reference run used the same
            // cursor. fillOneAtATime rewinds it itself with first().
            src->first();
            x.FillFromQuery(*src);
            x.SaveAs(dir / ("out" + std::to_string(file) + ".xls"));
            EXPECT_EQ(qor::test::readFile(dir / ("out" + std::to_string(file) + ".xls")), fillOneAtATime(*model, *src));
        }
    }
}
