/*
 * Builds a dialog with three buttons: a manual backup, a restore of an earlier backup, and the
 * remote copy window. Each button passes the current run's folders to the backup flows or to the
 * registered remote action. restored_ records whether a restore happened, so the caller can end
 * the program. Loading is disabled when the run is in Backup mode.
 */
#include "ui/backup/backup_window.h"

#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/app/actions.h"
#include "ui/app/app_icon.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "backup/backup_flows.h"
#include "ui/backup/remote_copy_window.h"
#include "ui/backup/screen_backup_ui.h"

namespace qor::ui {

namespace {

// Gathers the current run's data, local data, documents and program folders into the paths the
// backup flows expect.
backup::BackupPaths pathsOfRun() {
    const auto& v = run().values();
    return backup::BackupPaths{v.dataDir, v.localDataDir, v.documentsDir, v.programDir};
}

}  // namespace

BackupWindow::BackupWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Copie - inlocuieste baza de date"));
    setWindowIcon(appIcon());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(10);
    SaveB = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("Salveaza o copie a datelor"), this);
    LoadB = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload),
                            QStringLiteral("Incarca o salvare anterioara"), this);
    RemoteB = new QPushButton(style()->standardIcon(QStyle::SP_DriveNetIcon),
                              QStringLiteral("Copie / Recupereaza date la Distanta"), this);
    for (QPushButton* b : {SaveB, LoadB, RemoteB}) {
        b->setMinimumHeight(b->sizeHint().height() * 3 / 2);
        b->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
        b->setAutoDefault(true);  // Enter presses the focused button
        lay->addWidget(b);
    }
    // In Backup mode the open data is already a loaded backup, so loading another is refused and
    // the tooltip says why.
    if (run().values().mode() == startup::Mode::Backup) {
        LoadB->setEnabled(false);
        LoadB->setToolTip(QStringLiteral("Lucrati intr-o salvare deschisa: inchideti-o ca sa incarcati alta."));
    }
    connect(SaveB, &QPushButton::clicked, this, &BackupWindow::saveCopy);
    connect(LoadB, &QPushButton::clicked, this, &BackupWindow::loadBackup);
    // The remote button works only when its action has been registered; otherwise it stays
    // disabled with the common not-yet hint.
    if (Action remote = findAction(names::kRemoteWindow)) {
        connect(RemoteB, &QPushButton::clicked, this, [this, remote] {
            hide();
            remote(parentWidget());
            // takeRemoteRestore reads and clears a flag, so a restore seen once is not reported
            // again.
            restored_ = takeRemoteRestore();  // a kept backup was loaded: end as after a restore
            reject();
        });
    } else {
        RemoteB->setEnabled(false);
        RemoteB->setToolTip(QString::fromUtf8(kNotYetHint));
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void BackupWindow::saveCopy() {
    ScreenBackupUi ui(parentWidget(), this);
    backup::ManualBackup(pathsOfRun(), &ui);
    // ManualBackup's result is not used; whether this window is still visible is the only outcome
    // read here.
    if (isVisible()) return;  // nothing was written: the window stays
    reject();
}

void BackupWindow::loadBackup() {
    ScreenBackupUi ui(parentWidget(), this);
    // The store is closed before the restore runs and is not reopened here, even when the restore
    // fails.
    run().closeStore();
    const backup::BackupResult r = backup::RestoreFromWindow(pathsOfRun(), &ui);
    restored_ = r.ok;
    // Closes after a successful restore, or when the flow has hidden the window; a failed restore
    // with the window still shown leaves it open for another try.
    if (!isVisible() || restored_) reject();
}

}  // namespace qor::ui
