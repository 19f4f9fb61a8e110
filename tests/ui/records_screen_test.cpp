// The records screen offscreen: filter, sort, enabling, the scripted editor
// behind "Adauga Cerere", the delete question, registered actions.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "documents/model_files.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/applications/records_screen.h"
#include "ui/decisions/certificate_dialogs.h"
#include "ui/decisions/other_forms_actions.h"
#include "ui/decisions/records_hosting.h"

using namespace qor;
using namespace qor::ui;
using store::Value;

namespace {

// Replaces the application editor. run() records the id it was given and returns whatever values
// were scripted, or nullopt when none were set. again() always returns nullopt.
struct ScriptedEditor final : ApplicationEditing {
    std::optional<applications::ApplicationValues> values;
    // This points into the Folder's runs list, which must outlive every editor made by env().
    QList<long long>* runs;
    std::optional<applications::ApplicationValues> run(QWidget*, long long id) override {
        runs->append(id);
        return values;
    }
    std::optional<applications::ApplicationValues> again() override { return std::nullopt; }
};

// A temporary data directory with its tables created, a store opened on it, and the editor's
// script. env() wires all of these into a screen Environment.
struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> st;
    QList<long long> runs;
    std::optional<applications::ApplicationValues> editorValues;
    // The tables are created before the Store is opened on the same directory.
    Folder() {
        store::createMissingTables(dir.filePath("data").toStdString());
        st = std::make_unique<store::Store>(dir.filePath("data").toStdString());
    }
    // Inserts one application with NRC equal to the id as text and TAJUT 100, plus one adult of
    // type 0 with IDAD id*10. For example, id 5 gives NRC "5" and adult 50.
    void application(long long id, const char* nume, int stare) {
        st->exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, STARE, TAJUT) "
                 "VALUES (?, ?, '2025-01-15', ?, 'ION', ?, 100)",
                 {Value(id), Value(std::to_string(id)), Value(nume), Value(stare)});
        st->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA) VALUES (?, ?, 0, ?)",
                 {Value(id * 10), Value(id), Value(nume)});
    }
    RecordsScreen::Environment env() {
        RecordsScreen::Environment e;
        e.store = [this]() -> store::Store& { return *st; };
        // The settings come from the data directory's paths, the same ones addThroughTheEditor
        // writes to before it builds the screen.
        e.settings = Settings(settingsPathsFor(dir.filePath("data").toStdString()));
        e.programDir = dir.filePath("program").toStdString();
        e.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
        e.user = "PC - test";
        // Each call builds a new editor holding a copy of editorValues as it stands at that
        // moment. Changing editorValues between clicks therefore changes what the next editor
        // returns.
        e.editor = [this] {
            auto ed = std::make_unique<ScriptedEditor>();
            ed->values = editorValues;
            ed->runs = &runs;
            return ed;
        };
        return e;
    }
};

// Returns the NUMES of every model row, in the order the model holds them.
QStringList shownNames(RecordsScreen& s) {
    QStringList out;
    for (const auto& r : s.Model->rows()) out << QString::fromStdString(r.row.text("NUMES"));
    return out;
}

// The place of a menu item: the titles of the submenus above it, then its
// text, joined by "/".
QString placeOf(const QAction* a) {
    // Starts from the action's text and walks up every parent, prepending the title of each menu
    // that has a non-empty title. Parents that are not menus are skipped. For example, "Modelul 2"
    // under the "Plan de interventie" menu gives "Plan de interventie/Modelul 2".
    QStringList parts{a->text()};
    for (const QObject* o = a->parent(); o; o = o->parent())
        if (const auto* m = qobject_cast<const QMenu*>(o); m && !m->title().isEmpty()) parts.prepend(m->title());
    return parts.join('/');
}

