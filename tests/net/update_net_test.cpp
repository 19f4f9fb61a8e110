// The update client against the local peer: the list, the statement and the
// package over HTTPS, and every fault ending with its code and no file left.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "net/update_client.h"
#include "peer.h"
#include "updater/statement.h"

using namespace qor;
using namespace qor::updater;
namespace fs = std::filesystem;

namespace {

// A pair made for the tests only.
struct Keys {
    // Both keys are filled by generateKeyPair. The client trusts pk, and statements are signed
    // with sk.
    PublicKey pk{};
    SecretKey sk{};
    Keys() { generateKeyPair(pk, sk); }
};
const Keys& keys() {
    // A function-local static, so the pair is generated once per test run and shared by every
    // test.
    static const Keys k;
    return k;
}

std::string package() {
    // An executable script padded to just over 200000 bytes, so the download reports progress
    // before it ends.
    std::string p = "#!/bin/sh\necho actualizat\n";
    for (int i = 0; p.size() < 200000; ++i) p += "# linie de umplutura " + std::to_string(i) + "\n";
    return p;
}

// Hashes the bytes and signs the product, version, name, size and hash. The defaults agree with
// what publish offers, and changing any one of them makes a statement the client must refuse.
std::string statementFor(const std::string& bytes, int product = 101, Fixed version = 10169,
                         const std::string& name = "UpQOR.exe") {
    Hasher h;
    h.update(bytes.data(), bytes.size());
    return signStatement(keys().sk, product, version, name, bytes.size(), h.final());
}

// The list has section [101] with a newer VER, a comment line, the FILE address, a SIZE and an
// older VER, after which the client's own 1.0167 follows.
std::string listFor(const QString& file) {
    return "[101]\r\nVER=1.0169\r\n// Calcul nou\r\nFILE=" + file.toStdString() +
           "\r\nSIZE=196\r\nVER=1.0167\r\n";
}

// -1 means the signal never came before the guard timer ran out.
struct Outcome {
    int check = -1;
    int download = -1;
    Refusal refusal = Refusal::None;
    std::vector<std::string> files;  // left in the program folder
};

// Runs check in an event loop until checked arrives or 20 s pass, and runs download the same way
// only when check returns kCodeOk. duringDownload is called once, at the first progress signal.
// The files left in dir are then listed in sorted order.
Outcome runUpdate(const test::Peer& peer, const fs::path& dir, bool trust = true, int timeoutMs = 5000,
                  std::function<void(net::UpdateClient&)> duringDownload = {}) {
    net::UpdateConfig c;
    c.base = peer.base();
    c.caFile = trust ? test::Peer::caFile() : QString();
    c.idleTimeoutMs = timeoutMs;
    c.dir = dir;
    c.key = keys().pk;
    net::UpdateArguments a;
    a.version = QStringLiteral("1.0167");
    a.locality = QStringLiteral("Targu Jiu");
    net::UpdateClient client(c, a);
    Outcome o;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    // The guard quits the loop so a client that never signals cannot hang the test; the code then
    // stays -1.
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&client, &net::UpdateClient::checked, &loop, [&](int code) {
        o.check = code;
        loop.quit();
    });
    QObject::connect(&client, &net::UpdateClient::downloaded, &loop, [&](int code) {
        o.download = code;
        loop.quit();
    });
    bool once = false;
    QObject::connect(&client, &net::UpdateClient::progress, &loop, [&](int) {
        if (duringDownload && !once) {
            once = true;
            duringDownload(client);
        }
    });
    guard.start(20000);
    client.check();
    loop.exec();
    if (o.check == kCodeOk) {
        guard.start(20000);
        client.download();
        loop.exec();
    }
    o.refusal = client.refusal();
    for (const auto& e : fs::directory_iterator(dir)) o.files.push_back(e.path().filename().string());
    std::sort(o.files.begin(), o.files.end());
    return o;
}

