// Pictures of the updater's dialog and status window for the documentation:
// qor_ui_updater_screenshots OUTDIR (run under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <QTableWidget>

#include "ui/backup/remote_copy_window.h"
#include "ui/backup/suggestions_window.h"
#include "ui/updater/updater_windows.h"

using namespace qor::ui;

// Shows the widget, waits until it is exposed and gives it 300 ms to paint before grabbing.
// Returns false if it was never exposed or the file could not be saved.
static bool shoot(QWidget* w, const QString& file) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(300);
    return w->grab().save(file);
}

// Pictures go to the folder given as the first argument, or to the current folder, created if
// needed. Writing shoot(...) && ok calls shoot first, so every picture is taken even after one
// fails. The exit code is 1 if any failed.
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
    // 1100 of 2450 shows the bar at about 45%.
    status.bar()->setRange(0, 2450);
    status.bar()->setValue(1100);
    status.appear(0);
    ok = shoot(&status, out + "/update-status.png") && ok;
    // A settings path that does not exist keeps the real machine's kept fields out of the picture.
    qputenv("QOR_MACHINE_SETTINGS", QByteArray("/nonexistent/qor-machine.ini"));
    SuggestionsWindow sug;
    sug.nume()->setText(QStringLiteral("Ana Pop"));
    sug.telefon()->setText(QStringLiteral("0722222777"));
    sug.mail()->setText(QStringLiteral("ana.pop@primaria.ro"));
    sug.comuna()->setText(QStringLiteral("FOCSANI / VRANCEA"));
    sug.produs()->setPlainText(QStringLiteral("Ar fi util un raport lunar cu cererile in asteptare,\n"
                                              "grupate pe asistent social."));
    ok = shoot(&sug, out + "/suggestions.png") && ok;

    // The remote copy's account and list, filled as after a listing.
    RemoteCopyWindow remote(qor::net::SessionSetup{});
    remote.email()->setText(QStringLiteral("ana.pop@primaria.ro"));
    remote.panel("login")->hide();
    remote.panel("account")->show();
    remote.panel("list")->show();
    remote.accountEmail()->setText(QStringLiteral("ana.pop@primaria.ro"));
    remote.createdOn()->setText(QStringLiteral("12.01.2024"));
    const char* rows[][3] = {{"25.03.2024", "17:00:00", "Salvare la inchiderea programului."},
                             {"02.04.2024", "09:12:45", "Inainte de plata pe aprilie"},
                             {"30.04.2024", "16:05:10", "***"}};
    for (const auto& r : rows) {
        const int i = remote.list()->rowCount();
        remote.list()->insertRow(i);
        for (int c = 0; c < 3; ++c) remote.list()->setItem(i, c, new QTableWidgetItem(QString::fromUtf8(r[c])));
    }
    // Selecting the last row shows the selection colour in the picture.
    remote.list()->selectRow(2);
    remote.adjustSize();
    ok = shoot(&remote, out + "/remote-copy.png") && ok;
    return ok ? 0 : 1;
}
