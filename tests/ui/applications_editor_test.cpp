// The application editor and the member editors, offscreen, with scripted
// answers: visibility, assets, the signer's copy on a user's visit only,
// the certificate rule, saving, Esc, balloons and the member pages.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/applications/application_editor.h"
#include "ui/applications/form_panel.h"
#include "ui/applications/member_editor.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Progress calls and questions in the order they happen.
struct OrderedProgress : Progress {
    // Both are plain pointers that the test sets before setProgress. They must outlive the time
    // this progress object stays installed.
    QStringList* log;
    test::ScriptedPrompts* prompts;
    // Logs the description; the step count is ignored.
    void start(std::string_view d, int) override { log->append("progres " + qs(d)); }
    void step() override {}
    // Records how many messages had been asked when progress ended. A log entry of "gata 0"
    // therefore proves progress finished before any message was shown.
    void finish() override { log->append("gata " + QString::number(prompts->asked.size())); }
};

// A temporary data folder with fresh tables and a store open on it. The NRC index is preset to
// "7": a new application shows 7, and saving one moves the index to 8.
struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> st;
    Folder() {
        store::createMissingTables(dir.filePath("data").toStdString());
        st = std::make_unique<store::Store>(dir.filePath("data").toStdString());
        Settings(settingsPathsFor(dir.filePath("data").toStdString())).writeSetting("INDEX", "NRC", "7");
    }
    ApplicationEditor::Environment env() {
        ApplicationEditor::Environment e;
        // The lambda captures this, so the Folder must stay alive, in place, for as long as any
        // editor built from env() is in use.
        e.store = [this]() -> store::Store& { return *st; };
        e.settings = Settings(settingsPathsFor(dir.filePath("data").toStdString()));
        e.programDir = dir.filePath("program").toStdString();
        // A fixed moment, 15 June 2025 at 10:00, keeps the default dates the same on every run.
        e.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
        e.user = "PC - test";
        e.localitate = "Sat Nou";
        e.judet = "ALBA";
        return e;
    }
};

// Runs `act` once the next modal dialog is up.
void whenModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        // No modal widget is up yet on this turn, so the helper reschedules itself and keeps
        // trying until one appears. It does not stop if none ever appears.
        if (!w) {
            whenModal(act);
            return;
        }
        act(w);
        // A failed QCOMPARE or QVERIFY inside act returns from act. Rejecting every visible dialog
        // ends the nested exec loops, so the failure is reported instead of blocking.
        if (QTest::currentTestFailed()) {
            // A failed comparison returned early: close what is still open.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) d->reject();
        }
    });
}

template <class T>
T* box(ApplicationEditor* e, const char* name) {
    // Editor boxes come from its form panel by field name. A missing box aborts the whole run
    // through qFatal rather than failing one test.
    T* b = qobject_cast<T*>(e->panel().widget(name));
    if (!b) qFatal("no box %s", name);
    return b;
}

template <class T>
T* box(QWidget* w, const char* name) {
    // An editor goes through its panel. Any other widget, such as a member editor, is searched by
    // object name among its children.
    if (auto* e = qobject_cast<ApplicationEditor*>(w)) return box<T>(e, name);
    T* b = w->findChild<T*>(name);
    if (!b) qFatal("no box %s", name);
    return b;
}

// balloonAtTheControl clears one of these fields and expects exactly one problem. The rest must
// therefore pass the editor's checks as set here.
void fillValid(ApplicationEditor& e) {
    auto& f = e.form();
    for (auto [c, v] : std::vector<std::pair<const char*, const char*>>{
             {"NumeS", "POPESCU"}, {"PrenumeS", "ION"}, {"CNPS", "1800101123450"}, {"CISeriaS", "XZ"},
             {"CINrs", "123456"}, {"NumeA", "POPESCU"}, {"PrenumeA", "ION"}, {"CNPA", "1800101123450"},
             {"CISeriaA", "XZ"}, {"CINrA", "123456"}})
        f.set(c, v);
}

}  // namespace

class ApplicationsEditorTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnPageZeroWithDefaults();
    void visibilityFollowsTheBoxes();
    void assetTransitions();
    void copyOnlyOnTheUsersVisit();
    void certificateRuleOnAChangeOnly();
    void saveAnsweredDa();
    void escapeCancels();
    void balloonAtTheControl();
    void childAddedChangedDeletedByTheButtons();
    void refusedAdultLeavesTheEditorOpen();
};

