/*
 * The start-up splash window and the hooks through which the start-up sequence reaches the
 * desktop. The window lays out icon, title, version, a status line and a bar, and processes events
 * after each update so progress shows while start-up runs. The hooks forward splash updates to the
 * window when there is one, keep the last status text, show errors as messages, start detached
 * processes, register the backup file association, unpack backups, load administration values and
 * launch the updater. initialRunValues gathers the executable folder, QOR_HOME, folder
 * writability, the user name and a temp folder into the run's first values.
 */
#include "ui/app/splash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "admin/admin_values.h"
#include "ui/app/app_icon.h"
#include "ui/app/desktop_integration.h"
#include "ui/app/fonts.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "backup/backup.h"
#include "ui/backup/screen_backup_ui.h"
#include "ui/updater/updater_launch.h"

namespace qor::ui {

namespace fs = std::filesystem;

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Start..."));
    setWindowIcon(appIcon());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 20);
    auto* title = new QLabel(QStringLiteral("Q.O.R."), this);
    setLargeBold(title, 2.2);
    title->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    version_ = new QLabel(qs(startup::splashVersionLabel()), this);
    version_->setObjectName("version");
    version_->setAlignment(Qt::AlignCenter);
    text_ = new QLabel(QStringLiteral("Start..."), this);
    text_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    lay->addWidget(icon);
    lay->addWidget(title);
    lay->addWidget(version_);
    lay->addSpacing(8);
    lay->addWidget(text_);
    lay->addWidget(bar_);
    // Fixed at 48 average characters so a long status line cannot widen the splash.
    setFixedWidth(fontMetrics().averageCharWidth() * 48);
    setStyleSheet("qor--ui--SplashWindow { border: 1px solid palette(mid); }");
}

void SplashWindow::setText(const QString& text) {
    text_->setText(text);
    // Events are processed so the new text is painted before the next start-up step runs.
    QApplication::processEvents();
}

void SplashWindow::setProgress(int position, int maximum) {
    // A negative maximum becomes 0.
    bar_->setRange(0, std::max(0, maximum));
    bar_->setValue(position);
    QApplication::processEvents();
}

// ---- hooks

void ProgramStartupHooks::splashText(const std::string& text) {
    // Without a splash window, splash text and progress are dropped.
    if (splash_) splash_->setText(qs(text));
}

void ProgramStartupHooks::splashProgress(int position, int maximum) {
    if (splash_) splash_->setProgress(position, maximum);
}

// Only the last text is kept; each call replaces the one before.
void ProgramStartupHooks::statusText(const std::string& text) { status = qs(text); }

void ProgramStartupHooks::error(const std::string& caption, const std::string& text) {
    prompts().message(qs(caption), qs(text), MessageKind::Error);
}

bool ProgramStartupHooks::startProgram(const fs::path& program, const std::vector<std::string>& args,
                                       const fs::path& workDir) {
    QStringList a;
    for (const std::string& s : args) a << qs(s);
    // The process is started detached, so it keeps running whatever this program does; the result
    // only tells whether it started.
    return QProcess::startDetached(qs(program), a, qs(workDir));
}

void ProgramStartupHooks::registerAssociation(const startup::RunValues&, const fs::path& exe) {
    registerBackupAssociation(qs(exe), appIconSvg());
}

bool ProgramStartupHooks::unpackBackup(const fs::path& archive, const fs::path& dataDir) {
    // The backup screen has no parent window; its progress text is set before unpacking starts.
    ScreenBackupUi ui(nullptr);
    ui.progressText("Deschid baza de date...");
    // Only the ok flag of the backup result is returned.
    return backup::OpenBackupFolder(archive, dataDir, &ui).ok;
}

void ProgramStartupHooks::loadAdministration(const startup::RunValues& v) {
    // Builds Settings from the settings paths of the values passed in, not from the run context's
    // current values.
    reloadCurrentAdminValues(Settings(v.settingsPaths()));
}

Messages* ProgramStartupHooks::messages() { return &prompts(); }

DocumentOpener* ProgramStartupHooks::opener() { return &ui::opener(); }

void ProgramStartupHooks::startUpdater(const startup::RunValues& v) { writeOutAndStartUpdater(v); }

startup::RunValues initialRunValues() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QByteArray home = qgetenv("QOR_HOME");
    // Whether the executable folder is writable is handed to resolveProgramDir together with
    // QOR_HOME and the per-user data folder.
    const bool writable = QFileInfo(exeDir).isWritable();
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const fs::path programDir =
        startup::resolveProgramDir(sp(exeDir), home.toStdString(), writable, sp(perUser));
    QString user = qEnvironmentVariable("USER");
    // LOGNAME is used when USER is unset or empty.
    if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
    QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (temp.isEmpty()) temp = QDir::tempPath();
    // The program folder is made absolute before the values are built.
    return startup::initialValues(fs::absolute(programDir), sp(temp), defaultMachineSettingsFile(),
                                  startup::workstationUser(QHostInfo::localHostName().toStdString(),
                                                           user.toStdString()));
}

}  // namespace qor::ui
