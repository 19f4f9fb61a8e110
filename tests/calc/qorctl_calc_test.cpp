// qorctl calc and qorctl recalc, run as a user runs them.
#include <gtest/gtest.h>

#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::runCommand;
using test::shellQuote;

// Feeds the input on standard input through printf %s, which prints it as given without reading
// escapes, and merges the error stream into out so messages can be checked.
int calc(const std::string& input, const std::string& args, std::string* out) {
    return runCommand("printf %s " + shellQuote(input) + " | " + shellQuote(qorctlPath().string()) + " calc " + args +
                          " 2>&1",
                      out);
}

// Returns what follows the first marker, or an empty string when it is absent; with --- this is
// the key=value results printed after the sheet.
std::string after(const std::string& text, const std::string& marker) {
    std::size_t p = text.find(marker);
    return p == std::string::npos ? std::string() : text.substr(p + marker.size());
}

// The same household as the table case of two adults and two children: Vaj 240, AjInc 315, AjFam
// 286.
const char* const kFamily =
    "NrC=12\nDataC=03.02.2025\nNumeS=Popescu\nPrenumeS=Ion\nTipPers=0\nNrAdulti=2\nNrCopii=2\nNrAdCalc=2\n"
    "NrCopCalc=2\nVt=600\nBun7=X\n";

TEST(QorctlCalc, PrintsTheSheetThenTheResults) {
    std::string out;
    // --operator and --data fill the signer name and the time printed at the end of the sheet.
    EXPECT_EQ(calc(kFamily, "--operator 'Maria Ionescu' --data '05.03.2025 10:07'", &out), 0);
    EXPECT_EQ(out.substr(0, 15), "FISA DE CALCUL\n");
    EXPECT_NE(out.find("\nMaria Ionescu\n \nData: 05.03.2025 10:07" + std::string(44, ' ') + "Semnatura,\n---\n"),
              std::string::npos);
    EXPECT_EQ(after(out, "---\n"), "Vaj=240\nAjInc=315\nAjFam=286\nTotal=601\n");
}

TEST(QorctlCalc, AbsentKeysAreEmptyOrZero) {
    std::string out;
    // Keys are read regardless of case, CRLF ends are accepted, and nudoreste=NU is not a refusal,
    // so the one counted adult gets the full 366.
    EXPECT_EQ(calc("Bun7=X\r\nNrAdCalc=1\r\nnudoreste=NU\r\n", "", &out), 0);
    EXPECT_NE(out.find("Cererea Nr.  /  - Solicitant:  \n"), std::string::npos);
    EXPECT_EQ(after(out, "---\n"), "Vaj=0\nAjInc=366\nAjFam=0\nTotal=366\n");
    EXPECT_EQ(calc("", "", &out), 0);  // nothing at all: rejected on assets
    EXPECT_EQ(after(out, "---\n"), "Vaj=0\nAjInc=0\nAjFam=0\nTotal=0\n");
}

TEST(QorctlCalc, ParametersComeFromTheSettingsFile) {
    test::TempDir dir;
    // With PAjInc1 400, AjInc = (400 − 240) × 2.5 = 400. AjFamInc22 300.00 is whole and gives
    // AjFam 300. PAjFam x is ignored, leaving 930.
    test::writeFile(dir / "QOR.set", "[INDEX]\r\nIDCERE=5\r\n[CONST]\r\nPAjInc1=400\r\nAjFamInc22=300.00\r\nPAjFam=x\r\n");
    std::string out;
    EXPECT_EQ(calc(kFamily, "--settings " + shellQuote((dir / "QOR.set").string()), &out), 0);
    EXPECT_NE(out.find("   Vaj <= 930 - se incadreaza"), std::string::npos);  // bad text: default kept
    EXPECT_EQ(after(out, "---\n"), "Vaj=240\nAjInc=400\nAjFam=300\nTotal=700\n");
}

TEST(QorctlCalc, StoppedComputationExitsWithOne) {
    test::TempDir dir;
    test::writeFile(dir / "QOR.set", "[CONST]\nNROREMEDIU=0\n");
    std::string out;
    // The worker makes hours needed, and NROREMEDIU 0 stops the calculation there: the sheet still
    // shows the total with AjFam 0, and only the error follows ---.
    EXPECT_EQ(calc(std::string(kFamily) + "Worker=Pop Ana\n", "--settings " + shellQuote((dir / "QOR.set").string()),
                   &out),
              1);
    EXPECT_NE(out.find("AJUTOR Q.O.R. = AjInc + AjFam = 315 + 0 = 315 lei.\n"), std::string::npos);
    EXPECT_EQ(after(out, "---\n"), "Eroare=Numarul mediu de ore lucratoare pe luna (NROREMEDIU) este 0.\n");
}

TEST(QorctlCalc, BadInputIsAUsageError) {
    // Each must exit 2 before any sheet: an amount that is text, an unknown key, a NuDoreste value
    // that is not accepted, a fractional type, a repeated key and a line without =.
    const char* const bad[] = {"Vt=abc\n", "Venit=3\n", "NuDoreste=poate\n", "TipPers=1.5\n", "Vt=1\nVt=2\n",
                               "Bun7\n"};
    for (const char* input : bad) {
        std::string out;
        EXPECT_EQ(calc(input, "", &out), 2) << input;
        EXPECT_EQ(out.find("---"), std::string::npos) << input;
    }
    std::string out;
    // An impossible date and a settings file that does not exist are usage errors too.
    EXPECT_EQ(calc(kFamily, "--data 31.02.2025", &out), 2);
    EXPECT_EQ(calc(kFamily, "--settings /nonexistent/QOR.set", &out), 2);
}

TEST(QorctlRecalc, RecalculatesADataFolder) {
    test::TempDir dir;
    store::createMissingTables(dir.path());
    {
        store::Store s(dir.path());
        // The row starts with AjutIncl and TAJUT at 10, and PAjInc1 400 makes both 400. The one
        // row is therefore counted as changed, and a log row is written.
        s.exec("INSERT INTO Cereri (IDCERE, NRC, QOR, BUN7, TipPers, NrAdulti, NrAdCalc, TVENIT, AjutIncl, TAJUT) "
               "VALUES (1, 1, 'X', 'X', 3, 1, 1, 0, 10, 10)");
    }
    test::writeFile(dir / "QOR.set", "[CONST]\r\nPAjInc1=400\r\n");
    std::string out;
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " recalc " + shellQuote(dir.path().string()), &out), 0);
    EXPECT_EQ(out, "recalculate=1\nmodificate=1\nneschimbate=0\n");
    store::Store s(dir.path());
    EXPECT_EQ(s.scalar("SELECT AjutIncl FROM Cereri").toInt(), 400);
    EXPECT_EQ(s.scalar("SELECT TAJUT FROM Cereri").toInt(), 400);
    EXPECT_EQ(s.scalar("SELECT ACTIUNE FROM Log").toText(), "Recalculare Cereri.");
}

}  // namespace
}  // namespace qor
