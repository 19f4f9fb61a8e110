// The records screen's list: filter, order, computed columns, enabling.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/records_list.h"

namespace qor::applications {
namespace {

using store::Value;

// A small register as an office holds it: surnames in capitals, one with a
// cedilla Ş, one with an apostrophe, states 0-7.
struct Register : test::DataFolder {
    // Fills the fixture's store with eight applications and eight adults. NRC is the id times ten
    // as text. TipPers is -1 only for application 2 and TipEnergie is 2 only for application 3.
    // These are the values that ComputedColumns reads back as "Pers singura >=65 ani" and "Gaze".
    Register() {
        // One Cereri row: stare is the state code that the state picker and the Stare order read,
        // and ajutIncl is the amount behind the NrOre column and its order.
        struct A {
            long long id;
            const char* nume;
            const char* prenume;
            int stare;
            long long ajutIncl;
            long long tajut;
        };
        for (const A& a : std::vector<A>{{1, "POPESCU", "ION", 0, 500, 500},
                                         {2, "APOPEI", "ANA", 2, 0, 0},
                                         {3, "POPA", "VASILE", 2, 1000, 1000},
                                         {4, "D'ALBERTO", "MARIO", 1, 500, 500},
                                         {5, "\xC5\x9E" "ERBAN", "DAN", 7, 500, 500},  // ŞERBAN, cedilla
                                         {6, "SANDU", "ELENA", 3, 500, 500},
                                         {7, "TOMA", "IOANA", 0, 500, 500},
                                         {8, "POPESCU", "ANA", 5, 500, 500}})
            store->exec("INSERT INTO Cereri (IDCERE, NUMES, PRENUMES, STARE, AjutIncl, TAJUT, NRC, TipPers, TipEnergie) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {Value(a.id), Value(a.nume), Value(a.prenume), Value(a.stare), Value(a.ajutIncl),
                         Value(a.tajut), Value(std::to_string(a.id * 10)), Value(a.id == 2 ? -1 : 0),
                         Value(a.id == 3 ? 2 : 0)});
        // Adults: 1 the holder works; 3 the partner works; 4 a blank beside a
        // "DA"; 6 nobody works; 7 and 8 have no adults.
        struct M {
            // One Adulti row: tipAd is the member's role code and presteaza is the text that the
            // list folds into one Presteaza cell per application.
            long long idAd, idCere;
            int tipAd;
            const char* presteaza;
        };
        // Beyond the cases named above, application 2 has one holder with "NU" and application 5
        // has one holder with "DA". This makes 7 and 8 the only applications without adults.
        for (const M& m : std::vector<M>{{11, 1, 0, "DA"},
                                         {31, 3, 0, "NU"},
                                         {32, 3, 1, "DA"},
                                         {41, 4, 0, ""},
                                         {42, 4, 2, "DA"},
                                         {61, 6, 0, "NU"},
                                         {21, 2, 0, "NU"},
                                         {51, 5, 0, "DA"}})
            store->exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, Presteaza) VALUES (?, ?, ?, 'X', ?)",
                        {Value(m.idAd), Value(m.idCere), Value(m.tipAd), Value(m.presteaza)});
    }
    // Returns the ids in the order recordRows lists them, so every case checks the order as well
    // as which applications are shown.
    std::vector<long long> ids(const RecordsFilter& f, const CalcParameters& p = {}) {
        std::vector<long long> v;
        for (const RecordRow& r : recordRows(*store, p, f)) v.push_back(r.id());
        return v;
    }
};

// One row of the filter table: the typed name prefix, the state picker item, the order column and
// the expected ids in order. name becomes the test name, so it must be unique and usable as an
// identifier.
struct FilterCase {
    const char* name;
    const char* typed;
    int stateItem;
    const char* order;
    std::vector<long long> ids;
};

