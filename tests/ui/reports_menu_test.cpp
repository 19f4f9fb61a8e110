// The reports menu's entries offscreen: each runs its report over the data
// folder and hands the file to the opener; the month dialog offers each
// report's years; a failure is shown under the report's caption.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"
#include "ui/documents/reports_menu.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Gives the combo's texts in their order, so the years offered can be compared as one list.
QStringList years(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

// Each menu entry is found by its path and triggered with no parent, and any dialog it opens is
// answered by a queued timer. The clock is fixed on 20 March 2024, so the current month is
// 03.2024.
class ReportsMenuTest : public QObject {
    Q_OBJECT
private slots:
    // The menu is registered once per program so that findAction can resolve the "Rapoarte/..."
    // paths.
    void initTestCase() { registerReportsMenu(); }
    void init();
    void cleanup();
    void statementForAChosenMonth();
    void monthReportsOfferTheirYears();
    void listsWithoutDialog();
    void failureShownUnderTheCaption();

private:
    void trigger(const QString& path);
    void disposition(int idDisp, int idCere, int tip, const char* start, int inc, int fam);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

void ReportsMenuTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    reloadCurrentAdminValues(run().settings());
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // Fixing the clock makes the years offered and the dates written into the reports the same on
    // every run.
    setReportClock([] { return Date{2024, 3, 20}; });
}

void ReportsMenuTest::cleanup() {
    setOpener(nullptr);
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void ReportsMenuTest::trigger(const QString& path) {
    Action a = findAction(path);
    // An unknown path gives an empty Action, and QVERIFY2 returns before calling it.
    QVERIFY2(a, qPrintable(path));
    a(nullptr);
}

// Inserts one Dispozitii row and a CereriOld row for the same request and disposition. QOR is the
// sum of the two amounts: 500 and 50 give 550, the value the statement shows.
void ReportsMenuTest::disposition(int idDisp, int idCere, int tip, const char* start, int inc, int fam) {
    run().store().exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, AjutInc, AjutFam, QOR) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {idDisp, idCere, tip, std::string(start), inc, fam, inc + fam});
    run().store().exec("INSERT INTO CereriOld (IDCERE, idDisp, NUMES, PRENUMES, LocalitS, StrS, StrNrS, BlocS) "
                       "VALUES (?, ?, 'Ionescu', 'Maria', 'Vaslui', 'Str. Mare', '7', '')",
                       {idCere, idDisp});
}

void ReportsMenuTest::statementForAChosenMonth() {
    disposition(10, 1, 1, "2024-02-01", 500, 50);
    const std::filesystem::path model = run().values().dataDir / "Stat.xls";
    QVERIFY(!std::filesystem::exists(model));

    // Cancelled: nothing written, nothing opened.
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    trigger("Rapoarte/Stat de plata");
    QVERIFY(opener_.opened.empty());

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TSelLuna*>(QApplication::activeModalWidget());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Stat de plata"));
        // Index 2 is "03" because the months start at "01".
        d->Luna->setCurrentIndex(2);  // "03"
        d->OKBut->click();
    });
    trigger("Rapoarte/Stat de plata");
    QCOMPARE(opener_.opened.size(), 1u);
    QVERIFY(std::filesystem::exists(model));  // written from the built-in copy
    xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
    // On sheet 0 the month line is at row 2, column 0, and the first person is on row 6, with the
    // name at column 1 and the total 550 at column 6.
    QCOMPARE(wb.cellText(0, 2, 0), std::string("in luna 03.2024"));
    QCOMPARE(wb.cellText(0, 6, 1), std::string("Ionescu"));
    QCOMPARE(wb.cellText(0, 6, 6), std::string("550"));
    QVERIFY(prompts_->asked.isEmpty());
}

