// The disposition screens: visibility, defaults, each balloon at its field,
// the Da/Nu question, the range and renumbering checks, and a common
// recording from the panel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "admin/admin_values.h"
#include "decisions_fixture.h"
#include "scripted_prompts.h"
#include "ui/decisions/disposition_dialogs.h"
#include "ui/decisions/dispositions_panel.h"

using namespace qor;
using namespace qor::ui;
using namespace qor::decisions;
using qor::decisions::disptest::Application;
using qor::decisions::disptest::d;
using qor::decisions::disptest::Register;

namespace {

// The kinds offered after an approval. Their order is the combo box order, and the first one is
// preselected.
const std::vector<int> kAfterApproval = {kind::ModificareTitular, kind::Mentinere, kind::Suspendare,
                                         kind::Prelungire};

// Checks visibility relative to the dialog, so the test works without ever showing the dialog.
bool shown(QWidget* w, QWidget* dlg) { return w->isVisibleTo(dlg); }

// Looks the kind up by the combo item's data rather than by its position.
void selectKind(TAddDisp& dlg, int k) { dlg.TipD->setCurrentIndex(dlg.TipD->findData(k)); }

}  // namespace

class DispositionsUiTest : public QObject {
    Q_OBJECT
private slots:
    void visibilityAndDefaults();
    void balloonsAtTheirFields();
    void duplicateSuspensionAskedDaNu();
    void rangeChecks();
    void renumberChecks();
    void commonRecordingFromThePanel();
};

// The dialog shows the NrD counter, 57, as its default number. Each case switches the kind and
// checks which fields show. DataExp is recomputed even while it is hidden: from the start
// 01.12.2024, six months less a day gives 31.05.2025 and a suspension's three months give
// 28.02.2025.
void DispositionsUiTest::visibilityAndDefaults() {
    Register reg;
    reg.settings().writeNumber("INDEX", "NrD", 57 * kFixedOne);
    TAddDisp dlg(reg.store(), reg.settings(), kAfterApproval, {"5", "10.01.2024", "Popescu Ion"}, d(15, 11, 2024));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Dispozitii"));
    QCOMPARE(dlg.TipD->currentText(), QStringLiteral("Modificare titular"));
    QCOMPARE(dlg.NrD->text(), QStringLiteral("57"));
    QCOMPARE(dlg.DataD->date(), QDate(2024, 11, 15));
    QCOMPARE(dlg.DataStart->date(), QDate(2024, 12, 1));
    QCOMPARE(dlg.SaveBut->text(), QStringLiteral("&Memoreaza"));
    QCOMPARE(dlg.CloseBut->text(), QStringLiteral("&Renunt"));
    QCOMPARE(dlg.findChild<QLineEdit*>("NumePS")->text(), QStringLiteral("Popescu Ion"));
    struct Case {
        int kind;
        bool comuna, exp, motiv;
        QDate expiry;
    };
    const Case cases[] = {
        {kind::ModificareTitular, false, false, true, QDate(2025, 5, 31)},
        {kind::Mentinere, true, false, true, QDate(2025, 5, 31)},
        {kind::Suspendare, false, true, true, QDate(2025, 2, 28)},
        {kind::Prelungire, false, true, false, QDate(2025, 5, 31)},
    };
    for (const Case& c : cases) {
        selectKind(dlg, c.kind);
        QCOMPARE(shown(dlg.Comuna, &dlg), c.comuna);
        QCOMPARE(shown(dlg.DataExp, &dlg), c.exp);
        QCOMPARE(shown(dlg.DataExpLabel, &dlg), c.exp);
        QCOMPARE(shown(dlg.Motiv, &dlg), c.motiv);
        QCOMPARE(shown(dlg.MotivLabel, &dlg), c.motiv);
        QCOMPARE(dlg.DataExp->date(), c.expiry);
    }
    // Prelungire is still selected, so moving the date to 20.01.2025 moves the start to 01.02.2025
    // and the expiry to 31.07.2025. A start of 31.08.2025 plus six months is clamped to
    // 28.02.2026, less a day gives 27.02.2026.
    dlg.DataD->setDate(QDate(2025, 1, 20));
    QCOMPARE(dlg.DataStart->date(), QDate(2025, 2, 1));
    QCOMPARE(dlg.DataExp->date(), QDate(2025, 7, 31));
    dlg.DataStart->setDate(QDate(2025, 8, 31));
    QCOMPARE(dlg.DataExp->date(), QDate(2026, 2, 27));

    // Only when the screenshot variable is set is the dialog shown and grabbed; otherwise it never
    // appears on screen.
    if (qEnvironmentVariableIsSet("QOR_SCREENSHOT_DIR")) {
        selectKind(dlg, kind::Suspendare);
        dlg.Motiv->setEditText(QStringLiteral("absente nemotivate de la munca in folosul comunitatii"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save(qEnvironmentVariable("QOR_SCREENSHOT_DIR") + "/dispositions.png");
    }
}

// ScriptedPrompts records each balloon's text and the widget it points at. Index -1 leaves no kind
// chosen. Index 1 selects Mentinere, then number 0 and number 12 (the approval's number in 2024)
// are refused in turn.
void DispositionsUiTest::balloonsAtTheirFields() {
    Register reg;
    Application a;
    a.id = 7;
    a.nrc = 41;
    a.dataC = d(5, 12, 2023);
    a.nume = "Ionescu";
    a.prenume = "Maria";
    reg.add(a);
    reg.disposition(70, 7, kind::Aprobare, "-", 12, d(2, 3, 2024), 300, 0, 0, 0);
    qor::ui::test::ScriptedPrompts prompts;
    TAddDisp dlg(reg.store(), reg.settings(), kAfterApproval, {"41", "05.12.2023", "Ionescu Maria"}, d(15, 3, 2024));
    dlg.TipD->setCurrentIndex(-1);
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    dlg.TipD->setCurrentIndex(1);
    dlg.NrD->setText("0");
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    dlg.NrD->setText("12");
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(prompts.problems,
             (QStringList{"Nu a fost ales Tipul Dispozitiei!", "Lipseste Numarul Dispozitiei!",
                          "Mai exista o Dispozitie cu acest numar in anul 2024\nla Cererea 41/05.12.2023 - Ionescu "
                          "Maria!"}));
    QCOMPARE(prompts.problemAt, (QList<QWidget*>{dlg.TipD, dlg.NrD, dlg.NrD}));
    // After the three refusals the dialog is still not accepted, and no question was asked.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(prompts.asked.isEmpty());
    // Number 13 is free, so the dialog is accepted and the counter becomes 14.
    dlg.NrD->setText("13");
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(reg.settings().peekIdText("NrD"), std::string("14"));
}

// Number 12 repeats an existing suspension, so each save asks a question. The first answer, Nu,
// keeps the dialog open; the second, Da, accepts it and takes the found disposition's date
// 02.03.2024.
void DispositionsUiTest::duplicateSuspensionAskedDaNu() {
    Register reg;
    Application a;
    a.id = 7;
    a.nrc = 41;
    reg.add(a);
    reg.disposition(70, 7, kind::Suspendare, "-", 12, d(2, 3, 2024), 300, 0, 0, 1);
    qor::ui::test::ScriptedPrompts prompts;
    prompts.answers << kAnswerNu << kAnswerDa;
    TAddDisp dlg(reg.store(), reg.settings(), kAfterApproval, {"41", "10.01.2024", "Popescu Ion"}, d(15, 3, 2024));
    selectKind(dlg, kind::Suspendare);
    dlg.NrD->setText("12");
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));  // Nu: the dialog stays
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(prompts.asked.size(), 2);
    QCOMPARE(prompts.asked[0].caption, QStringLiteral("Dispozitie de Suspendare"));
    QVERIFY(prompts.problems.isEmpty());
    QCOMPARE(dlg.form().dataD, d(2, 3, 2024));
}

