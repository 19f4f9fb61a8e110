// The administration gate, the exit flow, the administration screen's save
// checks, the once-a-day warning, the reference documents and the data
// check, with scripted answers.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "ui/admin/admin_gate.h"
#include "ui/admin/admin_screen.h"
#include "admin/password/password.h"
#include "ui/app/actions.h"
#include "ui/app/main_window.h"
#include "ui/app/rule_edit.h"
#include "ui/documents/documents_menu.h"
#include "ui/app/run_context.h"
#include "ui/app/message_dialog.h"
#include "ui/app/problem_balloon.h"
#include "ui/app/screen_policy.h"
#include "ui/admin/password_dialogs.h"
#include "ui/backup/backup_window.h"
#include "scripted_prompts.h"
#include "register/layouts.h"
#include "store/store.h"

using namespace qor;
using namespace qor::ui;

// Each slot runs between init and cleanup, with its own temporary folder and a fresh script of
// answers.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gateWithoutPasswordWarnsAndUnlocks();
    void gateWrongPasswordStaysLocked();
    void gateRightPasswordUnlocks();
    void closingBeforeGateAsksNothing();
    void autoBackupQuestionOnlyWhenFolderExists();
    void escKeepsTheWindowOpen();
    void adminSaveChecksInOrder();
    void adminChangePassword();
    void adminRenuntDiscardsEdits();
    void menusAreCompleteAndUnbuiltEntriesDisabled();
    void dailyWarningOnTwoDays();
    void referenceDocumentsOpen();
    void dataCheckReportsAndRepairs();
    void adminEnterNeverStartsRecalculation();
    void adminTabOrderIsReadingOrder();
    void adminFocusIsVisibleOnEveryControl();
    void passwordsShowStars();
    void backupWindowEnterPressesFocusedButton();
    void closingIsLoggedEveryWay();
    void hintsHaveTheirOwnPanel();
    void submenusWithOnlyDisabledEntriesAreDisabled();
    void mainWindowIsABarOfEqualButtons();
    void documentWithoutProgramSaysWhereItIs();
    void pickersSpeakRomanian();
    void balloonHasNoTranslucentCorners();
    void captionsOnTheBandAreWhite();
    void hintsHideAfterTheProgramsPause();

private:
    // Recreated for every test, so settings, machine ini and data from one test never reach the
    // next.
    std::unique_ptr<QTemporaryDir> dir_;
    // Owned here so cleanup can destroy it first, which unregisters it from setPrompts.
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    // Read through run() on every call, so it always follows the values set in init.
    Settings settings() { return run().settings(); }
};

// Applied once to the application, before any window is built.
void ShellTest::initTestCase() { installScreenPolicy(*qApp); }

void ShellTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // Home, temporary folder and machine ini all sit inside the per-test folder.
    const std::filesystem::path home = dir_->filePath("home").toStdString();
    auto v = startup::initialValues(home, dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    // The data folder exists before each test starts; dataCheckReportsAndRepairs later replaces it
    // with a plain file.
    std::filesystem::create_directories(v.dataDir);
    run().setValues(v);
    // Built after setValues, and before any window, so no prompt of the test escapes the script.
    prompts_ = std::make_unique<test::ScriptedPrompts>();
}