void ReportsMenuTest::monthReportsOfferTheirYears() {
    // The dispositions start in 2022 (type 1) and 2024 (type 4).
    disposition(1, 1, 1, "2022-05-01", 300, 0);
    disposition(2, 1, 4, "2024-01-02", 300, 0);
    // The schedule: the years of the start dates; the statement: every year
    // from the first one to this one.
    struct Case {
        const char* path;
        const char* caption;
        QStringList years;
    };
    for (const Case& c : {Case{"Rapoarte/Ore de munca/Borderou Ore de munca/Pentru Cererile aflate in plata",
                               "Borderou ore de munca", {"2024", "2022"}},
                          Case{"Rapoarte/Stat de plata", "Stat de plata", {"2024", "2023", "2022"}}}) {
        QStringList offered;
        QString title;
        // The handler records the years and the title, then rejects, so no report runs; the check
        // after the loop confirms nothing was opened.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TSelLuna*>(QApplication::activeModalWidget());
            QVERIFY(d);
            offered = years(d->Anul);
            title = d->windowTitle();
            d->reject();
        });
        trigger(c.path);
        QCOMPARE(title, QString(c.caption));
        QCOMPARE(offered, c.years);
    }
    QVERIFY(opener_.opened.empty());
}

void ReportsMenuTest::listsWithoutDialog() {
    // One request dated 5 March 2024 and one adult on it with SCUTIT 'DA' are enough for each list
    // below.
    run().store().exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, AjutIncl, TAJUT) "
                       "VALUES (1, 0, 1, 31, '2024-03-05', 'Rusu', 'Elena', 1000, 1000)");
    run().store().exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRENUMEA, CNPA, SCUTIT, PRESTEAZA) "
                       "VALUES (10, 1, 0, 'Rusu', 'Elena', '2750505060011', 'DA', 'NU')");
    struct Case {
        const char* path;
        int row, col;
        const char* text;
    };
    // Each entry opens exactly one workbook with no dialog. A case names the cell on sheet 0 that
    // must hold its text.
    for (const Case& c : {Case{"Rapoarte/Scutiti de munca", 5, 1, "Rusu Elena"},
                          Case{"Rapoarte/Lista persoanelor beneficiare de Q.O.R.", 6, 5, "Rusu Elena"},
                          Case{"Rapoarte/Ore de munca/Borderou Ore de munca/Pentru situatia actualizata in Cereri",
                               5, 0, "03.2024"},  // today's month
                          Case{"Rapoarte/Lista Copiilor beneficiari de Tichete prescolari", 0, 0, "LISTA"}}) {
        // The record is cleared for each case, so a size of one means this entry opened exactly
        // one file.
        opener_.opened.clear();
        trigger(c.path);
        QVERIFY2(opener_.opened.size() == 1, c.path);
        xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
        QVERIFY2(wb.cellText(0, c.row, c.col) == c.text, qPrintable(QString("%1: %2").arg(c.path, qs(wb.cellText(0, c.row, c.col)))));
    }
    QVERIFY(std::filesystem::exists(run().values().dataDir / "Tichete.xls"));
    QVERIFY(prompts_->asked.isEmpty());
}

void ReportsMenuTest::failureShownUnderTheCaption() {
    // A Stat.xls that is not a workbook is placed in the data folder. The statement then fails
    // after the month is chosen: nothing is opened, and a single Error message appears under the
    // caption, its text mentioning Excel.
    std::ofstream(run().values().dataDir / "Stat.xls") << "not a workbook";
    disposition(10, 1, 1, "2024-02-01", 500, 50);
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TSelLuna*>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->Luna->setCurrentIndex(2);
        d->OKBut->click();
    });
    trigger("Rapoarte/Stat de plata");
    QVERIFY(opener_.opened.empty());
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Stat de plata"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QVERIFY2(prompts_->asked[0].text.contains("Excel"), qPrintable(prompts_->asked[0].text));
}

QTEST_MAIN(ReportsMenuTest)
#include "reports_menu_test.moc"
