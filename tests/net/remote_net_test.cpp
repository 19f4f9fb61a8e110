// The remote copy through qorctl against the local peer: the account, a
// backup sent, listed, fetched back and deleted, and each fault with its
// final text and no file left behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "peer.h"

using namespace qor;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh peer and an empty work folder, and is skipped when the peer did not
// start. SetUp serves the account, whose password is PAROLA1, and one kept backup numbered 7 with
// its observation and its moment. The list test expects that moment shown as 25.03.2024 17:00:00.
struct RemoteNet : ::testing::Test {
    test::Peer peer;
    test::TempDir work;
    void SetUp() override {
        if (!peer.running()) GTEST_SKIP() << "the local peer did not start";
        peer.serve("account.json",
                   R"({"email": "ana@primarie.ro", "password": "PAROLA1", "confirmed": true, "code": "000123",)"
                   R"( "datain": "25.03.2024"})");
        peer.serve("kept/7", "arhiva pastrata");
        peer.serve("kept/7.obs", "Salvare de proba");
        peer.serve("kept/7.when", "45376.7083333333");
    }
    int remote(const std::string& action, std::string* out, const std::string& password = "PAROLA1",
               const std::string& extra = "--timeout 3") {
        // The password reaches qorctl on its stdin, followed by a newline. stderr is discarded, so
        // out holds only stdout.
        return test::runCommand("printf '%s\\n' " + test::shellQuote(password) + " | " +
                                    test::shellQuote(test::qorctlPath().string()) + " remote " + action +
                                    " --email ana@primarie.ro --server " + peer.tcpServer() + " --work " +
                                    test::shellQuote(work.path().string()) + " " + extra + " 2>/dev/null",
                                out);
    }
    // A test checks this after each command to show that no file was left in the work folder.
    bool workEmpty() const { return fs::is_empty(work.path()); }
};

}  // namespace

// A good login prints two key=value lines and leaves work empty. An empty password and a wrong one
// each exit 1 and print one tab-separated message line. The backup sent here is kept as number 8,
// next after 7, and is fetched back unchanged before it is deleted.
TEST_F(RemoteNet, AccountAndKeptBackups) {
    std::string out;
    EXPECT_EQ(remote("login", &out), 0);
    EXPECT_EQ(out, "confirmat=da\ndata_crearii=25.03.2024\n");
    EXPECT_TRUE(workEmpty());

    EXPECT_EQ(remote("login", &out, ""), 1);
    EXPECT_EQ(out, "balon\tparola\tLipseste parola!!\n");

    EXPECT_EQ(remote("login", &out, "GRESIT"), 1);
    EXPECT_EQ(out, "mesaj\tConectare la server\tEroare\t\\nParola este incorecta!\tOK\n");

    EXPECT_EQ(remote("list", &out), 0);
    // The moment rounded to the millisecond before it is cut to seconds.
    EXPECT_EQ(out.substr(out.find('7')), "7\t25.03.2024\t17:00:00\tSalvare de proba\n");

    std::string archive;
    // The archive grows past 200000 bytes, so it can be compared byte for byte after being sent
    // and fetched.
    for (int i = 0; archive.size() < 200000; ++i) archive += "salvare " + std::to_string(i) + "\n";
    test::TempDir mine;
    test::writeFile(mine / "auto.qor", archive);
    EXPECT_EQ(remote("send", &out, "PAROLA1", "--archive " + test::shellQuote((mine / "auto.qor").string())), 0);
    EXPECT_NE(out.find("Salvarea a fost primita."), std::string::npos);
    EXPECT_EQ(test::readFile(peer.root() / "kept" / "8"), archive);
    EXPECT_EQ(remote("fetch 8 " + test::shellQuote((mine / "inapoi.qor").string()), &out), 0);
    EXPECT_EQ(test::readFile(mine / "inapoi.qor"), archive);
    EXPECT_EQ(remote("delete 8", &out), 0);
    EXPECT_FALSE(fs::exists(peer.root() / "kept" / "8"));
}

