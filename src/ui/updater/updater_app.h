#pragma once
// The updater's run: single instance "Actualizare", the 4 s pause, the
// arguments, the 5 s pause, the check, the dialog, the download, and the
// closing (4 s) that removes the updater's own file.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "net/update_client.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace qor::ui {

class UpdateDialog;
class UpdateStatusWindow;

struct UpdaterTimings {
    int startMs = 4000;   // before the arguments are read
    int checkMs = 5000;   // before the check
    int closeMs = 4000;   // before the updater closes
    int growMs = 5;       // one pixel of the status window's growth
};

class UpdaterApp : public QObject {
    Q_OBJECT
public:
    // arguments: the command line after the program name. selfFile: the
    // file removed at the end (empty: none).
    UpdaterApp(QStringList arguments, net::UpdateConfig config, UpdaterTimings timings, QString selfFile,
               QObject* parent = nullptr);
    ~UpdaterApp() override;

    void start();
    // The menu item "Inchide.".
    void closeRequested();

    // The dialog's answer; by default the dialog runs modally. Tests script it.
    std::function<bool(UpdateDialog&)> askDialog;

    UpdateStatusWindow* statusWindow() const { return status_; }
    QSystemTrayIcon* tray() const { return tray_; }
    QString hint() const { return hint_; }
    net::UpdateClient* client() const { return client_; }
    bool trayAvailable() const { return trayOn_; }

signals:
    // The updater ends with this code (the program quits its loop).
    void finished(int code);

private:
    void readArguments();
    void runCheck();
    void onChecked(int code);
    void onDownloaded(int code);
    void showSuccess();
    void startClosing();
    void end();
    void setHint(const QString& h);

    QStringList arguments_;
    net::UpdateConfig config_;
    UpdaterTimings timings_;
    QString selfFile_;
    QTimer* timer_ = nullptr;
    UpdateStatusWindow* status_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    net::UpdateClient* client_ = nullptr;
    QString hint_;
    bool trayOn_ = false, checkStarted_ = false, ended_ = false, closing_ = false, userClosed_ = false;
};

// The per-user key of the updater's single-instance lock ("Actualizare").
QString updaterInstanceKey();
// True when a running updater holds that lock.
bool updaterRunning();
// Removes the updater's own file after it ran, only when it is the copy the
// program wrote (QOR_ACTUALIZARE_FISIER names it) and is called VuRedir.
QString updaterSelfFile();

}  // namespace qor::ui
