// "Copie / Recupereaza date la Distanta" against the local peer (scripted
// dialogs): wrong password, confirmation by code, an archive sent at once,
// the list with a deletion, and closing during a slow exchange.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/startup.h"
#include "core/settings.h"
#include "peer.h"
#include "scripted_prompts.h"
#include "ui/app/run_context.h"
#include "backup/remote/identity.h"
#include "ui/backup/remote_copy_window.h"
#include "ui/backup/remote_password.h"

using namespace qor;
using namespace qor::ui;
namespace fs = std::filesystem;

namespace {

// A keyring that answers (or not), in memory.
struct ScriptedKeeper : PasswordKeeper {
    // When false, store refuses and read returns nothing, as on a machine with no keyring; kept
    // stays as it was, so switching back to true brings the old password back.
    bool available = true;
    std::optional<QString> kept;
    // Registers itself as the process-wide keeper and unregisters in the destructor, so the object
    // must outlive every window made while it exists, and later tests see no keeper at all.
    ScriptedKeeper() { setPasswordKeeper(this); }
    ~ScriptedKeeper() override { setPasswordKeeper(nullptr); }
    bool store(const QString& p) override {
        if (available) kept = p;
        return available;
    }
    std::optional<QString> read() override { return available ? kept : std::nullopt; }
    // Clears the kept password whether or not the keyring is available.
    void erase() override { kept.reset(); }
};

}  // namespace

// The tests share one local peer and one temporary home built in initTestCase; each test that logs
// in rewrites the peer's account file first, so the tests do not depend on their order.
class RemoteCopyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qor::test::Peer> peer;
    std::unique_ptr<qor::test::TempDir> home;

    net::SessionSetup setup() {
        net::SessionSetup s;
        const std::string srv = peer->tcpServer();
        s.server.host = QStringLiteral("127.0.0.1");
        s.server.port = static_cast<quint16>(std::stoi(srv.substr(srv.find(':') + 1)));
        s.timings.waitMs = 3000;
        s.documentsDir = run().values().documentsDir;
        fs::create_directories(s.documentsDir);
        return s;
    }
    void account(bool confirmed) {
        // The account is confirmed or not as asked; its code "000123" is matched by the "123"
        // entered in unconfirmedThenCode.
        peer->serve("account.json", std::string(R"({"email": "ana@primarie.ro", "password": "PAROLA1", "confirmed": )") +
                                        (confirmed ? "true" : "false") + R"(, "code": "000123", "datain": "25.03.2024"})");
        // An empty fault file undoes the stall set by closingDuringASlowExchange.
        peer->serve("tcp_faults.json", "{}");
    }
    void fill(RemoteCopyWindow& w, const QString& password) {
        w.email()->setText("ana@primarie.ro");
        w.password()->setText(password);
    }