void ApplicationsEditorTest::opensOnPageZeroWithDefaults() {
    test::ScriptedPrompts p;
    Folder d;
    ApplicationEditor e(d.env());
    // Registered before execute, so the checks run inside execute's modal loop. e.reject() ends
    // that loop, and execute returns false.
    whenModal([&](QWidget* w) {
        QCOMPARE(w->windowTitle(), QString("Adaugare Cerere"));
        QCOMPARE(e.pages->currentIndex(), 0);
        QCOMPARE(e.pages->count(), 7);
        QCOMPARE(e.pages->tabText(3).trimmed(), QString("Cap.3 b)"));
        // The number comes from the NRC index preset by Folder, and the focus starts in that box.
        QCOMPARE(box<QLineEdit>(w, "NrC")->text(), QString("7"));
        QCOMPARE(w->focusWidget(), box<QLineEdit>(w, "NrC"));
        QCOMPARE(box<QComboBox>(w, "JudetS")->currentText(), QString("ALBA"));
        QCOMPARE(w->findChild<QLabel*>("StimulentNota")->text().left(24), QString("Legea 196/2016 art.11 li"));
        QCOMPARE(box<QCheckBox>(w, "Bun4")->text().right(8), QString("publice "));
        QCOMPARE(e.memoBut->text(), QString("&Memoreaza"));
        QCOMPARE(e.childrenPage->count->text(), QString("Copii afisati: 0"));
        QVERIFY(!e.childrenPage->editBut->isEnabled());
        e.reject();
    });
    QVERIFY(!e.execute(-1, std::nullopt));
}

void ApplicationsEditorTest::visibilityFollowsTheBoxes() {
    // The editor is never shown here. isHidden reads each widget's own hide flag, so visibility
    // changes can be checked without a window.
    Folder d;
    ApplicationEditor e(d.env());
    QWidget* tara = e.panel().widget("TaraS");
    QVERIFY(tara->isHidden());
    // Index 1 of CetatS reveals TaraS.
    box<QComboBox>(&e, "CetatS")->setCurrentIndex(1);
    QVERIFY(!tara->isHidden());
    QWidget* pod = e.panel().widget("POD");
    QWidget* furnizor = e.panel().widget("Furnizor");
    // Index 1 of TipEnergie shows Furnizor but keeps POD hidden; index 2 then shows POD.
    box<QComboBox>(&e, "TipEnergie")->setCurrentIndex(1);
    QVERIFY(!furnizor->isHidden());
    QVERIFY(pod->isHidden());
    box<QComboBox>(&e, "TipEnergie")->setCurrentIndex(2);
    QVERIFY(!pod->isHidden());
    // Index 2 of AJOFM also checks InCalcul.
    box<QComboBox>(&e, "AJOFM")->setCurrentIndex(2);
    QVERIFY(box<QCheckBox>(&e, "InCalcul")->isChecked());
}

void ApplicationsEditorTest::assetTransitions() {
    Folder d;
    ApplicationEditor e(d.env());
    auto* b1 = box<QCheckBox>(&e, "Bun1");
    auto* b3 = box<QCheckBox>(&e, "Bun3");
    auto* b7 = box<QCheckBox>(&e, "Bun7");
    // Bun1 is disabled and follows Bun3. Checking Bun3 checks Bun1 and clears Bun7, and clearing
    // Bun3 reverses both. Checking Bun7 while Bun3 is set clears Bun3 and Bun1.
    QVERIFY(!b1->isEnabled());
    b3->setChecked(true);
    QVERIFY(b1->isChecked());
    QVERIFY(!b7->isChecked());
    b3->setChecked(false);
    QVERIFY(!b1->isChecked());
    QVERIFY(b7->isChecked());
    b3->setChecked(true);
    b7->setChecked(true);
    QVERIFY(!b3->isChecked());
    QVERIFY(!b1->isChecked());
}

void ApplicationsEditorTest::copyOnlyOnTheUsersVisit() {
    Folder d;
    ApplicationEditor e(d.env());
    // Shown and exposed, so the key and mouse events below reach real widgets.
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Typed in lowercase, stored in uppercase.
    QTest::keyClicks(box<QLineEdit>(&e, "NumeS"), "ionescu");
    QCOMPARE(e.form().get("NumeS"), std::string("IONESCU"));
    // A page change made through showPageByCheck copies nothing. Only the user's mouse click on
    // tab 1 copies NumeS into NumeA.
    e.showPageByCheck(1);  // a check's page change copies nothing
    QCOMPARE(e.form().get("NumeA"), std::string(""));
    e.showPageByCheck(0);
    QTabBar* bar = e.pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(e.pages->currentIndex(), 1);
    QCOMPARE(box<QLineEdit>(&e, "NumeA")->text(), QString("IONESCU"));
}

