// The derived values of a household: counts, family income, family type.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/household.h"

namespace qor::applications {
namespace {

// One family: the holder's personal code, whether a partner is present, how many other adults
// there are, each child's percentage, an optional reference date, and the expected tipPers and the
// holder's age in days.
struct FamilyCase {
    const char* name;
    const char* holderCnp;
    bool partner;
    int otherAdults;
    std::vector<int> children;
    const char* reference;  // "" : the application date
    int tipPers;
    long long days;
};

const std::vector<FamilyCase> kFamilies = {
    {"Born65YearsAgoToTheDay", "1600615123452", false, 0, {}, "", 3, 23741},
    {"OneDayOlder", "1600614123451", false, 0, {}, "", 4, 23742},
    {"ReferenceDateLater", "1600615123452", false, 0, {}, "16.06.2025", 4, 23742},
    {"ReferenceDateAtZero", "1600615123452", false, 0, {}, "30.12.1899", 3, 23741},
    {"AnotherAdult", "1600614123451", false, 1, {}, "", 1, 23742},
    {"Couple", "1800101123450", true, 0, {}, "", 2, 16602},
    {"CoupleWithExcludedChild", "1800101123450", true, 0, {0}, "", 0, 16602},
    {"SingleParent", "1800101123450", false, 0, {100}, "", 1, 16602},
};

class FamilyType : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FamilyType, FromTheHousehold) {
    const FamilyCase& c = GetParam();
    HouseholdInput in;
    in.pages.cnpA = c.holderCnp;
    in.pages.partner = c.partner;
    in.pages.dataC = test::kToday;
    for (int i = 0; i < c.otherAdults; ++i) in.otherAdults.push_back({});
    in.childPercents = c.children;
    // An empty reference leaves in.reference unset, and the application date is used.
    if (*c.reference) in.reference = parseDate(c.reference);
    const HouseholdFigures f = householdFigures(in);
    EXPECT_EQ(f.tipPers, c.tipPers);
    EXPECT_EQ(f.zileTitular, c.days);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyType, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// Of the four adults (holder, partner and two others), only the holder and the other adult flagged
// true are counted, so nrAdCalc is 2. tvenit still sums every income: 300 + 200 + 50 + 100.25 +
// 400 + 100 = 1150.25. The children count (50 + 100 + 0) / 100 = 1.5, and the 0% child is
// excluded.
TEST(HouseholdFigures, CountsAndIncome) {
    HouseholdInput in;
    in.pages.cnpA = "1800101123450";
    in.pages.dataC = test::kToday;
    in.pages.venitA = 300 * kFixedOne;
    in.pages.partner = true;
    in.pages.venit3 = 200 * kFixedOne;
    in.pages.partnerExcluded = true;
    in.pages.venitAlte = 50 * kFixedOne;
    in.pages.venitAgri = 0;
    in.pages.venitAgr = parseFixedOr0("100.25");
    in.otherAdults = {{400 * kFixedOne, true}, {100 * kFixedOne, false}};
    in.childPercents = {50, 100, 0};
    const HouseholdFigures f = householdFigures(in);
    EXPECT_EQ(f.nrAdulti, 4);
    EXPECT_EQ(f.nrAdCalc, 2);
    EXPECT_EQ(f.nrCopii, 3);
    EXPECT_EQ(formatFixed(f.nrCopCalc), "1.5");
    EXPECT_EQ(f.nrCopExcl, 1);
    EXPECT_EQ(formatFixed(f.tvenit), "1150.25");
    EXPECT_EQ(f.tipPers, 0);
    // The agricultural income counts only while it is shown; the partner's
    // only with a partner.
    in.pages.venitAgri = 1;
    in.pages.partner = false;
    // 1150.25 less the hidden agricultural 100.25 and the partner's 200 leaves 850.
    EXPECT_EQ(formatFixed(householdFigures(in).tvenit), "850");
}

}  // namespace
}  // namespace qor::applications

#include "applications/demo_households.h"

namespace qor::applications {
namespace {

// Members carry their own incomes. Application 1 totals 10 + 100 = 110, since its agricultural
// income is 0. Application 2 totals 200 + 50 + 30 + 20.5 = 300.5, which includes the member marked
// NU that NrAdCalc leaves out.
TEST(DemoHouseholds, FiguresFromTheMembers) {
    test::DataFolder d;
    store::Store& st = *d.store;
    st.exec("INSERT INTO Cereri (IDCERE, DATAC, VenitAlte, VenitAgri, VenitAgr) VALUES "
            "(1, '2025-06-15', 10, 1, 0), (2, '2025-06-15', 0, 0, 20.5)");
    st.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, CNPA, VENITA, InCalcul, StopScut, SitScolA) VALUES "
            "(1, 1, 0, '1600614123451', 100, 'DA', 0, 6), (2, 2, 0, '1800101123450', 200, 'DA', 99999, 1), "
            "(3, 2, 1, '2850615123458', 50, 'NU', 45000, 1), (4, 2, 2, '1600615123452', 30, 'DA', 0, 1)");
    st.exec("INSERT INTO Copii (IDCOP, IDCERE, NrAbsente, InCalcul, SitScol) VALUES (1, 2, 16, 100, 5), (2, 2, 3, 0, 1)");
    // conformHouseholds returns 2, one for each inserted application.
    EXPECT_EQ(conformHouseholds(st), 2);
    const store::Rows r = st.query("SELECT TipPers, NrAdulti, NrAdCalc, NrCopii, NrCopCalc, NrCopExcl, TVENIT FROM "
                                   "Cereri ORDER BY IDCERE");
    EXPECT_EQ(r[0].integer("TipPers"), 4);  // alone, 23742 days old
    EXPECT_EQ(formatFixed(r[0].fixed("TVENIT")), "110");
    EXPECT_EQ(r[1].integer("TipPers"), 0);
    EXPECT_EQ(r[1].integer("NrAdulti"), 3);
    EXPECT_EQ(r[1].integer("NrAdCalc"), 2);
    EXPECT_EQ(formatFixed(r[1].fixed("NrCopCalc")), "0.5");
    EXPECT_EQ(r[1].integer("NrCopExcl"), 1);
    EXPECT_EQ(formatFixed(r[1].fixed("TVENIT")), "300.5");
    // After the run, three adult rows carry StopScut 99999, including the two inserted with 0.
    EXPECT_EQ(st.scalar("SELECT COUNT(*) FROM Adulti WHERE StopScut = 99999").toInt(), 3);
    EXPECT_EQ(st.scalar("SELECT SitScolA FROM Adulti WHERE IDAD = 1").toInt(), 2);
    EXPECT_EQ(st.scalar("SELECT StCivA FROM Adulti WHERE IDAD = 4").toInt(), 1);
    EXPECT_EQ(st.scalar("SELECT SitScol FROM Copii WHERE IDCOP = 1").toInt(), 0);
}

}  // namespace
}  // namespace qor::applications