private slots:
    // Pointing the machine settings at the temporary home keeps the real machine file untouched.
    // The run values are stored in run() for every window to read. The kept/7 entry with its .obs
    // and .when files gives the list a known first row.
    void initTestCase() {
        peer = std::make_unique<qor::test::Peer>();
        if (!peer->running()) QSKIP("the local peer did not start");
        home = std::make_unique<qor::test::TempDir>();
        qputenv("QOR_MACHINE_SETTINGS", QByteArray::fromStdString((*home / "machine.ini").string()));
        auto v = startup::initialValues(*home / "prog", *home / "tmp", *home / "machine.ini", "PC - ana");
        fs::create_directories(v.dataDir);
        run().setValues(v);
        peer->serve("kept/7", "arhiva pastrata");
        peer->serve("kept/7.obs", "Salvare de proba");
        peer->serve("kept/7.when", "45376.7083333333");
    }

    // A rejected password gives exactly one message and shows the reminder button.
    void wrongPassword() {
        account(true);
        qor::ui::test::ScriptedPrompts p;
        RemoteCopyWindow w(setup());
        fill(w, "GRESIT");
        w.login();
        QVERIFY(!w.reminderButton()->isHidden());
        QCOMPARE(p.asked.size(), 1);
        QCOMPARE(p.asked[0].caption, QStringLiteral("Conectare la server"));
        QCOMPARE(p.asked[0].text, QStringLiteral("\nParola este incorecta!"));
    }

    // No account is served here; the two problems land at indexes 0 and 1 of p.problems, in the
    // order the checks fail.
    void loginChecks() {
        qor::ui::test::ScriptedPrompts p;
        RemoteCopyWindow w(setup());
        w.email()->setText("ana@");
        w.login();
        QCOMPARE(p.problems.value(0), QStringLiteral("Email incorect!!"));
        w.email()->setText("ana@primarie.ro");
        w.password()->clear();
        w.login();
        QCOMPARE(p.problems.value(1), QStringLiteral("Lipseste parola!!"));
    }

    // Until a right code is entered, the code panel is shown and the buttons panel stays hidden.
    // Seven digits are refused as a field problem; "124" gets a message box instead; "123" matches
    // the served code and opens the buttons panel.
    void unconfirmedThenCode() {
        account(false);
        qor::ui::test::ScriptedPrompts p;
        RemoteCopyWindow w(setup());
        fill(w, "PAROLA1");
        w.login();
        QVERIFY(!w.panel("code")->isHidden());
        QVERIFY(w.panel("buttons")->isHidden());
        w.code()->setText("1234567");
        w.checkCode();
        QCOMPARE(p.problems.value(0), QStringLiteral("Cod incorect!"));
        w.code()->setText("124");
        w.checkCode();
        QCOMPARE(p.asked.value(0).text, QStringLiteral("\nCodul introdus este incorect!"));
        w.code()->setText("123");
        w.checkCode();
        QVERIFY(!w.panel("buttons")->isHidden());
    }

    // Giving the window an archive path makes login send that file and then accept the dialog. The
    // upload is found by comparing every file in the peer's kept folder with the archive. No "Srv"
    // folder may be left in the documents folder.
    void archiveIsSentAtOnceAndTheWindowCloses() {
        account(true);
        qor::ui::test::ScriptedPrompts p;
        qor::test::TempDir mine;
        std::string archive;
        // Numbered lines are added until the text reaches at least 150000 bytes.
        for (int i = 0; archive.size() < 150000; ++i) archive += "linie " + std::to_string(i) + "\n";
        qor::test::writeFile(mine / "auto.qor", archive);
        RemoteCopyWindow w(setup(), mine / "auto.qor");
        fill(w, "PAROLA1");
        w.login();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        bool found = false;
        for (const auto& e : fs::directory_iterator(peer->root() / "kept"))
            if (qor::test::readFile(e.path()) == archive) found = true;
        QVERIFY(found);
        QVERIFY(!fs::exists(run().values().documentsDir / "Srv"));
    }

    // kept/9 is added so the list has at least two rows; row 0 is expected to come from kept/7 and
    // its .obs note. The last row is the one removed from kept/9, and back() must leave no
    // Stoc.dbf behind.
    void listAndDelete() {
        account(true);
        peer->serve("kept/9", "de sters");
        qor::ui::test::ScriptedPrompts p;
        RemoteCopyWindow w(setup());
        fill(w, "PAROLA1");
        w.login();
        w.loadList();
        QVERIFY(!w.panel("list")->isHidden());
        QVERIFY(w.list()->rowCount() >= 2);
        QCOMPARE(w.list()->item(0, 0)->text(), QStringLiteral("25.03.2024"));
        QCOMPARE(w.list()->item(0, 1)->text(), QStringLiteral("17:00:00"));
        QCOMPARE(w.list()->item(0, 2)->text(), QStringLiteral("Salvare de proba"));
        const int rows = w.list()->rowCount();
        w.list()->selectRow(rows - 1);
        // This queued answer is consumed by the confirmation that deleteSelected asks for.
        p.answers.enqueue(kAnswerDa);
        w.deleteSelected();
        QCOMPARE(w.list()->rowCount(), rows - 1);
        QVERIFY(!fs::exists(peer->root() / "kept" / "9"));
        w.back();
        QVERIFY(!fs::exists(run().values().documentsDir / "Stoc.dbf"));
        QVERIFY(!w.panel("buttons")->isHidden());
    }

    // Values stored with remote::encodeAccount are read when the window is built. The PS value
    // moves into the keyring and is emptied in the station settings. A login with a new password
    // replaces the kept one without any message.
    void rememberedAccount() {
        account(true);
        qor::ui::test::ScriptedPrompts p;
        // A password kept as digits by an older version moves to the keyring
        // and leaves the file.
        ScriptedKeeper keyring;
        const Settings st = run().settings();
        st.writeStationSetting("CONST", "PS", remote::encodeAccount("VECHE"));
        st.writeStationSetting("CONST", "EM", remote::encodeAccount("ana@primarie.ro"));
        st.writeSetting("CONST", "MEMOPASS", "DA");
        {
            // The scope destroys the first window before the keyring is switched off.
            RemoteCopyWindow w(setup());
            QCOMPARE(keyring.kept.value_or(QString()), QStringLiteral("VECHE"));
            QVERIFY(st.readStationSetting("CONST", "PS").empty());
            QCOMPARE(w.email()->text(), QStringLiteral("ana@primarie.ro"));
            QCOMPARE(w.password()->text(), QStringLiteral("VECHE"));
            w.password()->setText("PAROLA1");
            w.login();
            QCOMPARE(keyring.kept.value_or(QString()), QStringLiteral("PAROLA1"));
            QVERIFY(p.asked.isEmpty());
        }
        // Without a keyring: the e-mail is kept, the box says so once, and
        // the password is in no file.
        keyring.available = false;
        // Two logins without a keyring: the notice must be counted only once across both windows.
        for (int i = 0; i < 2; ++i) {
            RemoteCopyWindow w(setup());
            fill(w, "PAROLA1");
            w.remember()->setChecked(true);
            w.login();
        }
        int told = 0;
        for (const auto& a : p.asked)
            if (a.caption == QStringLiteral("Memorare date")) {
                ++told;
                QCOMPARE(a.text, QStringLiteral("Parola nu poate fi memorata pe acest calculator."));
            }
        QCOMPARE(told, 1);
        QVERIFY(st.readStationSetting("CONST", "PS").empty());
        // The password text must appear neither in the station setting nor in Local.set.
        const std::string local = qor::test::readFile(run().values().programDir / "Local.set");
        QVERIFY(local.find("PAROLA1") == std::string::npos);
        // Turning MEMOPASS back off stops later windows from loading the remembered account.
        st.writeSetting("CONST", "MEMOPASS", "NU");
    }

    // The peer stalls while still answering pings, so silence never ends the exchange. The 20 s
    // wait leaves only the 500 ms reject to stop it. The timer can fire only because login runs
    // the event loop while it waits.
    void closingDuringASlowExchange() {
        account(true);
        peer->serve("tcp_faults.json", R"({"stall_with_pongs": true})");
        qor::ui::test::ScriptedPrompts p;
        net::SessionSetup s = setup();
        s.timings.waitMs = 20000;
        RemoteCopyWindow w(s);
        fill(w, "PAROLA1");
        QTimer::singleShot(500, &w, [&w] { w.reject(); });
        w.login();
        QCOMPARE(p.asked.value(0).caption, QStringLiteral("Transmitere date"));
        QCOMPARE(p.asked.value(0).text, QStringLiteral("\nOprire fortata."));
        // The stop mark lasts until the next login.
        QVERIFY(!w.session().exchange({"/INFO"}));
        QCOMPARE(QString::fromStdString(w.session().error()), QStringLiteral("Timp de asteptare prea mare!"));
        // rfind with position 0 checks for a "Comanda" prefix; any such file means a request was
        // left behind.
        for (const auto& e : fs::directory_iterator(run().values().documentsDir))
            QVERIFY2(e.path().filename().string().rfind("Comanda", 0) != 0, "request left behind");
    }
};

QTEST_MAIN(RemoteCopyTest)
#include "remote_copy_test.moc"
