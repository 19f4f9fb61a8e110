/*
 * Drives the updater as a chain of steps on one single-shot timer: start waits startMs and calls
 * readArguments, which waits checkMs and calls runCheck. The client's checked signal leads to the
 * version dialog and a download, and its downloaded signal leads to the success or error message.
 * Each step disconnects the timer before connecting the next slot, so only one step is pending at
 * a time. The flags ended_, closing_ and userClosed_ make late signals do nothing once the run is
 * over. end removes selfFile_ when it is set and emits finished(0) at most once.
 */
#include "ui/updater/updater_app.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QProgressBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <unistd.h>

#include "ui/app/app_icon.h"
#include "ui/app/ui_services.h"
#include "ui/updater/updater_windows.h"
#include "updater/update_list.h"

namespace qor::ui {

using namespace qor::updater;

QString updaterInstanceKey() {
    // The key joins a fixed hash prefix with the user id, so each user has a lock of their own and
    // one user's updater does not block another's.
    const QByteArray h = QCryptographicHash::hash("Actualizare", QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("qor-%1-%2").arg(QString::fromLatin1(h)).arg(::getuid());
}

bool updaterRunning() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Falls back to the temp folder when the platform gives no runtime folder.
    if (dir.isEmpty()) dir = QDir::tempPath();
    QLockFile lock(dir + "/" + updaterInstanceKey() + ".lock");
    lock.setStaleLockTime(0);
    // The lock is only probed: if it can be taken, it is released at once, so false means no
    // updater held it at that moment.
    if (!lock.tryLock(0)) return true;
    lock.unlock();
    return false;
}

QString updaterSelfFile() {
    const QString written = qEnvironmentVariable("QOR_ACTUALIZARE_FISIER");
    if (written.isEmpty()) return {};
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QFileInfo other(written);
    // Both checks must pass: the running file is named VuRedir, and it resolves to the same
    // canonical file the environment names; a missing file has an empty canonical path and so is
    // never removed.
    if (self.fileName() != QLatin1String("VuRedir")) return {};
    if (self.canonicalFilePath().isEmpty() || self.canonicalFilePath() != other.canonicalFilePath()) return {};
    return self.absoluteFilePath();
}

UpdaterApp::UpdaterApp(QStringList arguments, net::UpdateConfig config, UpdaterTimings timings, QString selfFile,
                       QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)), config_(std::move(config)), timings_(timings),
      selfFile_(std::move(selfFile)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    status_ = new UpdateStatusWindow;
    connect(status_, &UpdateStatusWindow::closeRequested, this, &UpdaterApp::closeRequested);
    // Tray availability is read once here and decides where "Inchide." is offered for the whole
    // run.
    trayOn_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (trayOn_) {
        tray_ = new QSystemTrayIcon(appIcon(), this);
        menu_ = new QMenu;
        menu_->addAction(QStringLiteral("Inchide."), this, &UpdaterApp::closeRequested);
        tray_->setContextMenu(menu_);
        tray_->setToolTip(QStringLiteral("Actualizare"));
        tray_->show();
    }
    // Without a tray the window itself offers "Inchide.": a download can always be stopped.
    status_->offerClose(!trayOn_);
}

UpdaterApp::~UpdaterApp() {
    // status_ and menu_ have no QObject parent, so they are deleted here; the timer, tray and
    // client are children of this object.
    delete status_;
    delete menu_;
}

void UpdaterApp::setHint(const QString& h) {
    hint_ = h;
    if (tray_) tray_->setToolTip(h);
}

void UpdaterApp::start() {
    timer_->disconnect();
    connect(timer_, &QTimer::timeout, this, &UpdaterApp::readArguments);
    timer_->start(timings_.startMs);
}

void UpdaterApp::readArguments() {
    // Started by hand, without its five arguments: nothing to do.
    if (arguments_.size() < 5) {
        end();
        return;
    }
    // No address of the maker's server: nothing is contacted.
    if (config_.base.trimmed().isEmpty()) {
        end();
        return;
    }
    timer_->disconnect();
    connect(timer_, &QTimer::timeout, this, &UpdaterApp::runCheck);
    timer_->start(timings_.checkMs);
}