// The default order follows surname, then forename: APOPEI, D'ALBERTO, POPA, POPESCU ANA (8),
// POPESCU ION (1), SANDU, then 5, then TOMA. The prefix "pop" matches POPA and POPESCU but not
// APOPEI, whatever its case. "POP" with item 3 keeps only 3, whose STARE is 2. In the NrOre order,
// 2 (AjutIncl 0) comes first, 3 (1000) last, and the 500s in between fall in id order 1, 4, 5, 6,
// 7, 8. In the TipBeneficiar order, the -1 of application 2 comes before the zeros.
const std::vector<FilterCase> kFilters = {
    {"DefaultOrderSPutsSBeforeCedillaS", "", 0, "", {2, 4, 3, 8, 1, 6, 5, 7}},
    {"PrefixPopNotApopei", "pop", 0, "", {3, 8, 1}},
    {"PrefixWithStateRespinsa", "POP", 3, "", {3}},
    {"ApostropheIsText", "D'AL", 0, "", {4}},
    {"PercentIsNoWildcard", "%", 0, "", {}},
    {"UnderscoreIsNoWildcard", "_OP", 0, "", {}},
    {"CommaSTypedMatchesCedillaStored", "\xC8\x98" "ER", 0, "", {5}},
    {"StateSevenOnlyUnderAll", "", 7, "", {}},
    {"StareSortsByCode", "", 0, "Stare", {1, 7, 4, 2, 3, 6, 8, 5}},
    {"NrOreSortsByAjutIncl", "", 0, "NrOre", {2, 1, 4, 5, 6, 7, 8, 3}},
    {"TipBeneficiarSortsByCode", "", 0, "TipBeneficiar", {2, 1, 3, 4, 5, 6, 7, 8}},
};

class RecordsFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Each case builds its own Register, so cases never see each other's rows.
TEST_P(RecordsFilterTest, ShowsTheseApplications) {
    const FilterCase& c = GetParam();
    Register reg;
    // The braced list fills RecordsFilter in its member order: typed text, state item, order
    // column.
    EXPECT_EQ(reg.ids({c.typed, c.stateItem, c.order}), c.ids);
}

// Names each instance after FilterCase::name, so a failure reports the case name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, RecordsFilterTest, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordsList, ComputedColumns) {
    Register reg;
    CalcParameters p;  // 4050 / 165.334: 24.4959 lei an hour
    std::map<long long, RecordRow> rows;
    // Keying by id lets the checks below find rows regardless of the list's order; each row is
    // moved out of the returned list.
    for (RecordRow& r : recordRows(*reg.store, p, {})) rows.emplace(r.id(), std::move(r));
    struct Expect {
        long long id;
        const char* presteaza;
        const char* nrOre;
        const char* stare;
        const char* tip;
        const char* incalzire;
    };
    // Worked NrOre: 500 / 24.4959 ≈ 20.4 shows "20" and 1000 / 24.4959 ≈ 40.8 shows "40", so the
    // fraction is dropped, not rounded. Presteaza is "DA" when any adult has "DA", "NU" when
    // adults exist and none has "DA", and empty with no adults. STARE 0 to 3 map to the four
    // captions shown, and TipEnergie 0 shows "-".
    for (const Expect& e : std::vector<Expect>{
             {1, "DA", "20", "Fara dispozitie", "Familie cu copii", "-"},
             {3, "DA", "40", "Respinsa", "Familie cu copii", "Gaze"},  // the partner works
             {4, "DA", "20", "Aprobata", "Familie cu copii", "-"},     // a blank beside "DA"
             {6, "NU", "0", "Modificat titular", "Familie cu copii", "-"},
             {7, "", "0", "Fara dispozitie", "Familie cu copii", "-"},  // no adult
             {2, "NU", "0", "Respinsa", "Pers singura >=65 ani", "-"},  // a negative type
         }) {
        SCOPED_TRACE(e.id);
        // at() throws for an id missing from the list, so a lost row fails the test instead of
        // reading a default-made row.
        const RecordRow& r = rows.at(e.id);
        EXPECT_EQ(r.presteaza, e.presteaza);
        EXPECT_EQ(recordCell(r, "NrOre"), e.nrOre);
        EXPECT_EQ(recordCell(r, "Stare"), e.stare);
        EXPECT_EQ(recordCell(r, "TipBeneficiar"), e.tip);
        EXPECT_EQ(recordCell(r, "Incalzire"), e.incalzire);
    }
    // With the average hours parameter at "0", recordRows is run again under a "POPESCU" filter,
    // which lists 1 and 8; only row 1 is checked.
    p.text(CalcParam::NrOreMediu) = "0";
    for (const RecordRow& r : recordRows(*reg.store, p, {"POPESCU", 0, ""})) {
        if (r.id() == 1) {
            EXPECT_EQ(recordCell(r, "NrOre"), "");  // no price: an empty cell
        }
    }
}