void ApplicationsEditorTest::certificateRuleOnAChangeOnly() {
    Folder d;
    ApplicationEditor e(d.env());
    // Setting the start date through the form still fills the end date: 01.01.2025 gives
    // 15.09.2025. A date typed into the box gives 10 February to 10 May and updates both the form
    // and the end-date box.
    e.form().set("AdevSomD0A", "01.01.2025");  // a load
    QCOMPARE(e.form().get("AdevSomD1A"), std::string("15.09.2025"));
    box<QDateEdit>(&e, "AdevSomD0A")->setDate(QDate(2025, 2, 10));
    QCOMPARE(e.form().get("AdevSomD1A"), std::string("10.05.2025"));
    QCOMPARE(box<QDateEdit>(&e, "AdevSomD1A")->date(), QDate(2025, 5, 10));
}

void ApplicationsEditorTest::saveAnsweredDa() {
    test::ScriptedPrompts p;
    // One Da is queued for the single question that saving asks.
    p.answers.enqueue(kAnswerDa);
    Folder d;
    ApplicationEditor e(d.env());
    whenModal([&](QWidget*) {
        fillValid(e);
        box<QCheckBox>(&e, "QOR")->setChecked(false);
        // The click happens inside execute's loop. Answered Da, the editor accepts, so execute
        // returns true.
        e.memoBut->click();
    });
    QVERIFY(e.execute(-1, std::nullopt));
    QCOMPARE(p.asked.size(), 1);
    QCOMPARE(p.asked[0].caption, QString("Verificare date"));
    QCOMPARE(e.result().figures.nrAdulti, 1);
    // Saving moved the index from 7 to 8. escapeCancels checks that it stays at 7.
    QCOMPARE(Settings(settingsPathsFor(d.dir.filePath("data").toStdString())).peekIdText("NRC"), std::string("8"));
}

void ApplicationsEditorTest::escapeCancels() {
    test::ScriptedPrompts p;
    Folder d;
    ApplicationEditor e(d.env());
    // Escape rejects the modal editor, so nothing is saved.
    whenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QVERIFY(!e.execute(-1, std::nullopt));
    QCOMPARE(Settings(settingsPathsFor(d.dir.filePath("data").toStdString())).peekIdText("NRC"), std::string("7"));
}

void ApplicationsEditorTest::balloonAtTheControl() {
    test::ScriptedPrompts p;
    Folder d;
    ApplicationEditor e(d.env());
    whenModal([&](QWidget*) {
        fillValid(e);
        e.form().set("PrenumeA", "");
        // Page 5 is shown before saving. The failed check then switches to page 1, which holds
        // PrenumeA, and the balloon targets that box.
        e.showPageByCheck(5);
        e.memoBut->click();
        // The prompts record balloon texts in problems and their target widgets in problemAt,
        // index for index.
        QCOMPARE(p.problems, QStringList{"Lipseste Prenumele Solicitantului!"});
        QCOMPARE(p.problemAt[0], e.panel().widget("PrenumeA"));
        QCOMPARE(e.pages->currentIndex(), 1);
        QVERIFY(e.isVisible());  // stays open
        e.reject();
    });
    QVERIFY(!e.execute(-1, std::nullopt));
}

