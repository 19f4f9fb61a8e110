// Storing, changing and deleting whole applications: one transaction each.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "applications/application_save.h"
#include "store/change_log.h"

namespace qor::applications {
namespace {

using store::Value;

// A fixed timestamp, so the log rows and stored dates do not depend on the clock.
const DateTime kNow{{2025, 2, 1}, 10, 0, 0};

// Records every message text shown. OK-only messages get kAnswerOk without using a queued answer,
// and any other question with an empty queue is answered kAnswerRenunt.
struct Quiet final : Messages {
    std::vector<std::string> shown;
    std::deque<int> answers;
    int ask(std::string_view, std::string_view text, MessageKind, unsigned buttons) override {
        shown.emplace_back(text);
        if (buttons == kButtonOk) return kAnswerOk;
        if (answers.empty()) return kAnswerRenunt;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// A household of one application, one adult (IDAD 101) and one child (IDCOP 201). stCivA, Mandat
// and the account number are the inputs the derived columns depend on.
ApplicationValues household(const char* dataC, int stCivA = 1, const char* mandat = "",
                            const char* contNr = "RO60BTRL0000000000123456") {
    ApplicationValues v;
    v.cereri = {{"NRC", Value("12")},          {"DATAC", Value(*parseDate(dataC))},
                {"NUMES", Value("POPA")},      {"PRENUMES", Value("ION")},
                {"QOR", Value("X")},           {"TipPers", Value(3)},
                {"BUN7", Value("X")},
                {"NrAdulti", Value(1)},        {"NrAdCalc", Value(1)},
                {"Mandat", Value(mandat)},     {"ContNr", Value(contNr)}};
    v.adults = {{{"IDAD", Value(101)}, {"TIPAD", Value(0)}, {"NUMEA", Value("POPA")}, {"StCivA", Value(stCivA)}}};
    v.children = {{{"IDCOP", Value(201)}, {"NUMEC", Value("POPA")}, {"PRENUMEC", Value("MIHAI")}}};
    return v;
}

// Reads the whole file in binary, so any change to a table file shows up in the comparison.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ApplicationSave, AddSetsTheDerivedColumns) {
    struct Case {
        const char* dataC;
        int stCivA;
        const char* mandat;
        const char* lunac;
        const char* despartita;
        const char* banca;
    };
    // Worked: a DATAC in January 2025 gives LUNAC 12.2024 and one in March gives 02.2025, the
    // month before. StCivA 5 gives Despartita "X" and 1 gives a blank. With Mandat "X", no bank
    // name is stored even though the account number is the same.
    for (const Case& c : std::vector<Case>{{"15.01.2025", 5, "", "12.2024", "X", "BANCA TRANSILVANIA SA"},
                                           {"01.03.2025", 1, "X", "02.2025", " ", ""}}) {
        SCOPED_TRACE(c.dataC);
        test::DataFolder d;
        // Id 0 asks for a new application. The id comes from the IDCERE counter, which starts at 1
        // and is then at 2.
        const SaveOutcome r = saveApplication(*d.store, *d.settings, CalcParameters{}, 0,
                                              household(c.dataC, c.stCivA, c.mandat), "ana", kNow);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.idCere, 1);
        auto row = *d.store->queryOne("SELECT * FROM Cereri WHERE IDCERE = 1");
        EXPECT_EQ(row.text("LUNAC"), c.lunac);
        // An empty Despartita is compared as " ", so a stored blank and a stored space both pass.
        EXPECT_EQ(row["Despartita"].toText().empty() ? " " : row.text("Despartita"), std::string(c.despartita));
        EXPECT_EQ(row.text("ContBanca"), c.banca);
        EXPECT_EQ(row.integer("STARE"), 0);
        EXPECT_EQ(row.integer("idDisp"), 0);
        EXPECT_EQ(row.text("AjIncStop"), "NU");
        EXPECT_EQ(row.date("DataD"), parseDate(c.dataC));
        // The total is the sum of the two aid columns written by the same save.
        EXPECT_EQ(row.integer("TAJUT"), row.integer("AjutIncl") + row.integer("AjutFam"));
        EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Adulti WHERE IDCERE = 1").toInt(), 1);
        EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Copii WHERE IDCERE = 1").toInt(), 1);
        EXPECT_EQ(d.store->scalar("SELECT ACTIUNE FROM Log").toText(),
                  std::string("Adaugare Cerere 12/") + c.dataC + " - POPA ION");
        EXPECT_EQ(d.settings->peekIdText("IDCERE"), "2");
    }
}

// Application 7 carries disposition columns and two old members. Application 8 is a neighbour
// whose adult must survive the replacement of 7's members.
TEST(ApplicationSave, ChangeKeepsTheDispositionColumnsAndReplacesMembers) {
    test::DataFolder d;
    d.store->exec(
        "INSERT INTO Cereri (IDCERE, idDisp, STARE, NrD, DataD, AjIncStop, NRC, NUMES) "
        "VALUES (7, 3, 1, 45, '2025-02-10', 'DA', '12', 'POPA')");
    d.store->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA) VALUES (70, 7, 0, 'POPA'), (71, 7, 2, 'VECHI')");
    d.store->exec("INSERT INTO Copii (IDCOP, IDCERE, NUMEC) VALUES (72, 7, 'VECHI')");
    d.store->exec("INSERT INTO Cereri (IDCERE, NRC, NUMES) VALUES (8, '13', 'VECIN')");
    d.store->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA) VALUES (80, 8, 0, 'VECIN')");
    const SaveOutcome r = saveApplication(*d.store, *d.settings, CalcParameters{}, 7, household("15.01.2025"),
                                          "ana", kNow);
    ASSERT_TRUE(r.ok) << r.error;
    auto row = *d.store->queryOne("SELECT * FROM Cereri WHERE IDCERE = 7");
    // The columns that a disposition set keep their stored values, while the name columns and
    // members come from the new values.
    EXPECT_EQ(row.integer("idDisp"), 3);
    EXPECT_EQ(row.integer("STARE"), 1);
    EXPECT_EQ(row.integer("NrD"), 45);
    EXPECT_EQ(row.date("DataD"), (Date{2025, 2, 10}));
    EXPECT_EQ(row.text("AjIncStop"), "DA");
    EXPECT_EQ(row.text("NUMES"), "POPA");
    EXPECT_EQ(d.store->scalar("SELECT group_concat(IDAD) FROM Adulti WHERE IDCERE = 7").toText(), "101");
    EXPECT_EQ(d.store->scalar("SELECT group_concat(IDCOP) FROM Copii WHERE IDCERE = 7").toText(), "201");
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Adulti WHERE IDCERE = 8").toInt(), 1);
    EXPECT_EQ(d.store->scalar("SELECT ACTIUNE FROM Log").toText(), "Modificare Cerere 12/15.01.2025 - POPA ION");
}

