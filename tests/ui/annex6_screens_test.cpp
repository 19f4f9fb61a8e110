// The annex 6 entries of the reports menu offscreen: the period asked, the
// workbook written and opened; the refusals and the reset's question, each
// answer that changes nothing.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "core/opener.h"
#include "documents/model_table.h"
#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/annex6_menu.h"
#include "ui/documents/report_dialogs.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Menu paths of the two annex 6 entries.
const QString kShow = "Rapoarte/Anexa 6 - Raport anual PAC/Arata Anexa 6";
const QString kReset = "Rapoarte/Anexa 6 - Raport anual PAC/Initializeaza Anexa 6";

// Reads a whole file for byte comparison; a file that cannot be opened gives an empty string.
std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The default ofstream mode truncates, so the file holds exactly b.
void writeBytes(const std::filesystem::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

}  // namespace

class Annex6ScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Registered once for the whole test case, before any init.
    void initTestCase() { registerAnnex6Reports(); }
    void init();
    void cleanup();
    void showAsksThePeriodAndWritesTheWorkbook();
    void showRefusedWhileTheWorkbookIsOpen();
    void resetAsksFirst();

private:
    // Sits in the data folder of the current values, so it moves to each test's new temporary
    // folder.
    std::filesystem::path annex() const { return run().values().dataDir / "Anexa6.xls"; }
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

void Annex6ScreensTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    // Each test starts with the annex equal to the built-in ANEXA6 model.
    writeBytes(annex(), std::string(*builtinData(std::string_view("ANEXA6"))));
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // The report clock is fixed at 15 January 2025.
    setReportClock([] { return Date{2025, 1, 15}; });
}

void Annex6ScreensTest::cleanup() {
    setOpener(nullptr);
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void Annex6ScreensTest::showAsksThePeriodAndWritesTheWorkbook() {
    store::Store& st = run().store();
    // One disposition, starting in March 2024, with one adult in the old tables; the checks below
    // expect it in the 2024 figures.
    st.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, DataStart, DataD) VALUES (1, 1, 1, '2024-03-01', '2024-02-20')");
    st.exec("INSERT INTO CereriOld (IDCERE, idDisp) VALUES (1, 1)");
    st.exec("INSERT INTO AdultiOld (IDCERE, idDisp, CNPA) VALUES (1, 1, '2800101000000')");
    const Action show = findAction(kShow);
    QVERIFY(show);
    const std::string model = bytesOf(annex());

    // Cancelled: nothing written, nothing opened, nothing asked.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TPerSelect*>(QApplication::activeModalWidget());
        QVERIFY2(d, "no period dialog");
        QCOMPARE(d->windowTitle(), QString("Anexa 6"));
        QCOMPARE(d->Header->text(), QString("Alegeti perioada de raportat"));
        // Escape rejects the dialog, which counts as a cancel.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    show(nullptr);
    QCOMPARE(bytesOf(annex()), model);
    QVERIFY(opener_.opened.empty());
    QVERIFY(prompts_->asked.isEmpty());

    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TPerSelect*>(QApplication::activeModalWidget());
        QVERIFY2(d, "no period dialog");
        d->Data0->setDate(QDate(2024, 1, 1));
        d->Data1->setDate(QDate(2024, 12, 31));
        d->OKBut->click();
    });
    // A full year 2024 rewrites the annex in place and opens that same path; the workbook keeps
    // three sheets.
    show(nullptr);
    QVERIFY(prompts_->asked.isEmpty());
    QCOMPARE(opener_.opened.size(), std::size_t(1));
    QCOMPARE(opener_.opened[0], annex());
    const xls::Workbook wb = xls::Workbook::open(annex());
    QCOMPARE(wb.sheetCount(), 3);
    QCOMPARE(wb.cellText(0, 20, 2), std::string("1"));       // C21
    QCOMPARE(wb.cellText(0, 20, 4), std::string("0"));       // E21
    QCOMPARE(wb.cellText(0, 21, 2), std::string("0 / 1"));   // C22
}

void Annex6ScreensTest::showRefusedWhileTheWorkbookIsOpen() {
    // A lock file beside the annex marks it as open elsewhere, so after the period is accepted the
    // entry must refuse and leave the file untouched.
    writeBytes(run().values().dataDir / ".~lock.Anexa6.xls#", ",someone,host,15.01.2025 10:00,file:///x;");
    const std::string before = bytesOf(annex());
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TPerSelect*>(QApplication::activeModalWidget());
        QVERIFY2(d, "no period dialog");
        d->OKBut->click();
    });
    findAction(kShow)(nullptr);
    QCOMPARE(prompts_->asked.size(), 1);  // the annex's own box, no second one
    QCOMPARE(prompts_->asked[0].caption, QString("EROARE"));
    QCOMPARE(prompts_->asked[0].text, QString("\nAnexa 6 este deschisa in Excel!\nInchideti-o si reincercati!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonOk));
    QCOMPARE(bytesOf(annex()), before);
    QVERIFY(opener_.opened.empty());
}

void Annex6ScreensTest::resetAsksFirst() {
    const std::filesystem::path old = run().values().dataDir / "Anexa6OLD.xls";
    writeBytes(annex(), "typed by the office");
    const Action reset = findAction(kReset);
    QVERIFY(reset);

    // Nu must change nothing: the annex keeps its text and no backup appears.
    prompts_->answers.enqueue(kAnswerNu);
    reset(nullptr);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("ATENTIE!"));
    QCOMPARE(prompts_->asked[0].text, QString("\nStergem toate valorile intriduse in Anexa 6 ?"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Warning);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonDa | kButtonNu));
    QCOMPARE(bytesOf(annex()), std::string("typed by the office"));
    QVERIFY(!std::filesystem::exists(old));

    prompts_->answers.enqueue(kAnswerDa);
    reset(nullptr);
    // Da adds two messages; the third one overall is the confirmation. The old contents go to
    // Anexa6OLD.xls, and the annex is reset to the built-in model.
    QCOMPARE(prompts_->asked.size(), 3);
    QCOMPARE(prompts_->asked[2].caption, QString("Anexa 6"));
    QCOMPARE(prompts_->asked[2].text, QString("\nAnexa 6 a fost initializata."));
    QCOMPARE(prompts_->asked[2].kind, MessageKind::Information);
    QCOMPARE(bytesOf(old), std::string("typed by the office"));
    QCOMPARE(bytesOf(annex()), std::string(*builtinData(std::string_view("ANEXA6"))));
}

QTEST_MAIN(Annex6ScreensTest)
#include "annex6_screens_test.moc"
