// The member editors: their checks in order, the percentage rule, the
// duplicate codes, and the operations on the working copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "applications/member_checks.h"
#include "applications/member_grids.h"
#include "applications/members.h"
#include "core/text.h"

namespace qor::applications {
namespace {

using store::Value;
// Da and Nu are the answer codes queued into a Recorder; when no answer is queued, a question
// counts as not confirmed, as the Esc cases below show.
constexpr int Da = kAnswerDa, Nu = kAnswerNu;

// A working copy of an existing application (id 41, number 17).
struct Household {
    test::DataFolder d;
    MemberHost host;
    // Creates empty Adulti0 and Copii0 working tables from the Adulti and Copii layouts, and fills
    // the host with the holder's data; the checks search these tables and host.cnpA for repeated
    // codes.
    Household() {
        d.store->createTable("Adulti0", d.dir / "Adulti0.dbf", store::layoutOf("Adulti"));
        d.store->createTable("Copii0", d.dir / "Copii0.dbf", store::layoutOf("Copii"));
        host.idCere = 41;
        host.nrC = "17";
        host.numeS = "POPESCU";
        host.prenumeS = "ION";
        host.numeA = "POPESCU";
        host.cnpA = "1800101123450";
        host.adultsTable = "Adulti0";
        host.childrenTable = "Copii0";
    }
    // Builds the check context for today; id is the working-copy row being edited, or -1 for a new
    // member, and that row is skipped when searching for a repeated code (see
    // InsideTheApplication).
    MemberCheckContext ctx(long long id = -1) { return {d.store.get(), &host, test::kToday, id}; }
};

// A child form reset with an empty host and then given names, a code and a schooling state; each
// case below overrides single fields on top of this base.
Form child(const char* cnp, const char* sitScol) {
    Form f(childFields());
    resetChild(f, test::kToday, MemberHost{});
    f.set("NumeC", "POPESCU");
    f.set("PrenumeC", "ANA");
    f.set("CNPC", cnp);
    f.set("SitScol", sitScol);
    return f;
}

// An adult form reset with an empty host and then given names and a valid code, so that with no
// further edits every adult check passes (the AllGood case).
Form adult() {
    Form f(adultFields());
    resetAdult(f, test::kToday, MemberHost{});
    f.set("NumeA", "POPESCU");
    f.set("PrenumeA", "VASILE");
    f.set("CNPA", "1600615123452");
    return f;
}

// One child case: ageDays sets the birth date behind the generated code, values are extra field
// edits, answers feed the Recorder, and events are the expected feedback in order; percent and
// reason are only compared for cases that pass and are saved.
struct ChildCase {
    const char* name;
    int ageDays;  // from the birth date in the code to today
    const char* sitScol;
    std::vector<std::pair<const char*, const char*>> values;
    std::deque<int> answers;
    bool passes;
    std::vector<std::string> events;
    int percent;  // what the row stores when saved
    const char* reason;
};

// Read the table as boundaries: up to 15 absences keep 100, 16 to 30 give 50, and more than 30
// give 0 with a reason but still pass after a balloon. SitScol 1 needs 25 months, SitScol 0 must
// stay under 36, and SitScol 3 asks from 217 months. An ID document expiring today asks a
// question, one expiring tomorrow does not, and today is therefore 15.06.2025.
const std::vector<ChildCase> kChildren = {
    {"Absences15", 3000, "2", {{"NrAbsente", "15"}}, {}, true, {"progres", "gata"}, 100, ""},
    {"Absences16", 3000, "2", {{"NrAbsente", "16"}}, {}, true, {"progres", "gata"}, 50, ""},
    {"Absences30", 3000, "2", {{"NrAbsente", "30"}}, {}, true, {"progres", "gata"}, 50, ""},
    {"Absences31ExcludeAndGoOn", 3000, "2", {{"NrAbsente", "31"}}, {}, true,
     {"balon InCalcul Daca are peste 30 absente nemotivate, este exclus din calcul!", "progres", "gata"}, 0,
     "are mai mult de 30 de absente nemotivate"},
    {"Absences16Excluded", 3000, "2",
     {{"NrAbsente", "16"}, {"InCalcul", "X"}, {"InCalculS", "repeta clasa fara motive medicale"}}, {}, true,
     {"progres", "gata"}, 0, "repeta clasa fara motive medicale"},
    {"Months24Preschool", 760, "1", {}, {}, false, {"balon SitScol Acest copil este anteprescolar!"}, 0, ""},
    {"Months25Preschool", 761, "1", {}, {}, true, {"progres", "gata"}, 100, ""},
    {"Months35Toddler", 1095, "0", {}, {}, true, {"progres", "gata"}, 100, ""},
    {"Months36Toddler", 1096, "0", {}, {}, false, {"mesaj Verificare Varsta"}, 0, ""},
    {"Months216NoQuestion", 6604, "3", {}, {}, true, {"progres", "gata"}, 100, ""},
    {"Months217Da", 6605, "3", {}, {Da}, true, {"mesaj Verificare Varsta", "progres", "gata"}, 100, ""},
    {"Months217Nu", 6605, "3", {}, {Nu}, false, {"mesaj Verificare Varsta"}, 0, ""},
    {"Months217Esc", 6605, "3", {}, {}, false, {"mesaj Verificare Varsta"}, 0, ""},
    {"ExpiresTodayDa", 3000, "2", {{"CIDataExpA", "15.06.2025"}}, {Da}, true, {"mesaj Verificare CI", "progres", "gata"},
     100, ""},
    {"ExpiresTodayNu", 3000, "2", {{"CIDataExpA", "15.06.2025"}}, {Nu}, false, {"mesaj Verificare CI"}, 0, ""},
    {"ExpiresTomorrow", 3000, "2", {{"CIDataExpA", "16.06.2025"}}, {}, true, {"progres", "gata"}, 100, ""},
    {"NoSchoolingExcluded", 3000, "4", {}, {}, false,
     {"balon InCalcul Daca nu urmeaza nicio forma de invatamant, este exclus din calcul!"}, 0, ""},
    {"Surname", 3000, "2", {{"NumeC", " "}}, {}, false, {"balon NumeC Lipseste Numele!"}, 0, ""},
    {"FirstName", 3000, "2", {{"PrenumeC", ""}}, {}, false, {"balon PrenumeC Lipseste Preumele!"}, 0, ""},
    {"Code", 3000, "2", {{"CNPC", "5190615123452"}}, {}, false, {"balon CNPC C.N.P. incorect!"}, 0, ""},
};

class ChildChecks : public ::testing::TestWithParam<ChildCase> {};

// Each case runs the checks once and compares every event in order, so a failing case shows only
// the first check that stopped it; passing cases end with progres and gata.
TEST_P(ChildChecks, InOrder) {
    const ChildCase& c = GetParam();
    Household h;
    // The generated code carries a birth date ageDays before today, so the age-dependent checks
    // see exactly that many days.
    Form f = child(test::cnpFor(5, addDays(test::kToday, -c.ageDays)).c_str(), c.sitScol);
    for (auto [k, v] : c.values) f.set(k, v);
    test::Recorder r;
    r.answers = c.answers;
    EXPECT_EQ(runChildChecks(f, h.ctx(), r, r, r), c.passes);
    EXPECT_EQ(r.events, c.events);
    // Only forms that pass are saved; the stored InCalcul percentage and the trimmed reason are
    // then read back from the new row.
    if (!c.passes) return;
    // MemberOps gets a fixed time, so the saved row does not depend on the clock.
    MemberOps ops(*h.d.store, *h.d.settings, h.host, "test", DateTime{test::kToday, 10, 0, 0});
    const long long id = ops.saveChild(f, -1);
    const store::Row row = *ops.childRow(id);
    EXPECT_EQ(row.integer("InCalcul"), c.percent);
    EXPECT_EQ(trim(row.text("InCalculS")), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildChecks, ::testing::ValuesIn(kChildren),
                         [](const auto& info) { return std::string(info.param.name); });

// The first run refuses the form but also rewrites it: it ticks InCalcul, fills the reason and
// clears Scoala. The second run on the same form therefore passes.
TEST(ChildChecksMore, NoSchoolingRefusedOnceThenPasses) {
    Household h;
    Form f = child("5190615123451", "4");
    f.set("Scoala", "GIMNAZIALA");
    test::Recorder r;
    EXPECT_FALSE(runChildChecks(f, h.ctx(), r, r, r));
    EXPECT_EQ(f.get("InCalcul"), "X");
    EXPECT_EQ(f.get("InCalculS"), "nu urmeaza nicio forma de invatamant");
    EXPECT_EQ(f.get("Scoala"), "");
    EXPECT_TRUE(runChildChecks(f, h.ctx(), r, r, r));
}

// 700 days is 22 months (700 / 30.4375 = 22.99), which is too young for SitScol 1. The check turns
// SitScol back to 0, and that state hides Tichete.
TEST(ChildChecksMore, AgeOfTheToddlerIsTurnedBack) {
    Household h;
    Form f = child(test::cnpFor(6, addDays(test::kToday, -700)).c_str(), "1");
    f.set("Tichete", "X");
    test::Recorder r;
    EXPECT_FALSE(runChildChecks(f, h.ctx(), r, r, r));
    EXPECT_EQ(f.get("SitScol"), "0");
    const auto hidden = childHidden(f);
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "Tichete"), hidden.end());  // hidden now, cleared at the next save
}

// Months are the floor of days / 30.4375: 761 gives 25.002, so 25, and 30 gives 0.98, so 0. For
// ageText, 15.06.1960 to 15.06.2025 is 23741 days, which is 779.99 months and floors to 779,
// printed as 64 years 11 months.
TEST(ChildChecksMore, MonthsOfAgeAreDaysOver30_4375) {
    for (auto [days, months] : std::vector<std::pair<int, int>>{{760, 24}, {761, 25}, {1095, 35}, {1096, 36},
                                                                {6604, 216}, {6605, 217}, {0, 0}, {30, 0}, {31, 1}})
        EXPECT_EQ(monthsOfAge(addDays(test::kToday, -days), test::kToday), months) << days;
    EXPECT_EQ(ageText(Date{1960, 6, 15}, test::kToday), "64 ani 11 luni");
}

// holderWorks and partnerWorks set the host's work flags; otherWorks inserts three further adults
// into Adulti0 before the checks run.
struct AdultCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    bool holderWorks, partnerWorks, otherWorks;
    std::deque<int> answers;
    bool passes;
    std::vector<std::string> events;
};