// Each fault is switched on alone through tcp_faults.json. Every one must exit 1 with a
// "Transmitere date" message carrying its own text, leave work empty, and create nothing named
// "evadat" beside the work folder.
TEST_F(RemoteNet, FaultsEndWithTheirTextAndLeaveNoFile) {
    struct Case {
        const char* fault;
        const char* action;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"never_admit", "login", "Timp de asteptare prea mare!"},
        {"refuse", "login", "Serverul nu raspunde!"},
        {"close_after_request", "login", "Serverul nu raspunde!"},
        {"stall_with_pongs", "login", "Oprire fortata."},
        {"short_length", "login", "Serverul nu raspunde!"},
        {"oversize_piece", "login", "Eroare la transmisie."},
        {"hostile_name", "list", "Eroare la transmisie."},
        {"wrong_sizes", "list", "Eroare la transmisie."},
        {"drop_answer", "list", "Eroare la transmisie."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        peer.serve("tcp_faults.json", std::string("{\"") + c.fault + "\": true}");
        std::string out;
        // Here the ping value exceeds the timeout. The next test reverses them, and there the
        // missing pong ends the login with a different text.
        EXPECT_EQ(remote(c.action, &out, "PAROLA1", "--timeout 2 --ping 30"), 1);
        EXPECT_EQ(out, std::string("mesaj\tTransmitere date\tEroare\t\\n") + c.text + "\tOK\n");
        EXPECT_TRUE(workEmpty());
        EXPECT_FALSE(fs::exists(work.path().parent_path() / "evadat"));
    }
}

TEST_F(RemoteNet, APingWithoutPongIsALostConnection) {
    // With no_pong added to stall_with_pongs, login ends with "Serverul nu raspunde!" rather than
    // the "Oprire fortata." the stall alone gives.
    peer.serve("tcp_faults.json", R"({"stall_with_pongs": true, "no_pong": true})");
    std::string out;
    EXPECT_EQ(remote("login", &out, "PAROLA1", "--timeout 20 --ping 1"), 1);
    EXPECT_EQ(out, "mesaj\tTransmitere date\tEroare\t\\nServerul nu raspunde!\tOK\n");
    EXPECT_TRUE(workEmpty());
}

TEST_F(RemoteNet, ServerAddressFromTheAddressFile) {
    // The server address comes from demo/BackUpS/adr.txt fetched over HTTPS at --url, and the port
    // is the part of tcpServer after ':'. The CA file is passed only when trust is set.
    auto login = [&](bool trust, std::string* out) {
        return test::runCommand(
            "printf 'PAROLA1\\n' | " + test::shellQuote(test::qorctlPath().string()) +
                " remote login --email ana@primarie.ro --url " + peer.base().toStdString() + " --port " +
                peer.tcpServer().substr(peer.tcpServer().find(':') + 1) +
                (trust ? " --ca " + test::shellQuote(test::Peer::caFile().toStdString()) : std::string()) +
                " --timeout 3 2>/dev/null",
            out);
    };
    const std::string none = "mesaj\tTransmitere date\tEroare\t\\nNu aveti internet!\tOK\n";
    std::string out;
    // The address is surrounded by blanks and CR LF, and the login still succeeds, so they are
    // trimmed.
    peer.serve("demo/BackUpS/adr.txt", "  127.0.0.1  \r\n");
    EXPECT_EQ(login(true, &out), 0);
    EXPECT_EQ(out, "confirmat=da\ndata_crearii=25.03.2024\n");
    EXPECT_EQ(login(false, &out), 1);  // an untrusted certificate
    EXPECT_EQ(out, none);
    // Neither text that is not an address nor an HTML page may be taken as the server; both end
    // with the same "Nu aveti internet!" message.
    for (const char* text : {"abcd", "<!DOCTYPE html><html><body>Pagina</body></html>"}) {
        SCOPED_TRACE(text);
        peer.serve("demo/BackUpS/adr.txt", text);
        EXPECT_EQ(login(true, &out), 1);
        EXPECT_EQ(out, none);
    }
}