struct UpdateNet : ::testing::Test {
    test::Peer peer;
    test::TempDir dir;
    void SetUp() override {
        if (!peer.running()) GTEST_SKIP() << "the local peer (python3, openssl) did not start";
    }
    // Publishes the list, pointing at file or by default at the peer's own q/UpQOR.exe, then the
    // package, then the statement at the package name plus ".sig" unless the statement is empty.
    void publish(const std::string& pkg, const std::string& statement, const QString& file = {}) {
        peer.serve("UpList.txt", listFor(file.isEmpty() ? peer.base() + "/q/UpQOR.exe" : file));
        peer.serve("q/UpQOR.exe", pkg);
        if (!statement.empty()) peer.serve("q/UpQOR.exe.sig", statement);
    }
};

}  // namespace

// A good run makes exactly three requests: the list with its query and headers, the statement,
// then the package. The package is kept as UpQOR with UpQOR.sig beside it.
TEST_F(UpdateNet, ListRequestAndAcceptedPackageInPlace) {
    const std::string pkg = package();
    publish(pkg, statementFor(pkg));
    const Outcome o = runUpdate(peer, dir.path());
    EXPECT_EQ(o.check, kCodeOk);
    EXPECT_EQ(o.download, kCodeOk);
    EXPECT_EQ(o.files, (std::vector<std::string>{"UpQOR", "UpQOR.sig"}));
    EXPECT_EQ(test::readFile(dir / "UpQOR"), pkg);
    const auto req = peer.requests();
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ(req[0]["path"].toString(), "/demo/UpList.php");
    EXPECT_EQ(req[0]["query"].toString(), "pr=101&nj=-1&lc=Targu+Jiu&ver=1.0167&obs=-");
    const QJsonObject h = req[0]["headers"].toObject();
    EXPECT_EQ(h["User-Agent"].toString(), "Actualizare");
    EXPECT_EQ(h["Cache-Control"].toString(), "no-cache");
    // The statement is asked for, and checked, before the package.
    EXPECT_EQ(req[1]["path"].toString(), "/q/UpQOR.exe.sig");
    EXPECT_EQ(req[2]["path"].toString(), "/q/UpQOR.exe");
}

TEST_F(UpdateNet, NothingNewer) {
    // The list's only version equals the client's 1.0167, so check answers kCodeUpToDate.
    peer.serve("UpList.txt", "[101]\r\nVER=1.0167\r\nFILE=" + peer.base().toStdString() + "/q/UpQOR.exe\r\n");
    const Outcome o = runUpdate(peer, dir.path());
    EXPECT_EQ(o.check, kCodeUpToDate);
    EXPECT_TRUE(o.files.empty());  // info.txt deleted after reading
}

TEST_F(UpdateNet, FaultsEndWithTheirCodeAndLeaveNothing) {
    const std::string pkg = package();
    std::string altered = pkg;
    // Flips one bit at byte 1000, keeping the size, so only the content check can refuse it.
    altered[1000] ^= 0x20;
    const std::string html = "<!DOCTYPE html>\n<html><body>Pagina nu exista</body></html>\n";
    struct Case {
        const char* name;
        std::string served;       // the package the peer serves
        std::string statement;    // empty: none
        std::string faults;       // faults.json
        int code;
        Refusal refusal;
    };
    const std::vector<Case> cases = {
        {"dropped mid-package", pkg, statementFor(pkg), R"({"/q/UpQOR.exe": {"drop_after": 70000}})", kCodeConnect,
         Refusal::None},
        {"short body", pkg, statementFor(pkg), R"({"/q/UpQOR.exe": {"short": 100}})", kCodeConnect, Refusal::None},
        {"longer than marime", pkg + "exec rm -rf ~\n", statementFor(pkg), "{}", kCodeRejected, Refusal::Size},
        {"one byte altered", altered, statementFor(pkg), "{}", kCodeRejected, Refusal::Content},
        {"statement of product 102", pkg, statementFor(pkg, 102), "{}", kCodeRejected, Refusal::Product},
        {"statement of an older version", pkg, statementFor(pkg, 101, 10166), "{}", kCodeRejected, Refusal::Version},
        {"statement of another file", pkg, statementFor(pkg, 101, 10169, "Alt.exe"), "{}", kCodeRejected,
         Refusal::Name},
        {"no statement", pkg, "", "{}", kCodeRejected, Refusal::Format},
        {"a web page instead of the package", html, statementFor(pkg), "{}", kCodeConnect, Refusal::None},
        {"slow headers", pkg, statementFor(pkg), R"({"/q/UpQOR.exe": {"slow_headers": 3}})", kCodeConnect,
         Refusal::None},
    };
    // Each case runs in a fresh folder. The previous statement is removed first, so a case with an
    // empty statement truly has none. The 1500 ms idle timeout is shorter than the 3 s
    // slow_headers delay, so that case ends in kCodeConnect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        fs::remove(peer.root() / "q" / "UpQOR.exe.sig");
        publish(c.served, c.statement);
        peer.faults(c.faults);
        const Outcome o = runUpdate(peer, d.path(), true, 1500);
        // Every fault lies in the package or its statement, so the list check must still succeed.
        EXPECT_EQ(o.check, kCodeOk);
        EXPECT_EQ(o.download, c.code);
        EXPECT_EQ(o.refusal, c.refusal);
        EXPECT_TRUE(o.files.empty()) << o.files.front();
    }
}

