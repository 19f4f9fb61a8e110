// The timesheets' menu entries offscreen: the month one through TSelPontaj
// (the kept file opened the second time, the hours per day written back),
// the current one with the hours of the settings, and a refusal shown as an
// error titled "Fisa de pontaj".
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "core/settings.h"
#include "documents/reports/reports.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"
#include "ui/documents/timesheet_menu.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Queues a zero-delay timer, so it must be called before the action that opens the dialog. The
// action blocks in the dialog's own event loop, and the timer fires inside that loop, where the
// active modal widget is the dialog. If the check leaves it open, it is rejected so the blocking
// call can return. A failed QVERIFY2 only leaves the lambda; the outer test goes on.
template <class D>
void whenShown(std::function<void(D*)> check) {
    QTimer::singleShot(0, [check] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(d, "the dialog is not shown");
        check(d);
        if (d->isVisible()) d->reject();
    });
}

void choose(QComboBox* c, const QString& text) {
    // findText gives -1 for a missing entry, so a year or month absent from the list fails here
    // instead of leaving the old selection.
    const int at = c->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    c->setCurrentIndex(at);
}

}  // namespace

// Qt runs init before and cleanup after each test function, so every test starts with a fresh
// folder, store, prompts and opener.
class TimesheetMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthEntryKeepsTheFileAndTheHours();
    void currentEntryAndRefusal();

private:
    // A household in payment since January 2025: 1000 lei, 40 hours.
    void household(int aid);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    // Collects the paths the menu entries hand over for opening, in order. It is installed in init
    // and detached in cleanup.
    RecordingOpener opener_;
};

void TimesheetMenuTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // Today is fixed at 10 April 2025, so the month offered and the files made do not depend on
    // the real date.
    setReportClock([] { return Date{2025, 4, 10}; });
    registerTimesheetReports();
}

void TimesheetMenuTest::cleanup() {
    // Opener and clock are detached first. The store is closed before the temporary folder is
    // removed.
    setOpener(nullptr);
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void TimesheetMenuTest::household(int aid) {
    store::Store& s = run().store();
    // The same amount goes into both AjutInc and QOR. It also goes into the old tables
    // (Dispozitii, CereriOld, AdultiOld) and the current ones (Cereri, Adulti) for request 1.
    s.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, AjutInc, QOR) VALUES (1, 1, 1, '2025-01-10', ?, ?)",
           {aid, aid});
    s.exec("INSERT INTO CereriOld (IDCERE, idDisp, NUMES, PRENUMES, LocalitS) VALUES (1, 1, 'Popa', 'Ion', 'Vaslui')");
    s.exec("INSERT INTO AdultiOld (IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, Presteaza) VALUES (1, 1, 0, 'Popa', 'Ion', 'DA')");
    s.exec("INSERT INTO Cereri (IDCERE, STARE, NUMES, PRENUMES, LocalitS, AjutIncl) VALUES (1, 1, 'Popa', 'Ion', 'Vaslui', ?)",
           {aid});
    s.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, Presteaza) VALUES (1, 1, 0, 'Popa', 'Ion', 'DA')");
}

void TimesheetMenuTest::monthEntryKeepsTheFileAndTheHours() {
    household(1000);
    Action month = findAction(kTimesheetMonthEntry);
    QVERIFY(month);
    // Name of the kept file for March 2025: Pontaj, month 03, year 2025, in the data folder.
    const std::filesystem::path march = run().values().dataDir / "Pontaj032025.xls";

    whenShown<TSelPontaj>([&](TSelPontaj* d) {
        choose(d->Anul, "2025");
        choose(d->Luna, "03");
        // No March file exists yet, so deleting is not offered.
        QVERIFY(!d->DelPontajB->isEnabled());
        d->NrOre->setText("5");
        d->OKBut->click();
    });
    // Answers the one question this run asks; its text is checked below.
    prompts_->answers.enqueue(kAnswerNu);
    month(nullptr);
    QVERIFY(std::filesystem::exists(march));
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QCOMPARE(opener_.opened[0], march);
    // The 5 typed in the dialog is written back to the settings.
    QCOMPARE(reports::timesheetHoursPerDay(run().settings()), 5);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].text, QString("Includem si cererile Suspendate?"));

    // Again: the kept file is opened; nothing is asked.
    whenShown<TSelPontaj>([&](TSelPontaj* d) {
        choose(d->Anul, "2025");
        choose(d->Luna, "03");
        // Now the March file exists, and the hours field is filled from the settings saved by the
        // first run.
        QVERIFY(d->DelPontajB->isEnabled());
        QCOMPARE(d->NrOre->text(), QString("5"));
        d->OKBut->click();
    });
    month(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t{2});
    QCOMPARE(opener_.opened[1], march);
    // Still one question in total: the second run asks nothing.
    QCOMPARE(prompts_->asked.size(), 1);

    // Closed: nothing.
    whenShown<TSelPontaj>([&](TSelPontaj* d) { d->CloseBut->click(); });
    month(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t{2});
}

void TimesheetMenuTest::currentEntryAndRefusal() {
    household(3200);  // 130 hours
    Action current = findAction(kTimesheetCurrentEntry);
    QVERIFY(current);
    // At 10 hours a day the household fits. The current entry opens a temporary file whose name
    // starts with XLSTmp, not a kept month file, and asks nothing.
    reports::saveTimesheetHoursPerDay(run().settings(), 10);
    current(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(opener_.opened[0].filename().string()).startsWith("XLSTmp"));
    QVERIFY(prompts_->asked.isEmpty());

    // One hour a day: 130 days do not fit; nothing opened.
    reports::saveTimesheetHoursPerDay(run().settings(), 1);
    current(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QCOMPARE(prompts_->asked.size(), 1);
    // The refusal arrives through the prompts as one Error message. At 1 hour a day the 130 hours
    // give the 130 days named in the text.
    QCOMPARE(prompts_->asked[0].caption, QString("Fisa de pontaj"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QCOMPARE(prompts_->asked[0].text,
             QString("\nFisa de pontaj nu are loc pentru 130 zile!\nMariti numarul maxim de ore pe zi."));
}

QTEST_MAIN(TimesheetMenuTest)
#include "timesheet_menu_test.moc"
