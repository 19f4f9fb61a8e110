// qorctl cerere and qorctl membru, run as a user runs them.
#include <gtest/gtest.h>

#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::runCommand;
using test::shellQuote;

// Runs qorctl as a shell pipeline. printf %s passes the input unchanged to stdin, every path is
// shell-quoted, and 2>&1 folds error text into out. The command's exit status is returned.
int run(const std::string& input, const std::string& args, std::string* out) {
    return runCommand("printf %s " + shellQuote(input) + " | " + shellQuote(qorctlPath().string()) + " " + args +
                          " 2>&1",
                      out);
}

// Returns the lines of a "[name]" block up to and including the newline before the next "[", or
// the rest of the text, and returns empty if the header is absent. For "[A]\nx=1\n[B]\n": p is 0,
// b is 0+1+3=4 (two brackets and a newline), e finds "\n[" at 7, and the length 7-4+1 keeps
// "x=1\n".
std::string section(const std::string& text, const std::string& name) {
    const std::size_t p = text.find("[" + name + "]\n");
    if (p == std::string::npos) return {};
    const std::size_t b = p + name.size() + 3;
    const std::size_t e = text.find("\n[", b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b + 1);
}

// Application fields as key=value lines, the visited page as pagina, and one "adult:" and one
// "copil:" line whose semicolon-separated pairs describe the extra members.
const char* const kFilled =
    "NumeS=popescu\nPrenumeS=Ion\nCNPS=1800101123450\nCISeriaS=xz\nCINrs=123456\nLocalitS=Sat Nou\n"
    "pagina=1\nCISeriaA=XZ\nAdevSomA=X\nAdevSomD0A=01.05.2025\n"
    "adult: NUMEA=POPESCU; PRENUMEA=DAN; CNPA=1600615123452; VENITA=250; InCalcul=DA\n"
    "copil: NUMEC=POPESCU; CNPC=5190615123451; InCalcul=50\n";

struct Folder {
    test::TempDir dir;
    // Each test gets its own folder with the tables created and a QOR.set in CRLF lines, holding
    // the counters NRC 120 and IDAD 40 plus the locality and county constants.
    Folder() {
        store::createMissingTables(dir.path());
        test::writeFile(dir / "QOR.set", "[INDEX]\r\nNRC=120\r\nIDAD=40\r\n[CONST]\r\nLOCALIT=Sat Nou\r\nJUDET=7\r\n");
    }
    std::string path() const { return shellQuote(dir.path().string()); }
};

// "nou" takes the number from the NRC counter and the date from --data, and shows the locality
// upper-cased; an unknown id such as 99 exits with 1.
TEST(QorctlCerere, ShowsANewApplication) {
    Folder f;
    std::string out;
    EXPECT_EQ(run("", "cerere arata " + f.path() + " nou --data 15.06.2025", &out), 0);
    EXPECT_EQ(out.substr(0, 26), "NrC=120\nDataC=15.06.2025\nN");
    EXPECT_NE(out.find("\nJudetS=BRASOV\n"), std::string::npos);
    EXPECT_NE(out.find("\nLocalitS=SAT NOU\n"), std::string::npos);
    EXPECT_NE(out.find("\nascunse=TaraS,TaraA,"), std::string::npos);
    EXPECT_NE(out.find("\nsugestii.TaraS=\n"), std::string::npos);
    EXPECT_NE(out.find("[Adulti]\nIDAD\tIDCERE\t"), std::string::npos);
    EXPECT_EQ(run("", "cerere arata " + f.path() + " 99", &out), 1);
}

TEST(QorctlCerere, ChecksWithoutWriting) {
    Folder f;
    const std::string before = test::readFile(f.dir / "QOR.set");
    std::string out;
    // verifica prints field changes, questions and the result, then the form, and must leave
    // QOR.set untouched.
    EXPECT_EQ(run(kFilled, "cerere verifica " + f.path() + " --data 15.06.2025 --raspunsuri Da", &out), 0) << out;
    EXPECT_NE(out.find("camp\tNumeA=POPESCU\n"), std::string::npos);  // the user's visit of page 1
    EXPECT_NE(out.find("camp\tAdevSomD1A=01.08.2025\n"), std::string::npos);
    EXPECT_NE(out.find("mesaj\tValoare Stimulent\tConfirmare\t\\nSunteti sigur"), std::string::npos);
    EXPECT_NE(out.find("rezultat=salvat\n---\nNrC=120\n"), std::string::npos);
    EXPECT_EQ(test::readFile(f.dir / "QOR.set"), before);
    // Stopped: Esc to the same question.
    EXPECT_EQ(run(kFilled, "cerere verifica " + f.path() + " --data 15.06.2025", &out), 1);
    EXPECT_NE(out.find("\tRenunt\npagina\t0\nrezultat=oprit\n"), std::string::npos);
}