// The cases fix the order of the checks. Work without fitness is checked before the code, and the
// code before AJOFM. A refused job (AJOFM 2) passes only with InCalcul ticked. The holder's work
// claim is reported before the partner's, and the partner's before other adults'. A certificate
// whose end date equals its start is refused. Adult names and the ID series may stay empty.
const std::vector<AdultCase> kAdults = {
    {"AllGood", {}, false, false, false, {}, true, {"progres", "gata"}},
    {"PensionerDa", {{"SitProfA", "1"}}, false, false, false, {Da}, false, {"mesaj Verificare"}},
    {"PensionerNu", {{"SitProfA", "1"}}, false, false, false, {Nu}, true, {"mesaj Verificare", "progres", "gata"}},
    {"PensionerEsc", {{"SitProfA", "1"}}, false, false, false, {}, false, {"mesaj Verificare"}},
    {"WorksUnfitBeforeCode", {{"Presteaza", "X"}, {"AptMunca", ""}, {"CNPA", "1"}}, false, false, false, {}, false,
     {"balon AptMunca Nu poate presta munca, daca nu este Apt de munca!"}},
    {"CodeBeforeAjofm", {{"CNPA", "1600615123453"}, {"AJOFM", "2"}}, false, false, false, {}, false,
     {"balon CNPA C.N.P.incorect!"}},
    {"RefusedJobNotTicked", {{"AJOFM", "2"}}, false, false, false, {}, false,
     {"balon InCalcul Daca a refuzat un loc de munca, nu se ia in calcul!"}},
    {"RefusedJobTicked", {{"AJOFM", "2"}, {"InCalcul", "X"}}, false, false, false, {}, true, {"progres", "gata"}},
    {"HolderWorks", {{"Presteaza", "X"}}, true, true, true, {}, false,
     {"balon Presteaza Ati ales deja ca Persoana indreptatita sa presteze munca!"}},
    {"PartnerWorks", {{"Presteaza", "X"}}, false, true, true, {}, false,
     {"balon Presteaza Ati ales deja ca Partenera sa presteze munca!"}},
    {"AnotherAdultWorks", {{"Presteaza", "X"}}, false, false, true, {}, false, {"mesaj Verificare Adult"}},
    {"NobodyElseWorks", {{"Presteaza", "X"}}, false, false, false, {}, true, {"progres", "gata"}},
    {"CertificateEqualDates", {{"AdevSomA", "X"}, {"AdevSomD0A", "01.06.2025"}, {"AdevSomD1A", "01.06.2025"}}, false,
     false, false, {}, false, {"balon AdevSomD1A Interval de timp incorect!"}},
    {"NoNamesNeeded", {{"NumeA", ""}, {"PrenumeA", ""}, {"CISeriaA", ""}}, false, false, false, {}, true,
     {"progres", "gata"}},
};

