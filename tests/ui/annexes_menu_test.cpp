// The annexes' menu entries offscreen: annex 7 and both annex 9 reports run
// from their paths over a small register, the period dialog of "Solicitari
// noi" (cancelled and chosen), the data folder's models and a failing model.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "core/opener.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/main_window.h"
#include "ui/app/run_context.h"
#include "ui/documents/annexes_menu.h"
#include "ui/documents/report_dialogs.h"

using namespace qor;
using namespace qor::ui;

namespace {

// findAction takes these paths whole. entriesOfTheMainWindow drops the "Rapoarte/" prefix and
// splits the rest on '/' to walk the reports menu one level per segment, so each segment must
// match a menu text exactly.
const QString kAnnex7 = "Rapoarte/Anexa 7 - Lista copiilor - unitati de invatamnt";
const QString kNew = "Rapoarte/Anexa 9 - Solicitare AJOFM/Solicitari noi";
const QString kAll = "Rapoarte/Anexa 9 - Solicitare AJOFM/Toate solicitarile";

// The check runs on the next event-loop turn. By then the action started below has opened its
// modal period dialog and entered that dialog's own loop, so this must be called before the action
// is triggered.
void whenPeriodShown(std::function<void(TPerSelect*)> check) {
    QTimer::singleShot(0, [check] {
        // The dialog is found as the active modal widget. If none is up, or it is another kind of
        // window, the cast gives null, and QVERIFY2 fails and returns from the lambda.
        auto* d = qobject_cast<TPerSelect*>(QApplication::activeModalWidget());
        QVERIFY2(d, "the period dialog is not shown");
        check(d);
        // If check left the dialog open, for instance after a failed comparison returned early,
        // rejecting it ends the modal loop so the action returns and the test goes on.
        if (d->isVisible()) d->reject();
    });
}

// Column B of the first filled row.
QString firstName(const std::filesystem::path& file, int markerRow) {
    xls::Workbook wb = xls::Workbook::open(file);
    // markerRow is 1-based while cellText takes 0-based sheet, row and column indices. Row 9
    // becomes index 8, and column index 1 is column B.
    return QString::fromStdString(wb.cellText(0, markerRow - 1, 1));
}

}  // namespace

// init builds a fresh temporary home for each slot and cleanup removes it, so no report file,
// setting or register row carries from one test to the next.
class AnnexesMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void annex7FromItsEntry();
    void entriesOfTheMainWindow();
    void newRequestsAskThePeriod();
    void allRequestsAndAFailingModel();

private:
    // Owns the temporary home. cleanup destroys it last, after the store has been closed.
    std::unique_ptr<QTemporaryDir> dir_;
    // The tests read back the messages shown during a test from its asked list.
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    // Collects each file path the reports hand to the opener. The tests count and inspect these
    // files instead of opening them.
    RecordingOpener opener_;
};

void AnnexesMenuTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    // The tables are created in the data folder of the values before those values become the run's
    // values.
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // Pins the report clock to 15 March 2025, so output that depends on today is the same on every
    // run. cleanup puts back an empty function.
    setReportClock([] { return Date{2025, 3, 15}; });
    // Registers the report actions, which the three paths above are then looked up among.
    registerAnnexReports();
    store::Store& s = run().store();
    // One application in state 1. The adult below stores both certificate dates as day numbers,
    // bound in order to the two placeholders: 10 January and 10 April 2025.
    s.exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, LocalitS, JudetS, StrS, StrNrS) "
           "VALUES (1, 0, 1, 8, '2024-11-04', 'Lungu', 'Petru', 'Negresti', 'Vaslui', 'Str. Garii', '4')");
    // Registered, his certificate ending on 10 April 2025.
    s.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, PRENUMEA, CNPA, AptMunca, AJOFM, AdevSom, AdevSomD0, "
           "AdevSomD1, LocalitA, JudetA, StrA, StrNrA) VALUES (1, 1, 0, 'Lungu', 'Petru', '1800101370011', 'DA', 1, "
           "'X', ?, ?, 'Negresti', 'Vaslui', 'Str. Garii', '4')",
           {static_cast<std::int64_t>(toDayNumber(Date{2025, 1, 10})),
            static_cast<std::int64_t>(toDayNumber(Date{2025, 4, 10}))});
    // A single child row, so annex 7 has exactly one name to put on its first filled row.
    s.exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC, PRENUMEC, CNPC, DataN, SitScol, InCalcul, SCOALA, LOC) VALUES "
           "(1, 1, 'Lungu', 'Ioana', '6150101370012', '2015-01-01', 2, 100, 'Scoala Nr. 1', 'Negresti')");
}

