// QOR: the case-management program.
#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <exception>

#include "ui/app/main_window.h"
#include "ui/app/run_context.h"
#include "ui/app/screen_policy.h"
#include "ui/app/single_instance.h"
#include "ui/app/splash.h"
#include "app/startup_sequence.h"
#include "ui/app/ui_services.h"
#include "ui/backup/remote_copy_window.h"
#include "ui/backup/suggestions_window.h"
#include "ui/applications/records_screen.h"
#include "ui/documents/ajpis_files_menu.h"
#include "ui/decisions/records_hosting.h"
#include "ui/documents/records_export_action.h"
#include "ui/documents/reports_menu.h"
#include "ui/documents/annex6_menu.h"
#include "ui/documents/annexes_menu.h"
#include "ui/documents/ajpis_menu.h"
#include "ui/documents/timesheet_menu.h"

using namespace qor;
using namespace qor::ui;

namespace {

// The whole run after the splash is shown: the start-up sequence, the main
// window, the clean-up. Returns the exit code.
int runProgram(SplashWindow& splash, MainWindow& main) {
    // The hooks get the splash; a status text they set during start-up later replaces the mode
    // text derived from the run values.
    ProgramStartupHooks hooks(&splash);
    startup::StartupInput in;
    in.values = initialRunValues();
    in.exePath = QCoreApplication::applicationFilePath().toStdString();
    QStringList args = QCoreApplication::arguments();
    // The program name is dropped, so in.arguments holds only the user's arguments, such as an
    // archive path.
    args.removeFirst();
    for (const QString& a : args) in.arguments.push_back(a.toStdString());
    in.now = localNow();
    // The initial values are published before the sequence runs so code reached from the hooks
    // sees them; the sequence's values replace them afterwards.
    run().setValues(in.values);

    const startup::StartupResult r = startup::runStartupSequence(in, hooks);
    run().setValues(r.values);
    // Once the installer has started, the program leaves with 0 without closing the store or
    // cleaning up.
    if (r.end == startup::StartupEnd::InstallerStarted) return 0;
    // A stopped start closes the store and cleans up as Stopped, exiting with 1.
    if (r.end == startup::StartupEnd::Stop) {
        run().closeStore();
        startup::cleanUpAtExit(r.values, startup::RunEnd::Stopped);
        return 1;
    }
    main.setModeText(hooks.status.isEmpty() ? qs(startup::statusText(r.values)) : hooks.status);
    splash.hide();
    int code = 0;
    startup::RunEnd end = startup::RunEnd::Closed;
    // A std::exception from the main window is logged, shown, and ends the run with code 1 and
    // RunEnd::Failed; a failed exit backup changes only the end kind, not the exit code.
    try {
        main.runModal();
        if (main.exitBackupFailed()) end = startup::RunEnd::SaveFailed;
    } catch (const std::exception& e) {
        main.logClosing();
        prompts().message(QStringLiteral("Q.O.R."), QString::fromStdString(e.what()), MessageKind::Error);
        code = 1;
        end = startup::RunEnd::Failed;
    }
    // The store is closed before clean-up; cleanUpAtExit returns the path of a kept work copy when
    // there is one, and the user is told about it.
    run().closeStore();
    const std::filesystem::path kept = startup::cleanUpAtExit(run().values(), end);
    if (!kept.empty())
        prompts().message(QStringLiteral("Salvare modificari"), qs(startup::workCopyKeptText(kept)),
                          MessageKind::Error);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Names, formats, hints and dialog placement. Captions are shown as the
    // screens give them: the application has no display name.
    configureApplication(app);
    QStringList args = QApplication::arguments();
    // Help is printed, and the program exits, before the single-instance claim, so it works while
    // another instance runs.
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Utilizare: QOR [ARHIVA.qor]\n\n"
                               "Programul de evidenta a cererilor de venit minim de incluziune.\n"
                               "Cu o arhiva .qor ca argument, programul lucreaza pe o copie a ei.\n"
                               "QOR_HOME alege dosarul programului (cu datele in QOR_HOME/Data).\n";
        return 0;
    }
    // Quitting comes from QApplication::exit in the timer below, not from closing the last window,
    // because the splash is hidden before the main window runs.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    // A second instance exits with 0; the first one gets raiseRequested and brings its main window
    // forward, or the splash while start-up runs.
    if (!instance.claim()) return 0;

    // Screens of other parts of the program that the main window reaches by name.
    registerSuggestions();
    registerRemoteScreens();

    // All menu entries and screens are registered before the main window is built.
    qor::ui::registerRecordsScreen();
    qor::ui::registerDispositionsInRecords();
    qor::ui::registerDecisionActionsInRecords();
    qor::ui::registerReportsMenu();
    qor::ui::registerRecordsExport();
    qor::ui::registerAnnex6Reports();
    qor::ui::registerAnnexReports();
    qor::ui::registerAjpisReports();
    qor::ui::registerTimesheetReports();
    qor::ui::registerAjpisFileReports();
    SplashWindow splash;
    MainWindow main;
    QObject::connect(&instance, &SingleInstance::raiseRequested, &main, [&] {
        bringForward(main.isVisible() ? static_cast<QWidget*>(&main) : &splash);
    });
    splash.show();
    int code = 0;
    // runProgram starts one second after the event loop begins, so the splash gets painted; its
    // code is stored and returned after app.exec() returns.
    QTimer::singleShot(1000, &splash, [&] {
        code = runProgram(splash, main);
        QApplication::exit(code);
    });
    app.exec();
    return code;
}