void ShellTest::cleanup() {
    // Prompts go first, then the store is closed before its folder is deleted with the temporary
    // directory.
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

// With no stored password the gate only warns, then unlocks and shows the work buttons.
void ShellTest::gateWithoutPasswordWarnsAndUnlocks() {
    MainWindow w;
    // Locked at first: the work buttons are hidden.
    QVERIFY(!w.button("Evidenta")->isVisibleTo(&w));
    w.button("Administrare")->click();
    // The warning is the only prompt recorded.
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Administrare"));
    QCOMPARE(prompts_->asked[0].text, QString("\n    ATENTIE!\nNu aveti nici o parola!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Warning);
    QVERIFY(run().adminUnlocked());
    QVERIFY(w.workButtonsShown());
    QVERIFY(w.button("Rapoarte")->isVisibleTo(&w));
}

void ShellTest::gateWrongPasswordStaysLocked() {
    // A stored password makes the gate ask for one.
    password::storePassword(settings(), "SECRET");
    MainWindow w;
    prompts_->passwords.enqueue(QString("GRESIT"));
    w.button("Administrare")->click();
    // The wrong answer gives exactly one error message.
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Greseala!"));
    QCOMPARE(prompts_->asked[0].text, QString("PAROLA INCORECTA !"));
    QVERIFY(!run().adminUnlocked());
    QVERIFY(!w.workButtonsShown());
    // Cancelled: nothing is said, still locked. An empty password: warned, still locked.
    w.button("Administrare")->click();
    // The password queue is empty now, so askPassword returns nullopt and no message is added.
    QCOMPARE(prompts_->asked.size(), 1);
    // An empty QString differs from nullopt: it is a password that was given, but empty.
    prompts_->passwords.enqueue(QString());
    w.button("Administrare")->click();
    // The greeting stays, and a second line says that the work stays hidden.
    QCOMPARE(prompts_->asked.last().caption, QString("Bine ati venit!"));
    QCOMPARE(prompts_->asked.last().text, QString("Nu aveti dreptul sa modificati datele!\n"
                                                  "Butoanele de lucru raman ascunse pana cand scrieti parola."));
    QVERIFY(!w.workButtonsShown());
    QVERIFY(!run().adminUnlocked());
}

void ShellTest::gateRightPasswordUnlocks() {
    password::storePassword(settings(), "SECRET");
    MainWindow w;
    prompts_->passwords.enqueue(QString("SECRET"));
    w.button("Administrare")->click();
    // The right password unlocks with no message at all.
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(w.workButtonsShown());
}

void ShellTest::closingBeforeGateAsksNothing() {
    MainWindow w;
    w.show();
    // A locked window closes without any question and without asking for a backup.
    QVERIFY(w.close());
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(!w.backupRequested());
}

void ShellTest::autoBackupQuestionOnlyWhenFolderExists() {
    const QString folder = dir_->filePath("salvari");
    // The automatic backup folder is taken from this machine setting.
    settings().writeMachineSetting("CALESALVARI", folder.toStdString());
    struct Case {
        bool folderExists;  // false: deleted meanwhile, the plain closing question
        int answer;
        const char* caption;
        const char* text;
        bool backup;
    };
    const Case cases[] = {
        {true, kAnswerNu, "Salvare Automata", "\nDoriti sa facem o copie la datele de azi?", false},
        {true, kAnswerDa, "Salvare Automata", "\nDoriti sa facem o copie la datele de azi?", true},
        {false, kAnswerDa, "Inchidere program", "\nDoriti sa inchideti programul?", false},
    };
    // Each case sets the folder's state before the window is built and closed, so the question
    // depends only on whether the folder is there at that moment.
    for (const Case& c : cases) {
        if (c.folderExists)
            QDir().mkpath(folder);
        else
            QDir(folder).removeRecursively();
        // Cleared per case so index 0 is always this case's question.
        prompts_->asked.clear();
        MainWindow w;
        // Unlocked, because a locked window asks nothing on closing.
        w.unlock();
        w.show();
        prompts_->answers.enqueue(c.answer);
        // close succeeds in all three cases: Nu on the backup question still closes, just without
        // a backup.
        QVERIFY(w.close());
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->asked[0].caption, QString(c.caption));
        QCOMPARE(prompts_->asked[0].text, QString(c.text));
        QCOMPARE(w.backupRequested(), c.backup);
    }
}

void ShellTest::escKeepsTheWindowOpen() {
    MainWindow w;
    w.unlock();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Queued explicitly, though an empty queue would give the same answer.
    prompts_->answers.enqueue(kAnswerRenunt);
    QTest::keyClick(&w, Qt::Key_Escape);
    // Esc asks the closing question once, and Renunt keeps the window shown.
    QCOMPARE(prompts_->asked.size(), 1);
    QVERIFY(w.isVisible());
}

void ShellTest::adminSaveChecksInOrder() {
    AdminScreen s;
    // The field ends up empty, so the unit name check must fail later.
    s.UnitateE->setText("  Primaria  \"Mare\" ");
    s.UnitateE->clear();
    s.Localit->clear();
    s.CodFiscalE->setText("123");
    s.PrimarE->setText(" Ion   Pop ");
    // The fiscal code is reported first although the unit and locality are empty too, so it is
    // checked before them.
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Cod Fiscal incorect!"));
    QCOMPARE(prompts_->problemAt.last(), static_cast<QWidget*>(s.CodFiscalE));
    QCOMPARE(s.PrimarE->text(), QString("Ion Pop"));  // cleaned before the checks stop
    // With "0" the fiscal code passes and the next check, the unit name, is reached.
    s.CodFiscalE->setText("0");
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Lipseste denumirea Unitatii!"));
    // Braces are accepted here and come back as parentheses once saved.
    s.UnitateE->setText("Primaria {Noua}");
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Lipseste Localitatea!"));
    s.Localit->setText("Focsani");
    // A fiscal code that passes, so every check now succeeds.
    s.CodFiscalE->setText("1234565");
    // The trailing dot is dropped by the save, giving "4050".
    s.params[0]->setText("4050.");
    QVERIFY(s.memoreaza());
    QCOMPARE(s.UnitateE->text(), QString("Primaria (Noua)"));
    QCOMPARE(s.params[0]->text(), QString("4050"));
    // The settings are read back only after accept.
    s.accept();
    QCOMPARE(settings().readSetting("CONST", "UNITATE"), std::string("Primaria (Noua)"));
    QCOMPARE(settings().readSetting("CONST", "LOCALIT"), std::string("Focsani"));
    QCOMPARE(settings().readSetting("CONST", "CODFISCAL"), std::string("1234565"));
}

void ShellTest::adminChangePassword() {
    AdminScreen s;
    s.Edit1->setText("UNU");
    s.Edit2->setText("DOI");
    // Different texts in the two fields give a message and one beep, and nothing is stored.
    s.schimbaParola();
    QCOMPARE(prompts_->asked.last().text, QString("Nu ati scris parola noua la fel in cele doua casute !"));
    QCOMPARE(prompts_->beeps, 1);
    QVERIFY(password::storedPassword(settings()).empty());
    s.Edit2->setText("UNU");
    // Matching texts store the new password, which is checked with verifyPassword rather than
    // compared as text.
    s.schimbaParola();
    QCOMPARE(prompts_->asked.last().text, QString("Parola a fost schimbata cu succes!"));
    QVERIFY(password::verifyPassword(password::storedPassword(settings()), "UNU"));
    // The fields are cleared after a successful change.
    QVERIFY(s.Edit1->text().isEmpty());
    // Both empty: asked, and on Da the password is removed.
    prompts_->answers.enqueue(kAnswerDa);
    // Both fields are empty after the previous step, which leads to the removal question.
    s.schimbaParola();
    QCOMPARE(prompts_->asked.last().text, QString("ATENTIE !\nDoriti sa dezactivati parola de administrator?"));
    QVERIFY(password::storedPassword(settings()).empty());
}

void ShellTest::adminRenuntDiscardsEdits() {
    settings().writeSetting("CONST", "UNITATE", "Primaria Veche");
    {
        AdminScreen s;
        QCOMPARE(s.UnitateE->text(), QString("Primaria Veche"));
        s.UnitateE->setText("Alta");
        // Renunt leaves the stored unit name untouched.
        s.reject();
    }
    AdminScreen again;
    QCOMPARE(again.UnitateE->text(), QString("Primaria Veche"));
    QCOMPARE(settings().readSetting("CONST", "UNITATE"), std::string("Primaria Veche"));
}

void ShellTest::menusAreCompleteAndUnbuiltEntriesDisabled() {
    MainWindow w;
    const QStringList paths = {
        "Rapoarte/Ore de munca/Borderou Ore de munca/Pentru Cererile aflate in plata",
        "Rapoarte/Ore de munca/Fisa de pontaj/Pentru situatia actualizata in Cereri",
        "Rapoarte/AJPIS/Raport AJPIS Vrancea",
        "Rapoarte/Stat de plata",
        "Rapoarte/Formularul F 2201 ANAF - XML",
        "Rapoarte/Anexa 6 - Raport anual PAC/Initializeaza Anexa 6",
        "Rapoarte/Anexa 9 - Solicitare AJOFM/Toate solicitarile",
        "Rapoarte/Formulare/Anexa 5 - Declaratie modificari",
        "Rapoarte/Legislatie/H.G. 1154/2022 - Norme metodologice",
        "Utilitare/Salvare / Incarcare baza de date",
        "Utilitare/Istoricul modificarii datelor",
        "Utilitare/Verificare baza",
        "Utilitare/Condica de sugestii",
    };
    (void)paths;
    // Paths whose entry text holds a "/" are looked up level by level.
    auto find = [&](QMenu* m, const QStringList& levels) -> QAction* {
        // Reset at each level, so a missing level makes the whole lookup fail.
        QAction* found = nullptr;
        for (const QString& l : levels) {
            found = nullptr;
            // A non-last level with no submenu leaves m null for the next level, which ends the
            // lookup with nullptr.
            if (!m) return nullptr;
            for (QAction* a : m->actions())
                if (a->text() == l) found = a;
            if (!found) return nullptr;
            m = found->menu();
        }
        // For {"AJPIS", "Anexa Acordari pe luni"} this is the entry inside the AJPIS submenu, not
        // the submenu itself.
        return found;
    };
    QVERIFY(find(w.reportsMenu(), {"Ore de munca", "Borderou Ore de munca", "Pentru Cererile aflate in plata"}));
    QVERIFY(find(w.reportsMenu(), {"Ore de munca", "Fisa de pontaj", "Pentru situatia actualizata in Cereri"}));
    QVERIFY(find(w.reportsMenu(), {"AJPIS", "Anexa Acordari pe luni"}));
    QVERIFY(find(w.reportsMenu(), {"Anexa 6 - Raport anual PAC", "Arata Anexa 6"}));
    QVERIFY(find(w.reportsMenu(), {"Anexa 9 - Solicitare AJOFM", "Solicitari noi"}));
    QVERIFY(find(w.reportsMenu(), {"Formulare", "Formular Venit agricol"}));
    QVERIFY(find(w.reportsMenu(), {"Legislatie", "Legea 193/2014 - forma din 19.11.2023"}));
    QAction* stat = find(w.reportsMenu(), {"Stat de plata"});
    QVERIFY(stat);
    // An entry with no function is disabled, and its tooltip says why.
    QVERIFY(!stat->isEnabled());
    QCOMPARE(stat->toolTip(), QString(kNotYetHint));
    QAction* backup = find(w.utilitiesMenu(), {"Salvare / Incarcare baza de date"});
    QVERIFY(backup && backup->isEnabled());
    QAction* history = find(w.utilitiesMenu(), {"Istoricul modificarii datelor"});
    QVERIFY(history && history->isEnabled());
    QVERIFY(find(w.utilitiesMenu(), {"Modele de Listare"}));
    // A registered function enables its entry.
    registerAction("Rapoarte/Scutiti de munca", [](QWidget*) {});
    MainWindow w2;
    QVERIFY(find(w2.reportsMenu(), {"Scutiti de munca"})->isEnabled());
}

void ShellTest::dailyWarningOnTwoDays() {
    // runModal shows the warning when due; here the rule runs through the window's settings.
    MainWindow w;
    QObject::connect(&w, &QObject::destroyed, [] {});
    // A zero timer fires only once runModal's event loop is running, so the window is closed from
    // inside that loop.
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.runModal();
    // One warning on the first run, ending with the thank-you line.
    QCOMPARE(prompts_->warnings.size(), 1);
    QCOMPARE(prompts_->warnings[0].last(), QString("Va multumim!"));
    // Same settings, same day: no second warning.
    MainWindow again;
    QTimer::singleShot(0, &again, [&] { again.close(); });
    again.runModal();
    QCOMPARE(prompts_->warnings.size(), 1);  // once a day
}

void ShellTest::referenceDocumentsOpen() {
    // Records the paths it is asked to open instead of opening them.
    RecordingOpener rec;
    setOpener(&rec);
    MainWindow w;
    for (const ReferenceDocument& d : referenceDocuments()) {
        // Each document's submenu is found under Rapoarte by its menu name.
        QAction* a = w.findMenuAction(QString("Rapoarte/") + d.menu);
        QVERIFY(a && a->menu());
        QAction* entry = nullptr;
        for (QAction* e : a->menu()->actions())
            if (e->text() == QString::fromUtf8(d.entry)) entry = e;
        // The entry name in the message tells which document failed.
        QVERIFY2(entry && entry->isEnabled(), d.entry);
        entry->trigger();
    }
    // Reset before the checks, so a failed QCOMPARE does not leave the recorder installed.
    setOpener(nullptr);
    // One opened path per reference document, in menu order.
    QCOMPARE(rec.opened.size(), referenceDocuments().size());
    // Generated names: base + n + extension in the documents folder.
    QCOMPARE(QString::fromStdString(rec.opened[0].filename().string()), QString("Lege0.pdf"));
    QCOMPARE(QString::fromStdString(rec.opened[1].filename().string()), QString("Anexa50.rtf"));
    QCOMPARE(QString::fromStdString(rec.opened[2].filename().string()), QString("Venit0.xls"));
    // Written into the Temp folder of the program folder.
    QCOMPARE(rec.opened[0].parent_path(), run().values().programDir / "Temp");
    // Each file holds real content, more than 1000 bytes.
    for (const auto& p : rec.opened) QVERIFY(std::filesystem::file_size(p) > 1000);
}

void ShellTest::dataCheckReportsAndRepairs() {
    // The tables must exist before the rows below can be inserted.
    store::createMissingTables(run().values().dataDir);
    store::Store& st = run().store();
    // A terminated application whose status was never set.
    st.exec("INSERT INTO Cereri (IDCERE, idDisp, STARE) VALUES (1, 11, 1)");
    st.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD) VALUES (11, 1, 1)");
    // The second disposition, of type 6, is the one the repair should apply.
    st.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD) VALUES (12, 1, 6)");
    MainWindow w;
    w.unlock();
    QAction* check = w.findMenuAction("Utilitare/Verificare baza");
    QVERIFY(check && check->isEnabled());
    check->trigger();
    // One information message with only OK, so no answer is taken from the queue.
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Verificare Cereri incetate"));
    QCOMPARE(prompts_->asked[0].text, QString("\nCazuri reparate: 1"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Information);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonOk));
    // After the repair the application has the status and id of disposition 12: "6/12".
    QCOMPARE(st.scalar("SELECT STARE || '/' || idDisp FROM Cereri").toText(), std::string("6/12"));
    // Again: nothing left to repair.
    check->trigger();
    QCOMPARE(prompts_->asked.size(), 2);
    QCOMPARE(prompts_->asked[1].caption, QString("Verificare date"));
    QCOMPARE(prompts_->asked[1].text, QString("\nNicio problema detectata."));
    // A data folder that cannot be read: an error, nothing else.
    run().closeStore();
    std::filesystem::remove_all(run().values().dataDir);
    // A plain file now stands where the data folder was, so the store cannot be opened.
    std::ofstream(run().values().dataDir) << "nu este un dosar";
    check->trigger();
    // Exactly one more prompt: the error, and nothing after it.
    QCOMPARE(prompts_->asked.size(), 3);
    QCOMPARE(prompts_->asked[2].caption, QString("Verificare date"));
    QCOMPARE(prompts_->asked[2].kind, MessageKind::Error);
}