// Answers the next modal dialog of type D with fn, once the dialog runs.
template <class D, class Fn>
void whenModal(Fn fn) {
    // A zero-delay timer fires only once the event loop runs again, which here means inside the
    // modal loop that the next call opens. If the active modal widget is not a D, fn is not
    // called.
    QTimer::singleShot(0, [fn] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) fn(*d);
    });
}

// Returns the index of the name in recordColumnNames. A name that is not in the list gives the
// list's size.
int column(const char* name) {
    const auto& cols = applications::recordColumnNames();
    return static_cast<int>(std::find(cols.begin(), cols.end(), name) - cols.begin());
}

}  // namespace

class RecordsScreenTest : public QObject {
    Q_OBJECT
private slots:
    // With no applications, every control caption is checked and only "Adauga Cerere" is enabled.
    void emptyRegisterEnablesOnlyAdd() {
        Folder f;
        RecordsScreen s(f.env());
        s.openLists();
        QCOMPARE(s.windowTitle(), QStringLiteral("Evidenta"));
        QCOMPARE(s.Count->text(), QStringLiteral("0"));
        for (const std::string& c : applications::recordControlCaptions()) {
            QWidget* w = s.button(c);
            QAction* a = s.menuItem(c);
            // A caption with no button is looked up as a menu item instead.
            const bool on = w ? w->isEnabled() : a->isEnabled();
            QCOMPARE(on, c == "Adauga Cerere");
        }
        // Not registered yet: the hint says so.
        QCOMPARE(s.button("Raport de Sinteza")->toolTip(), QString::fromUtf8(kNotYetHint));
        QCOMPARE(s.Adulti->rowCount(), 0);
        QCOMPARE(s.Copii->rowCount(), 0);
    }

    void filterByNameAndState() {
        test::ScriptedPrompts prompts;
        Folder f;
        f.application(1, "POPESCU", 0);
        f.application(2, "APOPEI", 2);
        f.application(3, "POPA", 2);
        RecordsScreen s(f.env());
        s.openLists();
        // On opening, all three applications are listed in name order.
        QCOMPARE(shownNames(s), (QStringList{"APOPEI", "POPA", "POPESCU"}));
        QTest::keyClicks(s.NumeS, "pop");
        // The typed lowercase text is shown in uppercase.
        QCOMPARE(s.NumeS->text(), QStringLiteral("POP"));
        // Matching is by prefix, so APOPEI drops out even though it contains "POP".
        QCOMPARE(shownNames(s), (QStringList{"POPA", "POPESCU"}));
        s.Stare->setCurrentText(QStringLiteral("Respinsa"));
        // Only POPA has both the prefix and state 2, the state shown as "Respinsa".
        QCOMPARE(shownNames(s), (QStringList{"POPA"}));
        QCOMPARE(s.Count->text(), QStringLiteral("1"));
        // The adults table follows the current application, and its single adult of type 0 is
        // shown as "Pers.indreptatita".
        QCOMPARE(s.Adulti->rowCount(), 1);
        QCOMPARE(s.Adulti->item(0, 0)->text(), QStringLiteral("Pers.indreptatita"));

        // The next opening empties the name and keeps the state.
        RecordsScreen again(f.env());
        again.openLists();
        QCOMPARE(again.NumeS->text(), QString());
        QCOMPARE(again.Stare->currentText(), QStringLiteral("Respinsa"));
        // Without the name filter, both applications in state 2 appear.
        QCOMPARE(shownNames(again), (QStringList{"APOPEI", "POPA"}));
        // The state choice carries over to the next screen, as shown just above, so it is set back
        // to the first entry.
        again.Stare->setCurrentIndex(0);
    }

