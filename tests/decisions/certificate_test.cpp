// Certificates and notifications: the reference disposition, the person
// list, the member lines, the counters and printing from the snapshot.
#include "decisions/certificate.h"

#include "certificate_fixture.h"

namespace qor::decisions::forms::test {
namespace {

class Certificates : public FormsOffice {
protected:
    void SetUp() override {
        FormsOffice::SetUp();
        application(1, 3);
        disposition(1, 1, "2024-03-10");
        frozenFamily(1, 1);
    }
    // person is an index into the editor's person list (0 holder, 1 partner, 2 other adult, 3 and
    // 4 the children), not an idOm.
    CertificateInput individual(int person, long long nrA = 5) {
        CertificateInput in;
        in.nrA = nrA;
        in.dataA = Date{2025, 3, 3};
        in.common = false;
        in.person = person;
        in.serveste = "banca";
        return in;
    }
    CertificateEditor editor(int tip = kTipAdeverinta) {
        auto ctx = context();
        auto e = openCertificateEditor(ctx, 1, tip);
        EXPECT_TRUE(e.has_value());
        // Falls back to an empty editor, so a failed open is reported by the EXPECT and the test
        // goes on.
        return e.value_or(CertificateEditor{});
    }
};

TEST_F(Certificates, ReferenceIsTheHighestIdDatedOnOrBeforeTheDate) {
    disposition(2, 1, "2024-06-01");
    disposition(3, 1, "2024-06-01");
    // Disposition 4 is dated earlier but belongs to application 2, so it never answers for
    // application 1.
    disposition(4, 2, "2024-01-01");  // another application's
    struct Case {
        Date date;
        std::optional<long long> want;
    } cases[] = {
        {{2024, 3, 9}, std::nullopt}, {{2024, 3, 10}, 1}, {{2024, 3, 11}, 1},
        {{2024, 5, 31}, 1},           {{2024, 6, 1}, 3},  {{2025, 1, 1}, 3},
    };
    // Among application 1's dispositions dated on or before the date, the highest id wins: 2 and 3
    // share 01.06.2024 and 3 is chosen; before 10.03.2024 there is none.
    for (const Case& c : cases) EXPECT_EQ(referenceDisposition(*db, 1, c.date), c.want) << formatDate(c.date);
}

TEST_F(Certificates, EditorRefusesADateBeforeTheFirstDisposition) {
    auto ctx = context();
    // The editor looks up the reference disposition from the context date, here one day before the
    // first one.
    ctx.now.date = Date{2024, 3, 9};
    EXPECT_FALSE(openCertificateEditor(ctx, 1, kTipAdeverinta));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Adeverinta noua");
    EXPECT_EQ(messages.shown[0].text, "\nNu gasesc nicio Dispozitie memorata inainte de 09.03.2024 !");
}

TEST_F(Certificates, PersonsComeFromTheSnapshotByRoleThenName) {
    // The live household has changed since: it is not read.
    adult("Adulti", 10, 1, 1, 0, "Altul", "Nume", "1800101060012");
    CertificateEditor e = editor();
    std::vector<std::pair<long long, std::string>> got;
    for (const auto& p : e.persons) got.emplace_back(p.idOm, p.nume + "|" + personRole(p.tipAD));
    EXPECT_EQ(got, (std::vector<std::pair<long long, std::string>>{{10, "Moldovan Ion|Beneficiar"},
                                                                   {12, "Moldovan Ana|Partener/a"},
                                                                   {11, "Moldovan Vasile|Pers.majora"},
                                                                   {20, "Moldovan Elena|Copil"},
                                                                   {21, "Moldovan Radu|Copil"}}));
    EXPECT_EQ(e.caption, "Adeverinta noua");
    EXPECT_FALSE(e.typeFixed);
    // With several persons the editor starts as a common certificate and the user may change the
    // type.
    EXPECT_TRUE(e.common);
}

TEST_F(Certificates, ASinglePersonLocksTheTypeToIndividual) {
    // With TipPers 3 the type is locked to individual.
    db->exec("UPDATE Cereri SET TipPers = 3");
    CertificateEditor e = editor(kTipNotificare);
    EXPECT_TRUE(e.typeFixed);
    EXPECT_FALSE(e.common);
    EXPECT_EQ(e.caption, "Notificare noua");
}

TEST_F(Certificates, MemberLinesAndCoInsured) {
    struct Case {
        int tip;
        bool common;
        int tipAD;
        long long idOm;
        const char* coAsigurat;
    } cases[] = {
        {1, true, 4, 0, " "},
        {1, false, 0, 10, " "},
        {1, false, 1, 12, "impreuna cu doamna Moldovan Ana, C.N.P. 2820202060013, in calitate de co-asigurat,"},
        {2, false, 1, 12, "impreuna cu doamna Moldovan Ana, in calitate de co-asigurat,"},
        {1, false, 2, 11, "impreuna cu domnul Moldovan Vasile, C.N.P. 1500101060011, in calitate de co-asigurat,"},
        {1, false, 3, 21, "impreuna cu Moldovan Radu, C.N.P. 5100303060014, in calitate de co-asigurat,"},
        {2, false, 3, 20, "impreuna cu Moldovan Elena, in calitate de co-asigurat,"},
    };
    for (const Case& c : cases) {
        CertificateTexts t = certificateTexts(*db, 1, 1, c.tip, c.common, c.tipAD, c.idOm);
        EXPECT_EQ(t.coAsigurat, c.coAsigurat) << c.tip << " " << c.idOm;
    }
    // The common text lists every member but the holder in print order, joined by RTF "\par"
    // breaks, with the last line ending in ";" and no break.
    EXPECT_EQ(certificateTexts(*db, 1, 1, 1, true, 4, 0).memberLines,
              "Moldovan Ana  - C.N.P. 2820202060013, in calitate de partenera; \\par "
              "Moldovan Vasile  - C.N.P. 1500101060011, in calitate de alta persoana majora; \\par "
              "Moldovan Elena  - C.N.P. 6120404060015, in calitate de copil; \\par "
              "Moldovan Radu  - C.N.P. 5100303060014, in calitate de copil;");
    EXPECT_EQ(certificateTexts(*db, 1, 1, 2, true, 4, 0).memberLines,
              "Moldovan Ana, in calitate de partenera; \\par "
              "Moldovan Vasile, in calitate de alta persoana majora; \\par "
              "Moldovan Elena, in calitate de copil; \\par Moldovan Radu, in calitate de copil;");
    // A male partner.
    db->exec("UPDATE AdultiOld SET CNPA = '1820202060013' WHERE IDAD = 12");
    EXPECT_EQ(certificateTexts(*db, 1, 1, 2, false, 1, 12).coAsigurat,
              "impreuna cu domnul Moldovan Ana, in calitate de co-asigurat,");
    EXPECT_NE(certificateTexts(*db, 1, 1, 2, true, 4, 0).memberLines.find("in calitate de partener;"),
              std::string::npos);
}

TEST_F(Certificates, AddingWritesTheRowCounterDocumentAndLog) {
    auto ctx = context();
    CertificateEditor e = editor();
    // With no stored counter, the editor proposes number 1.
    EXPECT_EQ(e.nrA, 1);  // no counter yet
    auto id = addCertificate(ctx, 1, kTipAdeverinta, e, individual(1));
    ASSERT_TRUE(id);
    auto r = db->queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", Params{*id});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->integer("TipA"), 0);
    EXPECT_EQ(r->integer("TipAD"), 1);
    EXPECT_EQ(r->text("Nume"), "Moldovan Ana");
    EXPECT_EQ(r->integer("idOm"), 12);
    EXPECT_EQ(r->text("Serveste"), "banca");
    // After saving number 5 the counter holds the next one, 6.
    EXPECT_EQ(settings.peekIdText("NrA"), "6");
    ASSERT_EQ(opener.opened.size(), 1u);
    // The filled document is written as Formular0.rtf and handed to the opener.
    EXPECT_EQ(opener.opened[0].filename(), "Formular0.rtf");
    std::string doc = document(opener.opened[0]);
    EXPECT_NE(doc.find("impreuna cu doamna Moldovan Ana, C.N.P. 2820202060013"), std::string::npos);
    EXPECT_EQ(logTexts(), std::vector<std::string>{"Adaugare Adeverinta la Nr.3/12.02.2024 - Moldovan Ion"});

    CertificateInput common;
    common.nrA = 6;
    common.dataA = Date{2025, 3, 3};
    auto id2 = addCertificate(ctx, 1, kTipAdeverinta, editor(), common);
    ASSERT_TRUE(id2);
    auto c = db->queryOne("SELECT TipA, TipAD, Nume, idOm FROM Adeverinte WHERE idAdev = ?", Params{*id2});
    EXPECT_EQ(c->integer("TipA"), 1);
    EXPECT_EQ(c->integer("TipAD"), 4);
    // A common certificate stores a fixed label as its name, TipAD 4 and idOm 0.
    EXPECT_EQ(c->text("Nume"), "Adeverinta comuna");
    EXPECT_EQ(c->integer("idOm"), 0);
}

TEST_F(Certificates, CounterIsOneMoreThanTheLastSavedAsNewWhateverWasDeleted) {
    auto ctx = context();
    auto a = addCertificate(ctx, 1, kTipAdeverinta, editor(), individual(0, 5));
    auto b = addCertificate(ctx, 1, kTipAdeverinta, editor(), individual(0, 6));
    ASSERT_TRUE(a && b);
    messages.answers = {kAnswerDa};
    EXPECT_TRUE(deleteCertificate(ctx, *b));
    // Numbers 5 and 6 were saved; deleting 6 leaves the counter at 7, so a number is never handed
    // out again.
    EXPECT_EQ(editor().nrA, 7);
    // Editing does not move the counter, and notifications count apart.
    CertificateEditor ed = *openCertificateEditor(ctx, 1, kTipAdeverinta, *a);
    EXPECT_EQ(ed.nrA, 5);
    // Renumbering an existing certificate to 40 leaves the counter at 7.
    EXPECT_TRUE(editCertificate(ctx, *a, ed, individual(0, 40)));
    EXPECT_EQ(editor().nrA, 7);
    EXPECT_EQ(editor(kTipNotificare).nrA, 1);
    ASSERT_TRUE(addCertificate(ctx, 1, kTipNotificare, editor(kTipNotificare), individual(0, 3)));
    // Notifications use their own counter, Nr2: saving 3 moves it to 4 and leaves NrA at 7.
    EXPECT_EQ(settings.peekIdText("Nr2"), "4");
    EXPECT_EQ(settings.peekIdText("NrA"), "7");
}

TEST_F(Certificates, SaveChecks) {
    CertificateEditor e = editor();
    // Number 0 is rejected on the NrA field; person 4 with number 1 passes.
    EXPECT_EQ(checkCertificate(e, individual(0, 0)), (Problem{"NrA", "Numar incorect!"}));
    EXPECT_FALSE(checkCertificate(e, individual(4, 1)));
    // A snapshot without members: an individual document names nobody.
    db->exec("DELETE FROM AdultiOld");
    db->exec("DELETE FROM CopiiOld");
    CertificateEditor empty = editor();
    // With an empty snapshot the person list is empty, so an individual certificate has nobody to
    // name.
    EXPECT_EQ(checkCertificate(empty, individual(0, 1)), (Problem{"Persoane", "Alegeti persoana!"}));
    auto ctx = context();
    Problem p;
    EXPECT_FALSE(addCertificate(ctx, 1, kTipAdeverinta, empty, individual(0, 1), &p));
    EXPECT_EQ(p.text, "Alegeti persoana!");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM Adeverinte").toInt(), 0);
    // A failed check writes no row and leaves the counter at 1.
    EXPECT_EQ(settings.peekIdText("NrA"), "1");
}

TEST_F(Certificates, ListEditAndDelete) {
    auto ctx = context();
    auto a = addCertificate(ctx, 1, kTipAdeverinta, editor(), individual(2, 5));
    CertificateInput later = individual(4, 6);
    later.dataA = Date{2025, 4, 1};
    auto b = addCertificate(ctx, 1, kTipAdeverinta, editor(), later);
    CertificateInput common;
    common.nrA = 7;
    common.dataA = Date{2025, 2, 1};
    addCertificate(ctx, 1, kTipAdeverinta, editor(), common);
    std::vector<std::string> rows;
    for (const auto& r : certificateList(*db, 1, kTipAdeverinta))
        rows.push_back(std::to_string(r.nrA) + "|" + dateText(r.dataA) + "|" + r.pentru + "|" + r.calitate);
    // The list is ordered by date, newest first, not by number; a common certificate shows "-" as
    // its role.
    EXPECT_EQ(rows, (std::vector<std::string>{"6|01.04.2025|Moldovan Radu|Copil",
                                              "5|03.03.2025|Moldovan Vasile|Pers.majota",
                                              "7|01.02.2025|Adeverinta comuna|-"}));
    EXPECT_TRUE(certificateList(*db, 1, kTipNotificare).empty());

    // Editing selects the person by name.
    CertificateEditor ed = *openCertificateEditor(ctx, 1, kTipAdeverinta, *b);
    EXPECT_EQ(ed.caption, "Modificare Adeverinta");
    // selected indexes into persons and points at the stored person, matched by name.
    EXPECT_EQ(ed.persons[static_cast<std::size_t>(ed.selected)].nume, "Moldovan Radu");

    messages.answers = {kAnswerNu, kAnswerDa};
    // The first confirmation is answered Nu, so nothing is deleted; the second, Da, deletes.
    EXPECT_FALSE(deleteCertificate(ctx, *a));
    EXPECT_TRUE(deleteCertificate(ctx, *a));
    EXPECT_EQ(messages.shown[0].caption, "Stergere Adeverinta");
    EXPECT_EQ(messages.shown[0].text, "\nDoriti sa stergeti Adeverinta selectata?");
    EXPECT_EQ(logTexts().back(), "Stergere Adeverinta nr.5/03.03.2025 - Nr.3/12.02.2024 - Moldovan Ion");
    EXPECT_EQ(certificateList(*db, 1, kTipAdeverinta).size(), 2u);
}

TEST_F(Certificates, AddIsAllowedInStates1347) {
    // Only states 1, 3, 4 and 7 allow a new certificate, checked for each of 0 to 7.
    for (int s = 0; s <= 7; ++s) EXPECT_EQ(canAddCertificate(s), s == 1 || s == 3 || s == 4 || s == 7) << s;
}

TEST_F(Certificates, PrintedCommonCertificateFillsEveryName) {
    auto ctx = context();
    CertificateInput common;
    common.nrA = 12;
    common.dataA = Date{2025, 3, 3};
    common.serveste = "scoala";
    auto id = addCertificate(ctx, 1, kTipAdeverinta, editor(), common);
    ASSERT_TRUE(id);
    std::string doc = document(opener.opened.at(0));
    for (const char* want : {"Nr. 12 din 03.03.2025", "domnul Moldovan Ion, C.N.P. 1800101060012",
                             "seria XB nr. 123456", "str.Principală nr.12 sc.A ap.3", "BISTRITA-NASAUD",
                             "Cod fiscal 4347895", "servi la scoala",
                             "Moldovan Ana  - C.N.P. 2820202060013, in calitate de partenera; \\par Moldovan Vasile"})
        EXPECT_NE(doc.find(want), std::string::npos) << want;
    // The holder placeholder is filled, not left in the text.
    EXPECT_EQ(doc.find("[NumeB]"), std::string::npos);
}

TEST_F(Certificates, AReprintShowsTheHouseholdFrozenAtItsDate) {
    auto ctx = context();
    auto id = addCertificate(ctx, 1, kTipAdeverinta, editor(), individual(1));
    ASSERT_TRUE(id);
    std::string first = qor::test::readFile(opener.opened.at(0));
    // A later disposition with another household, and a changed live row.
    disposition(2, 1, "2025-05-01");
    application(1, 99, "CereriOld", 2, "Altul", "Titular");
    adult("AdultiOld", 30, 1, 2, 0, "Altul", "Titular", "1700101060019");
    db->exec("UPDATE Cereri SET NRC = 55, TAJUT = 999, NrAdulti = 9, DATAC = '2025-04-30'");
    auto again = printCertificate(ctx, *id);
    ASSERT_FALSE(again.empty());
    // The reprint matches the first print byte for byte, though the live application changed its
    // number, allowance and size.
    EXPECT_EQ(qor::test::readFile(again), first);
    std::string doc = document(again);
    EXPECT_NE(doc.find("cererii nr. 3 din 12.02.2024"), std::string::npos);
    // The numbers come from the snapshot: 512 lei for 2 adults + 1 child.
    EXPECT_NE(doc.find("de 512 lei lunar, pentru o familie de 3 persoane"), std::string::npos);
}

TEST_F(Certificates, ASnapshotWithoutMembersLeavesNoName) {
    db->exec("DELETE FROM AdultiOld");
    db->exec("DELETE FROM CopiiOld");
    db->exec("DELETE FROM CereriOld");
    // A stored common certificate is printed directly, with no holder, partner or children in the
    // snapshot.
    db->exec("INSERT INTO Adeverinte (idAdev, idCere, Tip, TipA, TipAD, NrA, DataA, Nume, idOm) "
             "VALUES (1, 1, 1, 1, 4, 3, '2025-01-05', 'Adeverinta comuna', 0)");
    auto ctx = context();
    auto p = printCertificate(ctx, 1);
    ASSERT_FALSE(p.empty());
    std::string doc = document(p);
    // Placeholders with nothing to fill are removed instead of being printed as they are.
    for (const char* name : {"[NumeB]", "[CNPB]", "[Adresa]", "[NumeCNPA]", "[dl]"})
        EXPECT_EQ(doc.find(name), std::string::npos) << name;
}

TEST_F(Certificates, PrintingFailures) {
    auto ctx = context();
    // Dated 05.01.2024, before any disposition of application 1, so there is no reference and
    // printing stops with a message.
    db->exec("INSERT INTO Adeverinte (idAdev, idCere, Tip, TipA, TipAD, NrA, DataA, Nume, idOm) "
             "VALUES (1, 1, 1, 1, 4, 3, '2024-01-05', 'Adeverinta comuna', 0)");
    EXPECT_TRUE(printCertificate(ctx, 1).empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Problema");
    EXPECT_EQ(messages.shown[0].text, "\nNu gasesc Dispozitia anterioara!");

    db->exec("INSERT INTO Adeverinte (idAdev, idCere, Tip, TipA, TipAD, NrA, DataA, Nume, idOm) "
             "VALUES (2, 1, 2, 1, 4, 3, '2025-01-05', 'Adeverinta comuna', 0)");
    // Without the common notification model in the data folder, printing stops with a message and
    // nothing is opened.
    std::filesystem::remove(data() / "NotifCom.rtf");
    EXPECT_TRUE(printCertificate(ctx, 2).empty());
    EXPECT_EQ(messages.shown.back().caption, "Notificari");
    EXPECT_EQ(messages.shown.back().text, "\nNu pot citi modelul NotifCom.rtf!");
    EXPECT_TRUE(opener.opened.empty());
}

}  // namespace
}  // namespace qor::decisions::forms::test
