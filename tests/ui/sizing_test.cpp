// Sizes and places of the dialogs on small and scaled screens. The test runs
// once per screen (see CMakeLists.txt: 1024x768 at 100 %, 1366x768 at 125 %
// and at 150 % through QT_SCALE_FACTOR).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "scripted_prompts.h"
#include "ui/admin/admin_screen.h"
#include "ui/admin/password_dialogs.h"
#include "ui/app/daily_warning_dialog.h"
#include "ui/app/main_window.h"
#include "ui/app/message_dialog.h"
#include "ui/app/rule_edit.h"
#include "ui/app/run_context.h"
#include "ui/app/screen_policy.h"
#include "ui/backup/backup_window.h"

using namespace qor;
using namespace qor::ui;

class SizingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void messageHeightFollowsText_data();
    void messageHeightFollowsText();
    void adminScreenFitsTheScreen();
    void dialogsOpenCentredAndWideEnoughForTheirCaption();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    QRect free() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

void SizingTest::initTestCase() {
    installScreenPolicy(*qApp);
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    std::filesystem::create_directories(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    qInfo("screen %dx%d (logical), scale %s", free().width(), free().height(),
          qEnvironmentVariable("QT_SCALE_FACTOR", "1").toLatin1().constData());
}

void SizingTest::cleanupTestCase() {
    prompts_.reset();
    run().closeStore();
}

void SizingTest::messageHeightFollowsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fitsOnItsLines");  // every line short enough to stay whole
    QTest::newRow("leading break") << "\nDoriti sa facem o copie la datele de azi?" << true;
    QTest::newRow("three lines") << "Baza de date /mnt/server/qor/Data\nNU este accesibila sau este incompleta!\n"
                                    "Verificati conexiunea si baza si reporniti programul!"
                                 << true;
    QTest::newRow("calea salvarilor")
        << "Calea pentru Salvari Automate este acum \n/home/primaria/documente/arhiva/Salvari_Date." << true;
    QTest::newRow("one long line") << QString("Cererea nu poate fi salvata pentru ca lipsesc datele ").repeated(12)
                                   << false;
    QStringList many;
    for (int i = 1; i <= 60; ++i) many << QString("Cererea %1: CNP incorect la copilul al doilea.").arg(i);
    QTest::newRow("many lines") << many.join('\n') << true;
}

void SizingTest::messageHeightFollowsText() {
    QFETCH(QString, text);
    QFETCH(bool, fitsOnItsLines);
    MessageDialog d("Conectare server", text, MessageKind::Error, kButtonOk);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QLabel* body = d.body();
    QWidget* band = d.findChild<QWidget*>("band");
    QVERIFY(body && band);
    // The text has all the height it needs: nothing is cut.
    QVERIFY2(body->height() >= body->heightForWidth(body->width()),
             qPrintable(QString("%1 < %2").arg(body->height()).arg(body->heightForWidth(body->width()))));
    if (fitsOnItsLines) {
        // The lines stay as written: no line is wrapped again.
        QCOMPARE(body->heightForWidth(body->width()), body->heightForWidth(100000));
    }
    // A leading line break is an empty first line.
    if (text.startsWith('\n')) {
        QLabel rest(text.mid(1));
        rest.setFont(body->font());
        rest.setWordWrap(true);
        rest.setContentsMargins(body->contentsMargins());
        QVERIFY(body->heightForWidth(body->width()) >=
                rest.heightForWidth(body->width()) + body->fontMetrics().lineSpacing());
    }
    // Nothing touches the band or the buttons (a very long text scrolls in
    // its own box); the whole dialog is on screen.
    QWidget* box = body;
    if (auto* scroll = d.findChild<QScrollArea*>()) box = scroll;
    const QRect textRect = QRect(box->mapTo(&d, QPoint(0, 0)), box->size());
    const QRect bandRect = QRect(band->mapTo(&d, QPoint(0, 0)), band->size());
    QVERIFY(bandRect.bottom() < textRect.top());
    for (QPushButton* b : d.buttons()) {
        const QRect r(b->mapTo(&d, QPoint(0, 0)), b->size());
        QVERIFY(r.top() > textRect.bottom());
        QVERIFY(r.bottom() < d.height());
    }
    QVERIFY2(free().contains(d.geometry()),
             qPrintable(QString("%1x%2 at %3,%4").arg(d.width()).arg(d.height()).arg(d.x()).arg(d.y())));
}

void SizingTest::adminScreenFitsTheScreen() {
    AdminScreen a;
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    QVERIFY2(
        free().contains(a.geometry()),
        qPrintable(QString("%1x%2 in %3x%4").arg(a.width()).arg(a.height()).arg(free().width()).arg(free().height())));
    // Only the height scrolls, never the width.
    QCOMPARE(a.scrollArea()->horizontalScrollBar()->maximum(), 0);
    // The buttons that close it are always in sight.
    QVERIFY(a.SaveBut->isVisible() && a.CancelBut->isVisible());
    QVERIFY(a.rect().contains(QRect(a.SaveBut->mapTo(&a, QPoint(0, 0)), a.SaveBut->size())));
    // A field reached with the keyboard is scrolled into sight.
    a.params.back()->setFocus();
    QApplication::processEvents();
    QWidget* viewport = a.scrollArea()->viewport();
    const QRect field(a.params.back()->mapTo(viewport, QPoint(0, 0)), a.params.back()->size());
    QVERIFY(viewport->rect().contains(field));
    // A wide screen shows the groups side by side; the smaller ones, one under the other.
    if (free().width() >= 1280) QCOMPARE(a.arrangement(), AdminScreen::Arrangement::Wide);
    if (free().width() < 1000) QVERIFY(a.arrangement() != AdminScreen::Arrangement::Wide);
}

void SizingTest::dialogsOpenCentredAndWideEnoughForTheirCaption() {
    MainWindow main;  // the thin bar at the top of the screen
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto check = [&](QWidget* d) {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QPoint centre = d->frameGeometry().center();
        QVERIFY2((centre - free().center()).manhattanLength() <= 4,
                 qPrintable(d->windowTitle() + QString(": centre %1,%2 screen %3,%4")
                                                   .arg(centre.x())
                                                   .arg(centre.y())
                                                   .arg(free().center().x())
                                                   .arg(free().center().y())));
        QVERIFY2(d->width() >= captionMinWidth(d->windowTitle(), d), qPrintable(d->windowTitle()));
        d->hide();
    };
    PasswordDialog pass(&main);
    check(&pass);
    NewPasswordDialog newPass(&main);
    check(&newPass);
    BackupWindow backup(&main);
    check(&backup);
    DailyWarningDialog warning({"Va multumim!"}, &main);
    check(&warning);
    AdminScreen admin(&main);
    check(&admin);
    MessageDialog message("Salvare", "\nGata.", MessageKind::Information, kButtonOk, &main);
    check(&message);
}

QTEST_MAIN(SizingTest)
#include "sizing_test.moc"