void UpdaterApp::runCheck() {
    checkStarted_ = true;
    status_->descr()->setText(QString::fromUtf8(statusText(kCodeOk).data()));
    // During the check the bar spans 0 to 3; onChecked sets it to 3, and a download then resets it
    // to the package size in Kb.
    status_->bar()->setRange(0, 3);
    status_->bar()->setValue(0);
    net::UpdateArguments a;
    a.product = arguments_.value(0);
    a.version = arguments_.value(1);
    a.county = arguments_.value(2);
    a.locality = arguments_.value(3);
    a.obs = arguments_.value(4);
    client_ = new net::UpdateClient(config_, a, this);
    connect(client_, &net::UpdateClient::checked, this, &UpdaterApp::onChecked);
    connect(client_, &net::UpdateClient::downloaded, this, &UpdaterApp::onDownloaded);
    connect(client_, &net::UpdateClient::progress, this, [this](int kb) {
        // Progress is clamped to the bar's maximum, so a download larger than the announced size
        // stays at full.
        status_->bar()->setValue(std::min(kb, status_->bar()->maximum()));
        setHint(QStringLiteral("Am preluat %1Kb...").arg(kb));
    });
    client_->check();
}

void UpdaterApp::onChecked(int code) {
    // A check result that arrives after the end is ignored.
    if (ended_) return;
    status_->bar()->setValue(3);
    status_->descr()->setText(QString::fromUtf8(statusText(code).data()));
    status_->appear(timings_.growMs);
    if (code != kCodeOk) {
        startClosing();
        return;
    }
    const UpdateList& l = client_->list();
    QStringList notes;
    for (const std::string& n : l.notes) notes << QString::fromStdString(n);
    UpdateDialog dlg(QString::fromStdString(formatVersion(l.installed)), QString::fromStdString(formatVersion(l.newest)),
                     notes);
    // askDialog, when set, replaces the modal exec; ended_ is tested again because "Inchide." can
    // be chosen while the dialog is open.
    const bool accepted = askDialog ? askDialog(dlg) : dlg.exec() == QDialog::Accepted;
    if (ended_) return;
    if (!accepted) {
        startClosing();
        return;
    }
    // The range is at least 1, so a size of 0 still gives a usable bar.
    status_->bar()->setRange(0, std::max(1, l.sizeKb));
    status_->bar()->setValue(0);
    client_->download();
}

void UpdaterApp::onDownloaded(int code) {
    // After "Inchide." the stopped download's result is dropped, because end has already run.
    if (userClosed_) return;
    setHint(QStringLiteral("Finalizare actualizare..."));
    // A stopped download ends without any message.
    if (ended_ || code == kCodeStopped) {
        end();
        return;
    }
    if (code != kCodeOk) {
        status_->descr()->setText(QString::fromUtf8(statusText(code).data()));
        prompts().message(QStringLiteral("Actualizare program"), QStringLiteral("\nEroare la actualizare!"),
                          MessageKind::Error);
        // The updater stays until "Inchide.": in the tray, or on its window
        // when there is no tray.
        if (trayOn_) status_->hide();
        return;
    }
    showSuccess();
}

void UpdaterApp::showSuccess() {
    // Once no other message is open.
    if (QApplication::activeModalWidget()) {
        // Retries every 100 ms until no modal widget is active, so the success message does not
        // open while another dialog is up.
        QTimer::singleShot(100, this, &UpdaterApp::showSuccess);
        return;
    }
    prompts().message(QStringLiteral("Actualizare program"),
                      QStringLiteral("Redeschideti programul pentru a fi actualizat!"), MessageKind::Warning);
    startClosing();
}

void UpdaterApp::startClosing() {
    // closing_ keeps a second call from restarting the countdown.
    if (closing_) return;
    closing_ = true;
    timer_->disconnect();
    connect(timer_, &QTimer::timeout, this, [this] {
        status_->hide();
        end();
    });
    timer_->start(timings_.closeMs);
}

void UpdaterApp::closeRequested() {
    if (ended_) return;
    // Before runCheck, stopping the timer cancels the pending step; once the check has started,
    // the client is stopped instead.
    if (!checkStarted_) timer_->stop();  // a check not yet started is cancelled
    userClosed_ = true;
    // A download ends with code 4 and its partial file deleted.
    if (client_) client_->stop();
    setHint(QStringLiteral("Inchidere Actualizare."));
    end();
}

void UpdaterApp::end() {
    if (ended_) return;
    ended_ = true;
    // end is reached from several paths; ended_ makes it run once, and stopping the timer drops
    // any pending step.
    timer_->stop();
    if (status_) status_->hide();
    if (tray_) tray_->hide();
    // The updater's own file goes with it (a running program's file can be
    // deleted here); only the copy the program wrote out.
    if (!selfFile_.isEmpty()) QFile::remove(selfFile_);
    emit finished(0);
}

}  // namespace qor::ui