namespace {

// The administration screen, shown and active, for keyboard tests.
void showActive(QWidget* w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Exposed and then active, so key clicks reach the focused widget.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

void ShellTest::adminEnterNeverStartsRecalculation() {
    AdminScreen s;
    showActive(&s);
    // "&Memoreaza" is the one default button; "Recalculare Cereri" never is.
    for (QPushButton* b : s.findChildren<QPushButton*>()) QCOMPARE(b->isDefault(), b == s.SaveBut);
    QVERIFY(!s.RecalcBut->autoDefault());
    // Counts presses of the recalculation button through every key below.
    QSignalSpy recalc(s.RecalcBut, &QPushButton::clicked);
    // Enter through the last parameter lands on the button, and Enter there moves on.
    s.params.back()->setFocus();
    // Return in the last parameter moves focus on, to the next control in tab order.
    QTest::keyClick(s.params.back(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.RecalcBut));
    QTest::keyClick(s.RecalcBut, Qt::Key_Return);
    // Both the main Return key and the keypad Enter are tried.
    QTest::keyClick(s.RecalcBut, Qt::Key_Enter);
    QCOMPARE(recalc.count(), 0);
    QVERIFY(s.isVisible());
    // Enter on the recalculation button moves focus on instead of pressing it.
    QVERIFY(QApplication::focusWidget() != s.RecalcBut);
    // Enter on a focused button presses that button: "&Renunt" closes without saving.
    s.CancelBut->setFocus();
    // Unlike RecalcBut, a focused Renunt is pressed by Return and closes the screen as Rejected.
    QTest::keyClick(s.CancelBut, Qt::Key_Return);
    QVERIFY(!s.isVisible());
    QCOMPARE(s.result(), int(QDialog::Rejected));
}

void ShellTest::adminTabOrderIsReadingOrder() {
    AdminScreen s;
    showActive(&s);
    QList<QWidget*> expected = {s.UnitateE, s.Localit, s.JudetC, s.PrimarE, s.SecretarE, s.CodFiscalE,
                                s.OperatorE, s.Edit1, s.Edit2, s.PassBut};
    // The parameters follow the password button, in index order.
    for (NumericEdit* p : s.params) expected << p;
    expected << s.RecalcBut << s.ServerSetB << s.ServerClearB << s.BackupSetB << s.BackupClearB << s.SaveBut
             << s.CancelBut;
    s.UnitateE->setFocus();
    QList<QWidget*> seen;
    // Exactly one Tab per expected control, so a wrap-around after CancelBut is not checked.
    for (int i = 0; i < expected.size(); ++i) {
        seen << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, expected);
}

void ShellTest::adminFocusIsVisibleOnEveryControl() {
    AdminScreen s;
    showActive(&s);
    s.setFocus();
    QList<QWidget*> controls = {s.UnitateE, s.JudetC, s.CodFiscalE, s.Edit1, s.PassBut, s.params[0],
                                s.RecalcBut, s.ServerSetB, s.BackupClearB, s.SaveBut, s.CancelBut};
    QStringList blind;
    for (QWidget* c : controls) {
        // SecretarE is not in the list, so each control is grabbed while it is unfocused.
        s.SecretarE->setFocus();
        // Lets pending repaints run before the grab.
        QApplication::processEvents();
        const QImage without = c->grab().toImage();
        c->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QVERIFY2(c->hasFocus(), qPrintable(c->objectName()));
        const QImage with = c->grab().toImage();
        // Identical pictures mean focus does not show; every such control is collected so one
        // failure lists them all.
        if (with == without) {
            blind << QString(c->metaObject()->className()) + " " + c->objectName() + " " + c->toolTip();
        }
    }
    QVERIFY2(blind.isEmpty(), qPrintable("no visible focus on " + blind.join(", ")));
}

void ShellTest::passwordsShowStars() {
    AdminScreen s;
    s.Edit1->setText("taina");
    // One star per character: five for "taina", three for "abc".
    QCOMPARE(s.Edit1->displayText(), QString("*****"));
    PasswordDialog d;
    d.field()->setText("abc");
    QCOMPARE(d.field()->displayText(), QString("***"));
}

void ShellTest::backupWindowEnterPressesFocusedButton() {
    BackupWindow w;
    showActive(&w);
    // The save picker is asked for; cancelled, nothing is written.
    w.SaveB->setFocus();
    QTest::keyClick(w.SaveB, Qt::Key_Return);
    // The count proves the picker was asked for even though it was cancelled.
    QCOMPARE(prompts_->fileDialogs, 1);
    BackupWindow again;
    showActive(&again);
    prompts_->answers.enqueue(kAnswerDa);  // the data are replaced: Da, then the picker
    again.LoadB->setFocus();
    QTest::keyClick(again.LoadB, Qt::Key_Return);
    // The second count shows that after Da the open picker followed.
    QCOMPARE(prompts_->fileDialogs, 2);
}

void ShellTest::closingIsLoggedEveryWay() {
    // The Log table must exist for the counts below.
    store::createMissingTables(run().values().dataDir);
    struct Case {
        const char* way;
        std::function<void(MainWindow&)> close;
    };
    const Case cases[] = {
        {"exit flow", [](MainWindow& w) { w.close(); }},
        {"after a restore", [](MainWindow& w) { w.closeAfterRestore(); }},
        {"new or cleared server path", [](MainWindow& w) { w.closeWithoutQuestions(); }},
    };
    // The log is shared by all cases, so the count grows by one per case.
    long long expected = 0;
    for (const Case& c : cases) {
        MainWindow w;
        // Runs the case's way of closing once the modal loop has started.
        QTimer::singleShot(0, &w, [&] { c.close(w); });
        w.runModal();
        ++expected;
        // The action text is passed as a bound parameter.
        const auto n = run().store().scalar("SELECT COUNT(*) FROM Log WHERE ACTIUNE = ?", {std::string("Inchidere Program.")});
        // The way of closing names the case that failed.
        QVERIFY2(n.toInt() == expected, c.way);
    }
}

void ShellTest::hintsHaveTheirOwnPanel() {
    MainWindow w;
    w.unlock();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A button's hint goes to its own panel; the two panels stay as they are.
    QStatusTipEvent tip(w.button("Rapoarte")->statusTip());
    QApplication::sendEvent(w.button("Rapoarte"), &tip);
    QCOMPARE(w.hintPanel()->text(), QString("Rapoarte diverse."));
    QVERIFY(w.exitPanel()->isVisible() && w.modePanel()->isVisible());
    QCOMPARE(w.exitPanel()->text(), QString("ESC - Iesire din program"));
    // The hint goes to the hint panel only, never to the status bar's message.
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
    // A disabled entry's hint says why it is disabled: a button the pointer enters ...
    QToolButton* records = w.button("Evidenta");
    // Checked only while the button is disabled; an enabled button shows its own hint instead.
    if (!records->isEnabled()) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), records->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(records, &enter);
        QCOMPARE(w.hintPanel()->text(), QString(kNotYetHint));
    }
    // ... and a menu entry.
    QMenu* menu = w.reportsMenu();
    // Opened just below the window, so actionGeometry maps to real screen places.
    menu->popup(w.mapToGlobal(QPoint(0, w.height())));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* stat = w.findMenuAction("Rapoarte/Stat de plata");
    QVERIFY(stat && !stat->isEnabled());
    // The pointer moves to the centre of the disabled entry.
    QMouseEvent move(QEvent::MouseMove, menu->actionGeometry(stat).center(), QCursor::pos(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
    // Retried until the hint appears or the default timeout ends.
    QTRY_COMPARE(w.hintPanel()->text(), QString(kNotYetHint));
    menu->hide();
}

void ShellTest::submenusWithOnlyDisabledEntriesAreDisabled() {
    // In the window: nothing of "AJPIS" is built yet; "Formulare" opens documents.
    MainWindow w;
    QAction* ajpis = w.findMenuAction("Rapoarte/AJPIS");
    QVERIFY(ajpis && ajpis->menu());
    QVERIFY(!ajpis->isEnabled());
    QCOMPARE(ajpis->toolTip(), QString(kNotYetHint));
    // A submenu with any enabled entry stays enabled.
    QVERIFY(w.findMenuAction("Rapoarte/Formulare")->isEnabled());
    // Nested levels: a level is disabled only when all below it are.
    QMenu top;
    QMenu* outer = top.addMenu("Exterior");
    QMenu* inner = outer->addMenu("Interior");
    // An empty function gives a disabled entry, a real one an enabled entry.
    addEntry(inner, "Unu", {});
    addEntry(inner, "Doi", {});
    QMenu* mixed = top.addMenu("Amestecat");
    addEntry(mixed, "Gata", [] {});
    addEntry(mixed, "Inca nu", {});
    // Walks nested menus: Interior has only disabled entries, so Interior and then Exterior, which
    // holds nothing else, are disabled; Amestecat keeps its one enabled entry.
    MainWindow::disableEmptySubmenus(&top);
    QVERIFY(!inner->menuAction()->isEnabled());
    QVERIFY(!outer->menuAction()->isEnabled());
    // A disabled submenu gets the same hint as a disabled entry.
    QCOMPARE(outer->menuAction()->statusTip(), QString(kNotYetHint));
    QVERIFY(mixed->menuAction()->isEnabled());
}

void ShellTest::mainWindowIsABarOfEqualButtons() {
    MainWindow w;
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    w.unlock();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // As high as its buttons, and it cannot grow into an empty area.
    QCOMPARE(w.minimumHeight(), w.maximumHeight());
    // It spans the whole available width of its screen.
    QCOMPARE(w.width(), w.screen()->availableGeometry().width());
    QToolButton* admin = w.button("Administrare");
    for (const char* caption : {"Evidenta", "Rapoarte", "Utilitare", "Administrare", "Iesire"}) {
        QToolButton* b = w.button(caption);
        QCOMPARE(b->iconSize(), admin->iconSize());
        // Equal button sizes make the labels line up.
        QCOMPARE(b->size(), admin->size());  // the labels line up
        QCOMPARE(b->y(), admin->y());
        // The icon has a picture at the full icon size, so it is not drawn smaller.
        QCOMPARE(b->icon().actualSize(b->iconSize()), b->iconSize());
    }
    // The locked and unlocked pictures are the program's own, and differ.
    MainWindow locked;
    const QImage closedPic = locked.button("Administrare")->icon().pixmap(32, 32).toImage();
    const QImage openPic = admin->icon().pixmap(32, 32).toImage();
    QVERIFY(closedPic != openPic);
    for (const QImage& img : {closedPic, openPic}) {
        int painted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
        // More than 100 of the 1024 pixels are painted, so neither picture is blank.
        QVERIFY(painted > 100);
    }
}

void ShellTest::documentWithoutProgramSaysWhereItIs() {
    const std::filesystem::path doc = "/home/ana/QOR/Temp/Lege0.pdf";
    struct Case {
        bool hasProgram, opens, message;
    };
    // No program: nothing is tried and the message is shown; program but opening fails: tried
    // once, message shown; program and it opens: tried once, no message.
    const Case cases[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        prompts_->asked.clear();
        int tried = 0;
        // The first callback tells whether a program exists for the file, the second tries to open
        // its URL.
        DesktopOpener o([&](const std::filesystem::path&) { return c.hasProgram; },
                        [&](const QUrl&) {
                            ++tried;
                            return c.opens;
                        });
        o.open(doc);
        QCOMPARE(tried, c.hasProgram ? 1 : 0);
        QCOMPARE(prompts_->asked.size(), c.message ? 1 : 0);
        if (c.message) {
            QCOMPARE(prompts_->asked[0].caption, QString("Deschidere document"));
            // The message ends with the full path of the document.
            QVERIFY(prompts_->asked[0].text.endsWith("Documentul a fost scris in:\n/home/ana/QOR/Temp/Lege0.pdf"));
        }
    }
}

void ShellTest::pickersSpeakRomanian() {
    struct Case {
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        const char* name;
        const char* button;
    };
    const Case cases[] = {
        {QFileDialog::Directory, QFileDialog::AcceptOpen, "Dosar:", "&Alege"},
        {QFileDialog::ExistingFile, QFileDialog::AcceptOpen, "Nume fisier:", "&Deschide"},
        {QFileDialog::AnyFile, QFileDialog::AcceptSave, "Nume fisier:", "&Salveaza"},
    };
    for (const Case& c : cases) {
        QFileDialog d(nullptr, "Indicati calea salvarilor automate");
        d.setFileMode(c.mode);
        d.setAcceptMode(c.accept);
        // The labels depend on the mode and accept mode, so they are set after both.
        setRomanianLabels(d);
        QCOMPARE(d.labelText(QFileDialog::LookIn), QString("Cauta in:"));
        // The file name label and accept button differ by case; the other labels are the same in
        // all.
        QCOMPARE(d.labelText(QFileDialog::FileName), QString(c.name));
        QCOMPARE(d.labelText(QFileDialog::FileType), QString("Tip fisier:"));
        QCOMPARE(d.labelText(QFileDialog::Accept), QString(c.button));
        QCOMPARE(d.labelText(QFileDialog::Reject), QString("&Renunt"));
    }
}

void ShellTest::balloonHasNoTranslucentCorners() {
    AdminScreen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    ProblemBalloon::showAt("Cod Fiscal incorect!", s.CodFiscalE);
    // current gives the balloon just shown.
    ProblemBalloon* b = ProblemBalloon::current();
    QVERIFY(b);
    // Not translucent: its shape comes from the mask instead.
    QVERIFY(!b->testAttribute(Qt::WA_TranslucentBackground));
    const QRegion m = b->mask();
    QVERIFY(!m.isEmpty());
    // Points outside the mask are not drawn: here a rounded corner, and below the area beside the
    // pointer.
    QVERIFY(!m.contains(QPoint(0, b->height() - 1)));        // a rounded corner
    QVERIFY(!m.contains(QPoint(b->width() - 1, 0)));         // beside the pointer
    // The centre lies inside the mask.
    QVERIFY(m.contains(QPoint(b->width() / 2, b->height() / 2)));
    b->close();
}

void ShellTest::captionsOnTheBandAreWhite() {
    // Checked for every message kind.
    for (MessageKind k : {MessageKind::Error, MessageKind::Warning, MessageKind::Information, MessageKind::Confirmation}) {
        MessageDialog d("Conectare server", "\nText", k, kButtonOk);
        auto* caption = d.findChild<QLabel*>("caption");
        QVERIFY(caption);
        // White in both the active and inactive palettes, so the caption stays white when the
        // dialog loses focus.
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(caption->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
    }
    // Captions are shown as given: no program name is added to them.
    QVERIFY(QGuiApplication::applicationDisplayName() != QLatin1String("Q.O.R."));
}

void ShellTest::hintsHideAfterTheProgramsPause() {
    MainWindow w;
    // Both widgets are polished before toolTipDuration is read.
    w.ensurePolished();
    QToolButton* exit = w.button("Iesire");
    exit->ensurePolished();
    QCOMPARE(exit->toolTipDuration(), kHintHidePauseMs);
    // Pins the pause itself: 6000 ms.
    QCOMPARE(kHintHidePauseMs, 6000);
    // A menu entry's hint goes with the same pause.
    w.show();
    QMenu* menu = w.reportsMenu();
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction* stat = w.findMenuAction("Rapoarte/Stat de plata");
    const QPoint at = menu->actionGeometry(stat).center();
    // A tooltip request at the entry's centre, as a hover would send it.
    QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &help);
    // Up to one second to appear.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 1000);
    QCOMPARE(QToolTip::text(), QString(kNotYetHint));
    QElapsedTimer t;
    t.start();
    // Up to nine seconds to hide, more than the 6000 ms pause.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 9000);
    // A window of 5000 to 8000 ms around the 6000 ms pause; the elapsed time is printed when it
    // fails.
    QVERIFY2(t.elapsed() >= 5000 && t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    menu->hide();
}

// Builds the application object and runs every slot in declaration order.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