// Bad FILE addresses must be refused from the list alone. The peer logs exactly one new request,
// and none arrives over plain http.
TEST_F(UpdateNet, HostileOrPlainAddressesAreRefusedBeforeAnyDownload) {
    const std::string pkg = package();
    struct Case {
        const char* name;
        QString file;
        int code;
    };
    const std::vector<Case> cases = {
        {"parent folder", peer.base() + "/q/..", kCodeWrite},
        {"folder after the name", peer.base() + "/q/x/a/b", kCodeWrite},
        {"backslash", peer.base() + "/q/..\\..\\UpQOR", kCodeWrite},
        {"no name", "https://UpQOR.exe", kCodeWrite},
        {"plain http", peer.plainBase() + "/q/UpQOR.exe", kCodeConnect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        publish(pkg, statementFor(pkg), c.file);
        const std::size_t before = peer.requests().size();
        const Outcome o = runUpdate(peer, d.path());
        EXPECT_EQ(o.download, c.code);
        EXPECT_TRUE(o.files.empty());
        const auto req = peer.requests();
        EXPECT_EQ(req.size(), before + 1);  // the list only
        for (const auto& r : req) EXPECT_NE(r["kind"].toString(), "plain");
    }
}

TEST_F(UpdateNet, UntrustedCertificateAndRedirectToHttp) {
    const std::string pkg = package();
    publish(pkg, statementFor(pkg));
    // Without the CA file, the certificate is refused and check fails with kCodeConnect.
    EXPECT_EQ(runUpdate(peer, dir.path(), false).check, kCodeConnect);
    // The list request is redirected to plain http, and check must fail without any plain request
    // reaching the peer.
    peer.faults(R"({"/demo/UpList.php": {"redirect": ")" + peer.plainBase().toStdString() + R"(/demo/UpList.php"}})");
    EXPECT_EQ(runUpdate(peer, dir.path()).check, kCodeConnect);
    for (const auto& r : peer.requests()) EXPECT_NE(r["kind"].toString(), "plain");
}

TEST_F(UpdateNet, ListCappedAtOneMebibyte) {
    std::string big = listFor(peer.base() + "/q/UpQOR.exe");
    // Padding the list past 1 << 20 bytes makes check fail with kCodeConnect.
    big += std::string((1 << 20) + 10, '/');
    peer.serve("UpList.txt", big);
    EXPECT_EQ(runUpdate(peer, dir.path()).check, kCodeConnect);
}

TEST_F(UpdateNet, StoppedDownloadLeavesNoPartialFile) {
    const std::string pkg = package();
    publish(pkg, statementFor(pkg));
    // The peer stalls for 10 s after sending 5000 bytes. The 15000 ms idle timeout outlasts the
    // stall, so the stop called at the first progress signal is what ends the download, with
    // kCodeStopped and no partial file.
    peer.faults(R"({"/q/UpQOR.exe": {"stall_after": 5000, "seconds": 10}})");
    const Outcome o = runUpdate(peer, dir.path(), true, 15000, [](net::UpdateClient& c) { c.stop(); });
    EXPECT_EQ(o.download, kCodeStopped);
    EXPECT_TRUE(o.files.empty());
}
