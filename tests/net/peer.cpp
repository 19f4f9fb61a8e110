#include "peer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <cstdlib>

namespace qor::test {

namespace fs = std::filesystem;

// Proxy variables are cleared so Qt connects straight to 127.0.0.1. argc and argv are static
// because QCoreApplication keeps referring to them after construction. The application object is
// never deleted.
void ensureNetworkTestApp() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(v);
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "qor_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

QString Peer::caFile() {
    // One certificate a test run, for 127.0.0.1.
    static TempDir dir;
    // The certificate is made only on the first call. If openssl fails, the empty result is kept,
    // so every later Peer also gets nothing and does not start.
    static const QString cert = [] {
        const fs::path c = dir / "cert.pem", k = dir / "key.pem";
        const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                shellQuote(k.string()) + " -out " + shellQuote(c.string()) + " 2>/dev/null";
        if (runCommand(cmd) != 0) return QString();
        return QString::fromStdString(c.string());
    }();
    return cert;
}

Peer::Peer() {
    ensureNetworkTestApp();
    const QString cert = caFile();
    if (cert.isEmpty()) return;
    // The key lies in the same static folder, so its path is the certificate path with the file
    // name swapped.
    const QString key = QString(cert).replace("cert.pem", "key.pem");
    const fs::path script = sourceDir() / "tests" / "net" / "peer.py";
    // The system's interpreter when there is one (python3-dbf lives there).
    process_.setProgram(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"));
    process_.setArguments({QString::fromStdString(script.string()), "--root", QString::fromStdString(root_.path().string()),
                           "--cert", cert, "--key", key, "--log",
                           QString::fromStdString((root_ / "requests.log").string()), "--lifetime", "120", "--tcp"});
    // The peer's stderr goes to the test's stderr, while its stdout is read below for the port
    // lines.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    QByteArray out;
    // Waits for the "https=", "plain=" and "tcp=" lines for at most 100 rounds of 100 ms. Any port
    // not reported stays 0, and running() then returns false.
    for (int i = 0; i < 100 && (httpsPort_ == 0 || plainPort_ == 0 || tcpPort_ == 0); ++i) {
        if (!process_.canReadLine()) process_.waitForReadyRead(100);
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("https=")) httpsPort_ = line.mid(6).toInt();
            if (line.startsWith("plain=")) plainPort_ = line.mid(6).toInt();
            if (line.startsWith("tcp=")) tcpPort_ = line.mid(4).toInt();
        }
    }
}

Peer::~Peer() {
    if (process_.state() != QProcess::NotRunning) {
        process_.closeWriteChannel();  // the peer ends when its stdin closes
        // If the peer does not end within three seconds of its stdin closing, it is killed.
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

void Peer::serve(const std::string& path, const std::string& bytes) const {
    const fs::path p = root_ / path;
    // Parent folders are created first, so nested paths such as "kept/7" can be served.
    fs::create_directories(p.parent_path());
    writeFile(p, bytes);
}

void Peer::faults(const std::string& json) const { writeFile(root_ / "faults.json", json); }

// The log holds one JSON object per line, and lines that are not objects are skipped. A missing
// log gives an empty list.
std::vector<QJsonObject> Peer::requests() const {
    std::vector<QJsonObject> out;
    QFile f(QString::fromStdString((root_ / "requests.log").string()));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QJsonDocument d = QJsonDocument::fromJson(f.readLine());
        if (d.isObject()) out.push_back(d.object());
    }
    return out;
}

}  // namespace qor::test
