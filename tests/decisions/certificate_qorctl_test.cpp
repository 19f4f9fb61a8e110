// qorctl adev, formular and sinteza on a small office: lines in order,
// usage errors and refusals.
#include "certificate_fixture.h"

namespace qor::decisions::forms::test {
namespace {

using qor::test::shellQuote;

// Runs the built qorctl binary as a child process on the same files the fixture wrote.
class FormsCommands : public FormsOffice {
protected:
    void SetUp() override {
        FormsOffice::SetUp();
        application(1, 3);
        disposition(1, 1, "2024-03-10");
        frozenFamily(1, 1);
        // The store is closed, so qorctl is the only process with the data files open.
        db.reset();  // qorctl works on the files
    }
    // stdin is fed through printf when input is given; stderr is dropped and only stdout reaches
    // out. The return value is the exit code: 0 done, 1 refused or stopped, 2 usage error.
    int qorctl(const std::string& args, std::string* out, const std::string& input = "") {
        std::string cmd = shellQuote(qor::test::qorctlPath().string()) + " " + args;
        if (!input.empty()) cmd = "printf " + shellQuote(input) + " | " + cmd;
        return qor::test::runCommand(cmd + " 2>/dev/null", out);
    }
    std::string d() const { return shellQuote(data().string()); }
    std::string out(const char* name) const { return shellQuote((dir / name).string()); }
};

TEST_F(FormsCommands, PersonsAndTheRefusalBeforeTheFirstDisposition) {
    std::string text;
    // 09.03.2024 is one day before the only disposition, so there is no reference and the refusal
    // is written as a "mesaj" line: caption, kind, text, button.
    EXPECT_EQ(qorctl("adev persons " + d() + " 1 --data 09.03.2024", &text), 1);
    EXPECT_EQ(text,
              "mesaj\tAdeverinta noua\tEroare\tNu gasesc nicio Dispozitie memorata inainte de 09.03.2024 !\tOK\n");
    EXPECT_EQ(qorctl("adev persons " + d() + " 1 --tip 2 --data 10.03.2024", &text), 0);
    // Persons are listed by role and then by name, A for adults and C for children with their
    // snapshot ids, no matter the order they were inserted in.
    EXPECT_EQ(text,
              "Referinta\tidDisp=1\nTipA\tliber\nPersoana\tNume si prenume\tC.N.P.\tCalitate\n"
              "A10\tMoldovan Ion\t1800101060012\tBeneficiar\nA12\tMoldovan Ana\t2820202060013\tPartener/a\n"
              "A11\tMoldovan Vasile\t1500101060011\tPers.majora\nC20\tMoldovan Elena\t6120404060015\tCopil\n"
              "C21\tMoldovan Radu\t5100303060014\tCopil\n");
}

TEST_F(FormsCommands, AddListEditDelete) {
    std::string text;
    // stdin gives one Key=value per line; the spaces around "banca" are trimmed, and person C21
    // becomes TipAD 3 with idOm 21.
    ASSERT_EQ(qorctl("adev add " + d() + " 1 " + out("a.rtf") + " --data '03.03.2025 10:15' --operator 'Pop Ana'",
                     &text, "NrA=8\nServeste=  banca \nTipA=individuala\nPersoana=C21\n"),
              0);
    // Saving number 8 moves the counter to 9, which is shown on the "contor" line.
    EXPECT_EQ(text,
              "rand\tAdeverinte\tidAdev=1\tidCere=1\tTip=1\tTipA=0\tTipAD=3\tNrA=8\tDataA=2025-03-03\t"
              "Nume=Moldovan Radu\tidOm=21\tServeste=banca\n"
              "contor\tNrA=9\nfisier\t" + (dir / "a.rtf").string() + "\n"
              "istoric\tAdaugare Adeverinta la Nr.3/12.02.2024 - Moldovan Ion\nrezultat=salvat\n");
    EXPECT_EQ(qorctl("adev list " + d() + " 1", &text), 0);
    EXPECT_EQ(text, "Antet\tNr.3/12.02.2024 - Moldovan Ion\nidAdev\tNrA\tDataA\tPentru\tin calitate de\tServeste la\n"
                    "1\t8\t2025-03-03\tMoldovan Radu\tCopil\tbanca\n");
    EXPECT_EQ(qorctl("adev edit " + d() + " 1 --data 04.03.2025", &text, "TipA=comuna\n"), 0);
    // Switching to a common certificate gives TipA 1 and TipAD 4 and keeps number 8.
    EXPECT_NE(text.find("TipA=1\tTipAD=4\tNrA=8"), std::string::npos) << text;
    // Editing writes no counter line, since it does not move the counter.
    EXPECT_EQ(text.find("contor"), std::string::npos);
    // --raspunsuri supplies the answer to the confirmation, which is echoed as the "mesaj" line.
    EXPECT_EQ(qorctl("adev delete " + d() + " 1 --raspunsuri Da --data 04.03.2025", &text), 0);
    EXPECT_EQ(text,
              "mesaj\tStergere Adeverinta\tConfirmare\tDoriti sa stergeti Adeverinta selectata?\tDa\n"
              "istoric\tStergere Adeverinta nr.8/03.03.2025 - Nr.3/12.02.2024 - Moldovan Ion\n"
              "sters\tAdeverinte\t1\nrezultat=sters\n");
}

TEST_F(FormsCommands, UsageErrorsAndRefusals) {
    std::string text;
    // An unknown key, a person id not in the snapshot and a tip other than 1 or 2 are usage errors
    // (exit 2).
    EXPECT_EQ(qorctl("adev add " + d() + " 1 " + out("b.rtf") + " --data 03.03.2025", &text, "Culoare=rosu\n"), 2);
    EXPECT_EQ(qorctl("adev add " + d() + " 1 " + out("b.rtf") + " --data 03.03.2025", &text, "Persoana=A99\n"), 2);
    EXPECT_EQ(qorctl("adev list " + d() + " 1 --tip 3", &text), 2);
    // A bad value stops with exit 1 and a "balon" line naming the field, and no document is
    // written.
    EXPECT_EQ(qorctl("adev add " + d() + " 1 " + out("b.rtf") + " --data 03.03.2025", &text, "NrA=0\n"), 1);
    EXPECT_EQ(text, "balon\tNrA\tNumar incorect!\nrezultat=oprit\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.rtf"));
    // Seven letters for the adults plan, a missing --capitole, form anexa7 and an interval that is
    // not a range are all usage errors.
    EXPECT_EQ(qorctl("formular plan-adulti-xls " + d() + " 1 " + out("p.xls") + " --capitole DDDDDDD", &text), 2);
    EXPECT_EQ(qorctl("formular plan-adulti-xls " + d() + " 1 " + out("p.xls"), &text), 2);
    EXPECT_EQ(qorctl("formular anexa7 " + d() + " 1 " + out("p.rtf"), &text), 2);
    EXPECT_EQ(qorctl("sinteza " + d() + " " + out("s.rtf") + " --interval 5", &text), 2);
}

TEST_F(FormsCommands, DefectiveWorkbookIsSavedAndFails) {
    std::string text;
    std::string venit = shellQuote((qor::test::sourceDir() / "models" / "xls" / "Venit.xls").string());
    // A workbook model that is not a plan model makes the output defective: the file is still
    // written, and the run reports an error and exits 1.
    EXPECT_EQ(qorctl("formular plan-adulti-xls " + d() + " 1 " + out("p.xls") + " --capitole DNNNNN --model " + venit,
                     &text),
              1);
    EXPECT_EQ(text, "mesaj\tPlan de interventie Excel\tEroare\tModelul de listare in Excel este defect!\tOK\n"
                    "fisier\t" + (dir / "p.xls").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "p.xls"));
    // All N means no chapter, which is refused before any file is written.
    EXPECT_EQ(qorctl("formular plan-adulti-xls " + d() + " 1 " + out("q.xls") + " --capitole NNNNNN", &text), 1);
    EXPECT_EQ(text, "mesaj\tPlan de interventie\tEroare\tNU ati ales niciun capitol!\tOK\n");
}

