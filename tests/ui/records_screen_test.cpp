// The records screen offscreen: filter, sort, enabling, the scripted editor
// behind "Adauga Cerere", the delete question, registered actions.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/applications/records_screen.h"
#include "ui/decisions/records_hosting.h"

using namespace qor;
using namespace qor::ui;
using store::Value;

namespace {

struct ScriptedEditor final : ApplicationEditing {
    std::optional<applications::ApplicationValues> values;
    QList<long long>* runs;
    std::optional<applications::ApplicationValues> run(QWidget*, long long id) override {
        runs->append(id);
        return values;
    }
    std::optional<applications::ApplicationValues> again() override { return std::nullopt; }
};

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> st;
    QList<long long> runs;
    std::optional<applications::ApplicationValues> editorValues;
    Folder() {
        store::createMissingTables(dir.filePath("data").toStdString());
        st = std::make_unique<store::Store>(dir.filePath("data").toStdString());
    }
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
        e.settings = Settings(settingsPathsFor(dir.filePath("data").toStdString()));
        e.programDir = dir.filePath("program").toStdString();
        e.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
        e.user = "PC - test";
        e.editor = [this] {
            auto ed = std::make_unique<ScriptedEditor>();
            ed->values = editorValues;
            ed->runs = &runs;
            return ed;
        };
        return e;
    }
};

QStringList shownNames(RecordsScreen& s) {
    QStringList out;
    for (const auto& r : s.Model->rows()) out << QString::fromStdString(r.row.text("NUMES"));
    return out;
}

int column(const char* name) {
    const auto& cols = applications::recordColumnNames();
    return static_cast<int>(std::find(cols.begin(), cols.end(), name) - cols.begin());
}

}  // namespace

class RecordsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void emptyRegisterEnablesOnlyAdd() {
        Folder f;
        RecordsScreen s(f.env());
        s.openLists();
        QCOMPARE(s.windowTitle(), QStringLiteral("Evidenta"));
        QCOMPARE(s.Count->text(), QStringLiteral("0"));
        for (const std::string& c : applications::recordControlCaptions()) {
            QWidget* w = s.button(c);
            QAction* a = s.menuItem(c);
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
        QCOMPARE(shownNames(s), (QStringList{"APOPEI", "POPA", "POPESCU"}));
        QTest::keyClicks(s.NumeS, "pop");
        QCOMPARE(s.NumeS->text(), QStringLiteral("POP"));
        QCOMPARE(shownNames(s), (QStringList{"POPA", "POPESCU"}));
        s.Stare->setCurrentText(QStringLiteral("Respinsa"));
        QCOMPARE(shownNames(s), (QStringList{"POPA"}));
        QCOMPARE(s.Count->text(), QStringLiteral("1"));
        QCOMPARE(s.Adulti->rowCount(), 1);
        QCOMPARE(s.Adulti->item(0, 0)->text(), QStringLiteral("Pers.indreptatita"));

        // The next opening empties the name and keeps the state.
        RecordsScreen again(f.env());
        again.openLists();
        QCOMPARE(again.NumeS->text(), QString());
        QCOMPARE(again.Stare->currentText(), QStringLiteral("Respinsa"));
        QCOMPARE(shownNames(again), (QStringList{"APOPEI", "POPA"}));
        again.Stare->setCurrentIndex(0);
    }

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
        s.Cereri->horizontalHeader()->sectionClicked(column("Stare"));
        QCOMPARE(shownNames(s), (QStringList{"COSTEA", "BOGDAN", "ANA"}));
        QCOMPARE(s.currentId(), 2);
    }

    void addThroughTheEditor() {
        test::ScriptedPrompts prompts;
        Folder f;
        f.application(5, "VECIN", 0);
        applications::ApplicationValues v;
        v.cereri = {{"NRC", Value("9")}, {"DATAC", Value(Date{2025, 6, 1})}, {"NUMES", Value("NOU")},
                    {"PRENUMES", Value("ION")}};
        v.adults = {{{"IDAD", Value(99)}, {"TIPAD", Value(0)}, {"NUMEA", Value("NOU")}}};
        f.editorValues = v;
        Settings(settingsPathsFor(f.dir.filePath("data").toStdString())).writeSetting("INDEX", "IDCERE", "6");
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adauga Cerere")), Qt::LeftButton);
        QCOMPARE(f.runs, (QList<long long>{-1}));
        QCOMPARE(shownNames(s), (QStringList{"NOU", "VECIN"}));
        QCOMPARE(s.currentId(), 6);
        QCOMPARE(s.Adulti->rowCount(), 1);
        // Double click: "Modifica Cerere" on the current application.
        f.editorValues.reset();
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        const QRect cell = s.Cereri->visualRect(s.Model->index(0, 2));
        QTest::mouseClick(s.Cereri->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(s.Cereri->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.runs, (QList<long long>{-1, 6}));

        // Added while the list shows another name: stored, out of view, the current row stays.
        v.cereri[2].value = Value("ALTUL");
        f.editorValues = v;
        QTest::keyClicks(s.NumeS, "VEC");
        QCOMPARE(s.currentId(), 5);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adauga Cerere")), Qt::LeftButton);
        QCOMPARE(shownNames(s), (QStringList{"VECIN"}));
        QCOMPARE(s.currentId(), 5);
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
        prompts.answers.enqueue(kAnswerNu);
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Sterge Cerere")), Qt::LeftButton);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("Stergere Cerere"));
        QCOMPARE(prompts.asked[0].text, QStringLiteral("\nSigur doriti sa stergeti Cererea 2?"));
        QCOMPARE(s.Model->rowCount(), 2);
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
        registerRecordsAction("Adeverinte", [&](RecordsScreen& s) { calls += s.currentId() == 1; });
        RecordsScreen s(f.env());
        s.openLists();
        s.Stare->setCurrentIndex(0);
        QVERIFY(s.button("Adeverinte")->isEnabled());
        QVERIFY(!s.button("Export in Excel")->isEnabled());
        QTest::mouseClick(static_cast<QPushButton*>(s.button("Adeverinte")), Qt::LeftButton);
        QCOMPARE(calls, 1);
        registerRecordsAction("Adeverinte", {});
    }

    // The program's registrations give every referral, certificate and sheet
    // control of the screen its action; only the export waits for its own.
    void decisionsRegisterTheirControls() {
        registerDecisionActionsInRecords();
        const std::vector<std::string> registered{
            "Referate de Aprobare", "Referat de Respingere", "Referat Modificare titular", "Referat de Mentinere",
            "Referat de Suspendare", "Referat de Incetare",  "Referat de Prelungire",      "Adeverinte",
            "Notificari Ore de munca", "Raport de Sinteza", "Adauga Fisa",                "Modifica Fisa",
            "Sterge Fisa",          "Listeaza Fisa"};
        for (const std::string& c : registered) QVERIFY2(findRecordsAction(c) != nullptr, c.c_str());
        QVERIFY(!findRecordsAction("Export in Excel"));
        for (const std::string& c : registered) registerRecordsAction(c, {});
    }
};

QTEST_MAIN(RecordsScreenTest)
#include "records_screen_test.moc"
