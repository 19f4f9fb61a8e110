// The derived values of a household: counts, family income, family type.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "applications/household.h"

namespace qor::applications {
namespace {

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
    if (*c.reference) in.reference = parseDate(c.reference);
    const HouseholdFigures f = householdFigures(in);
    EXPECT_EQ(f.tipPers, c.tipPers);
    EXPECT_EQ(f.zileTitular, c.days);
}

INSTANTIATE_TEST_SUITE_P(Cases, FamilyType, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(formatFixed(householdFigures(in).tvenit), "850");
}

}  // namespace
}  // namespace qor::applications
