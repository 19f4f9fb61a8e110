// "Export in Excel" on the records screen offscreen: the list as shown (name
// filter, the order chosen) goes to a "Rap" file that is opened, and the
// current application stays current.
#include <QHeaderView>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "admin/admin_values.h"
#include "applications/records_list.h"
#include "core/opener.h"
#include "documents/reports/records_export.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/applications/records_screen.h"
#include "ui/documents/records_export_action.h"

using namespace qor;
using namespace qor::ui;
using store::Value;

// Each test gets a fresh temporary home from init() and is torn down by cleanup(). The export
// action is registered once, for both tests.
class RecordsExportTest : public QObject {
    Q_OBJECT
private slots:
    // Without this registration the export button stays disabled, as records_screen_test checks,
    // so both tests here depend on it.
    void initTestCase() { registerRecordsExport(); }
    void init();
    void cleanup();
    void theListAsShown();
    void noFreeNameIsSaid();

private:
    void application(long long id, const char* nume, int nrc, int stare, int aid, const char* presteaza);
    RecordsScreen::Environment env();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<store::Store> st_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

void RecordsExportTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    // The temporary root must exist because the export writes its Rap file there (see the path
    // checked in theListAsShown). The program directory is created as well.
    std::filesystem::create_directories(v.tempRoot);
    std::filesystem::create_directories(v.programDir);
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    // The test keeps its own Store on the data directory, and env() hands this same store to the
    // screen.
    st_ = std::make_unique<store::Store>(v.dataDir);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    // opener_ is a member and outlives each test, so the files it recorded are cleared for every
    // test.
    opener_.opened.clear();
    setOpener(&opener_);
}

// Teardown runs in reverse order. The opener is removed first, then the prompts and the test's
// store are dropped, then the run store is closed, and the directory is deleted last, once no
// store is open on it.
void RecordsExportTest::cleanup() {
    setOpener(nullptr);
    prompts_.reset();
    st_.reset();
    run().closeStore();
    dir_.reset();
}

// Inserts one application with id IDCERE and one adult of type 0 named like the applicant, with
// IDAD id*10. aid goes into both AjutIncl and TAJUT, and presteaza goes into PRESTEAZA. For
// example, id 3 gives adult 30.
void RecordsExportTest::application(long long id, const char* nume, int nrc, int stare, int aid,
                                    const char* presteaza) {
    st_->exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, STARE, AjutIncl, TAJUT) "
              "VALUES (?, ?, '2025-01-15', ?, 'ION', ?, ?, ?)",
              {Value(id), Value(nrc), Value(nume), Value(stare), Value(aid), Value(aid)});
    st_->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRESTEAZA) VALUES (?, ?, 0, ?, ?)",
              {Value(id * 10), Value(id), Value(nume), Value(presteaza)});
}

RecordsScreen::Environment RecordsExportTest::env() {
    RecordsScreen::Environment e;
    // The screen reads through this lambda, so it sees exactly the rows the test inserted through
    // st_.
    e.store = [this]() -> store::Store& { return *st_; };
    e.settings = run().settings();
    e.programDir = run().values().programDir;
    // A fixed clock of 15 June 2025, 10:00, which is the date the workbook header is expected to
    // show.
    e.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
    e.user = "PC - test";
    e.admin = [] { return currentAdminValues(); };
    return e;
}

void RecordsExportTest::theListAsShown() {
    application(1, "POPESCU", 31, 1, 1000, "DA");
    application(2, "APOPEI", 12, 1, 490, "DA");
    application(3, "POPA", 40, 1, 315, "NU");
    application(4, "ZAHARIA", 2, 1, 500, "DA");
    RecordsScreen s(env());
    s.openLists();
    s.Stare->setCurrentIndex(0);
    // Typing "pop" keeps the names that begin with POP, so POPESCU and POPA remain while APOPEI
    // and ZAHARIA drop out.
    QTest::keyClicks(s.NumeS, "pop");
    const auto& cols = applications::recordColumnNames();
    // The NRC column is found by name in recordColumnNames rather than by position. Sorting by it
    // puts POPESCU (31) before POPA (40).
    s.sortByColumn(static_cast<int>(std::find(cols.begin(), cols.end(), "NRC") - cols.begin()));
    QCOMPARE(s.Model->rowCount(), 2);  // POPESCU (31), POPA (40): not the names' order
    // Row 1 of the sorted list is POPA, id 3, and the export must leave it current.
    s.Cereri->setCurrentIndex(s.Model->index(1, 0));
    QCOMPARE(s.currentId(), 3);

    QPushButton* b = qobject_cast<QPushButton*>(s.button(reports::kExportCaption));
    QVERIFY(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);

    QCOMPARE(opener_.opened.size(), 1u);
    // Rap0.xls is the name used when no other Rap file is in the temporary root.
    QCOMPARE(opener_.opened[0], run().values().tempRoot / "Rap0.xls");
    xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
    QCOMPARE(wb.cellText(0, 1, 0), std::string("la data de 15.06.2025"));
    // Rows 6 and 7: the order shown, hours only for a performer, then totals.
    QCOMPARE(wb.cellText(0, 5, 9), std::string("POPESCU"));
    // POPESCU has PRESTEAZA "DA" and POPA has "NU", which is what separates the two values in
    // column 26.
    QCOMPARE(wb.cellText(0, 5, 26), std::string("40"));
    QCOMPARE(wb.cellText(0, 6, 0), std::string("2"));
    QCOMPARE(wb.cellText(0, 6, 9), std::string("POPA"));
    QCOMPARE(wb.cellText(0, 6, 26), std::string("0"));
    QCOMPARE(wb.cellText(0, 7, 6), std::string("TOTAL"));
    // After the export the same application is current and the filtered, sorted list is unchanged.
    QCOMPARE(s.currentId(), 3);
    QCOMPARE(s.Model->rowCount(), 2);
    // The successful path raises no prompt at all.
    QVERIFY(prompts_->asked.isEmpty());
}

void RecordsExportTest::noFreeNameIsSaid() {
    application(1, "POPESCU", 31, 1, 1000, "DA");
    // Every "Rap" name is held by something that cannot be removed.
    for (int n = 0; n <= 100; ++n) {
        const auto held = run().values().tempRoot / ("Rap" + std::to_string(n) + ".xls");
        // create_directories makes Rap<n>.xls itself a folder holding a subfolder, so each name is
        // occupied by a folder that is not empty.
        std::filesystem::create_directories(held / "in-use");
    }
    RecordsScreen s(env());
    s.openLists();
    s.Stare->setCurrentIndex(0);
    QTest::mouseClick(qobject_cast<QPushButton*>(s.button(reports::kExportCaption)), Qt::LeftButton);
    // When no name can be used, nothing is handed to the opener and exactly one error message is
    // shown.
    QVERIFY(opener_.opened.empty());
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Export in Excel"));
    QCOMPARE(prompts_->asked[0].text,
             QString("Nu pot salva fisierul exportat!\nInchideti fisierele Rap*.xls deschise si reincercati!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
}

QTEST_MAIN(RecordsExportTest)
#include "records_export_test.moc"
