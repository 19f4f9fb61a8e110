// The reports menu's AJPIS entries and the expiry schedule, offscreen: each
// asks its month or period under its caption, writes its report and opens it;
// a cancel writes nothing; a report that cannot compute hours shows why.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/ajpis_menu.h"
#include "ui/documents/report_dialogs.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Queues the check to run once the event loop turns, which happens inside the dialog's modal exec,
// so the active modal widget is the dialog. Call it before the action that shows the dialog.
// Afterwards a still-visible dialog is rejected so that exec returns.
template <class D>
void whenShown(std::function<void(D*)> check) {
    QTimer::singleShot(0, [check] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(d, "the dialog is not shown");
        check(d);
        if (d->isVisible()) d->reject();
    });
}

// Combo texts in display order, for whole-list comparison.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// A text that is missing fails the test with the text as its message and leaves the selection
// unchanged.
void choose(QComboBox* c, const QString& text) {
    const int at = c->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    c->setCurrentIndex(at);
}

// A path with no registered action fails the test with the path as its message; the action runs
// with a null parent.
void runEntry(const char* path) {
    Action a = findAction(QString::fromUtf8(path));
    QVERIFY2(a, path);
    a(nullptr);
}

}  // namespace

class AjpisMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void situationOfTheHours();
    void approvalsOfAMonth();
    void expiringInAPeriod();
    void hoursThatCannotBeComputed();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

// Fixes the report clock at 20 May 2025, so June 2025 counts as future and the years run up to
// 2025. Admin values are reloaded from the fresh settings.
void AjpisMenuTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    reloadCurrentAdminValues(run().settings());
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    setReportClock([] { return Date{2025, 5, 20}; });
    registerAjpisReports();
    // One household approved in March 2024 (the holder works), one approved
    // in February 2025 with nobody working, a maintenance in 2023.
    store::Store& s = run().store();
    // Disposition dates fall in 2023, 2024 and 2025. The hours dialog offers all three years,
    // while the approvals dialog is expected to leave out 2023, the year of the TipD 4 row.
    s.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, NrD, DataD, DataStart, AjutInc, AjutFam, QOR) VALUES "
           "(1, 1, 1, 5, '2024-03-01', '2024-03-01', 1000, 0, 1000), "
           "(2, 2, 1, 6, '2025-02-01', '2025-02-01', 490, 100, 590), "
           "(3, 3, 4, 7, '2023-06-01', '2023-06-01', 0, 0, 0)");
    s.exec("INSERT INTO CereriOld (IDCERE, idDisp, NRC, DATAC, NUMES, PRENUMES) VALUES "
           "(1, 1, 11, '2024-02-10', 'Popa', 'Ion'), (2, 2, 12, '2025-01-10', 'Avram', 'Dan')");
    // Presteaza is DA for Popa and NU for Avram; the hours report is expected to mark Avram
    // "scutit".
    s.exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, Presteaza) VALUES "
           "(1, 1, 1, 0, 'Popa', 'Ion', 'DA'), (2, 2, 2, 0, 'Avram', 'Dan', 'NU')");
    // Only household 1 also has current Cereri and Adulti rows; Avram exists only in the old
    // tables.
    s.exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, NUMES, PRENUMES) VALUES (1, 1, 11, '2024-02-10', 'Popa', 'Ion')");
    s.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA) VALUES (1, 1, 0, 'Popa', 'Ion')");
}

