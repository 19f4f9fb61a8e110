// "Export in Excel" of the records list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "core/messages.h"
#include "documents/reports/records_export.h"
#include "documents/xls/workbook.h"
#include "test_support.h"

namespace qor {
namespace {

using reports::ExportRecord;
using test::TempDir;

// Records caption and text joined by "|" and the kind of each message, and answers every question
// with OK.
class RecordingMessages final : public Messages {
public:
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned) override {
        shown.push_back(std::string(caption) + "|" + std::string(text));
        kinds.push_back(kind);
        return kAnswerOk;
    }
    std::vector<std::string> shown;
    std::vector<MessageKind> kinds;
};

// The exported Cereri fields: those the records below hold.
const std::vector<std::string> kFields{"IDCERE", "NRC", "DATAC", "NUMES", "NrD", "DataD", "AjutIncl", "AjutFam", "TAJUT"};

// Builds a record over kFields: NRC is id + 100, DATAC is 03.02.2024 and TAJUT is inc + fam; NrD
// and DataD are set only when approved and are otherwise empty values.
ExportRecord record(int id, const char* nume, int inc, int fam, const char* presteaza, bool approved) {
    auto cols = std::make_shared<store::Columns>();
    cols->names = kFields;
    std::vector<store::Value> v{id, id + 100, Date{2024, 2, 3}, std::string(nume),
                                approved ? store::Value(7) : store::Value(),
                                approved ? store::Value(Date{2024, 2, 10}) : store::Value(), inc, fam, inc + fam};
    ExportRecord r;
    r.row = store::Row(cols, v);
    r.stare = approved ? "Aprobata" : "In lucru";
    r.tipPers = "Pers.singura";
    r.tipEnerg = "Lemne";
    r.nrOre = 40;
    r.presteaza = presteaza;
    return r;
}

// A temporary folder with "p" as the program folder and "tmp" for the export's own files; today is
// 20.03.2024, which the header shows as "la data de 20.03.2024".
struct ExportFixture {
    TempDir dir;
    AdminValues admin;
    reports::ReportEnv env;
    ExportFixture() {
        std::filesystem::create_directories(dir / "p");
        std::filesystem::create_directories(dir / "tmp");
        env.programDir = dir / "p";
        env.admin = &admin;
        env.today = Date{2024, 3, 20};
    }
};

// Popa performs ("DA") and shows the record's 40 hours, Avram does not ("NU") and shows 0; the
// totals add the two rows: 1000 + 0, 0 + 300 and 1300.
TEST(RecordsExport, TheListAsShownWithHoursOnlyForAPerformer) {
    ExportFixture f;
    std::vector<ExportRecord> list{record(2, "Popa", 1000, 0, "DA", true), record(1, "Avram", 0, 300, "NU", false)};
    f.env.output = f.dir / "out.xls";
    auto o = reports::ExportRecords(list, kFields, f.env, f.dir / "tmp");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.records, 2);
    std::vector<std::pair<std::string, double>> totals{{"AjutIncl", 1000}, {"AjutFam", 300}, {"TAjut", 1300}};
    EXPECT_EQ(o.totals, totals);
    xls::Workbook wb = xls::Workbook::open(f.env.output);
    // Workbook cells are zero-based (sheet, row, column), so row 5 is sheet row 6 and column 26 is
    // AA.
    EXPECT_EQ(wb.cellText(0, 1, 0), "la data de 20.03.2024");
    // Rows 6 and 7 in the list's order; A counter, B Stare_, J NumeS, AA NrOre.
    EXPECT_EQ(wb.cellText(0, 5, 0), "1");
    EXPECT_EQ(wb.cellText(0, 5, 1), "Aprobata");
    EXPECT_EQ(wb.cellText(0, 5, 9), "Popa");
    EXPECT_EQ(wb.cellText(0, 5, 26), "40");
    EXPECT_EQ(wb.cellText(0, 6, 9), "Avram");
    EXPECT_EQ(wb.cellText(0, 6, 26), "0");  // not a performer: 0, written as a number
    // Without an approval the number and the date are the number 0.
    EXPECT_EQ(wb.cell(0, 6, 5).type, xls::CellType::Number);
    EXPECT_EQ(wb.cell(0, 6, 6).number, 0);
    // The TOTAL row follows right after the last of the two data rows.
    EXPECT_EQ(wb.cellText(0, 7, 6), "TOTAL");
}

TEST(RecordsExport, EmptyListKeepsHeadersAndTotals) {
    ExportFixture f;
    f.env.output = f.dir / "gol.xls";
    // With no records the TOTAL row moves up to index 5, the first row data would have used.
    auto o = reports::ExportRecords({}, kFields, f.env, f.dir / "tmp");
    ASSERT_TRUE(o.ok) << o.error;
    xls::Workbook wb = xls::Workbook::open(f.env.output);
    EXPECT_EQ(wb.cellText(0, 5, 6), "TOTAL");
}

TEST(RecordsExport, NoFreeNameIsAnErrorNotASilentSuccess) {
    ExportFixture f;
    // Every "Rap" name is held open by the office program.
    for (int n = 0; n <= 100; ++n) {
        std::string name = "Rap" + std::to_string(n) + ".xls";
        test::writeFile(f.dir / "tmp" / name, "x");
        test::writeFile(f.dir / "tmp" / (".~lock." + name + "#"), "x");
    }
    RecordingMessages m;
    f.env.messages = &m;
    // env.output is left unset here, unlike the tests above, and the export must then report its
    // failure through the messages.
    auto o = reports::ExportRecords({record(1, "Popa", 100, 0, "DA", true)}, kFields, f.env, f.dir / "tmp");
    EXPECT_FALSE(o.ok);
    // Exactly one message is shown, an error naming the Rap*.xls files to close.
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0], "Export in Excel|Nu pot salva fisierul exportat!\n"
                          "Inchideti fisierele Rap*.xls deschise si reincercati!");
    EXPECT_EQ(m.kinds[0], MessageKind::Error);
}

}  // namespace
}  // namespace qor