TEST(RecordsList, MemberListsOfTheCurrentApplicationOnly) {
    Register reg;
    // Only application 3's adults come back, in IDAD order (31 then 32). The other applications'
    // adults and an id with no application (-1) give nothing.
    store::Rows adults = recordAdults(*reg.store, 3);
    ASSERT_EQ(adults.size(), 2u);
    EXPECT_EQ(adults[0].integer("IDAD"), 31);
    EXPECT_EQ(adults[1].integer("IDAD"), 32);
    EXPECT_TRUE(recordAdults(*reg.store, -1).empty());
    // The role caption depends on the TIPAD code alone: 3 gives "Copil" and 1 gives "Partener".
    EXPECT_EQ(recordAdultRole(3), "Copil");
    EXPECT_EQ(recordAdultRole(1), "Partener");
}

// One selection state for the enabling rules and the exact set of captions it must enable. sheets
// and dispositions say whether the selected application has a calculation sheet or a disposition.
struct EnableCase {
    int stare;  // -1: empty list
    long long tajut;
    bool sheets, dispositions;
    std::vector<const char*> enabled;
};

TEST(RecordsList, Enabling) {
    // Captions enabled for every non-empty selection. Only "Adauga Cerere" and "Raport de Sinteza"
    // of these stay enabled on an empty list.
    const std::vector<const char*> common{"Adauga Cerere", "Modifica Cerere", "Sterge Cerere", "Fisa de calcul",
                                          "Listeaza Cerere", "Export in Excel", "Referate", "Raport de Sinteza",
                                          "Alte formulare"};
    // Builds an expected set from the common captions plus the state-specific ones.
    auto with = [&](std::vector<const char*> more) {
        std::vector<const char*> v = common;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    // Worked: state 0 with tajut 0 enables "Referat de Respingere", and with 100 it enables
    // "Referate de Aprobare" instead. State 2 with a disposition swaps the add buttons for "Sterge
    // Dispozitie", "Listeaza Dispozitie" and "Schimba Nr./Data". Of these states, only state 3
    // enables "Referat de Incetare".
    const std::vector<EnableCase> cases{
        {-1, 0, false, false, {"Adauga Cerere", "Raport de Sinteza"}},
        {0, 0, false, false, with({"Referat de Respingere", "Adauga Fisa", "Adauga Dispozitie"})},
        {0, 100, false, false, with({"Referate de Aprobare", "Adauga Fisa", "Adauga Dispozitie"})},
        {1, 100, true, false,
         with({"Adeverinte", "Notificari Ore de munca", "Adauga Fisa", "Adauga Dispozitie",
               "Referat Modificare titular", "Referat de Mentinere", "Referat de Suspendare", "Referat de Prelungire",
               "Modifica Fisa", "Sterge Fisa", "Listeaza Fisa"})},
        {2, 0, false, true,
         with({"Adeverinte", "Notificari Ore de munca", "Sterge Dispozitie", "Listeaza Dispozitie",
               "Schimba Nr./Data"})},
        {3, 0, false, false,
         with({"Adeverinte", "Notificari Ore de munca", "Adauga Fisa", "Adauga Dispozitie",
               "Referat Modificare titular", "Referat de Mentinere", "Referat de Suspendare", "Referat de Incetare",
               "Referat de Prelungire"})},
        {6, 100, false, false, with({"Adeverinte", "Notificari Ore de munca", "Referate de Aprobare"})},
        {7, 0, false, false,
         with({"Adeverinte", "Notificari Ore de munca", "Adauga Fisa", "Adauga Dispozitie"})},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.stare);
        RecordsState s;
        // A negative stare in the table stands for an empty list, so the empty flag comes from the
        // sign.
        s.empty = c.stare < 0;
        s.stare = c.stare;
        // The whole-unit amounts of the table are multiplied by kFixedOne before the rules see
        // them.
        s.tajut = c.tajut * kFixedOne;
        s.sheets = c.sheets;
        s.dispositions = c.dispositions;
        std::vector<std::string> got, want(c.enabled.begin(), c.enabled.end());
        // Asks about every caption, so a control enabled by mistake shows up as well as one
        // missing.
        for (const std::string& cap : recordControlCaptions())
            if (recordControlEnabled(cap, s)) got.push_back(cap);
        // Both sides are sorted, so the comparison ignores the order of the captions but still
        // counts duplicates.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

}  // namespace
}  // namespace qor::applications