void AjpisMenuTest::cleanup() {
    setOpener(nullptr);
    // An empty function removes the fixed clock.
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void AjpisMenuTest::situationOfTheHours() {
    // Years from the first disposition to this year; a future month refused.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        QCOMPARE(d->windowTitle(), QString("Borderou ore de munca AJPIS"));
        // Years are listed newest first.
        QCOMPARE(items(d->Anul), QStringList({"2025", "2024", "2023"}));
        choose(d->Anul, "2025");
        choose(d->Luna, "06");
        d->OKBut->click();
        // OK on a future month records the problem and keeps the dialog open, so a second month
        // can be chosen in the same dialog.
        QCOMPARE(prompts_->problems, QStringList({"Luna alesa este in viitor!"}));
        choose(d->Luna, "03");
        d->OKBut->click();
    });
    runEntry("Rapoarte/AJPIS/Borderou Ore de munca pentru AJPIS");
    // One file from the one accepted choice.
    QCOMPARE(static_cast<int>(opener_.opened.size()), 1);
    QVERIFY(prompts_->asked.isEmpty());  // no question, no error
    xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
    QCOMPARE(QString::fromStdString(wb.cellText(0, 3, 0)), QString::fromUtf8("în luna 03.2025"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 8, 1)), QString("Avram"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 8, 10)), QString("scutit"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 9, 8)), QString("40"));  // Popa's 1000 lei

    // Cancelled: nothing written.
    whenShown<TSelLuna>([](TSelLuna* d) { d->CloseBut->click(); });
    runEntry("Rapoarte/AJPIS/Borderou Ore de munca pentru AJPIS");
    QCOMPARE(static_cast<int>(opener_.opened.size()), 1);
}

void AjpisMenuTest::approvalsOfAMonth() {
    // Only the years of approvals are offered.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        QCOMPARE(d->windowTitle(), QString("Borderou Cereri aprobate"));
        // 2023 is not offered here.
        QCOMPARE(items(d->Anul), QStringList({"2025", "2024"}));
        choose(d->Anul, "2024");
        choose(d->Luna, "03");
        d->OKBut->click();
    });
    runEntry("Rapoarte/AJPIS/Anexa Acordari pe luni");
    QCOMPARE(static_cast<int>(opener_.opened.size()), 1);
    xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
    QCOMPARE(QString::fromStdString(wb.cellText(0, 2, 0)), QString("in luna 03.2024"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 6, 5)), QString("Popa"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 6, 15)), QString("40"));
    QCOMPARE(QString::fromStdString(wb.cellText(0, 7, 11)), QString("TOTAL"));
}

void AjpisMenuTest::expiringInAPeriod() {
    // The period dialog under its caption and header; a reversed period is
    // refused at Data1; the application without a field sheet is listed.
    whenShown<TPerSelect>([&](TPerSelect* d) {
        QCOMPARE(d->windowTitle(), QString("Acte care expira"));
        QCOMPARE(d->Header->text(), QString("Borderou Acte care expira in perioada:"));
        d->Data0->setDate(QDate(2025, 6, 1));
        d->Data1->setDate(QDate(2025, 1, 1));
        d->OKBut->click();
        QCOMPARE(prompts_->problems, QStringList({"Perioada incorecta!"}));
        // The refusal is tied to Data1, the widget problemAt records.
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Data1));
        d->Data1->setDate(QDate(2025, 6, 30));
        d->OKBut->click();
    });
    runEntry("Rapoarte/Borderou acte care expira");
    QCOMPARE(static_cast<int>(opener_.opened.size()), 1);
    xls::Workbook wb = xls::Workbook::open(opener_.opened[0]);
    QCOMPARE(QString::fromStdString(wb.cellText(0, 1, 0)), QString("in perioada 01.06.2025 - 30.06.2025"));
    // The application without a field sheet is marked "lipseste".
    QCOMPARE(QString::fromStdString(wb.cellText(0, 5, 10)), QString("lipseste"));
}

void AjpisMenuTest::hoursThatCannotBeComputed() {
    // Writes NROREMEDIU as 0 and reloads the admin values from those settings. With that value the
    // approvals report cannot compute hours: nothing is opened, and one error appears under the
    // dialog's caption naming the setting.
    Settings settings = run().settings();
    settings.writeSetting("CONST", "NROREMEDIU", "0");
    reloadCurrentAdminValues(settings);
    whenShown<TSelLuna>([&](TSelLuna* d) {
        choose(d->Anul, "2024");
        choose(d->Luna, "03");
        d->OKBut->click();
    });
    runEntry("Rapoarte/AJPIS/Anexa Acordari pe luni");
    QVERIFY(opener_.opened.empty());
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Borderou Cereri aprobate"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QVERIFY(prompts_->asked[0].text.contains("NROREMEDIU"));
}

QTEST_MAIN(AjpisMenuTest)
#include "ajpis_menu_test.moc"