void AnnexesMenuTest::cleanup() {
    // The opener and clock are cleared first so nothing later writes into this test's opener. The
    // store is closed before the temporary folder is deleted, so its files are no longer in use.
    setOpener(nullptr);
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void AnnexesMenuTest::annex7FromItsEntry() {
    // The model must be absent at the start, so its presence afterwards proves the run wrote it.
    const auto model = run().values().dataDir / "Anexa7.xls";
    QVERIFY(!std::filesystem::exists(model));
    Action a = findAction(kAnnex7);
    QVERIFY(a);
    // A null parent is passed; offscreen no window is needed.
    a(nullptr);
    // Annex 7 asks nothing: no period dialog and no message.
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(std::filesystem::exists(model));  // written from the built-in copy
    QCOMPARE(opener_.opened.size(), std::size_t(1));
    // Row 9, column B of the produced workbook holds the child's surname and first name joined by
    // a space.
    QCOMPARE(firstName(opener_.opened[0], 9), QString("Lungu Ioana"));
}

void AnnexesMenuTest::entriesOfTheMainWindow() {
    MainWindow w;
    // For each level, find takes the last action with that text in the current menu and then moves
    // into its submenu. A missing text returns null at once. A missing submenu leaves m null, so
    // the next level sees no actions and also returns null.
    auto find = [&](QStringList levels) -> QAction* {
        QMenu* m = w.reportsMenu();
        QAction* found = nullptr;
        for (const QString& l : levels) {
            found = nullptr;
            for (QAction* a : m ? m->actions() : QList<QAction*>())
                if (a->text() == l) found = a;
            if (!found) return nullptr;
            m = found->menu();
        }
        return found;
    };
    for (const QString& path : {kAnnex7, kNew, kAll}) {
        // kNew, for example, becomes {"Anexa 9 - Solicitare AJOFM", "Solicitari noi"}.
        QAction* a = find(path.mid(QString("Rapoarte/").size()).split('/'));
        QVERIFY2(a, qPrintable(path));
        QVERIFY2(a->isEnabled(), qPrintable(path));
    }
    // The menu's entry runs the report.
    find({"Anexa 9 - Solicitare AJOFM", "Toate solicitarile"})->trigger();
    // This entry opens no dialog, so trigger returns only after the report is done, leaving one
    // produced file.
    QCOMPARE(opener_.opened.size(), std::size_t(1));
}

void AnnexesMenuTest::newRequestsAskThePeriod() {
    Action a = findAction(kNew);
    QVERIFY(a);
    // Cancelled: nothing written, nothing said.
    whenPeriodShown([](TPerSelect* d) {
        QCOMPARE(d->windowTitle(), QString("Anexa 9"));
        QCOMPARE(d->Header->text(), QString("Pentru Adev.de somaj care expira in perioada"));
        // Escape rejects the dialog, so the helper's own reject is skipped because the dialog is
        // already hidden.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    a(nullptr);
    // A cancelled period writes nothing, opens nothing and shows no message.
    QVERIFY(opener_.opened.empty());
    QVERIFY(prompts_->asked.isEmpty());
    // A period without the certificate's end: an empty list.
    whenPeriodShown([](TPerSelect* d) {
        // May 2025 does not hold the 10 April end date. A file is still produced and opened, but
        // row 21, column B stays empty.
        d->Data0->setDate(QDate(2025, 5, 1));
        d->Data1->setDate(QDate(2025, 5, 31));
        d->OKBut->click();
    });
    a(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t(1));
    QCOMPARE(firstName(opener_.opened[0], 21), QString(""));
    // April holds it.
    whenPeriodShown([](TPerSelect* d) {
        // 1 to 30 April holds 10 April, so the adult is listed. In this report row 21, column B
        // carries the surname alone.
        d->Data0->setDate(QDate(2025, 4, 1));
        d->Data1->setDate(QDate(2025, 4, 30));
        d->OKBut->click();
    });
    a(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t(2));
    QCOMPARE(firstName(opener_.opened[1], 21), QString("Lungu"));
    // Neither choice shows a message.
    QVERIFY(prompts_->asked.isEmpty());
}

void AnnexesMenuTest::allRequestsAndAFailingModel() {
    Action a = findAction(kAll);
    QVERIFY(a);
    // Run once with no Anexa9.xls placed by the test; the filled list shows the surname on row 21.
    a(nullptr);
    QCOMPARE(opener_.opened.size(), std::size_t(1));
    QCOMPARE(firstName(opener_.opened[0], 21), QString("Lungu"));
    // The office's copy is the one filled: a damaged one is reported.
    std::ofstream(run().values().dataDir / "Anexa9.xls", std::ios::binary | std::ios::trunc) << "stricat";
    a(nullptr);
    // The second run reads the damaged file rather than replacing it. No new file reaches the
    // opener, and exactly one error message appears under the report's caption.
    QCOMPARE(opener_.opened.size(), std::size_t(1));
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Anexa 9"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    // The message text starts with a newline, like the other expected messages in these tests.
    QCOMPARE(prompts_->asked[0].text, QString("\nFisierul nu este un document Excel valid (semnatura lipsa)."));
}

QTEST_MAIN(AnnexesMenuTest)
#include "annexes_menu_test.moc"
