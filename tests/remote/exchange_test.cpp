// One exchange as a state machine: the packets it answers with, the files it
// moves, and the text each way of failing ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/remote/exchange.h"
#include "backup/remote/exchange_files.h"
#include "backup/remote/packets.h"
#include "test_support.h"

using namespace qor;
using namespace qor::remote;
namespace fs = std::filesystem;

namespace {

// The four bytes appendU32 writes for v; used as the size at the start of an announce payload.
std::string le(std::uint32_t v) {
    std::string s;
    appendU32(s, v);
    return s;
}

// Reads each sent packet's id as the 32-bit value at byte offset 4.
std::vector<std::uint32_t> ids(const Reaction& r) {
    std::vector<std::uint32_t> out;
    for (const std::string& p : r.send) out.push_back(readU32(p, 4));
    return out;
}

Packet pk(std::uint32_t id, std::string payload = {}) { return Packet{id, std::move(payload)}; }

// Each fixture has its own temporary folder, a request file of requestSize bytes and the path the
// answer is written to.
struct Fixture {
    test::TempDir tmp;
    fs::path request = tmp / "Comanda1";
    fs::path answer = tmp / "Primit.cmd";
    std::unique_ptr<Exchange> ex;
    explicit Fixture(std::size_t requestSize = 100) {
        test::writeFile(request, std::string(requestSize, 'r'));
        ex = std::make_unique<Exchange>(ExchangeSetup{encodePacket(kIdentity, "id"), request, answer});
        // Every case starts from a connected exchange.
        ex->connected();
    }
    // Connected, admitted, the request sent and received.
    void through(std::size_t pieces) {
        EXPECT_EQ(ids(ex->packet(pk(kWhoAreYou))), std::vector<std::uint32_t>{kIdentity});
        const Reaction admitted = ex->packet(pk(kAdmitted));
        EXPECT_EQ(ids(admitted), std::vector<std::uint32_t>{kAnnounce});
        EXPECT_EQ(admitted.progressText, "Transmit comanda...");
        std::size_t sent = 0;
        // The reply to kAccepted is the first piece; each kMore then draws the next, until a
        // reaction sends nothing.
        Reaction r = ex->packet(pk(kAccepted));
        while (!r.send.empty()) {
            ++sent;
            r = ex->packet(pk(kMore));
        }
        EXPECT_EQ(sent, pieces);
    }
};

}  // namespace

TEST(RemoteExchange, WholeExchange) {
    // 65536 bytes go out as two pieces; the default 100-byte request goes out as one.
    Fixture f(65536);  // 65535 + 1
    f.through(2);
    // Once the server confirms receipt, the request file is deleted.
    EXPECT_EQ(f.ex->packet(pk(kReceived)).progressText, "Astept raspuns...");
    EXPECT_FALSE(fs::exists(f.request));
    const std::string body = "/INFO\r\n/END\r\n";
    // The announce payload holds the answer's size, then a quoted text.
    const Reaction a = f.ex->packet(pk(kAnnounce, le(static_cast<std::uint32_t>(body.size())) + "\"trimit\""));
    EXPECT_EQ(ids(a), std::vector<std::uint32_t>{kAccepted});
    EXPECT_EQ(a.progressText, "Primesc raspunsul...");
    EXPECT_EQ(ids(f.ex->packet(pk(kPiece, body.substr(0, 5)))), std::vector<std::uint32_t>{kMore});
    // A ping between pieces is answered with a pong and does not disturb the transfer.
    EXPECT_EQ(ids(f.ex->packet(pk(kPing))), std::vector<std::uint32_t>{kPong});
    // The second piece completes the announced 13 bytes, so the exchange confirms receipt.
    EXPECT_EQ(ids(f.ex->packet(pk(kPiece, body.substr(5)))), std::vector<std::uint32_t>{kReceived});
    EXPECT_TRUE(f.ex->packet(pk(kMessage, "salut")).send.empty());  // ignored
    // Closing after the whole answer has arrived counts as success.
    f.ex->closed();
    EXPECT_TRUE(f.ex->succeeded());
    EXPECT_EQ(test::readFile(f.answer), body);
}

TEST(RemoteExchange, FailuresAndTheirTexts) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> run;
        const char* error;
        // Whether the request or answer file should remain; every case below expects neither.
        bool filesLeft;
    };
    const std::vector<Case> cases = {
        {"never admitted: the wait timer", [](Fixture& f) { f.ex->waitTimer(); }, "Timp de asteptare prea mare!",
         false},
        {"refused", [](Fixture& f) { f.ex->packet(pk(kNotLetIn)); }, "Serverul nu raspunde!", false},
        {"closed before admitting", [](Fixture& f) { f.ex->closed(); }, "Serverul nu raspunde!", false},
        {"timer while the request is on its way",
         [](Fixture& f) {
             f.ex->packet(pk(kAdmitted));
             f.ex->packet(pk(kAccepted));
             f.ex->waitTimer();
         },
         "Oprire fortata.", false},
        {"lost while sending",
         [](Fixture& f) {
             f.ex->packet(pk(kAdmitted));
             f.ex->closed();
         },
         "Eroare la transmisie.", false},
        {"closed without answering",
         [](Fixture& f) {
             f.through(1);
             f.ex->packet(pk(kReceived));
             f.ex->closed();
         },
         "Serverul nu raspunde!", false},
        {"announced size below 1",
         [](Fixture& f) {
             f.through(1);
             f.ex->packet(pk(kReceived));
             f.ex->packet(pk(kAnnounce, le(0)));
         },
         "Serverul nu raspunde!", false},
        {"a piece past the announced size",
         [](Fixture& f) {
             f.through(1);
             f.ex->packet(pk(kReceived));
             f.ex->packet(pk(kAnnounce, le(4)));
             f.ex->packet(pk(kPiece, "12345"));
         },
         "Eroare la transmisie.", false},
        {"silence while the answer comes",
         [](Fixture& f) {
             f.through(1);
             f.ex->packet(pk(kReceived));
             f.ex->packet(pk(kAnnounce, le(10)));
             f.ex->packet(pk(kPiece, "12"));
             // Once the answer is coming, the wait timer does nothing; only the silence timer ends
             // the exchange.
             EXPECT_TRUE(f.ex->waitTimer().send.empty());  // no longer the wait timer's
             f.ex->silenceTimer();
         },
         "Eroare la transmisie.", false},
        {"a ping without pong",
         [](Fixture& f) {
             f.ex->packet(pk(kAdmitted));
             EXPECT_EQ(ids(f.ex->pingTick()), std::vector<std::uint32_t>{kPing});
             // A second tick with no pong in between ends the exchange.
             f.ex->pingTick();
         },
         "Eroare la transmisie.", false},
        {"the window closed mid-exchange",
         [](Fixture& f) {
             f.ex->packet(pk(kAdmitted));
             f.ex->stop();
         },
         "Oprire fortata.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.run(f);
        EXPECT_TRUE(f.ex->finished());
        EXPECT_FALSE(f.ex->succeeded());
        EXPECT_EQ(f.ex->error(), c.error);
        // A failed exchange removes both the request and any partial answer.
        EXPECT_EQ(fs::exists(f.request) || fs::exists(f.answer), c.filesLeft);
        // Later packets touch no file.
        EXPECT_TRUE(f.ex->packet(pk(kPiece, "x")).send.empty());
        EXPECT_FALSE(fs::exists(f.answer));
    }
}
