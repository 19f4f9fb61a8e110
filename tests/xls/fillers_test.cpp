/*
 * Exercises the two report fillers, TExpXLSOLE and TExportXLSModel. Each opens a model workbook,
 * replaces placeholder texts, and expands a marker row once per TableRowSource record. On
 * finishing it writes a numbered output file, and each result is read back through Workbook. Names
 * already taken, or locked by an office program's ".~lock." file, are skipped. Without an opened
 * model, TExpXLSOLE throws XlsError while TExportXLSModel writes nothing.
 */
#include <gtest/gtest.h>

#include "documents/xls/exp_xls_ole.h"
#include "documents/xls/export_xls_model.h"
#include "embedded.h"
#include "xls_test_util.h"

using namespace qor::xls;
using qor::xls::testing::fixture;

namespace {

// Every third record has a gap. When i%3==1 the sum is 0, and when i%3==2 the date is missing, so
// with n=4 record 1 shows ZeroText for its sum and record 2 for its date.
TableRowSource people(int n) {
    TableRowSource src({{"Nume", FieldType::Text}, {"SUMA", FieldType::Number}, {"Data", FieldType::Date}});
    for (int i = 0; i < n; ++i) {
        TableRowSource::Value name{"Persoana ț" + std::to_string(i + 1), {}};
        TableRowSource::Value sum{"", i % 3 == 1 ? std::optional<double>(0) : std::optional<double>(10.5 * (i + 1))};
        TableRowSource::Value date{"", i % 3 == 2 ? std::nullopt : std::optional<double>(45000 + i)};
        src.addRecord({name, sum, date});
    }
    return src;
}

struct Filled {
    qor::test::TempDir dir;
    std::unique_ptr<Workbook> wb;
};

}  // namespace

// The marker row (" #dbf " in F6) becomes one row per record, numbered by
// "%NrCrt"; the totals below follow.
TEST(TExpXLSOLE, FillsTheMarkerRowOnceForEveryRecord) {
    for (const char* model : {"model-lo.xls", "model-gnumeric.xls"})
        for (int n : {0, 1, 4}) {
            SCOPED_TRACE(std::string(model) + " n=" + std::to_string(n));
            qor::test::TempDir dir;
            TExpXLSOLE x;
            ASSERT_TRUE(x.OpenModel(fixture(model), dir / "out.xls"));
            x.ZeroText = "-";
            TableRowSource src = people(n);
            // With several records the source is left on record 1, to check that FillFromQuery
            // puts the caller's position back.
            src.setPosition(n > 1 ? 1 : 0);
            x.FillFromQuery(src);
            EXPECT_EQ(src.position(), std::size_t(n > 1 ? 1 : 0));  // the caller's record is back
            x.FinishReport(false);
            Workbook wb = Workbook::open(dir / "out.xls");
            // The marker row is 0-based row 5. n records push "Total" down to 5+n, and with n=0 it
            // moves up into the marker row's place.
            int totals = 5 + n;  // 0-based row of "Total"
            EXPECT_EQ(wb.cellText(0, totals, 1), "Total");
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(wb.cellText(0, 5 + i, 0), std::to_string(i + 1));
                EXPECT_EQ(wb.cellText(0, 5 + i, 1), "Persoana ț" + std::to_string(i + 1));
                EXPECT_EQ(wb.cellText(0, 5 + i, 2), i % 3 == 1 ? "-" : qor::xls::numberText(10.5 * (i + 1)));
                EXPECT_EQ(wb.cellText(0, 5 + i, 3), i % 3 == 2 ? "-" : std::to_string(45000 + i));
                EXPECT_EQ(wb.cellText(0, 5 + i, 5), "");  // the marker cell is emptied
                EXPECT_EQ(wb.cell(0, 5 + i, 4).type, CellType::Formula);
            }
            // The second "#DBF" stays where the rows pushed it.
            EXPECT_EQ(wb.cellText(0, totals + 2, 0), "#DBF");
            auto sum = wb.formulaRefs(0, totals, 2);
            ASSERT_EQ(sum.size(), 1u);
            // The sum starts at C5 and ends on the last record row. With n=4 that row is 8, giving
            // C5:C9; with no records it shrinks to C5:C5.
            EXPECT_EQ(sum[0], n == 0 ? "C5:C5" : "C5:" + cellName(5 + n - 1, 2));
        }
}

