// qorctl referat and fisa-teren: the lines printed, the exit codes, and that a
// usage error changes nothing.
#include <gtest/gtest.h>

#include "referral_fixture.h"

namespace qor::decisions::test {
namespace {

using qor::test::qorctlPath;
using qor::test::runCommand;
using qor::test::shellQuote;

// Runs the real qorctl binary against a data folder that holds two applications and an NrRef
// counter of 30, so each test sees the printed lines and exit codes exactly as a caller of the
// tool would.
class QorctlActions : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        addApplication({.id = 1, .nrc = 12, .datac = "2024-03-05", .nume = "Avram", .tajut = 500});
        addApplication({.id = 2, .idDisp = 3, .stare = 1, .nrc = 13, .nume = "Rusu", .prenume = "Elena",
                        .cnp = "2750505060011", .tajut = 300});
        // Drops the fixture's database handle before any external qorctl process opens the same
        // data folder.
        db.reset();
        // With the counter at 30, the first referral printed gets number 30, and a refused run
        // must leave it at 30.
        settings.writeNumber("INDEX", "NrRef", fixedFromInt(30));
    }
    // Builds a single shell command: the quoted binary, the arguments, and a fixed date passed
    // with --data. When input is given it is piped in with printf. Stderr is discarded, so out
    // holds only stdout. The exit code comes from runCommand.
    int run(const std::string& args, std::string* out, const std::string& input = "") {
        std::string cmd = shellQuote(qorctlPath().string()) + " " + args + " --data '04.03.2025 10:00'";
        if (!input.empty()) cmd = "printf '%s' " + shellQuote(input) + " | " + cmd;
        return runCommand(cmd + " 2>/dev/null", out);
    }
    std::string d() const { return shellQuote(data().string()); }
    std::string out(const std::string& name) const { return shellQuote((dir / name).string()); }
};

// Exit code 2 marks arguments the tool refuses outright: a reason given to aprobare, mentinere
// with or without a range, and an unknown kind. Exit 1 marks a refusal after checking: an existing
// output file, number 0, or a reversed range. A refusal prints a balloon line naming the field,
// then rezultat=oprit.
TEST_F(QorctlActions, ReferralUsageErrorsChangeNothing) {
    std::string o;
    EXPECT_EQ(run("referat aprobare " + d() + " " + out("a.rtf") + " --interval 10-20 --motiv x", &o), 2);
    EXPECT_EQ(run("referat mentinere " + d() + " " + out("a.rtf"), &o), 2);
    EXPECT_EQ(run("referat mentinere " + d() + " " + out("a.rtf") + " --interval 1-2", &o), 2);
    EXPECT_EQ(run("referat altceva " + d() + " " + out("a.rtf"), &o), 2);
    qor::test::writeFile(dir / "exists.rtf", "x");
    EXPECT_EQ(run("referat aprobare " + d() + " " + out("exists.rtf") + " --interval 10-20", &o), 1);
    EXPECT_EQ(run("referat aprobare " + d() + " " + out("a.rtf") + " --interval 10-20 --nr 0", &o), 1);
    EXPECT_EQ(o, "balon\tNrRef\tNu ati scris primul numar!\nrezultat=oprit\n");
    EXPECT_EQ(run("referat aprobare " + d() + " " + out("a.rtf") + " --interval 20-10", &o), 1);
    EXPECT_EQ(o, "balon\tNrC0\tInterval incorect!\nrezultat=oprit\n");
    // After every one of these runs the counter is still 30, and neither the output file nor the
    // model file was written.
    EXPECT_EQ(counterText(settings.peekId("NrRef")), "30");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.rtf"));
    EXPECT_FALSE(std::filesystem::exists(data() / "RefAprobare.rtf"));
}

// Over 10-20 only application 1 (nrc 12, state 0, aid 500) qualifies. Application 2 has nrc 13 but
// state 1, which disables approval. The Referat line gives the referral number, the application id
// and its nrc, and the counter line shows 31 both before and after.
TEST_F(QorctlActions, ReferralLinesInOrder) {
    std::string o;
    ASSERT_EQ(run("referat aprobare " + d() + " " + out("a.rtf") + " --interval 10-20", &o), 0) << o;
    EXPECT_EQ(o, "contor\tNrRef=31\nprogres\tReferate\t1\nReferat\t30\t1\t12\nfisier\t" + (dir / "a.rtf").string() +
                     "\nistoric\tListare Referate Aprobare.\ncontor\tNrRef=31\nrezultat=listat\n");
    // The missing model was first written from the built-in copy.
    EXPECT_TRUE(std::filesystem::exists(data() / "RefAprobare.rtf"));
    // With --cerere and --nr, a single referral for application 2 takes number 5 instead of the
    // counter.
    ASSERT_EQ(run("referat modificare " + d() + " " + out("m.rtf") + " --cerere 2 --nr 5", &o), 0) << o;
    EXPECT_NE(o.find("Referat\t5\t2\t13\n"), std::string::npos) << o;
    EXPECT_NE(o.find("istoric\tListare Referat Modificare titular: Rusu Elena\n"), std::string::npos) << o;
}