void DispositionsUiTest::rangeChecks() {
    qor::ui::test::ScriptedPrompts prompts;
    // The dialog gets a header, a range of numbers 10-20 with its period for 2024, and presets 10
    // and 20.
    TSelNrC dlg("Dispozitii de Aprobare", Range{10, 20, d(1, 1, 2024), d(31, 12, 2024)}, 10, 20);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Dispozitii comune"));
    QCOMPARE(dlg.Header->text(), QStringLiteral("Dispozitii de Aprobare"));
    QCOMPARE(dlg.NrC0->text(), QStringLiteral("10"));
    QCOMPARE(dlg.MemoBut->text(), QStringLiteral("&Am ales"));
    // Three refusals follow. 20-25 is refused at NrC0 with the two-application message. An end
    // date of 31.12.2023 is refused at Data0 as a wrong period. 25-25 is refused as a wrong range.
    dlg.NrC0->setText("20");
    dlg.NrC1->setText("25");
    QTest::mouseClick(dlg.MemoBut, Qt::LeftButton);
    dlg.NrC0->setText("19");
    dlg.Data1->setDate(QDate(2023, 12, 31));
    QTest::mouseClick(dlg.MemoBut, Qt::LeftButton);
    dlg.NrC0->setText("25");
    dlg.NrC1->setText("25");
    QTest::mouseClick(dlg.MemoBut, Qt::LeftButton);
    QCOMPARE(prompts.problems, (QStringList{"In acest interval NU exista minim doua cereri!", "Perioada incorecta!",
                                            "Interval incorect!"}));
    QCOMPARE(prompts.problemAt, (QList<QWidget*>{dlg.NrC0, dlg.Data0, dlg.NrC0}));
    // 19-25 with the period restored is accepted, and range() returns the typed ends.
    dlg.NrC0->setText("19");
    dlg.Data1->setDate(QDate(2024, 12, 31));
    QTest::mouseClick(dlg.MemoBut, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.range().nrc0, 19);
    QCOMPARE(dlg.range().nrc1, 25);
}