TEST(TExpXLSOLE, ReplaceTextKeepsTypesAndReplacesInsideTexts) {
    qor::test::TempDir dir;
    TExpXLSOLE x;
    ASSERT_TRUE(x.OpenModel(fixture("model-lo.xls"), dir / "out.xls"));
    // An integer stays a number, and a date filling the whole cell becomes its day number. Inside
    // longer text a date is written as dd.mm.yyyy. The key is matched in any case, so "[an]" is
    // replaced too.
    x.ReplaceText("[Luna]", std::int64_t{3});
    x.ReplaceText("[AN]", qor::Date{2024, 5, 31});
    x.ReplaceText("[Localitate]", std::string("Bârlad"));
    Workbook& wb = x.workbook();
    EXPECT_EQ(wb.cell(0, 1, 0).type, CellType::Number);
    EXPECT_EQ(wb.cellText(0, 1, 0), "3");
    EXPECT_EQ(wb.cell(0, 1, 1).type, CellType::Number);  // "[an]" in lower case, a date
    EXPECT_EQ(wb.cellText(0, 1, 1), std::to_string(qor::toDayNumber({2024, 5, 31})));
    EXPECT_EQ(wb.cellText(0, 2, 0), "in luna 3 anul 31.05.2024, luna 3");
    EXPECT_EQ(wb.cellText(0, 0, 0), "Primăria Bârlad – situație");
}

TEST(TExpXLSOLE, MissingModelAndNoOpenFile) {
    qor::test::TempDir dir;
    TExpXLSOLE x;
    // A missing model gives false. ReplaceText and FillFromQuery then throw instead of writing
    // anywhere.
    EXPECT_FALSE(x.OpenModel(dir / "nu-exista.xls", dir / "out.xls"));
    EXPECT_THROW(x.ReplaceText("[A]", std::string("b")), XlsError);
    TableRowSource src = people(1);
    EXPECT_THROW(x.FillFromQuery(src), XlsError);
}

TEST(TExpXLSOLE, FinishReportNeverOverwrites) {
    qor::test::TempDir dir;
    qor::test::writeFile(dir / "out.xls", "x");
    TExpXLSOLE x;
    ASSERT_TRUE(x.OpenModel(fixture("model-lo.xls"), dir / "out.xls"));
    // An output file that already exists makes FinishReport throw, and that file's content stays
    // as it was.
    EXPECT_THROW(x.FinishReport(false), XlsError);
    EXPECT_EQ(qor::test::readFile(dir / "out.xls"), "x");
}

namespace {

// Writes the embedded export model into dir, so each test gets its own copy.
std::filesystem::path writeExptab(const qor::test::TempDir& dir) {
    const auto* f = qor::embedded::find("xls/EXPTABXLS.xls");
    EXPECT_NE(f, nullptr);
    qor::test::writeFile(dir / "ExpTab0.xls", std::string(f->data));
    return dir / "ExpTab0.xls";
}

// Only record 0 has AjutIncl 0; the others have 100*i. DataD is always empty.
TableRowSource applications(int n) {
    TableRowSource src({{"Stare_", FieldType::Text}, {"NrAdulti", FieldType::Number},
                        {"NumeS", FieldType::Text}, {"DataD", FieldType::Date}, {"AjutIncl", FieldType::Number}});
    for (int i = 0; i < n; ++i)
        src.addRecord({{"Aprobata", {}}, {"", double(i + 1)}, {"Nume" + std::to_string(i), {}}, {"", {}},
                       {"", i == 0 ? 0.0 : 100.0 * i}});
    return src;
}

}  // namespace

TEST(TExportXLSModel, FillsTheExportModel) {
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        qor::test::TempDir dir;
        TExportXLSModel x;
        ASSERT_TRUE(x.OpenModel(writeExptab(dir)));
        x.ReplaceText("[Data]", "la data de 01.02.2025");
        // Keys are replaced only where they fill the whole cell, so the partial "Data]" changes
        // nothing.
        x.ReplaceText("Data]", "nimic");  // whole cells only
        TableRowSource src = applications(n);
        x.FillFromQuery(src);
        // A non-empty directory under the name Rap0.xls cannot be removed, so the report goes to
        // Rap1.xls.
        std::filesystem::create_directory(dir / "Rap0.xls");  // a name that cannot be freed
        std::filesystem::create_directory(dir / "Rap0.xls" / "x");
        std::vector<std::filesystem::path> opened;
        x.openDocument = [&](const std::filesystem::path& p) { opened.push_back(p); };
        x.FinishReport(dir.path());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].filename(), "Rap1.xls");
        Workbook wb = Workbook::open(opened[0]);
        EXPECT_EQ(wb.sheetName(0), "Cereri");
        EXPECT_EQ(wb.cellText(0, 1, 0), "la data de 01.02.2025");
        int totals = 5 + n;
        EXPECT_EQ(wb.cellText(0, totals, 6), "TOTAL");
        // Column H (index 7) sums from row 4 and column AB (index 27) from row 5, each down to the
        // row above the totals.
        EXPECT_EQ(wb.formulaRefs(0, totals, 7), std::vector<std::string>{"H4:" + cellName(totals - 1, 7)});
        EXPECT_EQ(wb.formulaRefs(0, totals, 27), std::vector<std::string>{"AB5:" + cellName(totals - 1, 27)});
        // Column 34 is counted as used only when record rows were written.
        EXPECT_EQ(wb.lastCol(0), n == 0 ? 33 : 34);  // the marker column holds only "#DBF"
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(wb.cellText(0, 5 + i, 0), std::to_string(i + 1));
            EXPECT_EQ(wb.cellText(0, 5 + i, 1), "Aprobata");
            EXPECT_EQ(wb.cellText(0, 5 + i, 9), "Nume" + std::to_string(i));
            // Zero and a missing date are written as the number 0.
            EXPECT_EQ(wb.cell(0, 5 + i, 6).type, CellType::Number);
            EXPECT_EQ(wb.cellText(0, 5 + i, 6), "0");
            EXPECT_EQ(wb.cell(0, 5 + i, 27).type, CellType::Number);
            EXPECT_EQ(wb.cellText(0, 5 + i, 34), "");  // the marker column is emptied
            // A marker without a field stays as written.
            EXPECT_EQ(wb.cellText(0, 5 + i, 2), "#TipPers_");
        }
    }
}

