#pragma once
// The update client: the list from the maker's server, then (once the
// person accepts) the signed statement, checked before the package is asked
// for, and the package streamed into place.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "net/https_get.h"
#include "updater/package.h"
#include "updater/statement.h"
#include "updater/update_list.h"

namespace qor::net {

struct UpdateArguments {
    QString product = QStringLiteral("101");
    QString version;                                  // the installed version as text
    QString county = QStringLiteral("-1");
    QString locality = QStringLiteral("nespecificata");
    QString obs = QStringLiteral("-");
};

struct UpdateConfig {
    QString base;                       // https://host[:port] of the update endpoint
    QString caFile;                     // CA_SUPLIMENTAR
    int idleTimeoutMs = 30000;
    std::filesystem::path dir;          // the program folder: info.txt and the package
    std::optional<updater::PublicKey> key;  // the maker's public key
};

// ADRESA_ACTUALIZARI, else ADRESA_PRODUCATOR, from the per-machine file;
// CA_SUPLIMENTAR. Empty address: nothing to contact.
UpdateConfig configFromMachineSettings(const std::filesystem::path& machineFile);

class UpdateClient : public QObject {
    Q_OBJECT
public:
    UpdateClient(UpdateConfig config, UpdateArguments args, QObject* parent = nullptr);
    ~UpdateClient() override;

    // The request path and query as sent.
    QString requestPath() const;

    // Fetches and reads the list; ends with checked().
    void check();
    // Fetches the statement and the package of the last check; ends with
    // downloaded().
    void download();
    // Stops a running download (code 4); the partial file is deleted.
    void stop();

    const updater::UpdateList& list() const { return list_; }
    int checkCode() const { return checkCode_; }
    std::string localName() const { return updater::localNameOf(list_.file); }
    std::filesystem::path packagePath() const { return packagePath_; }
    updater::Refusal refusal() const { return refusal_; }
    qint64 receivedBytes() const { return received_; }
    // The transport's last error text (for logs), empty after a success.
    QString lastError() const { return lastError_; }
    bool downloading() const { return get_->running(); }

signals:
    void checked(int code);
    void progress(int kilobytes);
    void downloaded(int code);

private:
    void packageStep();
    void finishDownload(int code);
    qor::Fixed installed() const;
    enum class Phase { Idle, List, Statement, Package } phase_ = Phase::Idle;
    std::string statementText_;
    void onFinished(const GetResult& r);

    UpdateConfig config_;
    UpdateArguments args_;
    HttpsGet* get_ = nullptr;
    QByteArray body_;
    updater::UpdateList list_;
    int checkCode_ = updater::kCodeUpToDate;
    bool stopping_ = false;
    std::unique_ptr<updater::PackageSink> sink_;
    std::filesystem::path packagePath_;
    updater::Refusal refusal_ = updater::Refusal::None;
    qint64 received_ = 0;
    QString lastError_;
};

}  // namespace qor::net