// The add and edit commands read key=value lines from stdin.
TEST_F(QorctlActions, SheetAddEditShowAndDelete) {
    std::string o;
    // An unknown key: usage, nothing written.
    EXPECT_EQ(run("fisa-teren add " + d() + " 1", &o, "Per1=05.03.2025\nC9=X\n"), 2);
    // An empty list prints only the header, which proves the refused add wrote nothing.
    EXPECT_EQ(run("fisa-teren list " + d() + " 1", &o), 0);
    EXPECT_EQ(o, "idFisa\tExpirat\tSuspiciuni\tNrF\tDataF\tPerioada\tOperator\n");
    // The default one-day period is refused.
    EXPECT_EQ(run("fisa-teren add " + d() + " 1", &o, "C4=X\n"), 1);
    EXPECT_EQ(o, "balon\tPer1\tData incorecta!\nrezultat=oprit\n");
    // The expected DataExp 2024-09-14 is six months less a day after DataF 15.03.2024. Ticking C4
    // shows Suspiciuni=X, and saving advances NrF to 2.
    ASSERT_EQ(run("fisa-teren add " + d() + " 1 --operator 'Ionescu Dan'", &o,
                  "DataF=15.03.2024\nPer0=01.03.2024\nPer1=10.03.2024\nC4=X\nObs41=Liceu\n"),
              0)
        << o;
    EXPECT_NE(o.find("\tDataExp=2024-09-14\tSuspiciuni=X\tPerioada=01.03.2024-10.03.2024\t"), std::string::npos) << o;
    EXPECT_NE(o.find("\tOperator=Ionescu Dan\t"), std::string::npos) << o;
    EXPECT_NE(o.find("istoric\tAdaugare Fisa de verificare: Cererea 12 / 05.03.2024 - Avram Ion\ncontor\tNrF=2\n"
                     "rezultat=salvat\n"),
              std::string::npos)
        << o;
    ASSERT_EQ(run("fisa-teren show " + d() + " 1", &o), 0);
    EXPECT_NE(o.find("NrF=1\nDataF=15.03.2024\nDataExp=14.09.2024\nPer0=01.03.2024\nPer1=10.03.2024\n"
                     "FaraSuspiciuni=\nC1=\nC2=\nC3=\nC4=X\n"),
              std::string::npos)
        << o;
    // Ticking FaraSuspiciuni turns Suspiciuni into -, and an empty Concluzii is replaced by a
    // standard text. An edit prints no contor line because it takes no new number.
    ASSERT_EQ(run("fisa-teren edit " + d() + " 1", &o, "FaraSuspiciuni=X\nConcluzii=\n"), 0) << o;
    EXPECT_NE(o.find("\tSuspiciuni=-\t"), std::string::npos) << o;
    EXPECT_NE(o.find("\tConcluzii=Se confirma situatia declarata.\n"), std::string::npos) << o;
    EXPECT_EQ(o.find("contor"), std::string::npos) << o;
    // choices lists the values stored for Obs41, which here is the one typed at add.
    EXPECT_EQ(run("fisa-teren choices " + d() + " Obs41", &o), 0);
    EXPECT_EQ(o, "Liceu\n");
    // With no answers given, the confirmation takes Renunt: exit 1 and rezultat=renuntat, and the
    // sheet stays.
    EXPECT_EQ(run("fisa-teren delete " + d() + " 1", &o), 1);
    EXPECT_EQ(o, "mesaj\tStergere Fisa\tConfirmare\tDoriti sa stergeti Fisa 1 / 15.03.2024 ?\tRenunt\n"
                 "rezultat=renuntat\n");
    // --raspunsuri Da answers the confirmation, so the sheet is deleted, logged, and reported with
    // a sters line naming table FiseV.
    EXPECT_EQ(run("fisa-teren delete " + d() + " 1 --raspunsuri Da", &o), 0);
    EXPECT_NE(o.find("istoric\tStergere Fisa de verificare 1 / 15.03.2024: Cererea 12 / 05.03.2024 - Avram Ion\n"
                     "sters\tFiseV\t1\n"),
              std::string::npos)
        << o;
}

}  // namespace
}  // namespace qor::decisions::test