class AdultChecks : public ::testing::TestWithParam<AdultCase> {};

TEST_P(AdultChecks, InOrder) {
    const AdultCase& c = GetParam();
    Household h;
    h.host.presteaza = c.holderWorks;
    h.host.presteaza3 = c.partnerWorks;
    // Rows 8 and 9 both work and row 7 does not; the message names POP RADU, the first working row
    // in record order.
    if (c.otherWorks)
        h.d.store->exec("INSERT INTO Adulti0 (IDAD, TipAD, NUMEA, PRENUMEA, Presteaza) VALUES "
                        "(7, 2, 'IONESCU', 'DAN', 'NU'), (8, 2, 'POP', 'RADU', 'DA'), (9, 2, 'UNU', 'DOI', 'DA')");
    Form f = adult();
    for (auto [k, v] : c.values) f.set(k, v);
    test::Recorder r;
    r.answers = c.answers;
    EXPECT_EQ(runAdultChecks(f, h.ctx(), r, r, r), c.passes);
    EXPECT_EQ(r.events, c.events);
    if (c.name == std::string("AnotherAdultWorks")) {
        EXPECT_EQ(r.texts[0], "\nAti ales deja pe POP RADU sa Presteze munca!");
    }
    // Confirming the pensioner question clears AptMunca and sets an exemption with reason 6 and no
    // period; Esc leaves AptMunca ticked.
    if (c.name == std::string("PensionerDa")) {
        EXPECT_EQ(f.get("AptMunca"), "");
        EXPECT_EQ(f.get("Scutit"), "DA");
        EXPECT_EQ(f.get("MotivScut"), "6");
        EXPECT_EQ(f.get("ScutPer"), "");
    }
    if (c.name == std::string("PensionerEsc")) {
        EXPECT_EQ(f.get("AptMunca"), "X");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdultChecks, ::testing::ValuesIn(kAdults),
                         [](const auto& info) { return std::string(info.param.name); });

// Duplicate codes: the register holds applications in every state.
struct Register : Household {
    // Applications in states 2, 6, 5, 0 and 1. Code 1111 sits only in the state 2 and 6
    // applications. Code 2222 sits in states 2, 5 and 0. Code 3333 sits only in the edited
    // application 41, and 4444 only on a TipAD 0 adult.
    Register() {
        d.store->exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, NUMES, PRENUMES) VALUES "
                      "(10, 2, 100, '2024-01-05', 'RESPINS', 'A'), (11, 6, 101, '2024-02-05', 'INCETAT', 'B'), "
                      "(12, 5, 102, '2024-03-05', 'SUSPENDAT', 'C'), (13, 0, 103, '2024-04-05', 'NOU', 'D'), "
                      "(41, 1, 17, '2025-01-15', 'POPESCU', 'ION')");
        d.store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, CNPA) VALUES "
                      "(1, 10, 2, '1111'), (2, 11, 2, '1111'), (3, 10, 2, '2222'), (4, 12, 2, '2222'), "
                      "(5, 13, 2, '2222'), (6, 41, 2, '3333'), (7, 13, 0, '4444')");
        d.store->exec("INSERT INTO Copii (IDCOP, IDCERE, CNPC) VALUES (1, 10, '1111'), (2, 13, '2222'), (3, 41, '3333')");
    }
};

