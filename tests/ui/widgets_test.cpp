// The message dialog, the numeric and CNP fields, the balloon, the history view.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "ui/app/history_view.h"
#include "ui/app/message_dialog.h"
#include "ui/app/problem_balloon.h"
#include "ui/app/rule_edit.h"
#include "scripted_prompts.h"

using namespace qor;
using namespace qor::ui;

// There is no init or cleanup; each test builds and destroys its own widgets.
class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void messageButtonsInOrderAndSpreadEvenly();
    void messageResults_data();
    void messageResults();
    void messageEmptySetShowsNothing();
    void messageKinds();
    void numericKeys_data();
    void numericKeys();
    void numericFocusSelectsAll();
    void cnpKeys();
    void balloon();
    void historyNewestRowCurrent();
};

void WidgetsTest::messageButtonsInOrderAndSpreadEvenly() {
    // The flags are given in the order OK, Renunt, Nu, Da. The check below shows the dialog lays
    // them out Da, Nu, Renunt, OK whatever order the flags come in.
    MessageDialog d("Titlu", "\nMesaj", MessageKind::Confirmation, kButtonOk | kButtonRenunt | kButtonNu | kButtonDa);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QStringList captions;
    for (QPushButton* b : d.buttons()) captions << b->text();
    QCOMPARE(captions, (QStringList{"&Da", "&Nu", "&Renunt", "&OK"}));
    // Equal widths and equal gaps (before, between, after), within a pixel of rounding.
    const auto& bs = d.buttons();
    // Gaps are measured in the buttons' common parent: from its left edge to the first button,
    // between buttons, and from the last to its right edge.
    QWidget* row = bs.first()->parentWidget();
    QList<int> gaps;
    int x = 0;
    for (QPushButton* b : bs) {
        QCOMPARE(b->width(), bs.first()->width());
        gaps << b->x() - x;
        x = b->x() + b->width();
    }
    gaps << row->width() - x;
    // Every gap is compared with the first and may differ by up to 2 pixels.
    for (int g : gaps) QVERIFY2(qAbs(g - gaps.first()) <= 2, qPrintable(QString::number(g)));
    // The window title comes from the kind. The first constructor argument goes to the "caption"
    // label, and the text goes unchanged, leading break included, to "message".
    QCOMPARE(d.windowTitle(), QString("Confirmare"));
    QCOMPARE(d.findChild<QLabel*>("message")->text(), QString("\nMesaj"));
    QCOMPARE(d.findChild<QLabel*>("caption")->text(), QString("Titlu"));
}

void WidgetsTest::messageResults_data() {
    // With four buttons, index 0 to 3 follow the displayed order Da, Nu, Renunt, OK.
    QTest::addColumn<int>("index");  // button pressed; -1: Esc
    QTest::addColumn<int>("code");
    QTest::newRow("Da") << 0 << 6;
    QTest::newRow("Nu") << 1 << 7;
    QTest::newRow("Renunt") << 2 << 2;
    QTest::newRow("OK") << 3 << 1;
    // Esc returns the same code as Renunt.
    QTest::newRow("Esc") << -1 << 2;
}

void WidgetsTest::messageResults() {
    QFETCH(int, index);
    QFETCH(int, code);
    MessageDialog d("C", "M", MessageKind::Confirmation, kButtonDa | kButtonNu | kButtonRenunt | kButtonOk);
    // With the dialog as context, the click or key happens once exec has entered its loop.
    QTimer::singleShot(0, &d, [&] {
        if (index < 0)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.buttons()[index]->click();
    });
    QCOMPARE(d.exec(), code);
    QCOMPARE(d.result(), code);
}

void WidgetsTest::messageEmptySetShowsNothing() {
    // An empty button set returns 2 at once and shows no window.
    QCOMPARE(MessageDialog::Mesaj("C", "M", MessageKind::Error, 0), 2);
    for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
}

void WidgetsTest::messageKinds() {
    QCOMPARE(MessageDialog::titleFor(MessageKind::Warning), QString("Atentie !"));
    QCOMPARE(MessageDialog::titleFor(MessageKind::Error), QString("Eroare"));
    QCOMPARE(MessageDialog::titleFor(MessageKind::Information), QString("Informatie"));
    QCOMPARE(MessageDialog::titleFor(MessageKind::Confirmation), QString("Confirmare"));
    // A value outside the four kinds falls back to the Error title.
    QCOMPARE(MessageDialog::titleFor(static_cast<MessageKind>(9)), QString("Eroare"));
}

