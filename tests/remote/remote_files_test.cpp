// The remote copy's packets, identity, request and answer files, address
// rule and stored account; the suggestion's checks and query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/remote/exchange_files.h"
#include "backup/remote/identity.h"
#include "backup/remote/packets.h"
#include "backup/remote/suggestion.h"
#include "test_support.h"

using namespace qor;
using namespace qor::remote;
namespace fs = std::filesystem;

namespace {

// Returns the bytes appendU32 writes for v, so the cases can build packet headers field by field:
// the length first, then the id.
std::string le(std::uint32_t v) {
    std::string s;
    appendU32(s, v);
    return s;
}

// Names of the entries directly inside d, sorted, so comparing them with an expected list does not
// depend on the order the directory is walked.
std::vector<std::string> filesIn(const fs::path& d) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(RemotePackets, CutFromReads) {
    // A packet is a four-byte length that counts its own eight header bytes, then a four-byte id,
    // then the payload; a length of 8 means no payload, as in ping with id 9.
    const std::string ping = le(8) + le(9);
    // Length 13 is the eight header bytes plus the five payload bytes, so piece is 13 bytes long
    // and carries id 19.
    const std::string piece = le(8 + 5) + le(19) + "abcde";
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::vector<std::uint32_t>> ids;  // per read
        std::size_t rest;
    };
    // In the header split, the first two reads bring 9 bytes: the whole header and one payload
    // byte, still four short, so nothing comes out before the last read. In the last case, the 9
    // bytes of piece that follow ping are held back, which is the 9 that rest reports.
    const std::vector<Case> cases = {
        {"8 bytes: no payload", {ping}, {{9}}, 0},
        {"two packets in one read", {ping + piece}, {{9, 19}}, 0},
        {"split over two reads", {piece.substr(0, 10), piece.substr(10)}, {{}, {19}}, 0},
        {"header split", {piece.substr(0, 3), piece.substr(3, 6), piece.substr(9)}, {{}, {}, {19}}, 0},
        {"a packet and part of the next", {ping + piece.substr(0, 9)}, {{9}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh cutter, because bytes held back from one feed carry over to the
        // next.
        PacketCutter cut;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            auto got = cut.feed(c.reads[i]);
            // feed gives an empty result only for a broken stream. Every read here is well formed,
            // so each one must yield a list, which may be empty.
            ASSERT_TRUE(got);
            std::vector<std::uint32_t> ids;
            for (const Packet& p : *got) ids.push_back(p.id);
            EXPECT_EQ(ids, c.ids[i]);
        }
        // rest counts the bytes kept back for a packet that is not yet complete.
        EXPECT_EQ(cut.rest(), c.rest);
    }
    // The cutter refuses lengths below the eight header bytes (0 and 7) and a length one byte past
    // 8 + 1048576. After any of these it reports itself broken.
    for (std::uint32_t bad : {0u, 7u, 8u + (1u << 20) + 1u}) {
        PacketCutter cut;
        EXPECT_FALSE(cut.feed(le(bad) + le(19)));
        EXPECT_TRUE(cut.broken());
    }
    // Of the four codes tried, only 4 and 15 count as a lost connection.
    EXPECT_TRUE(lostConnection(4));
    EXPECT_TRUE(lostConnection(15));
    EXPECT_FALSE(lostConnection(8));
    EXPECT_FALSE(lostConnection(21));
}

TEST(RemoteIdentity, AsciiAndUtf8Strings) {
    // The packet opens with its own total length and id 11. Two strings follow, each a tag byte 6,
    // then a one-byte length, then the bytes.
    const std::string p = identityPacket("ana@primarie.ro", "PAROLA", "Focsani", "VRANCEA");
    // The first string is the account address with 101 written in front of it.
    const std::string user = "101ana@primarie.ro";
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(readU32(p, 0), p.size());
    EXPECT_EQ(readU32(p, 4), 11u);
    EXPECT_EQ(p[8], 6);
    EXPECT_EQ(static_cast<unsigned char>(p[9]), user.size());
    EXPECT_EQ(p.substr(10, user.size()), user);
    // room is where the second string starts: ten bytes of header, tag and length, plus the user
    // bytes.
    const std::size_t room = 10 + user.size();
    EXPECT_EQ(p[room], 6);
    // The second string is 140 bytes long. It holds the password padded with spaces to 40
    // characters (6 + 34), with the town right after.
    EXPECT_EQ(static_cast<unsigned char>(p[room + 1]), 140);
    EXPECT_EQ(p.substr(room + 2, 47), "PAROLA" + std::string(34, ' ') + "Focsani");
    EXPECT_EQ(p.size(), room + 2 + 140);

    // The non-ASCII letter makes the same text longer than 140 bytes. serializeString then uses
    // tag 20 and writes a four-byte length at offset 1.
    const std::string r = identityRoom("PAROLA", "Târgu Jiu", "GORJ");
    const std::string s = serializeString(r);
    EXPECT_EQ(s[0], 20);
    EXPECT_EQ(readU32(s, 1), r.size());  // UTF-8 bytes, more than 140
    EXPECT_GT(r.size(), 140u);
    // A 300-byte plain string gets yet another tag, 12.
    EXPECT_EQ(serializeString(std::string(300, 'a'))[0], 12);
}

TEST(RemoteRequest, LinesThenAttachedBytes) {
    test::TempDir tmp;
    // Each line ends with CRLF, and a closing /END line follows. Without attachments nothing comes
    // after it.
    writeRequest(tmp / "Comanda1", {"/CHECKCOD 000123", "/INFO"}, {});
    EXPECT_EQ(test::readFile(tmp / "Comanda1"), "/CHECKCOD 000123\r\n/INFO\r\n/END\r\n");
    const std::string archive(1000, 'z');
    test::writeFile(tmp / "Srv", archive);
    // Each attachment is listed by its file name only, with its byte size, before /END, and its
    // bytes follow /END. The file lipsa does not exist, so it leaves neither a line nor bytes.
    writeRequest(tmp / "Comanda2", {"/PUT_FILE ***"}, {tmp / "Srv", tmp / "lipsa"});
    EXPECT_EQ(test::readFile(tmp / "Comanda2"), "/PUT_FILE ***\r\n#ATTACH Srv : 1000\r\n/END\r\n" + archive);
}

TEST(RemoteAnswer, Cases) {
    struct Case {
        const char* name;
        std::string answer;
        bool refused;
        bool wrongPassword;
        std::vector<std::string> written;   // files in the documents folder after
    };
    // Attachment bytes follow /END back to back, in the order of their #ATTACH lines, so the sizes
    // 10 and 20 are what separate a10 from b20.
    const std::string a10(10, 'a'), b20(20, 'b');
    // vechi.txt survives a refused answer, a missing /END, a wrong password and an answer without
    // attachments. Only the answer that extracts files also clears what the folder held before, so
    // vechi.txt is gone from the first case.
    const std::vector<Case> cases = {
        {"two attachments of 10 and 20", "/INFO ok\r\n#ATTACH a.txt : 10\r\n#ATTACH b.txt : 20\r\n/END\r\n" + a10 + b20,
         false, false, {"a.txt", "b.txt"}},
        {"wrong password: nothing extracted", "/PASS no\r\n#ATTACH a.txt : 10\r\n/END\r\n" + a10, false, true,
         {"vechi.txt"}},
        {"a folder in the name", "#ATTACH ../x : 10\r\n/END\r\n" + a10, true, false, {"vechi.txt"}},
        {"a backslash in the name", "#ATTACH ..\\x : 10\r\n/END\r\n" + a10, true, false, {"vechi.txt"}},
        {"the name ..", "#ATTACH .. : 10\r\n/END\r\n" + a10, true, false, {"vechi.txt"}},
        {"sizes past the bytes after /END", "#ATTACH a.txt : 11\r\n/END\r\n" + a10, true, false, {"vechi.txt"}},
        {"a negative size", "#ATTACH a.txt : -1\r\n/END\r\n" + a10, true, false, {"vechi.txt"}},
        {"no /END carries nothing", "#ATTACH a.txt : 10\r\n" + a10, false, false, {"vechi.txt"}},
        {"no attachment leaves the folder", "/CODCONF NO\r\n/END\r\n", false, false, {"vechi.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        const fs::path docs = tmp / "Temp";
        fs::create_directories(docs);
        test::writeFile(docs / "vechi.txt", "x");
        test::writeFile(tmp / "Primit.cmd", c.answer);
        const Answer a = readAnswer(tmp / "Primit.cmd", docs);
        EXPECT_EQ(a.refused, c.refused);
        EXPECT_EQ(a.wrongPassword, c.wrongPassword);
        EXPECT_EQ(filesIn(docs), c.written);
        if (c.written.size() == 2) {
            EXPECT_EQ(test::readFile(docs / "a.txt"), a10);
            EXPECT_EQ(test::readFile(docs / "b.txt"), b20);
        }
    }
    // Keywords are matched regardless of case, and a /MSG_DLG text is trimmed of the spaces around
    // it.
    const Answer k = parseAnswer("/codconf NO\r\n/DATAIN 25.03.2024\r\n/MSG_DLG  Contul a fost creat \r\n/END\r\n", 60);
    EXPECT_EQ(k.confirmed, std::optional<bool>(false));
    EXPECT_EQ(k.createdOn, "25.03.2024");
    EXPECT_EQ(k.messages, std::vector<std::string>{"Contul a fost creat"});
    // The value is matched exactly: only NO in capitals reads as not confirmed, so no gives true.
    // An answer without /CODCONF leaves confirmed empty.
    EXPECT_EQ(parseAnswer("/CODCONF no\r\n/END\r\n", 20).confirmed, std::optional<bool>(true));
    EXPECT_FALSE(parseAnswer("/INFO\r\n/END\r\n", 20).confirmed);
}

TEST(RemoteAddress, LengthRule) {
    struct Case {
        const char* text;
        const char* address;  // empty: none
    };
    // The address is the first line, trimmed, and it must be 5 to 18 characters long. abcd (4
    // characters) and the 19-character name are refused, the 18-character one is kept, and text
    // after the first line is ignored.
    const std::vector<Case> cases = {
        {"  10.1.2.3  \r\n", "10.1.2.3"},
        {"abcd", ""},
        {"abcde", "abcde"},
        {"copie.example.ro12", "copie.example.ro12"},
        {"copie.example.ro123", ""},
        {"10.1.2.3\r\n1235", "10.1.2.3"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = serverAddress(c.text);
        EXPECT_EQ(a.value_or(""), c.address);
    }
}

TEST(RemoteAccount, ThreeDigitsACharacter) {
    // Each byte becomes three decimal digits of its value (a is 097), so eight characters give 24
    // digits.
    EXPECT_EQ(encodeAccount("ana@x.ro"), "097110097064120046114111");
    EXPECT_EQ(encodeAccount("ana@x.ro").size(), 3 * 8u);
    EXPECT_EQ(decodeAccount(encodeAccount("ana@x.ro")).value_or(""), "ana@x.ro");
    // Decoding works byte by byte, so the two UTF-8 bytes of Ş come back intact.
    EXPECT_EQ(decodeAccount(encodeAccount("Ştefan")).value_or(""), "Ştefan");
    // These are refused: a length that is not a multiple of three, a value over 255, and a digit
    // group holding a letter.
    EXPECT_FALSE(decodeAccount("09711"));
    EXPECT_FALSE(decodeAccount("256"));
    EXPECT_FALSE(decodeAccount("0a7"));
}

TEST(Suggestion, ChecksInOrder) {
    struct Case {
        const char* name;
        SuggestionFields f;
        const char* control;  // empty: passes
    };
    // Each case breaks one field at most, so the control named is that field's. A name needs 3
    // characters, a telephone starting 04 and an address ending at @ are refused, and the
    // suggestion text, once trimmed, needs at least 2 characters.
    const std::vector<Case> cases = {
        {"2-character name", {"Io", "0722222777", "ana@primarie.ro", "FOCSANI / VRANCEA", "Merge bine"}, "nume"},
        {"3-character name", {"Ion", "0722222777", "ana@primarie.ro", "FOCSANI / VRANCEA", "Merge bine"}, ""},
        {"telephone 04", {"Ion Pop", "0422222777", "ana@primarie.ro", "", "Merge"}, "telefon_fax"},
        {"e-mail", {"Ion Pop", "0722222777", "ana@", "", "Merge"}, "mail"},
        {"one character", {"Ion Pop", "0722222777", "ana@primarie.ro", "", " x "}, "produs"},
        {"two characters", {"Ion Pop", "0722222777", "ana@primarie.ro", "", "ok"}, ""},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        auto b = checkSuggestion(c.f);
        EXPECT_EQ(b ? b->control : "", c.control);
    }
}

TEST(Suggestion, QueryValueByValue) {
    SuggestionFields f{"Ion Pop", "0722222777", "ana@primarie.ro", "FOCSANI / VRANCEA", "A&B=C #1 +50%\nrandul 2"};
    // The parameters come in the order nume, comuna, telefon_fax, mail, produs, not in field
    // order. Spaces become + and reserved characters are percent-encoded. The text gets Q.O.R.: in
    // front, and each line break, plus one added at the end, becomes %0D%0A.
    EXPECT_EQ(suggestionQuery(f),
              "/sugestii.php?nume=Ion+Pop&comuna=FOCSANI+%2F+VRANCEA&telefon_fax=0722222777&mail=ana%40primarie.ro"
              "&produs=Q.O.R.:+A%26B%3DC+%231+%2B50%25%0D%0Arandul+2%0D%0A");
    // Delivery is recognised only when SUCCES, in capitals, appears somewhere in the page.
    EXPECT_TRUE(suggestionDelivered("<html>SUCCES</html>"));
    EXPECT_FALSE(suggestionDelivered("succes"));
    // The name is cut to 60 characters, the telephone is upper-cased and cut to 10, and the
    // commune is upper-cased.
    const SuggestionFields w = asTheWindowHoldsThem({std::string(70, 'n'), "07abcdefghijk", "m", "focsani", ""});
    EXPECT_EQ(w.nume.size(), 60u);
    EXPECT_EQ(w.telefon, "07ABCDEFGH");
    EXPECT_EQ(w.comuna, "FOCSANI");
}