// The arguments are the code, the member row to skip and the application being edited. The result
// is "NRC/DATAC - NUMES PRENUMES" of the first match, or empty when there is none.
TEST(Duplicates, AcrossActiveApplicationsOnly) {
    Register g;
    store::Store& st = *g.d.store;
    EXPECT_EQ(adultCodeElsewhere(st, "1111", -1, 41), "");  // rejected and terminated only
    EXPECT_EQ(adultCodeElsewhere(st, "2222", -1, 41), "102/05.03.2024 - SUSPENDAT C");  // first in record order
    // Skipping adult 4, the match in application 12, moves the result to application 13.
    EXPECT_EQ(adultCodeElsewhere(st, "2222", 4, 41), "103/05.04.2024 - NOU D");
    EXPECT_EQ(adultCodeElsewhere(st, "4444", -1, 41), "103/05.04.2024 - NOU D");  // an entitled person too
    // The edited application's stored rows stand for nothing: its working copy does.
    EXPECT_EQ(adultCodeElsewhere(st, "3333", -1, 41), "");
    // With -1 as the edited application, 41's own stored row counts as a match.
    EXPECT_EQ(adultCodeElsewhere(st, "3333", -1, -1), "17/15.01.2025 - POPESCU ION");
    // Children follow the same rules: the rejected application is ignored, and the edited one is
    // left to its working copy.
    EXPECT_EQ(childCodeElsewhere(st, "1111", -1, 41), "");
    EXPECT_EQ(childCodeElsewhere(st, "2222", -1, 41), "103/05.04.2024 - NOU D");
    EXPECT_EQ(childCodeElsewhere(st, "3333", -1, 41), "");
}

