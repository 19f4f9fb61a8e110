// The updater's screens against the local peer (zero pauses, scripted
// answers), and the program's write-out of the updater it carries.
#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <fstream>
#include <sys/stat.h>

#include "peer.h"
#include "scripted_prompts.h"
#include "ui/updater/updater_app.h"
#include "ui/updater/updater_launch.h"
#include "ui/updater/updater_windows.h"
#include "updater/statement.h"

using namespace qor;
using namespace qor::ui;
namespace fs = std::filesystem;

namespace {

// A pair made for the tests only.
struct Keys {
    // Each construction makes a new pair; a local Keys therefore never matches the shared one.
    updater::PublicKey pk{};
    updater::SecretKey sk{};
    Keys() { updater::generateKeyPair(pk, sk); }
};
// A function-local static gives one pair for the whole run, so every config and statement made
// from it agree.
const Keys& keys() {
    static const Keys k;
    return k;
}

// A shell script padded with numbered comment lines to at least 150000 bytes. That is far beyond
// the 3000-byte stall in the slow-download test, so the stall hits mid-transfer.
std::string package() {
    std::string p = "#!/bin/sh\necho actualizat\n";
    for (int i = 0; p.size() < 150000; ++i) p += "# umplutura " + std::to_string(i) + "\n";
    return p;
}

// Hashes the bytes and signs, with the given secret key, a statement holding those values, the
// file name, the byte count and the digest.
std::string statementFor(const std::string& bytes, const updater::SecretKey& sk) {
    updater::Hasher h;
    h.update(bytes.data(), bytes.size());
    return updater::signStatement(sk, 101, 10169, "UpQOR.exe", bytes.size(), h.final());
}

// Sorted, so comparing with a literal list does not depend on directory iteration order.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Five arguments: the first two match the [101] section and the installed version "1.0167" that
// the list is compared with.
const QStringList kArgs{"101", "1.0167", "-1", "nespecificata", "-"};

}  // namespace

class UpdaterScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qor::test::Peer> peer;
    // All pauses set to zero, so no test waits on the screens' timers.
    UpdaterTimings zero{0, 0, 0, 0};

    // Each test installs into its own folder and checks downloads against the shared public key.
    net::UpdateConfig config(const fs::path& dir) {
        net::UpdateConfig c;
        c.base = peer->base();
        c.caFile = qor::test::Peer::caFile();
        c.idleTimeoutMs = 3000;
        c.dir = dir;
        c.key = keys().pk;
        return c;
    }
    // The list's first VER and its "//" lines become the new version and the change list the
    // dialog shows without the slashes. FILE points at the served package and its .sig beside it.
    // Faults are reset for each publish.
    void publish(const std::string& pkg, const std::string& statement) {
        peer->serve("UpList.txt", "[101]\r\nVER=1.0169\r\n// Calcul nou pentru familii\r\n// Anexa 6\r\nFILE=" +
                                      peer->base().toStdString() + "/q/UpQOR.exe\r\nSIZE=147\r\nVER=1.0167\r\n");
        peer->serve("q/UpQOR.exe", pkg);
        peer->serve("q/UpQOR.exe.sig", statement);
        peer->faults("{}");
    }
    // Runs the updater until it ends or the time is up; true when it ended.
    bool runUntilEnd(UpdaterApp& app, int ms = 15000) {
        QSignalSpy ended(&app, &UpdaterApp::finished);
        app.start();
        return ended.count() > 0 || ended.wait(ms);
    }