TEST(QorctlCerere, SavesWithCountersAndTables) {
    Folder f;
    const std::string program = (f.dir / "prog").string();
    std::string out;
    EXPECT_EQ(run(kFilled, "cerere salveaza " + f.path() + " --data 15.06.2025 --raspunsuri Da --program " +
                               shellQuote(program),
                  &out),
              0)
        << out;
    // Saving advances the counters: NRC goes from 120 to 121, and IDAD from 40 to 42 for the
    // holder plus the one adult line.
    EXPECT_EQ(section(out, "Contoare"), "NRC=121\nIDAD=42\n");
    EXPECT_EQ(section(out, "Tabele"), "adulti=" + program + "/Temp/Adulti0.dbf\ncopii=" + program + "/Temp/Copii0.dbf\n");
    const std::string calc = section(out, "Calcul");
    // Two adults count fully, while the single child counts 0.5 because its line sets InCalcul=50.
    EXPECT_NE(calc.find("TipPers=1\nNrAdulti=2\nNrCopii=1\nNrAdCalc=2\nNrCopCalc=0.5\nNrCopExcl=0\nVt=250\n"),
              std::string::npos)
        << calc;
    const std::string cereri = section(out, "Cereri");
    EXPECT_EQ(cereri.substr(0, 8), "TipPers=");
    EXPECT_NE(cereri.find("\nNRC=120\nDATAC=2025-06-15\nNUMES=POPESCU\n"), std::string::npos);
    EXPECT_NE(cereri.find("\nLUNAC=05.2025\n"), std::string::npos);
    EXPECT_NE(section(out, "Adulti").find("\tPOPESCU\tION\t1800101123450\t1980-01-01\t"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(program + "/Temp/Adulti0.dbf"));
    // The application is stored with its members.
    const std::string stored = section(out, "Memorare");
    EXPECT_EQ(stored.substr(0, 7), "IDCERE=") << stored;
    EXPECT_NE(stored.find("Istoric=Adaugare Cerere 120/"), std::string::npos) << stored;
    // The id follows the 7 characters of "IDCERE=" up to the first newline. The store is reopened
    // to confirm the application and both adults were written.
    const std::string id = stored.substr(7, stored.find('\n') - 7);
    store::Store st(f.dir.path());
    EXPECT_EQ(st.scalar("SELECT NUMES FROM Cereri WHERE IDCERE = ?", {store::Value(std::stoll(id))}).toText(), "POPESCU");
    EXPECT_EQ(st.scalar("SELECT count(*) FROM Adulti WHERE IDCERE = ?", {store::Value(std::stoll(id))}).toText(), "2");
}

TEST(QorctlCerere, RefusesWhatTheBoxRefuses) {
    Folder f;
    std::string out;
    // Each input is malformed in one way: an unknown key, a negative income, an impossible date,
    // an out-of-range choice, an overlong series, page 7, or an unknown member column. Each must
    // exit 2 with a message starting "Linia ".
    for (const char* bad : {"NumeS=A\nNuExista=1\n", "VenitA=-5\n", "DataC=31.02.2025\n", "CetatS=3\n",
                            "ActS=CN\n", "CISeriaS=1234567\n", "pagina=7\n", "adult: NUMEA=X; FARA=1\n"}) {
        EXPECT_EQ(run(bad, "cerere verifica " + f.path(), &out), 2) << bad;
        EXPECT_EQ(out.substr(0, 6), "Linia ") << bad;
    }
}

TEST(QorctlMembru, AddsAndShowsMembers) {
    Folder f;
    const std::string work = shellQuote((f.dir / "lucru").string());
    std::string out;
    // membru works on a separate working folder; a child with 16 absences is stored with InCalcul
    // 50.
    EXPECT_EQ(run("NumeC=Popescu\nPrenumeC=Ana\nCNPC=5190615123451\nSitScol=2\nNrAbsente=16\n",
                  "membru adauga-copil " + f.path() + " " + work + " --data '15.06.2025 10:00'", &out),
              0)
        << out;
    EXPECT_NE(out.find("progres\tVerificare CNP...\t2\nrezultat=salvat\nrand\tCopii0\tIDCOP=1\t"), std::string::npos);
    EXPECT_NE(out.find("\tInCalcul=50\tInCalculS=\n"), std::string::npos);
    EXPECT_EQ(run("cerere.CNPA=1600614123451\n", "membru arata " + f.path() + " " + work + " --data '15.06.2025 10:00' --calc",
                  &out),
              0);
    EXPECT_EQ(out, "TipPers=1\nNrAdulti=1\nNrCopii=1\nNrAdCalc=1\nNrCopCalc=0.5\nNrCopExcl=0\nVt=0\n");
    // Answering nu to the delete question exits 1 with result renuntat.
    EXPECT_EQ(run("", "membru sterge-copil " + f.path() + " " + work + " 1 --raspunsuri nu", &out), 1);
    EXPECT_EQ(out, "mesaj\tStergere Copil\tConfirmare\t\\n Doriti sa stergeti copilul selectat?\tNu\nrezultat=renuntat\n");
    // A key given twice exits 2, and modifying the missing row 99 exits 1.
    EXPECT_EQ(run("VenitA=1\nVenitA=2\n", "membru adauga-adult " + f.path() + " " + work, &out), 2);
    EXPECT_EQ(run("", "membru modifica-adult " + f.path() + " " + work + " 99", &out), 1);
}

}  // namespace
}  // namespace qor
