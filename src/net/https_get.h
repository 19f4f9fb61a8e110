#pragma once
// One HTTPS GET with the rules every download of the program follows: only
// https addresses, TLS errors never ignored, redirects only to https, extra
// trust from a PEM file (CA_SUPLIMENTAR), no cache, a cap on the body, a
// limit on the time without data, and a transfer cut short is a failure.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace qor::net {

struct GetOptions {
    QString agent;                // the User-Agent
    int idleTimeoutMs = 30000;    // time without data (connecting included)
    qint64 cap = -1;              // most bytes accepted (-1: no cap)
    QString caFile;               // a PEM file trusted besides the system's
};

enum class GetStatus {
    Ok,        // the whole body arrived (whatever the HTTP status)
    NotHttps,  // the address is not https: nothing was contacted
    Failed,    // connection, TLS or transfer failure, or a cut body
    Timeout,   // no data for idleTimeoutMs
    TooLarge,  // the body passed the cap
    Refused,   // the receiver refused a block (stopped the transfer)
    Stopped,   // stop() was called
};

struct GetResult {
    GetStatus status = GetStatus::Failed;
    int httpStatus = 0;
    QString error;
    bool ok() const { return status == GetStatus::Ok; }
};

// Receives each block of the body; false stops the transfer (Refused).
using Sink = std::function<bool(const char* data, qsizetype n)>;

class HttpsGet : public QObject {
    Q_OBJECT
public:
    explicit HttpsGet(QObject* parent = nullptr);
    ~HttpsGet() override;

    void start(const QUrl& url, const GetOptions& options, Sink sink);
    void stop();
    bool running() const { return running_; }

signals:
    void received(qint64 total);
    void finished(qor::net::GetResult result);

private:
    void onReadyRead();
    void onFinished();
    void done(GetResult r);

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer* idle_ = nullptr;
    Sink sink_;
    GetOptions options_;
    qint64 total_ = 0;
    bool running_ = false, stopped_ = false, timedOut_ = false, tooLarge_ = false, refused_ = false;
};

// The same, waiting in a local event loop (a QCoreApplication must exist).
GetResult getBlocking(const QUrl& url, const GetOptions& options, const Sink& sink);
// The body into memory (use a cap).
GetResult getToBytes(const QUrl& url, const GetOptions& options, QByteArray& body);

// True for an address the downloads accept: https with a host.
bool httpsAddress(const QUrl& url);

}  // namespace qor::net
