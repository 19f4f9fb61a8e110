// Pictures of the updater's dialog and status window for the documentation:
// qor_ui_updater_screenshots OUTDIR (run under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/backup/suggestions_window.h"
#include "ui/updater/updater_windows.h"

using namespace qor::ui;

static bool shoot(QWidget* w, const QString& file) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(300);
    return w->grab().save(file);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    bool ok = true;
    UpdateDialog dlg(QStringLiteral("1.0167"), QStringLiteral("1.0169"),
                     {QStringLiteral("Calculul ajutorului pentru familie dupa noile praguri"),
                      QStringLiteral("Lista de plata pe luni"), QStringLiteral("Anexa 6 in forma noua")});
    ok = shoot(&dlg, out + "/update-dialog.png") && ok;
    UpdateStatusWindow status;
    status.descr()->setText(QStringLiteral("Actualizare program..."));
    status.bar()->setRange(0, 2450);
    status.bar()->setValue(1100);
    status.appear(0);
    ok = shoot(&status, out + "/update-status.png") && ok;
    qputenv("QOR_MACHINE_SETTINGS", QByteArray("/nonexistent/qor-machine.ini"));
    SuggestionsWindow sug;
    sug.nume()->setText(QStringLiteral("Ana Pop"));
    sug.telefon()->setText(QStringLiteral("0722222777"));
    sug.mail()->setText(QStringLiteral("ana.pop@primaria.ro"));
    sug.comuna()->setText(QStringLiteral("FOCSANI / VRANCEA"));
    sug.produs()->setPlainText(QStringLiteral("Ar fi util un raport lunar cu cererile in asteptare,\n"
                                              "grupate pe asistent social."));
    ok = shoot(&sug, out + "/suggestions.png") && ok;
    return ok ? 0 : 1;
}