TEST_F(RemoteNet, SuggestionDeliveredOrNot) {
    test::TempDir home;
    const std::string machine = (home / "machine.ini").string();
    // The two stdin lines become the produs field with CR LF endings behind a "Q.O.R.: " prefix,
    // as the logged query shows. QOR_MACHINE_SETTINGS points the settings file into the temporary
    // home.
    auto send = [&](std::string* out) {
        return test::runCommand("printf 'Merge bine & repede\\nrandul 2\\n' | QOR_MACHINE_SETTINGS=" +
                                    test::shellQuote(machine) + " " + test::shellQuote(test::qorctlPath().string()) +
                                    " suggest send --url " + peer.base().toStdString() + " --ca " +
                                    test::shellQuote(test::Peer::caFile().toStdString()) +
                                    " --nume 'Ion Pop' --telefon 0722222777 --mail ana@primarie.ro"
                                    " --comuna 'Focsani / Vrancea' 2>/dev/null",
                                out);
    };
    peer.serve("sugestii.php", "<html><body>Mesaj primit: SUCCES</body></html>");
    std::string out;
    EXPECT_EQ(send(&out), 0);
    EXPECT_NE(out.find("mesaj\tTransmitere Sugestie\tInformatie\tMesajul a fost transmis!\\n"), std::string::npos);
    const auto req = peer.requests();
    ASSERT_FALSE(req.empty());
    EXPECT_EQ(req.back()["path"].toString(), "/sugestii.php");
    // comuna is sent in capitals, spaces are encoded as '+', and '/', '@' and '&' are
    // percent-encoded.
    EXPECT_EQ(req.back()["query"].toString(),
              "nume=Ion+Pop&comuna=FOCSANI+%2F+VRANCEA&telefon_fax=0722222777&mail=ana%40primarie.ro"
              "&produs=Q.O.R.:+Merge+bine+%26+repede%0D%0Arandul+2%0D%0A");
    EXPECT_EQ(req.back()["headers"].toObject()["User-Agent"].toString(), "Sugestii");
    const std::string keys = test::readFile(machine);
    EXPECT_NE(keys.find("SugestieNume=Ion Pop"), std::string::npos);
    EXPECT_NE(keys.find("SugestieComuna=FOCSANI / VRANCEA"), std::string::npos);

    // The same request fails when the page lacks "SUCCES", so success is judged from the page
    // text.
    peer.serve("sugestii.php", "<html><body>Eroare</body></html>");
    EXPECT_EQ(send(&out), 1);
    EXPECT_NE(out.find("mesaj\tTransmitere Sugestie\tEroare\tMesajul nu poate fi transmis!"), std::string::npos);
}

TEST_F(RemoteNet, SendTheDataFolderThenLoadItBack) {
    test::TempDir office;
    fs::create_directories(office / "Data");
    test::writeFile(office / "Data" / "QOR.set", "[CONST]\r\nLOCALIT=Focsani\r\n");
    std::string out;
    // The observation ' Salvare  "lunara" ' is listed as "Salvare lunara": quotes are removed and
    // blanks collapsed and trimmed.
    EXPECT_EQ(remote("send", &out, "PAROLA1",
                     "--dosar " + test::shellQuote((office / "Data").string()) + " --obs ' Salvare  \"lunara\" '"),
              0);
    EXPECT_EQ(remote("list", &out), 0);
    EXPECT_NE(out.find("\tSalvare lunara\n"), std::string::npos);

    test::TempDir other;
    fs::create_directories(other / "Data");
    test::writeFile(other / "Data" / "QOR.set", "[CONST]\r\nLOCALIT=Vechi\r\n");
    // load replaces the folder's contents with backup 8 and keeps the previous contents in a
    // sibling DataBAK folder.
    EXPECT_EQ(remote("load 8 " + test::shellQuote((other / "Data").string()), &out), 0);
    EXPECT_EQ(test::readFile(other / "Data" / "QOR.set"), "[CONST]\r\nLOCALIT=Focsani\r\n");
    EXPECT_EQ(test::readFile(other / "DataBAK" / "QOR.set"), "[CONST]\r\nLOCALIT=Vechi\r\n");
}