TEST_F(FormsCommands, SynthesisLinesAndFormular) {
    std::string text;
    EXPECT_EQ(qorctl("sinteza " + d() + " " + out("s.rtf") + " --interval 1-5 --perioada martie --data-raport 31.03.2025",
                     &text),
              0);
    // One application falls in 1-5, so progress announces 1, and each application prints as
    // "Cerere", its id and its NRC.
    EXPECT_EQ(text, "progres\tRaport de Sinteza\t1\nCerere\t1\t3\nfisier\t" + (dir / "s.rtf").string() + "\n");
    // A reversed interval is a value error (exit 1), not a usage error.
    EXPECT_EQ(qorctl("sinteza " + d() + " " + out("t.rtf") + " --interval 5-1", &text), 1);
    EXPECT_EQ(text, "balon\tNrC0\tInterval incorect!\nrezultat=oprit\n");
    EXPECT_EQ(qorctl("formular anexa12 " + d() + " 1 " + out("x.rtf") + " --data 03.03.2025", &text), 0);
    EXPECT_EQ(text, "fisier\t" + (dir / "x.rtf").string() +
                        "\nistoric\tListare Anexa 12 - Cerere ajutor de urgenta: Moldovan Ion\n");
    // An existing file is never overwritten.
    EXPECT_EQ(qorctl("formular anexa12 " + d() + " 1 " + out("x.rtf"), &text), 1);
}

}  // namespace
}  // namespace qor::decisions::forms::test