void WidgetsTest::numericKeys_data() {
    QTest::addColumn<int>("maskInt");
    QTest::addColumn<int>("maskZec");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    // Each row starts from the field's initial "0" with the cursor after it. Beeps counts refused
    // keys: in "a1b" both letters beep, and "1" replaces the 0.
    QTest::newRow("digit replaces 0") << 5 << 0 << "7" << "7" << 0;
    QTest::newRow("whole number") << 5 << 0 << "123" << "123" << 0;
    QTest::newRow("too many digits") << 3 << 0 << "1234" << "123" << 1;
    QTest::newRow("no separator without decimals") << 5 << 0 << "1.5" << "15" << 1;
    QTest::newRow("decimals") << 5 << 2 << "12.25" << "12.25" << 0;
    QTest::newRow("too many decimals") << 5 << 2 << "1.255" << "1.25" << 1;
    QTest::newRow("separator once") << 5 << 2 << "1..5" << "1.5" << 1;
    QTest::newRow("minus replaces 0") << 5 << 0 << "-4" << "-4" << 0;
    QTest::newRow("letters refused") << 5 << 0 << "a1b" << "1" << 2;
    // After "-0" a second 0 is refused: one beep, "-0" stays.
    QTest::newRow("no 00") << 5 << 0 << "-00" << "-0" << 1;
}

void WidgetsTest::numericKeys() {
    QFETCH(int, maskInt);
    QFETCH(int, maskZec);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    // Lives through the typing; its beep counter is what the rows' last column is compared with.
    test::ScriptedPrompts p;
    NumericEdit e(nullptr, maskInt, maskZec);
    QCOMPARE(e.text(), QString("0"));
    QCOMPARE(e.alignment() & Qt::AlignRight, Qt::AlignRight);
    // Puts the cursor after the lone "0", so the first key typed replaces it.
    e.setCursorPosition(1);
    QTest::keyClicks(&e, typed);
    QCOMPARE(e.text(), expected);
    QCOMPARE(p.beeps, beeps);
    // Removing every character leaves "0"; Delete does nothing.
    e.end(false);
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_Delete);
    QCOMPARE(e.text(), expected);
    e.end(false);
    // Twelve is more than the longest expected text (five characters in "12.25"), so every
    // character is removed.
    for (int i = 0; i < 12; ++i) QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QString("0"));
}

void WidgetsTest::numericFocusSelectsAll() {
    QWidget w;
    auto* a = new NumericEdit(&w);
    auto* b = new NumericEdit(&w);
    b->setText("125");
    b->move(0, 40);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    a->setFocus();
    // Focus moves from a to b by tab, the reason that should select the whole text. QTRY waits
    // because the selection may only appear after pending events run.
    b->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(b->selectedText(), QString("125"));
    // value() reads the same text as a fixed-point number equal to fixedFromInt(125).
    QCOMPARE(b->value(), fixedFromInt(125));
}

void WidgetsTest::cnpKeys() {
    CnpEdit e;
    // The letter is dropped and the nine digits stay.
    QTest::keyClicks(&e, "1800101a22");
    QCOMPARE(e.text(), QString("180010122"));
    // Only 4 of the 8 zeros are taken: 9 + 4 = 13.
    QTest::keyClicks(&e, "00000000");  // stops at 13
    QCOMPARE(e.text().size(), 13);
    QCOMPARE(e.Sex(), QString("masculin"));
    // With empty input accepted, an empty field counts as correct.
    e.setAcceptGol(true);
    e.clear();
    QVERIFY(e.Corect());
}

void WidgetsTest::balloon() {
    QWidget w;
    auto* field = new QLabel("x", &w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ProblemBalloon::showAt("Cod Fiscal incorect!", field);
    QVERIFY(ProblemBalloon::current());
    QCOMPARE(ProblemBalloon::current()->text(), QString("Cod Fiscal incorect!"));
    // The balloon closes itself. The wait allows its display time plus 2 seconds before failing.
    QTRY_VERIFY_WITH_TIMEOUT(!ProblemBalloon::current(), ProblemBalloon::kShowMs + 2000);
}

void WidgetsTest::historyNewestRowCurrent() {
    // Rows go oldest to newest, so the newest is index 2.
    QList<HistoryRow> rows = {{"01.03.2024", "10:00:00", "Pornire program", "PC - ana"},
                              {"01.03.2024", "10:05:00", "Adaugare Cerere 1", "PC - ana"},
                              {"01.03.2024", "10:09:00", "Inchidere Program.", "PC - ana"}};
    HistoryView v(rows);
    QCOMPARE(v.windowTitle(), QString("Istoric modificari date"));
    QCOMPARE(v.grid()->currentRow(), 2);
    QCOMPARE(v.grid()->horizontalHeaderItem(0)->text(), QString("Data"));
    QCOMPARE(v.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Esc rejects the view, so exec returns Rejected.
    QTimer::singleShot(0, &v, [&] { QTest::keyClick(&v, Qt::Key_Escape); });
    QCOMPARE(v.exec(), int(QDialog::Rejected));
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
