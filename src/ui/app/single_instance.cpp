/*
 * One running program per user. The first instance holds a lock file and listens on a local server
 * under the same key; a later claim finds the lock taken, sends "raise" to that server and reports
 * failure. The first instance turns each "raise" into the raiseRequested signal, and bringForward
 * is there to bring a window to the front.
 */
#include "ui/app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <unistd.h>

namespace qor::ui {

QString SingleInstance::defaultKey() {
    // The key joins 12 hex characters of a hash of a fixed string with the numeric user id, so
    // each user gets a different lock and server name.
    const QByteArray h = QCryptographicHash::hash("Q.O.R.", QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("qor-%1-%2").arg(QString::fromLatin1(h)).arg(::getuid());
}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The temp folder is used when there is no runtime folder.
    if (dir.isEmpty()) dir = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(dir + "/" + key_ + ".lock");
    lock_->setStaleLockTime(0);  // a lock whose process died is taken over
    // Waits up to 100 milliseconds for the lock before treating another instance as running.
    if (!lock_->tryLock(100)) {
        // Another instance runs: ask it to come forward.
        QLocalSocket s;
        s.connectToServer(key_);
        // If the other instance cannot be reached within a second, false is still returned without
        // any request sent.
        if (s.waitForConnected(1000)) {
            s.write("raise\n");
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        }
        return false;
    }
    // Removes a server name left by an earlier process, which would otherwise make listen fail.
    QLocalServer::removeServer(key_);
    server_ = new QLocalServer(this);
    // Only the same user may connect to the server.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(key_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = server_->nextPendingConnection()) {
            connect(c, &QLocalSocket::readyRead, this, [this, c] {
                // Only the first chunk read on a connection is looked at; the socket is then
                // deleted.
                if (c->readAll().startsWith("raise")) emit raiseRequested();
                c->deleteLater();
            });
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    return true;
}

void bringForward(QWidget* w) {
    if (!w) return;
    // showNormal restores a minimised window; show, raise and activateWindow then bring it to the
    // front and give it focus.
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace qor::ui
