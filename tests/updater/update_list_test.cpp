// The update list, versions, local names and the request line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/remote/url_encoding.h"
#include "updater/update_list.h"

using namespace qor;
using namespace qor::updater;

namespace {

// The parser reads only the section headed [101]; [100] and [102] around it are skipped. Within
// it, each VER line opens an entry, "//" lines are its notes, and FILE and SIZE belong to the
// entries read so far. Versions are fixed-point with four decimals, so "1.0169" is 10169.
const char* kList =
    "[100]\r\n"
    "VER=2.0000\r\n"
    "FILE=https://actualizari.example/q/Other.exe\r\n"
    "[101]\r\n"
    "VER=1.0169\r\n"
    "//Calculul ajutorului pentru familie\r\n"
    "// Lista de plata pe luni  \r\n"
    "FILE=https://actualizari.example/q/UpQOR.exe\r\n"
    "SIZE=2450\r\n"
    "VER=1.0168\r\n"
    "//Anexa 6 noua\r\n"
    "VER=1.0167\r\n"
    "//Nu se citeste\r\n"
    "FILE=https://actualizari.example/q/Vechi.exe\r\n"
    "[102]\r\n"
    "VER=9.0000\r\n";

}  // namespace

// With 10167 installed, reading stops at VER=1.0167, the first entry that is not newer. The notes
// of 1.0169 and 1.0168 are kept, without the leading "//" and the trailing blanks. UpQOR.exe is
// the last FILE before that stop, so Vechi.exe and "Nu se citeste" are never read. newest is the
// first VER, 10169.
TEST(UpdateList, NewerEntriesGiveTheirNotesAndTheFileReadBeforeStopping) {
    const UpdateList l = parseUpdateList(kList, 10167);
    EXPECT_EQ(l.code, kCodeOk);
    EXPECT_TRUE(l.hasSection);
    EXPECT_EQ(l.newest, 10169);
    EXPECT_EQ(formatVersion(l.newest), "1.0169");
    EXPECT_EQ(l.notes, (std::vector<std::string>{"Calculul ajutorului pentru familie", "Lista de plata pe luni",
                                                   "Anexa 6 noua"}));
    EXPECT_EQ(l.file, "https://actualizari.example/q/UpQOR.exe");
    EXPECT_EQ(l.sizeKb, 2450);
    EXPECT_EQ(localNameOf(l.file), "UpQOR.exe");
    EXPECT_EQ(installedNameOf(localNameOf(l.file)), "UpQOR");
}

