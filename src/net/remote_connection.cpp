/*
 * Runs one remote-copy exchange over TCP in a local event loop. The Exchange state machine decides
 * everything; socket and timer events are turned into calls on it. Each call returns a Reaction,
 * and apply() carries it out by writing packets, reporting progress, restarting the silence timer,
 * or closing. A stop mark set by stop() or by the exchange survives between runs until
 * clearStop().
 */
#include "net/remote_connection.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "backup/remote/identity.h"
#include "backup/remote/packets.h"
#include "net/https_get.h"

namespace qor::net {

using namespace qor::remote;

RemoteConnection::RemoteConnection(QObject* parent) : QObject(parent) {}

void RemoteConnection::stop() {
    stopRequested_ = true;
    if (stopHook_) stopHook_();
}

std::string RemoteConnection::run(const RemoteServer& server, ExchangeSetup setup, const RemoteTimings& timings,
                                  const RemoteProgress& progress) {
    Exchange ex(std::move(setup));
    PacketCutter cutter;
    QTcpSocket socket;
    QEventLoop loop;
    QTimer wait, silence, ping;
    wait.setSingleShot(true);
    silence.setSingleShot(true);
    bool closing = false;

    // apply is the only place that writes to the socket or ends the loop, so every event goes
    // through the same handling of a Reaction.
    auto apply = [&](const Reaction& r) {
        for (const std::string& p : r.send) {
            // The trace reads each packet's id from the four bytes at offset 4.
            if (progress.trace) progress.trace('>', readU32(p, 4), static_cast<qsizetype>(p.size()));
            socket.write(p.data(), static_cast<qint64>(p.size()));
        }
        if (!r.progressText.empty() && progress.text) progress.text(r.progressText);
        if ((r.position >= 0 || r.maximum >= 0) && progress.bar) progress.bar(r.position, r.maximum);
        if (r.restartSilence) silence.start(timings.waitMs);
        // closing makes the shutdown happen once. Signals raised by abort() are then ignored
        // instead of being fed back as ex.closed().
        if ((r.close || ex.finished()) && !closing) {
            closing = true;
            wait.stop();
            silence.stop();
            ping.stop();
            socket.abort();
            // The quit is queued, so the handler that is running finishes before loop.exec
            // returns.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
    };

    // A stop mark still set from an earlier run refuses the exchange without connecting.
    if (stopRequested_) {
        // The stop mark holds until the next login.
        return std::string(kErrorTooLong);
    }
    // The hook captures this call's locals and is cleared after the loop, so stop() between runs
    // only sets the mark.
    stopHook_ = [&] { apply(ex.stop()); };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        ping.start(timings.pingMs);
        apply(ex.connected());
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        const QByteArray bytes = socket.readAll();
        auto packets = cutter.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // An empty result from the cutter means the incoming stream could not be cut into packets.
        if (!packets) {
            apply(ex.badPacket());
            return;
        }
        for (const Packet& p : *packets) {
            // Once a reaction has closed the exchange, the remaining packets in the batch are
            // dropped.
            if (closing) return;
            if (progress.trace) progress.trace('<', p.id, static_cast<qsizetype>(p.payload.size() + kHeaderSize));
            apply(ex.packet(p));
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        if (!closing) apply(ex.closed());
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (closing) return;
        if (e == QAbstractSocket::RemoteHostClosedError) apply(ex.closed());
        else apply(ex.closed());
    });
    QObject::connect(&wait, &QTimer::timeout, &loop, [&] { apply(ex.waitTimer()); });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { apply(ex.silenceTimer()); });
    QObject::connect(&ping, &QTimer::timeout, &loop, [&] { apply(ex.pingTick()); });

    if (progress.text) progress.text(std::string(kTextConnecting));
    // The wait counts from connecting and is never restarted.
    wait.start(timings.waitMs);
    socket.connectToHost(server.host, server.port);
    loop.exec();
    stopHook_ = nullptr;
    // The exchange can set the stop mark itself, and it then holds for later runs.
    if (ex.stopMark()) stopRequested_ = true;
    // An empty string means success. A failure without its own text becomes kErrorNoAnswer.
    return ex.succeeded() ? std::string() : (ex.error().empty() ? std::string(kErrorNoAnswer) : ex.error());
}

QString fetchServerAddress(const QString& base, const QString& caFile, int timeoutMs) {
    QString b = base.trimmed();
    while (b.endsWith('/')) b.chop(1);
    GetOptions o;
    o.agent = QStringLiteral("Sugestii");
    o.idleTimeoutMs = timeoutMs;
    // An address file larger than 4096 bytes fails as TooLarge, and the function then returns
    // empty.
    o.cap = 4096;
    o.caFile = caFile;
    QByteArray body;
    const GetResult r = getToBytes(QUrl(b + QString::fromUtf8(kAddressPath.data(), kAddressPath.size())), o, body);
    if (!r.ok()) return {};
    auto a = serverAddress(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    return a ? QString::fromStdString(*a) : QString();
}

}  // namespace qor::net
