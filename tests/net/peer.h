#pragma once
// The local stand-in for the maker's servers (peer.py), started by a test on
// 127.0.0.1 with a certificate made for it, and stopped by its process id.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace qor::test {

// A QCoreApplication for the tests of the network side (made once), and no
// proxy taken from the environment.
void ensureNetworkTestApp();

class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool running() const { return httpsPort_ > 0 && tcpPort_ > 0; }
    const std::filesystem::path& root() const { return root_.path(); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(httpsPort_); }
    QString plainBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(plainPort_); }
    // The remote-copy server ("127.0.0.1:PORT").
    std::string tcpServer() const { return "127.0.0.1:" + std::to_string(tcpPort_); }
    // The certificate the peer shows (trusted by the tests through caFile).
    static QString caFile();
    // Writes a file the peer serves.
    void serve(const std::string& path, const std::string& bytes) const;
    // ROOT/faults.json.
    void faults(const std::string& json) const;
    // Every request logged so far.
    std::vector<QJsonObject> requests() const;

private:
    TempDir root_;
    QProcess process_;
    int httpsPort_ = 0, plainPort_ = 0, tcpPort_ = 0;
};

}  // namespace qor::test