void ApplicationsEditorTest::childAddedChangedDeletedByTheButtons() {
    test::ScriptedPrompts p;
    QStringList order;
    OrderedProgress prog;
    prog.log = &order;
    prog.prompts = &p;
    // The ordered progress stays installed for the whole test and is removed at its end.
    setProgress(&prog);
    Folder d;
    ApplicationEditor e(d.env());
    // The inner whenModal is registered before the add click. It catches the member editor that
    // opens while the outer lambda is still inside addBut->click().
    whenModal([&](QWidget*) {
        // The application's NumeA pre-fills the new child's NumeC.
        e.form().set("NumeA", "POPESCU");
        whenModal([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Date copil"));
            QCOMPARE(box<QLabel>(w, "Header")->text(), QString("Adaugare date copil"));
            QCOMPARE(box<QLineEdit>(w, "NumeC")->text(), QString("POPESCU"));
            QTest::keyClicks(box<QLineEdit>(w, "PrenumeC"), "ana");
            QTest::keyClicks(box<QLineEdit>(w, "CNPC"), "5190615123451");
            box<QComboBox>(w, "SitScol")->setCurrentIndex(2);
            box<QPushButton>(w, "MemoBut")->click();
        });
        // The click returns once the child editor closes. The grid then has one row, with the
        // first name in uppercase in column 2.
        e.childrenPage->addBut->click();
        QCOMPARE(e.childrenPage->count->text(), QString("Copii afisati: 1"));
        QCOMPARE(e.childrenPage->grid->item(0, 2)->text(), QString("ANA"));
        QVERIFY(e.childrenPage->editBut->isEnabled());
        // The CNP check ran under progress and finished before any message was asked.
        QCOMPARE(order, (QStringList{"progres Verificare CNP...", "gata 0"}));
        // change
        whenModal([&](QWidget* w) {
            QCOMPARE(box<QLabel>(w, "Header")->text(), QString("Modificare date copil"));
            box<QLineEdit>(w, "NrAbsente")->setText("16");
            box<QPushButton>(w, "MemoBut")->click();
        });
        e.childrenPage->editBut->click();
        // With 16 absences entered, the test expects 50 in column 11 of the same row.
        QCOMPARE(e.childrenPage->grid->item(0, 11)->text(), QString("50"));
        // delete, answered Da
        p.answers.enqueue(kAnswerDa);
        e.childrenPage->delBut->click();
        QCOMPARE(e.childrenPage->count->text(), QString("Copii afisati: 0"));
        QVERIFY(!e.childrenPage->delBut->isEnabled());
        e.reject();
    });
    QVERIFY(!e.execute(-1, std::nullopt));
    setProgress(nullptr);
}

void ApplicationsEditorTest::refusedAdultLeavesTheEditorOpen() {
    test::ScriptedPrompts p;
    QStringList order;
    OrderedProgress prog;
    prog.log = &order;
    prog.prompts = &p;
    setProgress(&prog);
    Folder d;
    // An older application, number 9 of 05.01.2024, already holds an adult with the CNP typed
    // below. The new adult is refused with a message naming that application.
    d.st->exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, NUMES, PRENUMES) VALUES (3, 0, 9, '2024-01-05', 'ALT', 'OM')");
    d.st->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, CNPA) VALUES (1, 3, 2, '1600615123452')");
    ApplicationEditor e(d.env());
    whenModal([&](QWidget*) {
        whenModal([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QString("Date persoana adulta"));
            QTest::keyClicks(box<QLineEdit>(w, "CNPA"), "1600615123452");
            box<QPushButton>(w, "MemoBut")->click();
            // The refused editor stays open, and progress had finished before the message
            // appeared.
            QVERIFY(w->isVisible());  // refused: still open
            QCOMPARE(order, (QStringList{"progres Verificare CNP...", "gata 0"}));  // finished before the message
            QCOMPARE(p.asked.last().text, QString("\nAcest CNP mai exista la Cererea 9/05.01.2024 - ALT OM"));
            // the balloon goes to its box
            box<QLineEdit>(w, "CNPA")->setText("1600615123453");
            box<QPushButton>(w, "MemoBut")->click();
            QCOMPARE(p.problemAt.last()->objectName(), QString("CNPA"));
            // Closing without saving adds no adult, so the count stays 0.
            box<QPushButton>(w, "CloseBut")->click();
        });
        e.adultsPage->addBut->click();
        QCOMPARE(e.adultsPage->count->text(), QString("Adulti afisati (fara Benef.si Partenera): 0"));
        // A second new adult starts fresh.
        whenModal([&](QWidget* w) {
            // The next new adult starts from reset values, with nothing carried over from the
            // refused attempt.
            QCOMPARE(box<QLineEdit>(w, "CNPA")->text(), QString(""));
            QVERIFY(box<QCheckBox>(w, "AptMunca")->isChecked());
            QVERIFY(!box<QCheckBox>(w, "Presteaza")->isChecked());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        e.adultsPage->addBut->click();
        e.reject();
    });
    QVERIFY(!e.execute(-1, std::nullopt));
    setProgress(nullptr);
}

QTEST_MAIN(ApplicationsEditorTest)
#include "applications_editor_test.moc"