// A failure after the member deletes must not lose the household: every
// table file stays byte for byte as it was, and no log row is written.
TEST(ApplicationSave, FailedChangeWritesNothing) {
    test::DataFolder d;
    d.store->exec("INSERT INTO Cereri (IDCERE, NRC, NUMES) VALUES (7, '12', 'POPA')");
    d.store->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA) VALUES (70, 7, 0, 'POPA')");
    std::map<std::string, std::string> before;
    for (const char* t : {"Cereri", "Adulti", "Copii", "Log"}) before[t] = fileBytes(d.store->fileOf(t));
    const std::string counter = d.settings->peekIdText("IDLOG");

    ApplicationValues v = household("15.01.2025");
    // An adult with this VENITA makes the save fail after the member deletes have run, which is
    // the case the comment above describes.
    v.adults.push_back({{"IDAD", Value(102)}, {"TIPAD", Value(2)}, {"VENITA", Value(std::int64_t{123456789012})}});
    const SaveOutcome r = saveApplication(*d.store, *d.settings, CalcParameters{}, 7, v, "ana", kNow);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // Every table file keeps its bytes, so the member deletes were undone along with the rest.
    for (const auto& [t, bytes] : before) EXPECT_EQ(fileBytes(d.store->fileOf(t)), bytes) << t;
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Log").toInt(), 0);
}