TEST(Duplicates, MessagesAfterTheProgress) {
    Register g;
    Form f = adult();
    f.set("CNPA", "1600615123452");
    // Gives adult 5 in application 13 (state 0) the form's code, so the register search finds a
    // match only after every other check has passed.
    g.d.store->exec("UPDATE Adulti SET CNPA = '1600615123452' WHERE IDAD = 5");
    test::Recorder r;
    EXPECT_FALSE(runAdultChecks(f, g.ctx(), r, r, r));
    EXPECT_EQ(r.events, (std::vector<std::string>{"progres", "gata", "mesaj Verificare CNP"}));
    EXPECT_EQ(r.texts[0], "\nAcest CNP mai exista la Cererea 103/05.04.2024 - NOU D");
}

// An adult's code clashes with a row in Adulti0, with the holder's host.cnpA, or with the
// partner's host.cnp3 while nume3 is set. The last code is the form's own default and is free.
TEST(Duplicates, InsideTheApplication) {
    Household h;
    h.host.nume3 = "POPESCU";
    h.host.cnp3 = "2850615123458";
    struct D {
        const char* cnp;
        bool refused;
    };
    h.d.store->exec("INSERT INTO Adulti0 (IDAD, TipAD, CNPA) VALUES (7, 2, '1600614123451')");
    for (const D& x : {D{"1600614123451", true}, D{"1800101123450", true}, D{"2850615123458", true},
                       D{"1600615123452", false}}) {
        Form f = adult();
        f.set("CNPA", x.cnp);
        test::Recorder r;
        EXPECT_EQ(runAdultChecks(f, h.ctx(), r, r, r), !x.refused) << x.cnp;
        if (x.refused) {
            EXPECT_EQ(r.texts.at(0), "\nAcest CNP mai exista la aceasta cerere!");
        }
    }
    // Changing the adult itself is no duplicate; without a partner surname its code is free.
    Form f = adult();
    f.set("CNPA", "1600614123451");
    test::Recorder r;
    // ctx(7) edits row 7 itself, so its own stored code is not a duplicate.
    EXPECT_TRUE(runAdultChecks(f, h.ctx(7), r, r, r));
    h.host.nume3 = "";
    f.set("CNPA", "2850615123458");
    EXPECT_TRUE(runAdultChecks(f, h.ctx(), r, r, r));
    // Two children with one code.
    h.d.store->exec("INSERT INTO Copii0 (IDCOP, CNPC) VALUES (3, '5190615123451')");
    Form c = child("5190615123451", "2");
    EXPECT_FALSE(runChildChecks(c, h.ctx(), r, r, r));
    EXPECT_TRUE(runChildChecks(c, h.ctx(3), r, r, r));
}