// Disposition 70 (number 12) is reopened for renumbering while 71 already holds 13 in the same
// year. The new number starts at 0 and is refused. 14 is then refused for a date in 2025, outside
// the old year, and 13 as taken; 12 is accepted.
void DispositionsUiTest::renumberChecks() {
    Register reg;
    reg.disposition(70, 7, kind::Aprobare, "-", 12, d(2, 3, 2024), 300, 0, 0, 0);
    reg.disposition(71, 8, kind::Aprobare, "-", 13, d(2, 3, 2024), 300, 0, 0, 0);
    qor::ui::test::ScriptedPrompts prompts;
    TSchimbaNumar dlg(reg.store(), *openRenumber(reg.store(), 70));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Schimbare Numar Dispozitie"));
    QCOMPARE(dlg.TipDS->text(), QStringLiteral("Aprobare"));
    QCOMPARE(dlg.DataDOld->text(), QStringLiteral("02.03.2024"));
    QCOMPARE(dlg.NrD->text(), QStringLiteral("0"));
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    dlg.NrD->setText("14");
    dlg.DataD->setDate(QDate(2025, 1, 2));
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    dlg.NrD->setText("13");
    dlg.DataD->setDate(QDate(2024, 5, 2));
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(prompts.problems, (QStringList{"Numar Nou incorect!",
                                            "Data Noua trebuie sa fie in acelasi an cu data anterioara!",
                                            "Acest Numar mai exista in anul curent!"}));
    QCOMPARE(prompts.problemAt, (QList<QWidget*>{dlg.NrD, dlg.DataD, dlg.NrD}));
    dlg.NrD->setText("12");
    QTest::mouseClick(dlg.SaveBut, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// Three applications with aid 400 are set up. Progress goes to a no-op object and the range dialog
// is replaced by one that confirms its presets, so adding from the panel records one common
// approval for all three.
void DispositionsUiTest::commonRecordingFromThePanel() {
    Register reg;
    const char* names[] = {"Toma", "Şerban", "Sandu"};
    for (int i = 0; i < 3; ++i) {
        Application a;
        a.id = i + 1;
        a.nrc = 10 + i;
        a.nume = names[i];
        a.ajutIncl = a.tajut = 400;
        reg.add(a);
    }
    qor::ui::test::ScriptedPrompts prompts;
    prompts.answers << kAnswerDa;
    NoProgress noProgress;
    setProgress(&noProgress);
    DispositionsPanel panel;
    QCOMPARE(panel.Caption->text(), QStringLiteral("   DISPOZITII EMISE"));
    DispositionsPanel::Context ctx;
    ctx.store = &reg.store();
    ctx.settings = &reg.settings();
    ctx.dataDir = reg.path();
    ctx.author = [] { return qor::decisions::disptest::author(); };
    ctx.today = [] { return d(15, 3, 2024); };
    panel.setContext(ctx);
    panel.setApplication(1);
    QVERIFY(panel.AddDispB->isEnabled());
    QVERIFY(!panel.DelDispB->isEnabled());
    QVERIFY(!panel.ListDispB->isEnabled());
    qor::decisions::disptest::FixedRange range;  // the presets, confirmed
    panel.setRangeDialog(&range);
    QSignalSpy changed(&panel, &DispositionsPanel::changed);
    bool filled = false;
    // The click below blocks while the modal dialog runs, so this zero-delay timer fills in and
    // saves the dialog from inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TAddDisp*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        dlg->Comuna->setChecked(true);
        dlg->NrD->setText("8");
        QTest::mouseClick(dlg->SaveBut, Qt::LeftButton);
        filled = true;
    });
    QTest::mouseClick(panel.AddDispB, Qt::LeftButton);
    QVERIFY(filled);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(range.caption, std::string("Dispozitii de Aprobare"));
    // One save wrote a disposition numbered 8 with Comuna set for each of the three applications,
    // while the panel lists only the row of application 1.
    QCOMPARE(reg.count("Dispozitii", "NrD = 8 AND Comuna = 'X'"), 3);
    QCOMPARE(panel.List->rowCount(), 1);
    QCOMPARE(panel.List->item(0, 0)->text(), QStringLiteral("Aprobare"));
    QCOMPARE(panel.List->item(0, 1)->text(), QStringLiteral("X"));
    QVERIFY(panel.DelDispB->isEnabled());
    QVERIFY(panel.SchimbaNumarB->isEnabled());
    // deleting it from the panel undoes the three
    QTest::mouseClick(panel.DelDispB, Qt::LeftButton);
    QCOMPARE(prompts.asked.last().text, QStringLiteral("\nDoriti sa stergeti Dispozitia comuna nr.8 / 15.03.2024 ?"));
    QCOMPARE(reg.count("Dispozitii"), 0);
    QCOMPARE(panel.List->rowCount(), 0);
    QCOMPARE(changed.count(), 2);
    // Clears the global progress object, which pointed at a local that goes out of scope here.
    setProgress(nullptr);
}

QTEST_MAIN(DispositionsUiTest)
#include "dispositions_ui_test.moc"