    // Sorting by Stare orders by the numeric codes 0, 1 and 3, which gives COSTEA, BOGDAN, ANA,
    // and the current application stays id 2.
    void stareSortsByCodeAndKeepsTheCurrent() {
        Folder f;
        f.application(1, "ANA", 3);       // Modificat titular
        f.application(2, "BOGDAN", 1);    // Aprobata
        f.application(3, "COSTEA", 0);    // Fara dispozitie
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        s.Cereri->setCurrentIndex(s.Model->index(1, 0));
        QCOMPARE(s.currentId(), 2);
        // The header's sectionClicked signal is emitted directly, as a click on the Stare header
        // would emit it.
        s.Cereri->horizontalHeader()->sectionClicked(column("Stare"));
        QCOMPARE(shownNames(s), (QStringList{"COSTEA", "BOGDAN", "ANA"}));
        QCOMPARE(s.currentId(), 2);
    }

    void addThroughTheEditor() {
        test::ScriptedPrompts prompts;
        Folder f;
        f.application(5, "VECIN", 0);
        applications::ApplicationValues v;
        // Editor output for a new application: the Cereri fields, with NUMES "NOU" as the third
        // entry, and one adult.
        v.cereri = {{"NRC", Value("9")}, {"DATAC", Value(Date{2025, 6, 1})}, {"NUMES", Value("NOU")},
                    {"PRENUMES", Value("ION")}};
        v.adults = {{{"IDAD", Value(99)}, {"TIPAD", Value(0)}, {"NUMEA", Value("NOU")}}};
        f.editorValues = v;
        // The next IDCERE is set to 6 before the screen opens, and the added application gets id
        // 6.
        Settings(settingsPathsFor(f.dir.filePath("data").toStdString())).writeSetting("INDEX", "IDCERE", "6");
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adauga Cerere")), Qt::LeftButton);
        // The editor is run with -1 for a new application.
        QCOMPARE(f.runs, (QList<long long>{-1}));
        // NOU sorts before VECIN and becomes the current application.
        QCOMPARE(shownNames(s), (QStringList{"NOU", "VECIN"}));
        QCOMPARE(s.currentId(), 6);
        QCOMPARE(s.Adulti->rowCount(), 1);
        // Double click: "Modifica Cerere" on the current application.
        f.editorValues.reset();
        // The screen is shown and exposed so that the viewport has geometry for mouse events.
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // This is the cell in row 0, column 2, which is NOU's row. A single click is sent first,
        // then the double click.
        const QRect cell = s.Cereri->visualRect(s.Model->index(0, 2));
        QTest::mouseClick(s.Cereri->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(s.Cereri->viewport(), Qt::LeftButton, {}, cell.center());
        // The second editor run received id 6, the current application.
        QCOMPARE(f.runs, (QList<long long>{-1, 6}));

        // Added while the list shows another name: stored, out of view, the current row stays.
        v.cereri[2].value = Value("ALTUL");
        f.editorValues = v;
        // "VEC" leaves only VECIN in the list, with id 5 current.
        QTest::keyClicks(s.NumeS, "VEC");
        QCOMPARE(s.currentId(), 5);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adauga Cerere")), Qt::LeftButton);
        QCOMPARE(shownNames(s), (QStringList{"VECIN"}));
        QCOMPARE(s.currentId(), 5);
        // ALTUL is stored in Cereri even though the filter keeps it out of the list.
        QCOMPARE(f.st->scalar("SELECT count(*) FROM Cereri WHERE NUMES = 'ALTUL'").toInt(), 1);
    }

    void deleteAnsweredNoThenYes() {
        test::ScriptedPrompts prompts;
        Folder f;
        f.application(1, "ANA", 0);
        f.application(2, "BOGDAN", 0);
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        s.Cereri->setCurrentIndex(s.Model->index(1, 0));
        // The first answer is Nu. The question names application 2 because row 1, BOGDAN, is
        // current.
        prompts.answers.enqueue(kAnswerNu);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Sterge Cerere")), Qt::LeftButton);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("Stergere Cerere"));
        QCOMPARE(prompts.asked[0].text, QStringLiteral("\nSigur doriti sa stergeti Cererea 2?"));
        QCOMPARE(s.Model->rowCount(), 2);
        // With Da the application is deleted, a confirmation is the last prompt, and ANA remains
        // as the current application.
        prompts.answers.enqueue(kAnswerDa);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Sterge Cerere")), Qt::LeftButton);
        QCOMPARE(prompts.asked.last().text, QStringLiteral("\n Cererea a fost stearsa!"));
        QCOMPARE(shownNames(s), (QStringList{"ANA"}));
        QCOMPARE(s.currentId(), 1);
    }

    void registeredActionEnablesItsButton() {
        Folder f;
        f.application(1, "ANA", 1);
        int calls = 0;
        // The callback counts only the calls made while application 1 is current.
        registerRecordsAction("Adeverinte", [&](RecordsScreen& s) { calls += s.currentId() == 1; });
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        QVERIFY(s.button("Adeverinte")->isEnabled());
        // This test never registers the export, so its button stays disabled.
        QVERIFY(!s.button("Export in Excel")->isEnabled());
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adeverinte")), Qt::LeftButton);
        QCOMPARE(calls, 1);
        // Registering an empty function clears the action, as the other tests here do for whatever
        // they registered.
        registerRecordsAction("Adeverinte", {});
    }

    // "Alte formulare": every item in its place, enabled with its menu (the
    // notifications by their own rule), each running its form for the
    // current application.
    void otherFormsMenuRunsEachItem() {
        // A full run context: values in a temporary home, tables created, model files extracted
        // into the data directory, and admin values reloaded from the settings.
        QTemporaryDir dir;
        const auto v = startup::initialValues(dir.filePath("home").toStdString(), dir.filePath("tmp").toStdString(),
                                              dir.filePath("machine.ini").toStdString(), "PC - test");
        store::createMissingTables(v.dataDir);
        run().setValues(v);
        ExtractModels(v.dataDir, v.programDir);
        reloadCurrentAdminValues(run().settings());
        test::ScriptedPrompts prompts;
        RecordingOpener opener;
        setOpener(&opener);
        // The decision actions are registered before runEnvironment() is taken, and the clock is
        // then fixed.
        registerDecisionActionsInRecords();
        RecordsScreen::Environment env = RecordsScreen::runEnvironment();
        env.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
        {
            // With no applications, "Alte formulare" and its items are disabled.
            RecordsScreen empty(env);
            empty.openLists();
            QVERIFY(!empty.button("Alte formulare")->isEnabled());
            QVERIFY(!empty.menuItem("Plan de interventie/Modelul 2")->isEnabled());
        }
        store::Store& st = run().store();
        // A single application in STARE 0, with one adult named POPESCU.
        st.exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, CNPS, STARE, TipPers, TAJUT, NrAdulti, "
                "NrCopii) VALUES (1, 7, '2025-01-15', 'POPESCU', 'ION', '1750505060011', 0, 2, 100, 1, 0)");
        st.exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRENUMEA, CNPA) "
                "VALUES (10, 1, 0, 'POPESCU', 'ION', '1750505060011')");
        RecordsScreen s(env);
        s.openLists();
        s.Stare->setCurrentIndex(0);
        QCOMPARE(s.currentId(), 1);
        QVERIFY(s.button("Alte formulare")->isEnabled());
        // No disposition yet (STARE 0): no notifications, the rest is there.
        QVERIFY(!s.menuItem("Notificari Ore de munca")->isEnabled());
        struct Item {
            const char* place;
            const char* document;  // "" for the workbook plans (chapters asked first)
        };
        const Item items[] = {
            {"Anexa 3 - Declaratie pe proprie raspundere - Venit", ".rtf"},
            {"Anexa 5 - Declaratie pe proprie raspundere - Modificari", ".rtf"},
            {"Anexa 12 - Cerere ajutor urgenta", ".rtf"},
            {"Plan de interventie/Pentru Adulti/in format Word", ".rtf"},
            {"Plan de interventie/Pentru Adulti/in format Excel", ""},
            {"Plan de interventie/Pentru Familia cu copii/in format Word", ".rtf"},
            {"Plan de interventie/Pentru Familia cu copii/in format Excel", ""},
            {"Plan de interventie/Modelul 2", ".rtf"},
        };
        for (const Item& item : items) {
            QAction* a = s.menuItem(item.place);
            QVERIFY2(a, item.place);
            QCOMPARE(placeOf(a), QString::fromUtf8(item.place));
            QVERIFY2(a->isEnabled(), item.place);
            const std::size_t before = opener.opened.size();
            int chapterDialogs = 0;
            // An empty document string marks a workbook plan. Its chapters dialog is answered by
            // checking every chapter and saving.
            if (!*item.document)
                whenModal<PlanChaptersDialog>([&](PlanChaptersDialog& d) {
                    ++chapterDialogs;
                    for (QCheckBox* b : d.chapters()) b->setChecked(true);
                    d.save();
                });
            // The checks that follow rely on the form, including any modal chapters dialog, being
            // finished by the time trigger() returns.
            a->trigger();
            // Any prompt fails the item, and the text of the first prompt is shown.
            QVERIFY2(prompts.asked.isEmpty(), qPrintable(prompts.asked.value(0).text));
            QCOMPARE(chapterDialogs, *item.document ? 0 : 1);
            QCOMPARE(opener.opened.size(), before + 1);
            const std::filesystem::path doc = opener.opened.back();
            // Word forms must produce .rtf files and workbook plans .xls files.
            QCOMPARE(QString::fromStdString(doc.extension().string()), QString(*item.document ? ".rtf" : ".xls"));
            if (*item.document) {
                QFile f(QString::fromStdString(doc.string()));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QVERIFY2(f.readAll().contains("POPESCU"), item.place);  // filled for the current application
            }
        }
        // With a disposition the notifications open their list.
        st.exec("UPDATE Cereri SET STARE = 1 WHERE IDCERE = 1");
        // The row is changed with SQL, so the screen reloads application 1 before enabling is
        // checked again.
        s.reload(1);
        QAction* notifications = s.menuItem("Notificari Ore de munca");
        QVERIFY(notifications->isEnabled());
        QString listed;
        // The notifications list is caught as the active modal, its title is recorded, and it is
        // rejected.
        whenModal<CertificateListDialog>([&](CertificateListDialog& d) {
            listed = d.windowTitle();
            d.reject();
        });
        notifications->trigger();
        QCOMPARE(listed, QStringLiteral("Notificari"));
        // The opener and the store are released, and the action of each item is cleared for the
        // tests that run later.
        setOpener(nullptr);
        run().closeStore();
        for (const Item& item : items) registerRecordsAction(item.place, {});
    }

    // The program's registrations give every referral, certificate and sheet
    // control of the screen its action; only the export waits for its own.
    void decisionsRegisterTheirControls() {
        // Registration runs again here, and each caption checked is cleared at the end.
        registerDecisionActionsInRecords();
        const std::vector<std::string> registered{
            "Referate de Aprobare", "Referat de Respingere", "Referat Modificare titular", "Referat de Mentinere",
            "Referat de Suspendare", "Referat de Incetare",  "Referat de Prelungire",      "Adeverinte",
            "Notificari Ore de munca", "Raport de Sinteza", "Adauga Fisa",                "Modifica Fisa",
            "Sterge Fisa",          "Listeaza Fisa"};
        for (const std::string& c : registered) QVERIFY2(findRecordsAction(c) != nullptr, c.c_str());
        // Only the export is left without an action by these registrations.
        QVERIFY(!findRecordsAction("Export in Excel"));
        for (const std::string& c : registered) registerRecordsAction(c, {});
    }
};

QTEST_MAIN(RecordsScreenTest)
#include "records_screen_test.moc"