TEST(MemberOps, AddChangeDeleteWithTheirLogLines) {
    Household h;
    // The IDAD counter in the settings supplies the new adult's id, 70.
    h.d.settings->writeSetting("INDEX", "IDAD", "70");
    MemberOps ops(*h.d.store, *h.d.settings, h.host, "PC - ana", DateTime{test::kToday, 9, 30, 0});
    Form f = adult();
    f.set("VenitA", "350");
    f.set("InCalcul", "X");
    f.set("ScutPer", "X");
    f.set("Scutit", "DA");
    const long long id = ops.saveAdult(f, -1);
    EXPECT_EQ(id, 70);
    store::Row row = *ops.adultRow(id);
    // Saved defaults: TipAD 2, StCivA 1, and IDCERE from the host. The ticked InCalcul is stored
    // as NU. ScutPer with Scutit DA stores StopScut six months after today, as a day number.
    // Unticked Presteaza becomes NU, and an unticked certificate stores blank text and date 0.
    EXPECT_EQ(row.integer("TipAD"), 2);
    EXPECT_EQ(row.integer("StCivA"), 1);
    EXPECT_EQ(row.integer("IDCERE"), 41);
    EXPECT_EQ(row.text("InCalcul"), "NU");
    EXPECT_EQ(row.integer("StopScut"), toDayNumber(Date{2025, 12, 15}));
    EXPECT_EQ(row.text("Presteaza"), "NU");
    EXPECT_EQ(row.text("AdevSom"), "");
    EXPECT_EQ(row.integer("AdevSomD0"), 0);
    // Loaded and saved unchanged: the same row.
    Form g(adultFields());
    resetAdult(g, test::kToday, MemberHost{});
    loadAdult(g, row);
    EXPECT_EQ(ops.saveAdult(g, id), id);
    const store::Row again = *ops.adultRow(id);
    for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(again[i].toText(), row[i].toText()) << i;
    test::Recorder r;
    // Nu refuses the first delete and Da confirms the second; the question text is recorded once
    // for each ask.
    r.answers = {Nu, Da};
    EXPECT_FALSE(ops.deleteAdult(id, r));
    EXPECT_TRUE(ops.deleteAdult(id, r));
    EXPECT_FALSE(ops.adultRow(id).has_value());
    EXPECT_EQ(r.texts[0], "\n Doriti sa stergeti Adultul selectat?");
    // With SitScol 1, Tichete is kept; 16 absences store 50.
    Form c = child("5190615123451", "1");
    c.set("Tichete", "X");
    c.set("InStrain", "DA");
    c.set("DataAdev", "02.03.2025");
    c.set("NrAbsente", "16");
    const long long cid = ops.saveChild(c, -1);
    const store::Row crow = *ops.childRow(cid);
    EXPECT_EQ(crow.integer("InCalcul"), 50);
    EXPECT_EQ(crow.text("Tichete"), "X");
    // Loaded and saved unchanged: the same row.
    Form c2(childFields());
    resetChild(c2, test::kToday, MemberHost{});
    loadChild(c2, crow);
    ops.saveChild(c2, cid);
    const store::Row cagain = *ops.childRow(cid);
    for (std::size_t i = 0; i < crow.size(); ++i) EXPECT_EQ(cagain[i].toText(), crow[i].toText()) << i;
    r.answers = {Da};
    EXPECT_TRUE(ops.deleteChild(cid, r));
    // Each save or delete adds one line naming the application number and the holder. The adult
    // insert is logged as Modificare and the child insert as Adaugare. All six lines also reach
    // the Log table.
    EXPECT_EQ(ops.logged(), (std::vector<std::string>{
                                "Modificare Adult Cererea17 - POPESCU ION", "Modificare Adult Cererea17 - POPESCU ION",
                                "Stergere Adult la Cererea 17 - POPESCU ION", "Adaugare Copil Cererea17 - POPESCU ION",
                                "Modificare Copil Cererea17 - POPESCU ION", "Stergere Copil la Cererea 17 - POPESCU ION"}));
    EXPECT_EQ(h.d.store->scalar("SELECT COUNT(*) FROM Log").toInt(), 6);
    // A new application writes no log line.
    h.host.idCere = -1;
    MemberOps fresh(*h.d.store, *h.d.settings, h.host, "PC - ana", DateTime{test::kToday, 9, 30, 0});
    fresh.saveChild(c, -1);
    EXPECT_TRUE(fresh.logged().empty());
}