// Changing id 9, which does not exist, fails with "nu mai exista" and writes neither members nor a
// log row.
TEST(ApplicationSave, ChangeOfAnApplicationDeletedElsewhereWritesNothing) {
    test::DataFolder d;
    const SaveOutcome r = saveApplication(*d.store, *d.settings, CalcParameters{}, 9, household("15.01.2025"),
                                          "ana", kNow);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("nu mai exista"), std::string::npos);
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Adulti").toInt(), 0);
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Log").toInt(), 0);
}

TEST(ApplicationSave, StoppedCalculationStoresNothing) {
    test::DataFolder d;
    CalcParameters p;
    // An unreadable calculation parameter stops the calculation before anything is written. The
    // IDCERE counter is not used up and stays at 1.
    p.text(CalcParam::PAjInc1) = "abc";
    const SaveOutcome r = saveApplication(*d.store, *d.settings, p, 0, household("15.01.2025"), "ana", kNow);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Cereri").toInt(), 0);
    EXPECT_EQ(d.settings->peekIdText("IDCERE"), "1");
}

TEST(ApplicationDelete, RemovesEveryDependentRowBesideANeighbour) {
    test::DataFolder d;
    // Applications 5 and 6 each get one row in Cereri and in every dependent table, so the
    // deletion of 5 can be checked against 6.
    for (long long id : {5, 6}) {
        const Value v(id);
        d.store->exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES) VALUES (?, '31', '2025-01-15', 'POPA', 'ION')",
                      {v});
        for (const char* t : {"Copii", "Adulti", "CereriOld", "CopiiOld", "AdultiOld", "FiseV", "Dispozitii",
                              "Adeverinte"})
            d.store->exec(std::string("INSERT INTO ") + t + " (IDCERE) VALUES (?)", {v});
    }
    Quiet m;
    // Answering Nu deletes nothing and shows only the question, which quotes NRC 31.
    m.answers = {kAnswerNu};
    DeleteOutcome r = deleteApplication(*d.store, *d.settings, 5, m, "ana", kNow);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Cereri").toInt(), 2);
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0], "\nSigur doriti sa stergeti Cererea 31?");

    m.answers = {kAnswerDa};
    r = deleteApplication(*d.store, *d.settings, 5, m, "ana", kNow);
    ASSERT_TRUE(r.ok) << r.error;
    // Eight tables are reported, each with one row deleted. Application 6 keeps all its rows, and
    // application 5's Adeverinte row remains, so that table is not among the eight.
    ASSERT_EQ(r.deleted.size(), 8u);
    for (const auto& [t, n] : r.deleted) {
        EXPECT_EQ(n, 1) << t;
        EXPECT_EQ(d.store->scalar("SELECT count(*) FROM " + t + " WHERE IDCERE = 6").toInt(), 1) << t;
        EXPECT_EQ(d.store->scalar("SELECT count(*) FROM " + t + " WHERE IDCERE = 5").toInt(), 0) << t;
    }
    EXPECT_EQ(d.store->scalar("SELECT count(*) FROM Adeverinte WHERE IDCERE = 5").toInt(), 1);
    EXPECT_EQ(m.shown.back(), "\n Cererea a fost stearsa!");
    EXPECT_EQ(d.store->scalar("SELECT ACTIUNE FROM Log").toText(), "Stergere Cerere 31/15.01.2025 - POPA ION");

    Quiet none;
    // With application 5 gone, nothing is asked at all.
    EXPECT_FALSE(deleteApplication(*d.store, *d.settings, 5, none, "ana", kNow).asked);
}

}  // namespace
}  // namespace qor::applications
