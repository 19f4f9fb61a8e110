// VuRedir: the update program, started by QOR with five arguments.
#include <QApplication>
#include <QLocale>
#include <QTextStream>

#include "core/settings.h"
#include "net/update_client.h"
#include "ui/app/app_icon.h"
#include "ui/app/single_instance.h"
#include "ui/updater/updater_app.h"
#include "ui/updater/updater_windows.h"
#include "updater/statement.h"

using namespace qor;
using namespace qor::ui;

namespace {

// QOR_ACTUALIZARE_PAUZE="start,check,close" (milliseconds) shortens the
// pauses for tests.
UpdaterTimings timingsFromEnvironment() {
    // A pause keeps its default unless the variable has exactly three non-empty parts; "0,0,0"
    // removes all pauses, and a part that is not a number also reads as 0.
    UpdaterTimings t;
    const QStringList parts = qEnvironmentVariable("QOR_ACTUALIZARE_PAUZE").split(',', Qt::SkipEmptyParts);
    if (parts.size() == 3) {
        t.startMs = parts[0].toInt();
        t.checkMs = parts[1].toInt();
        t.closeMs = parts[2].toInt();
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VuRedir"));
    QApplication::setApplicationDisplayName(QStringLiteral("Actualizare"));
    QApplication::setOrganizationName(QStringLiteral("QOR"));
    QStringList args = app.arguments();
    // With the program name removed, args holds only the values QOR passes, in the order of the
    // usage text.
    args.removeFirst();
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Utilizare: VuRedir PRODUS VERSIUNE JUDET LOCALITATE OBS\n\n"
                               "Programul de actualizare al QOR; il porneste QOR la fiecare pornire.\n"
                               "Adresa serverului: cheia ADRESA_ACTUALIZARI (sau ADRESA_PRODUCATOR)\n"
                               "din fisierul de setari al calculatorului.\n";
        return 0;
    }
    // Anything formatted through a default QLocale uses the C conventions, whatever the user's
    // settings.
    QLocale::setDefault(QLocale::c());
    QApplication::setWindowIcon(appIcon());
    // The program ends only through the finished signal below, not when the status window or the
    // dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    // One updater a user: a second start brings the first forward.
    SingleInstance instance(updaterInstanceKey());
    if (!instance.claim()) return 0;

    net::UpdateConfig config = net::configFromMachineSettings(defaultMachineSettingsFile());
    // Whatever the settings say, config.dir becomes the folder this executable runs from.
    config.dir = QCoreApplication::applicationDirPath().toStdString();
    config.key = updater::builtInPublicKey();
    UpdaterApp updater(args, config, timingsFromEnvironment(), updaterSelfFile());
    // A second start only raises the status window, and only while it is shown.
    QObject::connect(&instance, &SingleInstance::raiseRequested, &updater, [&] {
        if (updater.statusWindow()->isVisible()) bringForward(updater.statusWindow());
    });
    // The code from finished is kept here because exec() is left through QApplication::exit, and
    // the code is returned after it.
    int code = 0;
    QObject::connect(&updater, &UpdaterApp::finished, &app, [&](int c) {
        code = c;
        QApplication::exit(c);
    });
    updater.start();
    app.exec();
    return code;
}