TEST(MemberGrids, RowsAndLabels) {
    Household h;
    // An empty working table gives a zero count, and the grid cannot be edited.
    Grid g = childrenGrid(*h.d.store, "Copii0", test::kToday);
    EXPECT_EQ(g.countLabel, "Copii afisati: 0");
    EXPECT_FALSE(g.canEdit());
    h.d.store->exec("INSERT INTO Copii0 (IDCOP, NUMEC, DataN, Ruda, SitScol, InStrain, DataAdev, InCalcul) VALUES "
                    "(1, 'ANA', '2019-06-15', 1, 2, 'DA', '2025-05-01', 50), (2, 'DAN', '2020-01-01', 0, 0, 'NU', "
                    "'2025-05-01', 100)");
    g = childrenGrid(*h.d.store, "Copii0", test::kToday);
    EXPECT_EQ(g.countLabel, "Copii afisati: 2");
    EXPECT_TRUE(g.canEdit());
    // Ruda 1 shows as an adopted child. A child born 15.06.2019 is 6 ani 0 luni. SitScol 2 gets
    // its text label. DataAdev appears only when InStrain is DA, and "-" otherwise.
    EXPECT_EQ(g.rows[0][0], "copil adoptat");
    EXPECT_EQ(g.rows[0][4], "6 ani 0 luni");
    EXPECT_EQ(g.rows[0][6], "elev clasele I-VIII");
    EXPECT_EQ(g.rows[0][9], "01.05.2025");
    EXPECT_EQ(g.rows[1][9], "-");
    h.d.store->exec("INSERT INTO Adulti0 (IDAD, TipAD, StCivA, AJOFM, SitProfA) VALUES (5, 2, 3, 2, 8), (6, 3, 0, 0, 1)");
    // The count label leaves out the holder and the partner; ids follow the row order of the
    // table.
    g = adultsGrid(*h.d.store, "Adulti0", test::kToday);
    EXPECT_EQ(g.countLabel, "Adulti afisati (fara Benef.si Partenera): 2");
    EXPECT_EQ(g.rows[0][0], "Alta pers.majora");
    EXPECT_EQ(g.rows[0][11], "-");
    EXPECT_EQ(g.rows[0][13], "altele");
    EXPECT_EQ(g.rows[0][20], "- refuz loc de munca");
    EXPECT_EQ(g.rows[1][0], "Copil");
    EXPECT_EQ(g.ids, (std::vector<long long>{5, 6}));
}

// A second reset wipes edits such as Presteaza and AJOFM back to their defaults, keeps NumeA from
// the host, and dates CIDataA one year before today and AdevSomD1A three months after.
TEST(MemberRows, NewMembersStartFresh) {
    Form f(adultFields());
    MemberHost host;
    host.numeA = "POPESCU";
    resetAdult(f, test::kToday, host);
    f.set("Presteaza", "X");
    f.set("AJOFM", "2");
    resetAdult(f, test::kToday, host);
    EXPECT_EQ(f.get("NumeA"), "POPESCU");
    EXPECT_EQ(f.get("AptMunca"), "X");
    EXPECT_EQ(f.get("Presteaza"), "");
    EXPECT_EQ(f.get("AJOFM"), "0");
    EXPECT_EQ(f.get("ScutPer"), "");
    EXPECT_EQ(f.get("CIDataA"), "15.06.2024");
    EXPECT_EQ(f.get("AdevSomD1A"), "15.09.2025");
    // Editing the start date moves the end date three months on: 31.03 plus three months is
    // clamped to 30.06.
    adultUserEdit(f, "AdevSomD0A", "31.03.2025");
    EXPECT_EQ(f.get("AdevSomD1A"), "30.06.2025");

    Form c(childFields());
    host.nume3 = "IONESCU";
    // resetChild returns the surname suggestions, host.numeA then host.nume3, and prefills NumeC
    // with the first.
    EXPECT_EQ(resetChild(c, test::kToday, host), (std::vector<std::string>{"POPESCU", "IONESCU"}));
    EXPECT_EQ(c.get("NumeC"), "POPESCU");
    c.set("DataAdev", "01.01.2025");
    // DataAdev survives a reset and keeps its last value.
    resetChild(c, test::kToday, host);
    EXPECT_EQ(c.get("DataAdev"), "01.01.2025");  // keeps its last value
    // The same bounds as the child table: 15 absences keep 100, 16 give 50, and the excluded form
    // gives 0.
    EXPECT_EQ(childPercentage(false, "", 15).inCalcul, 100);
    EXPECT_EQ(childPercentage(false, "", 16).inCalcul, 50);
    EXPECT_EQ(childPercentage(true, "repeta clasa fara motive medicale", 0).inCalcul, 0);
}

}  // namespace
}  // namespace qor::applications
