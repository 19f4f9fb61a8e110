// "Trimitere sugestie": the checks at their fields, the sending, and what is
// kept for the next opening (scripted dialogs, a recorded sender).
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/settings.h"
#include "scripted_prompts.h"
#include "test_support.h"
#include "ui/app/ui_services.h"
#include "ui/backup/suggestions_window.h"

using namespace qor;
using namespace qor::ui;

// Points the machine settings at a temporary folder, where the window keeps its fields between
// openings. deliveredAndNot relies on that: the second window reads what the first failed send
// left.
class SuggestionsTest : public QObject {
    Q_OBJECT

    qor::test::TempDir home;

    // Fills the window, presses the button; returns the balloon's text (empty: sent).
    QString fillAndSend(SuggestionsWindow& w, const QString& nume, const QString& tel, const QString& mail,
                        const QString& text, qor::ui::test::ScriptedPrompts& p) {
        // Sets the four fields and clicks send. The last problem is returned only if the count
        // grew, so a problem from an earlier call is not taken for this one's.
        w.nume()->setText(nume);
        w.telefon()->setText(tel);
        w.mail()->setText(mail);
        w.produs()->setPlainText(text);
        const int before = p.problems.size();
        w.sendButton()->click();
        return p.problems.size() > before ? p.problems.last() : QString();
    }

private slots:
    void initTestCase() {
        qputenv("QOR_MACHINE_SETTINGS", QByteArray::fromStdString((home / "machine.ini").string()));
    }

    // Each case fixes the field that just failed and breaks the next one, so the order of the
    // checks is proven. "Io" is too short, and a number starting 04 is refused while 07 passes.
    // "x" is too short while "ok" passes. The sender runs only once all checks pass.
    void checksInOrderAtTheirFields() {
        qor::ui::test::ScriptedPrompts p;
        SuggestionsWindow w;
        int sent = 0;
        // The comma operator counts the call and then reports success.
        w.sender = [&](const remote::SuggestionFields&) { return ++sent, true; };
        QCOMPARE(fillAndSend(w, "Io", "0722222777", "ana@primarie.ro", "Merge", p), QStringLiteral("Nume incorect!"));
        QCOMPARE(p.problemAt.last(), static_cast<QWidget*>(w.nume()));
        QCOMPARE(fillAndSend(w, "Ion", "0422222777", "ana@primarie.ro", "Merge", p),
                 QStringLiteral("Telefon incorect!"));
        QCOMPARE(fillAndSend(w, "Ion", "0722222777", "ana@", "Merge", p), QStringLiteral("Email incorect!"));
        QCOMPARE(fillAndSend(w, "Ion", "0722222777", "ana@primarie.ro", "x", p),
                 QStringLiteral("Sugestia dvs este prea scurta!"));
        QCOMPARE(p.problemAt.last(), static_cast<QWidget*>(w.produs()));
        QCOMPARE(sent, 0);
        QCOMPARE(fillAndSend(w, "Ion", "0722222777", "ana@primarie.ro", "ok", p), QString());
        QCOMPARE(sent, 1);
        QVERIFY(w.attempted());
    }

    // run() shows the window modally and blocks. A zero-delay timer fires inside that modal loop,
    // so activeModalWidget() is the window being filled.
    void deliveredAndNot() {
        qor::ui::test::ScriptedPrompts p;
        // Not delivered: the error, the suggestion kept for the next opening.
        QTimer::singleShot(0, [] {
            auto* w = qobject_cast<SuggestionsWindow*>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->nume()->setText("Ion Pop");
            w->telefon()->setText("0722222777");
            w->mail()->setText("ana@primarie.ro");
            w->comuna()->setText("Focsani / Vrancea");
            w->produs()->setPlainText("Lista de plata & anexa");
            w->sendButton()->click();
        });
        SuggestionsWindow::run(nullptr, [](const remote::SuggestionFields&) { return false; });
        QCOMPARE(p.asked.size(), 1);
        QCOMPARE(p.asked[0].kind, MessageKind::Error);
        QVERIFY(p.asked[0].text.startsWith("Mesajul nu poate fi transmis!\n"));
        {
            // A new window reads back the product text kept after the failed send.
            SuggestionsWindow again;
            QCOMPARE(again.produs()->toPlainText(), QStringLiteral("Lista de plata & anexa"));
        }
        // Delivered: the machine keys written back, the suggestion emptied.
        remote::SuggestionFields got;
        // The product is not typed this time; got.produs proves the kept text was sent.
        QTimer::singleShot(0, [] {
            auto* w = qobject_cast<SuggestionsWindow*>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->nume()->setText("Ion Pop");
            w->telefon()->setText("0722222777");
            w->mail()->setText("ana@primarie.ro");
            w->comuna()->setText("FOCSANI / VRANCEA");
            w->sendButton()->click();
        });
        SuggestionsWindow::run(nullptr, [&](const remote::SuggestionFields& f) {
            got = f;
            return true;
        });
        QCOMPARE(QString::fromStdString(got.produs), QStringLiteral("Lista de plata & anexa"));
        QCOMPARE(p.asked.size(), 2);
        QCOMPARE(p.asked[1].caption, QStringLiteral("Transmitere Sugestie"));
        QCOMPARE(p.asked[1].text, QStringLiteral("Mesajul a fost transmis!\nRaspunsul il veti primi in curand in "
                                                 "emailul dvs. sau la telefon.\nVa multumim!"));
        // After a delivery the product is emptied, while the name and the place are kept as typed.
        SuggestionsWindow next;
        QVERIFY(next.produs()->toPlainText().isEmpty());
        QCOMPARE(next.nume()->text(), QStringLiteral("Ion Pop"));
        QCOMPARE(next.comuna()->text(), QStringLiteral("FOCSANI / VRANCEA"));
    }

    // Escape closes the window without sending and without any message.
    void renuntSaysNothing() {
        qor::ui::test::ScriptedPrompts p;
        QTimer::singleShot(0, [] {
            auto* w = QApplication::activeModalWidget();
            QVERIFY(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        SuggestionsWindow::run(nullptr, [](const remote::SuggestionFields&) { return true; });
        QVERIFY(p.asked.isEmpty());
    }
};

QTEST_MAIN(SuggestionsTest)
#include "suggestions_test.moc"
