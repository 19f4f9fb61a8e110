// qorctl cerere lista, butoane, scrie and sterge, run as a user runs them.
#include <gtest/gtest.h>

#include "register/layouts.h"
#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::runCommand;
using test::shellQuote;

// A data folder with every table created. QOR.set seeds the INDEX counters so the first
// application saved gets IDCERE 7. Its lines end in CRLF.
struct Folder {
    test::TempDir dir;
    Folder() {
        store::createMissingTables(dir.path());
        test::writeFile(dir / "QOR.set", "[INDEX]\r\nIDCERE=7\r\nIDAD=40\r\nIDCOP=60\r\n");
    }
    // Runs qorctl's cerere command with input fed on its standard input through printf %s, which
    // passes the text unchanged. 2>&1 puts errors into out as well. Returns the command's exit
    // code.
    int run(const std::string& input, const std::string& args, std::string* out) {
        return runCommand("printf %s " + shellQuote(input) + " | " + shellQuote(qorctlPath().string()) + " cerere " +
                              args + " " + " 2>&1",
                          out);
    }
    // The folder path is shell-quoted so it passes as one argument.
    std::string path() const { return shellQuote(dir.path().string()); }
};

// The key=value input that scrie reads. Lines after [Adulti] and [Copii] describe one adult and
// one child, and the apostrophe in D'ALBERTO tests the quoting.
const char* const kApplication =
    "NRC=31\nDATAC=15.01.2025\nNUMES=D'ALBERTO\nPRENUMES=Mario\nQOR=X\nBUN7=X\nNrAdulti=1\nNrAdCalc=1\n"
    "TipPers=3\nTipEnergie=2\n[Adulti]\nTIPAD=0\nNUMEA=D'ALBERTO\nStCivA=5\nPresteaza=DA\n[Copii]\nNUMEC=ANA\n";

TEST(QorctlRecords, WriteListAndDelete) {
    Folder f;
    std::string out;
    // Worked derived values: DATAC 15.01.2025 gives LUNAC 12.2024, and StCivA 5 gives
    // Despartita=X. The output then counts the rows written per member table and the log text.
    ASSERT_EQ(f.run(kApplication, "scrie " + f.path() + " --operator Ana --data '01.02.2025 10:00'", &out), 0) << out;
    EXPECT_NE(out.find("IDCERE=7\n"), std::string::npos) << out;
    EXPECT_NE(out.find("LUNAC=12.2024\n"), std::string::npos);
    EXPECT_NE(out.find("Despartita=X\n"), std::string::npos);
    EXPECT_NE(out.find("AjIncStop=NU\n"), std::string::npos);
    EXPECT_NE(out.find("Adulti=1\nCopii=1\nIstoric=Adaugare Cerere 31/15.01.2025 - D'ALBERTO Mario\n"),
              std::string::npos);

    // The name filter matches the lowercase "d'al" and the state is given by its caption. The
    // output is tab-separated with a header row starting with IDCERE, and the first data row
    // starts with id 7.
    ASSERT_EQ(f.run("", "lista " + f.path() + " --nume \"d'al\" --stare 'fara dispozitie'", &out), 0) << out;
    const std::size_t nl = out.find('\n');
    EXPECT_EQ(out.substr(0, out.find('\t')), "IDCERE");
    EXPECT_EQ(out.substr(nl + 1, out.find('\t', nl) - nl - 1), "7");
    // TipEnergie 2 shows as "Gaze", followed by the last column, Presteaza "DA".
    EXPECT_NE(out.find("\tGaze\tDA\n"), std::string::npos) << out;
    // "%" is matched as text, so the listing is just the header line.
    ASSERT_EQ(f.run("", "lista " + f.path() + " --nume %", &out), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);  // the header only

    // Prints one caption=0/1 line per control for application 7.
    ASSERT_EQ(f.run("", "butoane " + f.path() + " 7", &out), 0);
    EXPECT_NE(out.find("Referat de Respingere=0\n"), std::string::npos);
    EXPECT_NE(out.find("Adeverinte=0\n"), std::string::npos);
    // Asking for the buttons of 7 under the state "Aprobata" is refused with exit code 1.
    EXPECT_EQ(f.run("", "butoane " + f.path() + " --stare Aprobata 7", &out), 1);

    // Without answers, the confirmation is printed as a tab-separated mesaj line, the command
    // exits 1 and the application stays; the next delete still finds one Cereri row.
    EXPECT_EQ(f.run("", "sterge " + f.path() + " 7", &out), 1);
    EXPECT_NE(out.find("mesaj\tStergere Cerere\tAtentie !\t\\nSigur doriti sa stergeti Cererea 31?\tRenunt"),
              std::string::npos)
        << out;
    // With the answer Da, it prints the rows deleted per table in a fixed order, then the log text
    // and the closing message.
    ASSERT_EQ(f.run("", "sterge " + f.path() + " 7 --raspunsuri Da --operator Ana --data '01.02.2025 10:00'", &out),
              0);
    EXPECT_NE(out.find("Copii\t1\nAdulti\t1\nCereri\t1\nCereriOld\t0\nCopiiOld\t0\nAdultiOld\t0\nFiseV\t0\n"
                       "Dispozitii\t0\nIstoric\tStergere Cerere 31/15.01.2025 - D'ALBERTO Mario\n"
                       "Cererea a fost stearsa!\n"),
              std::string::npos)
        << out;
    // A second delete of 7 exits 1 because the application is gone.
    EXPECT_EQ(f.run("", "sterge " + f.path() + " 7 --raspunsuri Da", &out), 1);
}

// Input keys that scrie does not take, such as STARE, TAJUT, an unknown NUMEX or an impossible
// date, exit with 2 and name the key. A change of an IDCERE that does not exist exits with 1 and
// an Eroare= line.
TEST(QorctlRecords, RefusedInput) {
    struct Case {
        const char* input;
        int exit;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{{"STARE=1\n", 2, "STARE"},
                                           {"TAJUT=5\n", 2, "TAJUT"},
                                           {"NUMEX=A\n", 2, "NUMEX"},
                                           {"DATAC=31.02.2025\n", 2, "DATAC"},
                                           {"IDCERE=99\nNRC=1\n", 1, "Eroare="}}) {
        SCOPED_TRACE(c.input);
        Folder f;
        std::string out;
        EXPECT_EQ(f.run(c.input, "scrie " + f.path(), &out), c.exit);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace qor