// Without a model, FinishReport creates no Rap file.
TEST(TExportXLSModel, FinishReportWithoutAModelDoesNothing) {
    qor::test::TempDir dir;
    TExportXLSModel x;
    EXPECT_FALSE(x.OpenModel(dir / "lipsa.xls"));
    x.FinishReport(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir / "Rap0.xls"));
}

// A "Rap" file still open in the spreadsheet program (its ".~lock.Rap0.xls#"
// lies beside it) keeps its number even though it could be deleted.
TEST(TExportXLSModel, RapNameOpenInTheOfficeProgramIsSkipped) {
    // The lock file beside Rap0.xls marks it as open, so that name is skipped even though it could
    // be deleted.
    qor::test::TempDir dir;
    TExportXLSModel x;
    ASSERT_TRUE(x.OpenModel(writeExptab(dir)));
    qor::test::writeFile(dir / "Rap0.xls", "shown in LibreOffice");
    qor::test::writeFile(dir / ".~lock.Rap0.xls#", ",user,host,13.12.2026 10:00,");
    std::vector<std::filesystem::path> opened;
    x.openDocument = [&](const std::filesystem::path& p) { opened.push_back(p); };
    x.FinishReport(dir.path());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir / "Rap1.xls");
    EXPECT_EQ(qor::test::readFile(dir / "Rap0.xls"), "shown in LibreOffice");
}

// Every report's output: "XLSTmp" + n + ".xls" in the Temp folder, by the
// same rule as the other generated files.
TEST(TExpXLSOLE, ReportsWriteXLSTmpNames) {
    qor::test::TempDir prog;
    // With no files in Temp, the first name is number 0.
    EXPECT_EQ(reportOutputName(prog.path()), prog / "Temp" / "XLSTmp0.xls");
    qor::test::writeFile(prog / "Temp" / "XLSTmp0.xls", "open");
    qor::test::writeFile(prog / "Temp" / ".~lock.XLSTmp0.xls#", "lock");
    TExpXLSOLE x;
    ASSERT_TRUE(x.OpenReportModel(fixture("model-lo.xls"), prog.path()));
    // XLSTmp0.xls has a lock file, so the report takes number 1 and leaves file 0 untouched.
    EXPECT_EQ(x.OutputFile, prog / "Temp" / "XLSTmp1.xls");
    x.FinishReport(false);
    EXPECT_TRUE(std::filesystem::exists(prog / "Temp" / "XLSTmp1.xls"));
    EXPECT_EQ(qor::test::readFile(prog / "Temp" / "XLSTmp0.xls"), "open");
    // A missing model: false, as OpenModel; no name is taken.
    EXPECT_FALSE(x.OpenReportModel(prog / "lipsa.xls", prog.path()));
    // Every name in use: a clear error instead of a save to nowhere.
    for (int n = 0; n < 1000; ++n) {
        // Each of the names 0 to 999 gets a file and a lock file.
        const std::string name = "XLSTmp" + std::to_string(n) + ".xls";
        qor::test::writeFile(prog / "Temp" / name, "x");
        qor::test::writeFile(prog / "Temp" / (".~lock." + name + "#"), "x");
    }
    // When none of the 1000 names is free, OpenReportModel throws XlsError.
    EXPECT_THROW(x.OpenReportModel(fixture("model-lo.xls"), prog.path()), XlsError);
}
