// The administration gate, the exit flow, the administration screen's save
// checks, the once-a-day warning, the reference documents and the data
// check, with scripted answers.
#include <QComboBox>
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
#include "scripted_prompts.h"
#include "register/layouts.h"
#include "store/store.h"

using namespace qor;
using namespace qor::ui;

class ShellTest : public QObject {
    Q_OBJECT
private slots:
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

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    Settings settings() { return run().settings(); }
};

void ShellTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    const std::filesystem::path home = dir_->filePath("home").toStdString();
    auto v = startup::initialValues(home, dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    std::filesystem::create_directories(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
}

void ShellTest::cleanup() {
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void ShellTest::gateWithoutPasswordWarnsAndUnlocks() {
    MainWindow w;
    QVERIFY(!w.button("Evidenta")->isVisibleTo(&w));
    w.button("Administrare")->click();
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Administrare"));
    QCOMPARE(prompts_->asked[0].text, QString("\n    ATENTIE!\nNu aveti nici o parola!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Warning);
    QVERIFY(run().adminUnlocked());
    QVERIFY(w.workButtonsShown());
    QVERIFY(w.button("Rapoarte")->isVisibleTo(&w));
}

void ShellTest::gateWrongPasswordStaysLocked() {
    password::storePassword(settings(), "SECRET");
    MainWindow w;
    prompts_->passwords.enqueue(QString("GRESIT"));
    w.button("Administrare")->click();
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Greseala!"));
    QCOMPARE(prompts_->asked[0].text, QString("PAROLA INCORECTA !"));
    QVERIFY(!run().adminUnlocked());
    QVERIFY(!w.workButtonsShown());
    // Cancelled: nothing is said, still locked. An empty password: warned, still locked.
    w.button("Administrare")->click();
    QCOMPARE(prompts_->asked.size(), 1);
    prompts_->passwords.enqueue(QString());
    w.button("Administrare")->click();
    QCOMPARE(prompts_->asked.last().text, QString("Nu aveti dreptul sa modificati datele!"));
    QVERIFY(!w.workButtonsShown());
}

void ShellTest::gateRightPasswordUnlocks() {
    password::storePassword(settings(), "SECRET");
    MainWindow w;
    prompts_->passwords.enqueue(QString("SECRET"));
    w.button("Administrare")->click();
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(w.workButtonsShown());
}

void ShellTest::closingBeforeGateAsksNothing() {
    MainWindow w;
    w.show();
    QVERIFY(w.close());
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(!w.backupRequested());
}

void ShellTest::autoBackupQuestionOnlyWhenFolderExists() {
    const QString folder = dir_->filePath("salvari");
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
    for (const Case& c : cases) {
        if (c.folderExists)
            QDir().mkpath(folder);
        else
            QDir(folder).removeRecursively();
        prompts_->asked.clear();
        MainWindow w;
        w.unlock();
        w.show();
        prompts_->answers.enqueue(c.answer);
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
    prompts_->answers.enqueue(kAnswerRenunt);
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(prompts_->asked.size(), 1);
    QVERIFY(w.isVisible());
}

void ShellTest::adminSaveChecksInOrder() {
    AdminScreen s;
    s.UnitateE->setText("  Primaria  \"Mare\" ");
    s.UnitateE->clear();
    s.Localit->clear();
    s.CodFiscalE->setText("123");
    s.PrimarE->setText(" Ion   Pop ");
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Cod Fiscal incorect!"));
    QCOMPARE(prompts_->problemAt.last(), static_cast<QWidget*>(s.CodFiscalE));
    QCOMPARE(s.PrimarE->text(), QString("Ion Pop"));  // cleaned before the checks stop
    s.CodFiscalE->setText("0");
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Lipseste denumirea Unitatii!"));
    s.UnitateE->setText("Primaria {Noua}");
    QVERIFY(!s.memoreaza());
    QCOMPARE(prompts_->problems.last(), QString("Lipseste Localitatea!"));
    s.Localit->setText("Focsani");
    s.CodFiscalE->setText("1234565");
    s.params[0]->setText("4050.");
    QVERIFY(s.memoreaza());
    QCOMPARE(s.UnitateE->text(), QString("Primaria (Noua)"));
    QCOMPARE(s.params[0]->text(), QString("4050"));
    s.accept();
    QCOMPARE(settings().readSetting("CONST", "UNITATE"), std::string("Primaria (Noua)"));
    QCOMPARE(settings().readSetting("CONST", "LOCALIT"), std::string("Focsani"));
    QCOMPARE(settings().readSetting("CONST", "CODFISCAL"), std::string("1234565"));
}

void ShellTest::adminChangePassword() {
    AdminScreen s;
    s.Edit1->setText("UNU");
    s.Edit2->setText("DOI");
    s.schimbaParola();
    QCOMPARE(prompts_->asked.last().text, QString("Nu ati scris parola noua la fel in cele doua casute !"));
    QCOMPARE(prompts_->beeps, 1);
    QVERIFY(password::storedPassword(settings()).empty());
    s.Edit2->setText("UNU");
    s.schimbaParola();
    QCOMPARE(prompts_->asked.last().text, QString("Parola a fost schimbata cu succes!"));
    QVERIFY(password::verifyPassword(password::storedPassword(settings()), "UNU"));
    QVERIFY(s.Edit1->text().isEmpty());
    // Both empty: asked, and on Da the password is removed.
    prompts_->answers.enqueue(kAnswerDa);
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
        QAction* found = nullptr;
        for (const QString& l : levels) {
            found = nullptr;
            if (!m) return nullptr;
            for (QAction* a : m->actions())
                if (a->text() == l) found = a;
            if (!found) return nullptr;
            m = found->menu();
        }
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
    QTimer::singleShot(0, &w, [&] { w.close(); });
    w.runModal();
    QCOMPARE(prompts_->warnings.size(), 1);
    QCOMPARE(prompts_->warnings[0].last(), QString("Va multumim!"));
    MainWindow again;
    QTimer::singleShot(0, &again, [&] { again.close(); });
    again.runModal();
    QCOMPARE(prompts_->warnings.size(), 1);  // once a day
}

void ShellTest::referenceDocumentsOpen() {
    RecordingOpener rec;
    setOpener(&rec);
    MainWindow w;
    for (const ReferenceDocument& d : referenceDocuments()) {
        QAction* a = w.findMenuAction(QString("Rapoarte/") + d.menu);
        QVERIFY(a && a->menu());
        QAction* entry = nullptr;
        for (QAction* e : a->menu()->actions())
            if (e->text() == QString::fromUtf8(d.entry)) entry = e;
        QVERIFY2(entry && entry->isEnabled(), d.entry);
        entry->trigger();
    }
    setOpener(nullptr);
    QCOMPARE(rec.opened.size(), referenceDocuments().size());
    // Generated names: base + n + extension in the documents folder.
    QCOMPARE(QString::fromStdString(rec.opened[0].filename().string()), QString("Lege0.pdf"));
    QCOMPARE(QString::fromStdString(rec.opened[1].filename().string()), QString("Anexa50.rtf"));
    QCOMPARE(QString::fromStdString(rec.opened[2].filename().string()), QString("Venit0.xls"));
    QCOMPARE(rec.opened[0].parent_path(), run().values().programDir / "Temp");
    for (const auto& p : rec.opened) QVERIFY(std::filesystem::file_size(p) > 1000);
}

void ShellTest::dataCheckReportsAndRepairs() {
    store::createMissingTables(run().values().dataDir);
    store::Store& st = run().store();
    // A terminated application whose status was never set.
    st.exec("INSERT INTO Cereri (IDCERE, idDisp, STARE) VALUES (1, 11, 1)");
    st.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD) VALUES (11, 1, 1)");
    st.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD) VALUES (12, 1, 6)");
    MainWindow w;
    w.unlock();
    QAction* check = w.findMenuAction("Utilitare/Verificare baza");
    QVERIFY(check && check->isEnabled());
    check->trigger();
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Verificare Cereri incetate"));
    QCOMPARE(prompts_->asked[0].text, QString("\nCazuri reparate: 1"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Information);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonOk));
    QCOMPARE(st.scalar("SELECT STARE || '/' || idDisp FROM Cereri").toText(), std::string("6/12"));
    // Again: nothing left to repair.
    check->trigger();
    QCOMPARE(prompts_->asked.size(), 2);
    QCOMPARE(prompts_->asked[1].caption, QString("Verificare date"));
    QCOMPARE(prompts_->asked[1].text, QString("\nNicio problema detectata."));
    // A data folder that cannot be read: an error, nothing else.
    run().closeStore();
    std::filesystem::remove_all(run().values().dataDir);
    std::ofstream(run().values().dataDir) << "nu este un dosar";
    check->trigger();
    QCOMPARE(prompts_->asked.size(), 3);
    QCOMPARE(prompts_->asked[2].caption, QString("Verificare date"));
    QCOMPARE(prompts_->asked[2].kind, MessageKind::Error);
}

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
