// qorctl disp: the dispositions from the command line.
#include <gtest/gtest.h>

#include "decisions_fixture.h"
#include "documents/model_files.h"

namespace qor::decisions {
namespace {

using namespace disptest;
using qor::test::runCommand;
using qor::test::shellQuote;

// The application has id 1 and NrC 5, with adult 11 and child 21. The stored counters hold NrD 12
// and idDisp 40, scaled by kFixedOne. A new disposition therefore gets id 40 and number 12.
class QorctlDisp : public ::testing::Test {
protected:
    void SetUp() override {
        Application a;
        a.id = 1;
        a.nrc = 5;
        a.dataC = d(10, 1, 2024);
        a.ajutIncl = 300;
        a.ajutFam = 120;
        a.tajut = 420;
        reg.add(a);
        reg.adult(11, 1);
        reg.child(21, 1);
        reg.settings().writeNumber("INDEX", "NrD", 12 * kFixedOne);
        reg.settings().writeNumber("INDEX", "idDisp", 40 * kFixedOne);
    }
    // The input arrives on stdin through printf %s, and stderr is discarded. The exit codes seen
    // here are 0 when saved, 1 when stopped or refused, and 2 for bad usage or bad input.
    int run(const std::string& args, const std::string& input = "") {
        out.clear();
        std::string cmd = "printf %s " + shellQuote(input) + " | " + shellQuote(qor::test::qorctlPath().string()) +
                          " disp " + args + " 2>/dev/null";
        return runCommand(cmd, &out);
    }
    std::string data() const { return shellQuote(reg.path().string()); }
    Register reg;
    std::string out;
};

TEST_F(QorctlDisp, KindsAndUsage) {
    EXPECT_EQ(run("kinds " + data() + " 1"), 0);
    EXPECT_EQ(out, "1\tAprobare\n");
    // A missing argument or an unknown subcommand gives 2. An unknown application gives 1.
    EXPECT_EQ(run("kinds " + data()), 2);
    EXPECT_EQ(run("frobnicate " + data() + " 1"), 2);
    EXPECT_EQ(run("kinds " + data() + " 99"), 1);
}

TEST_F(QorctlDisp, AddRecordsAndPrintsTheRows) {
    // The input gives TipD as text. --data sets DataD, and --operator becomes the log's
    // UTILIZATOR.
    EXPECT_EQ(run("add " + data() + " 1 --data \"15.03.2024 10:30\" --operator Birou", "TipD=Aprobare\n"), 0);
    // The output lists each row written: the disposition, the application, its members and their
    // Old snapshots, then the history line. It ends with the counter's next value, 13.
    EXPECT_EQ(out,
              "progres\tAdaug Dispozitia...\t1\n"
              "rand\tDispozitii\tidDisp=40\tidCere=1\tTipD=1\tComuna=-\tNrD=12\tDataD=15.03.2024\t"
              "DataStart=01.04.2024\tDataExp=99999\tMotiv=\tAjutInc=300\tAjutFam=120\tQOR=420\tAjutIncOld=0\t"
              "AjutFamOld=0\tidDispOld=0\tStareOld=0\n"
              "rand\tCereri\tIDCERE=1\tidDisp=40\tSTARE=1\tNrD=12\tDataD=15.03.2024\n"
              "rand\tCopii\tIDCOP=21\tidDisp=40\n"
              "rand\tAdulti\tIDAD=11\tidDisp=40\n"
              "rand\tCereriOld\tIDCERE=1\tidDisp=40\tSTARE=0\tNrD=0\tDataD=10.01.2024\n"
              "rand\tCopiiOld\tIDCOP=21\tidDisp=40\n"
              "rand\tAdultiOld\tIDAD=11\tidDisp=40\n"
              "istoric\tAdaugare Dispozitie individuala de Aprobare nr.12/15.03.2024 Cererea nr.5/10.01.2024 - "
              "Popescu Ion\n"
              "contor\tNrD=13\n"
              "rezultat=salvat\n");
    EXPECT_EQ(reg.store().scalar("SELECT UTILIZATOR FROM Log").toText(), "Birou");
    EXPECT_EQ(run("list " + data() + " 1"), 0);
    EXPECT_EQ(out,
              "idDisp\tTipD\tComuna\tNrD\tDataD\tDataStart\tExpira\tAjutInc\tAjutFam\tQOR\tMotivul\n"
              "40\tAprobare\t-\t12\t15.03.2024\t01.04.2024\t-\t300\t120\t420\t\n");
}

TEST_F(QorctlDisp, RefusalsWriteNothing) {
    // Disposition 30 already uses number 12 in 2024. Adding another with the stored counter's
    // number is refused with a message on NrD.
    reg.disposition(30, 1, kind::Aprobare, "-", 12, d(1, 2, 2024), 0, 0, 0, 0);
    reg.store().exec("UPDATE Cereri SET idDisp = 30, STARE = 1");
    EXPECT_EQ(run("add " + data() + " 1 --data 15.03.2024", "TipD=Mentinere\n"), 1);
    EXPECT_EQ(out,
              "balon\tNrD\tMai exista o Dispozitie cu acest numar in anul 2024\\nla Cererea 5/10.01.2024 - Popescu "
              "Ion!\nrezultat=oprit\n");
    // An unknown field such as Culoare gives 2. So does the impossible date on the next line.
    EXPECT_EQ(run("add " + data() + " 1", "TipD=Mentinere\nNrD=13\nCuloare=rosu\n"), 2);
    EXPECT_EQ(run("add " + data() + " 1", "DataD=31.02.2024\n"), 2);
    EXPECT_EQ(run("add " + data() + " 1", "TipD=Aprobare\n"), 1);  // not allowed: none chosen
    EXPECT_NE(out.find("balon\tTipD\tNu a fost ales Tipul Dispozitiei!"), std::string::npos);
    // None of the refusals writes anything: there is still one disposition, and the counter stays
    // at 12.
    EXPECT_EQ(reg.count("Dispozitii"), 1);
    EXPECT_EQ(reg.settings().peekIdText("NrD"), "12");
}

TEST_F(QorctlDisp, DeleteAsksAndUndoes) {
    ASSERT_EQ(run("add " + data() + " 1 --data 15.03.2024", "TipD=1\n"), 0);
    // --raspunsuri answers the confirmation. "Nu" stops the delete and echoes the question.
    EXPECT_EQ(run("delete " + data() + " 40 --raspunsuri Nu"), 1);
    EXPECT_EQ(out,
              "mesaj\tStergere Dispozitie\tConfirmare\tDoriti sa stergeti Dispozitia individuala nr.12 / 15.03.2024 "
              "?\tNu\nrezultat=oprit\n");
    EXPECT_EQ(run("delete " + data() + " 40"), 1);  // Esc
    // Deleting resets the application's idDisp, STARE and NrD to 0. It also removes the CereriOld
    // snapshot.
    EXPECT_EQ(run("delete " + data() + " 40 --raspunsuri Da --data \"16.03.2024 09:00\""), 0);
    EXPECT_NE(out.find("rand\tCereri\tIDCERE=1\tidDisp=0\tSTARE=0\tNrD=0\tDataD=10.01.2024\n"), std::string::npos) << out;
    EXPECT_NE(out.find("sters\tCereriOld\tidDisp=40\t1\n"), std::string::npos);
    EXPECT_NE(out.find("istoric\tStergere Dispozitie individuala de Aprobare nr.12/15.03.2024"), std::string::npos);
    EXPECT_EQ(reg.count("Dispozitii"), 0);
}

TEST_F(QorctlDisp, RenumberAndPrint) {
    ASSERT_EQ(run("add " + data() + " 1 --data 15.03.2024", "TipD=1\n"), 0);
    // A renumber without NrD is refused on NrD.
    EXPECT_EQ(run("renumber " + data() + " 40", "DataD=01.01.2025\n"), 1);
    EXPECT_EQ(out, "balon\tNrD\tNumar Nou incorect!\nrezultat=oprit\n");
    EXPECT_EQ(run("renumber " + data() + " 40", "NrD=14\nDataD=20.03.2024\n"), 0);
    EXPECT_EQ(out,
              "rand\tDispozitii\tidDisp=40\tNrD=14\tDataD=20.03.2024\n"
              "rand\tCereri\tIDCERE=1\tNrD=14\tDataD=20.03.2024\n"
              "istoric\tSchimbare numar/data dispozitia 12/15.03.2024 cu numarul 14\n"
              "rezultat=salvat\n");
    qor::test::TempDir program;
    ExtractModels(reg.path(), program.path());
    const std::string doc = shellQuote((program.path() / "d.rtf").string());
    // Printing reports the model it used and the file it wrote.
    EXPECT_EQ(run("print " + data() + " 40 " + doc), 0);
    EXPECT_EQ(out, "model\tDAprobi.rtf\nfisier\t" + (program.path() / "d.rtf").string() + "\n");
    EXPECT_EQ(run("print " + data() + " 40 " + doc), 1);  // never overwritten
}

}  // namespace
}  // namespace qor::decisions
