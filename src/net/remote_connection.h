#pragma once
// The TCP connection of the remote copy: it connects to the server, cuts
// the packets out of what arrives and drives one exchange (core state
// machine) with its timers: the wait from connecting, the silence of the
// answer and the ping.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "backup/remote/exchange.h"

namespace qor::net {

struct RemoteServer {
    QString host;
    quint16 port = 1235;
};

struct RemoteTimings {
    int waitMs = qor::remote::kWaitSeconds * 1000;
    int pingMs = qor::remote::kPingSeconds * 1000;
};

struct RemoteProgress {
    std::function<void(const std::string& text)> text;
    std::function<void(qint64 position, qint64 maximum)> bar;
    // Called with each packet's id and length, as sent (">") or received ("<").
    std::function<void(char direction, quint32 id, qsizetype length)> trace;
};

class RemoteConnection : public QObject {
    Q_OBJECT
public:
    explicit RemoteConnection(QObject* parent = nullptr);

    // Runs one exchange to its end (a local event loop keeps the program
    // responsive). The request file is sent; the answer lands in its file.
    // Returns the error text, empty on success.
    std::string run(const RemoteServer& server, qor::remote::ExchangeSetup setup, const RemoteTimings& timings,
                    const RemoteProgress& progress = {});
    // Stops a running exchange (the window was closed): the stop mark.
    void stop();
    // A new login clears the stop mark.
    void clearStop() { stopRequested_ = false; }

private:
    bool stopRequested_ = false;
    std::function<void()> stopHook_;
};

// The server's address from the maker's address file (https), by the length
// rule; empty when there is none or it cannot be fetched.
QString fetchServerAddress(const QString& base, const QString& caFile, int timeoutMs);

}  // namespace qor::net