TEST(UpdateList, Cases) {
    struct Case {
        const char* name;
        std::string text;
        Fixed installed;
        int code;
        Fixed newest;
        std::string file;
        int sizeKb;
        std::size_t notes;
    };
    const std::vector<Case> cases = {
        {"first entry equals installed", "[101]\nVER=1.0167\n//x\nFILE=https://h.example/p/UpQOR.exe\n", 10167,
         kCodeUpToDate, 10167, "", 10000, 0},
        {"no section for the product", "[100]\nVER=3.0000\nFILE=https://h.example/p/UpQOR.exe\n", 10167,
         kCodeUpToDate, 0, "", 10000, 0},
        {"[1010] is another product", "[1010]\nVER=3.0000\nFILE=https://h.example/p/UpQOR.exe\n", 10167,
         kCodeUpToDate, 0, "", 10000, 0},
        {"keywords in any case, blanks around", "  [101] actualizari \n  ver= 1.0200 \n  file=https://h.example/p/a.exe\n"
                                                "  Size=12 \n",
         10167, kCodeOk, 10200, "https://h.example/p/a.exe", 12, 0},
        {"a newer entry without FILE", "[101]\nVER=1.0169\n//nota\n", 10167, kCodeUpToDate, 10169, "", 10000, 1},
        {"SIZE not whole", "[101]\nVER=1.0169\nFILE=https://h.example/p/a.exe\nSIZE=12.5\n", 10167, kCodeOk, 10169,
         "https://h.example/p/a.exe", 10000, 0},
        {"invalid version reads as 0", "[101]\nVER=1,0169\nFILE=https://h.example/p/a.exe\n", 10167,
         kCodeUpToDate, 0, "", 10000, 0},
        {"invalid installed version is 0", "[101]\nVER=0.0001\nFILE=https://h.example/p/a.exe\n", 0, kCodeOk, 1,
         "https://h.example/p/a.exe", 10000, 0},
        {"the section ends at the next [", "[101]\nVER=1.0169\n[2]\nFILE=https://h.example/p/a.exe\n", 10167,
         kCodeUpToDate, 10169, "", 10000, 0},
        {"the last FILE read wins", "[101]\nVER=1.0170\nFILE=https://h.example/p/a.exe\nVER=1.0169\n"
                                    "FILE=https://h.example/p/b.exe\nVER=1.0100\nFILE=https://h.example/p/c.exe\n",
         10167, kCodeOk, 10170, "https://h.example/p/b.exe", 10000, 0},
        {"empty list", "", 10167, kCodeUpToDate, 0, "", 10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateList l = parseUpdateList(c.text, c.installed);
        EXPECT_EQ(l.code, c.code);
        EXPECT_EQ(l.newest, c.newest);
        // A file is checked only where one is expected; what l.file holds in the up-to-date cases
        // is left open.
        if (!c.file.empty()) {
            EXPECT_EQ(l.file, c.file);
        }
        EXPECT_EQ(l.sizeKb, c.sizeKb);
        EXPECT_EQ(l.notes.size(), c.notes);
    }
}

// parseVersion scales by 10000, so "1.02" gives 10200, which formats as "1.0200". Text that is not
// a number, or is empty, gives 0.
TEST(UpdateVersion, FourDecimalsAlways) {
    EXPECT_EQ(formatVersion(parseVersion("1.02")), "1.0200");
    EXPECT_EQ(formatVersion(parseVersion("1.0167")), "1.0167");
    EXPECT_EQ(formatVersion(parseVersion("2")), "2.0000");
    EXPECT_EQ(parseVersion("abc"), 0);
    EXPECT_EQ(parseVersion(""), 0);
    EXPECT_EQ(formatVersion(0), "0.0000");
}

TEST(UpdateLocalName, FromTheTenthCharacterToTheFourthFromTheEnd) {
    struct Case {
        const char* url;
        const char* name;
        bool plain;
    };
    const std::vector<Case> cases = {
        {"https://actualizari.example/q/UpQOR.exe", "UpQOR.exe", true},
        {"https://h/UpQOR.exe", "UpQOR.exe", true},
        // No "/" from the 10th character: the scheme's slashes do not count.
        {"https://UpQOR.exe", "", false},
        {"http://a/b", "", false},
        // A "/" among the last three characters is not searched.
        {"https://host/pkg/a/b", "a/b", false},
        {"https://host/pkg/..", "pkg/..", false},
        {"https://host/pkg/x/..", "x/..", false},
        {"https://host/pkg/.", "pkg/.", false},
        {"https://host/pkg/a\\b.exe", "a\\b.exe", false},
        {"https://host/pkg/a\tb.exe", "a\tb.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(localNameOf(c.url), c.name);
        EXPECT_EQ(plainFileName(localNameOf(c.url)), c.plain);
    }
    EXPECT_FALSE(plainFileName("."));
    // installedNameOf drops ".exe" in any letter case; other extensions stay.
    EXPECT_EQ(installedNameOf("UpQOR.EXE"), "UpQOR");
    EXPECT_EQ(installedNameOf("pachet.zip"), "pachet.zip");
}

// The arguments come as product, version, nj, lc, obs, but the query puts ver after lc. Values are
// encoded: a space becomes "+" and "&" becomes "%26".
TEST(UpdateRequest, KeysInOrderValuesEncoded) {
    EXPECT_EQ(listRequest("101", "1.0167", "-1", "nespecificata", "-"),
              "/demo/UpList.php?pr=101&nj=-1&lc=nespecificata&ver=1.0167&obs=-");
    EXPECT_EQ(listRequest("101", "1.0167", "17", "Targu Jiu", "-"),
              "/demo/UpList.php?pr=101&nj=17&lc=Targu+Jiu&ver=1.0167&obs=-");
    EXPECT_EQ(listRequest("101", "1.0167", "3", "A&B", "-"),
              "/demo/UpList.php?pr=101&nj=3&lc=A%26B&ver=1.0167&obs=-");
}

// Reserved characters become "%" and upper-case hex, and a space becomes "+". A lone "\n" becomes
// %0D%0A, the same as "\r\n". "â" is one Windows-1250 byte, %E2. The characters "-._~:(),!*'" pass
// as they are.
TEST(QueryEncoding, Windows1250BytesAndLineBreaks) {
    using remote::encodeQueryValue;
    EXPECT_EQ(encodeQueryValue("ion@primarie.ro"), "ion%40primarie.ro");
    EXPECT_EQ(encodeQueryValue("a/b c"), "a%2Fb+c");
    EXPECT_EQ(encodeQueryValue("1+1=2 #3 50%"), "1%2B1%3D2+%233+50%25");
    EXPECT_EQ(encodeQueryValue("rand1\r\nrand2\nrand3"), "rand1%0D%0Arand2%0D%0Arand3");
    EXPECT_EQ(encodeQueryValue("Târgu Jiu, Gorj"), "T%E2rgu+Jiu,+Gorj");
    EXPECT_EQ(encodeQueryValue("-._~:(),!*'"), "-._~:(),!*'");
}