private slots:
    // A private runtime folder keeps these locks apart from any real updater; it is static so it
    // lasts the whole run. Qt expects such a folder to be mode 0700.
    void initTestCase() {
        // The single-instance locks of this run only.
        static qor::test::TempDir runtime;
        ::chmod(runtime.path().c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
        peer = std::make_unique<qor::test::Peer>();
        if (!peer->running()) QSKIP("the local peer (python3, openssl) did not start");
    }

    // When the list's version equals the installed one, the dialog is never asked and the folder
    // stays empty.
    void noUpdateCloses() {
        qor::test::TempDir dir;
        peer->serve("UpList.txt", "[101]\r\nVER=1.0167\r\n");
        qor::ui::test::ScriptedPrompts prompts;
        UpdaterApp app(kArgs, config(dir.path()), zero, QString());
        bool dialog = false;
        // The assignment yields true, recording the call and accepting.
        app.askDialog = [&](UpdateDialog&) { return dialog = true; };
        QVERIFY(runUntilEnd(app));
        QVERIFY(!dialog);
        QCOMPARE(app.statusWindow()->descr()->text(), QStringLiteral("Aveti deja ultima versiune a programului."));
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(filesIn(dir.path()).empty());
    }

    // An accepted update leaves the package as UpQOR beside UpQOR.sig and gives one warning to
    // reopen.
    void acceptInstallsAndTellsToReopen() {
        qor::test::TempDir dir;
        const std::string pkg = package();
        publish(pkg, statementFor(pkg, keys().sk));
        qor::ui::test::ScriptedPrompts prompts;
        UpdaterApp app(kArgs, config(dir.path()), zero, QString());
        app.askDialog = [&](UpdateDialog& d) {
            // The inner void lambda is needed because QCOMPARE and QVERIFY return plain on
            // failure, which cannot compile inside the bool-returning askDialog.
            [&] {
                QCOMPARE(d.verOld()->text(), QStringLiteral("1.0167"));
                QCOMPARE(d.verNou()->text(), QStringLiteral("1.0169"));
                QCOMPARE(d.modiList()->toPlainText(), QStringLiteral("Calcul nou pentru familii\nAnexa 6"));
                QVERIFY(d.modiList()->isReadOnly());
            }();
            return true;
        };
        QVERIFY(runUntilEnd(app));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("Actualizare program"));
        QCOMPARE(prompts.asked[0].text, QStringLiteral("Redeschideti programul pentru a fi actualizat!"));
        QCOMPARE(prompts.asked[0].kind, MessageKind::Warning);
        QCOMPARE(filesIn(dir.path()), (std::vector<std::string>{"UpQOR", "UpQOR.sig"}));
        QCOMPARE(app.hint(), QStringLiteral("Finalizare actualizare..."));
    }

    // The real dialog runs with exec(); the Escape posted from a zero-delay timer declines it.
    // Only the file that was already there may remain.
    void declineLeavesTheFolderAsItWas() {
        qor::test::TempDir dir;
        qor::test::writeFile(dir / "QOR", "program");
        const std::string pkg = package();
        publish(pkg, statementFor(pkg, keys().sk));
        qor::ui::test::ScriptedPrompts prompts;
        UpdaterApp app(kArgs, config(dir.path()), zero, QString());
        app.askDialog = [](UpdateDialog& d) {
            // Esc declines.
            QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
            return d.exec() == QDialog::Accepted;
        };
        QVERIFY(runUntilEnd(app));
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(filesIn(dir.path()), (std::vector<std::string>{"QOR"}));
    }

    // A statement signed with a different pair must fail verification. The updater then shows one
    // error, installs nothing and stays open, so runUntilEnd must time out.
    void badSignatureShowsTheErrorAndInstallsNothing() {
        qor::test::TempDir dir;
        const std::string pkg = package();
        Keys other;
        publish(pkg, statementFor(pkg, other.sk));
        qor::ui::test::ScriptedPrompts prompts;
        UpdaterApp app(kArgs, config(dir.path()), zero, QString());
        app.askDialog = [](UpdateDialog&) { return true; };
        // The updater stays until "Inchide.".
        QVERIFY(!runUntilEnd(app, 3000));
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked[0].caption, QStringLiteral("Actualizare program"));
        QCOMPARE(prompts.asked[0].text, QStringLiteral("\nEroare la actualizare!"));
        QCOMPARE(prompts.asked[0].kind, MessageKind::Error);
        QCOMPARE(app.statusWindow()->descr()->text(),
                 QStringLiteral("Pachetul de actualizare nu a trecut verificarea."));
        QVERIFY(filesIn(dir.path()).empty());
        // Offscreen there is no tray: "Inchide." is on the status window.
        QVERIFY(!app.trayAvailable());
        QVERIFY(app.statusWindow()->isVisible());
        QSignalSpy ended(&app, &UpdaterApp::finished);
        app.statusWindow()->closeButton()->click();
        // The click emits finished at once, so the count is checked without waiting.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(app.hint(), QStringLiteral("Inchidere Actualizare."));
    }

    // The peer stalls the package for 8 s after 3000 bytes; the "Am preluat " hint shows the
    // download is under way. A close then must finish at once, with bytes received and the
    // UpQOR.part file removed.
    void closeDuringASlowDownloadLeavesNoPartialFile() {
        qor::test::TempDir dir;
        const std::string pkg = package();
        publish(pkg, statementFor(pkg, keys().sk));
        peer->faults(R"({"/q/UpQOR.exe": {"stall_after": 3000, "seconds": 8}})");
        qor::ui::test::ScriptedPrompts prompts;
        UpdaterApp app(kArgs, config(dir.path()), zero, QString());
        app.askDialog = [](UpdateDialog&) { return true; };
        QSignalSpy ended(&app, &UpdaterApp::finished);
        app.start();
        QTRY_VERIFY_WITH_TIMEOUT(app.hint().startsWith("Am preluat "), 10000);
        QVERIFY(fs::exists(dir / "UpQOR.part"));
        app.closeRequested();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(app.client()->receivedBytes() > 0, true);
        QVERIFY(filesIn(dir.path()).empty());
        QVERIFY(prompts.asked.isEmpty());
    }

    // With no base address the updater ends within a second and deletes the file passed as its own
    // path. The unchanged request count proves it never contacted the peer.
    void withoutAddressEndsAtOnceAndRemovesItself() {
        qor::test::TempDir dir;
        const fs::path self = dir / "VuRedir";
        qor::test::writeFile(self, "copie");
        net::UpdateConfig c = config(dir.path());
        c.base.clear();
        const std::size_t before = peer->requests().size();
        UpdaterApp app(kArgs, c, zero, QString::fromStdString(self.string()));
        QVERIFY(runUntilEnd(app, 1000));
        QVERIFY(!fs::exists(self));
        QCOMPARE(peer->requests().size(), before);
        // Started by hand: fewer than five arguments, a silent end.
        UpdaterApp byHand({"101"}, config(dir.path()), zero, QString());
        QVERIFY(runUntilEnd(byHand, 1000));
        QCOMPARE(peer->requests().size(), before);
    }

    // The updater carried by the program must equal the built one byte for byte. Writing it out
    // replaces an old file and starts it once with the arguments given.
    void writeOutCarriesTheBuiltUpdater() {
        qor::test::TempDir dir;
        startup::RunValues v;
        v.programDir = dir.path();
        std::ifstream built(QOR_BUILT_VUREDIR, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
        QVERIFY(!bytes.empty());
        QVERIFY(embeddedUpdater() == bytes);

        // Static so the captureless recorder can reach it; cleared first in case of a rerun.
        // record captures each start and reports success instead of launching a process.
        static std::vector<std::pair<fs::path, QStringList>> started;
        started.clear();
        auto record = [](const fs::path& p, const QStringList& a, const fs::path&) {
            started.emplace_back(p, a);
            return true;
        };
        qor::test::writeFile(dir / "VuRedir", "vechi");
        UpdaterLaunch l = writeOutAndStartUpdater(v, embeddedUpdater(), false, 17, "Targu Jiu ", record);
        QVERIFY(l.result == updater::WriteOutResult::Written);
        QCOMPARE(qor::test::readFile(dir / "VuRedir"), bytes);
        QCOMPARE(started.size(), std::size_t(1));
        QCOMPARE(started[0].first, dir / "VuRedir");
        // The trailing space of the place text is dropped, and 17 is passed as the third argument.
        QCOMPARE(started[0].second, (QStringList{"101", "1.0167", "17", "Targu Jiu", "-"}));

        // A running updater (its lock held) is left alone.
        qor::test::writeFile(dir / "VuRedir", "ruleaza");
        // With the third argument true the result is Running, the file keeps its content and
        // nothing is started.
        l = writeOutAndStartUpdater(v, embeddedUpdater(), true, 17, "", record);
        QVERIFY(l.result == updater::WriteOutResult::Running);
        QCOMPARE(qor::test::readFile(dir / "VuRedir"), std::string("ruleaza"));
        QCOMPARE(started.size(), std::size_t(1));
    }

    // The lock lives in the runtime folder set in initTestCase, or in the temporary folder when
    // there is none. tryLock(0) does not wait, and updaterRunning() must follow the lock both
    // ways.
    void runningUpdaterHoldsItsLock() {
        QString rt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (rt.isEmpty()) rt = QDir::tempPath();
        QVERIFY(!updaterRunning());
        QLockFile lock(rt + "/" + updaterInstanceKey() + ".lock");
        QVERIFY(lock.tryLock(0));
        QVERIFY(updaterRunning());
        lock.unlock();
        QVERIFY(!updaterRunning());
    }
};

QTEST_MAIN(UpdaterScreensTest)
#include "updater_screens_test.moc"
