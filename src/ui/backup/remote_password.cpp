/*
 * Keeps the remote copy's password in the desktop keyring under one fixed service name and key.
 * When built without QtKeychain it keeps nothing, and every store reports failure. passwordKeeper
 * hands out the keeper a test has installed, if there is one. Otherwise it hands out a single
 * DesktopKeyring that lasts for the whole run.
 */
#include "ui/backup/remote_password.h"

#include <QEventLoop>
#include <QTimer>

#ifdef QOR_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace qor::ui {

namespace {

const QString kService = QStringLiteral("QOR");
const QString kKey = QStringLiteral("copie-la-distanta");

class DesktopKeyring final : public PasswordKeeper {
public:
#ifdef QOR_HAVE_KEYCHAIN
    bool store(const QString& password) override {
        QKeychain::WritePasswordJob job(kService);
        // The job lives on the stack, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(kKey);
        job.setTextData(password);
        return run(job);
    }
    std::optional<QString> read() override {
        QKeychain::ReadPasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(kKey);
        if (!run(job)) return std::nullopt;
        return job.textData();
    }
    void erase() override {
        QKeychain::DeletePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(kKey);
        run(job);
    }

private:
    // Waits for the job, at most a few seconds (a keyring that does not
    // answer counts as none).
    static bool run(QKeychain::Job& job) {
        QEventLoop loop;
        bool done = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
        // The timer quits the loop after 5000 ms even when the keyring never answers; done then
        // stays false and run reports failure.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        job.start();
        // The job may already have finished inside start(); the loop is then skipped, because
        // quit() before exec() would not end it.
        if (!done) loop.exec();
        return done && job.error() == QKeychain::NoError;
    }
#else
    bool store(const QString&) override { return false; }
    std::optional<QString> read() override { return std::nullopt; }
    void erase() override {}
#endif
};

PasswordKeeper*& current() {
    static PasswordKeeper* k = nullptr;
    return k;
}

}  // namespace

PasswordKeeper& passwordKeeper() {
    static DesktopKeyring desktop;
    return current() ? *current() : desktop;
}

void setPasswordKeeper(PasswordKeeper* k) { current() = k; }

}  // namespace qor::ui
