/*
 * Computes the household figures that the calculation reads: member counts, family income, the
 * holder's age in days and the family type. readWorkingCopy fills a HouseholdInput's adult and
 * child lists from the temporary tables. householdFigures then combines those lists with the page
 * values and passes its counts and day total to familyType. anotherAdultWorks looks up a separate
 * fact in the same adults table.
 */
#include "applications/household.h"

#include "checks/cnp.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::applications {

int familyType(bool partner, int children, int adultRows, long long holderDays) {
    // With a partner, children give type 0 and none give 2. Without a partner, children give 1. A
    // lone adult row gives 4 above 23741 days (for example 23742) and 3 otherwise. Several adults
    // with no partner and no children give 1.
    if (partner) return children > 0 ? 0 : 2;
    if (children > 0) return 1;
    if (adultRows == 1) return holderDays > 23741 ? 4 : 3;  // 65 x 365.25 = 23741.25 days
    return 1;
}

HouseholdFigures householdFigures(const HouseholdInput& in) {
    HouseholdFigures f;
    const HouseholdPages& p = in.pages;
    // The holder is always counted in nrAdulti; exclusion lowers only nrAdCalc.
    f.nrAdulti = 1 + (p.partner ? 1 : 0) + static_cast<int>(in.otherAdults.size());
    f.nrAdCalc = (p.holderExcluded ? 0 : 1) + (p.partner && !p.partnerExcluded ? 1 : 0);
    // The partner's income counts only when there is a partner, and VenitAgr only when VenitAgri
    // is 0. Other adults' income is added below even when they are not counted.
    f.tvenit = p.venitAlte + (p.venitAgri == 0 ? p.venitAgr : 0) + p.venitA + (p.partner ? p.venit3 : 0);
    for (const AdultFigure& a : in.otherAdults) {
        if (a.counted) ++f.nrAdCalc;
        f.tvenit += a.venitA;
    }
    f.nrCopii = static_cast<int>(in.childPercents.size());
    for (int pct : in.childPercents) {
        // The percent becomes a fraction of one: 50 adds half of kFixedOne and 100 adds a whole
        // one. A 0 adds nothing and counts as excluded.
        f.nrCopCalc += static_cast<Fixed>(pct) * kFixedOne / 100;
        if (pct == 0) ++f.nrCopExcl;
    }
    Date ref = p.dataC;
    // The given reference replaces the application date only when its day number is above 1000.
    if (in.reference && toDayNumber(*in.reference) > 1000) ref = *in.reference;
    f.zileTitular = static_cast<long long>(toDayNumber(ref)) - toDayNumber(cnp::NascutLa(p.cnpA));
    // nrAdulti, which includes the holder and partner, is passed as adultRows.
    f.tipPers = familyType(p.partner, f.nrCopii, f.nrAdulti, f.zileTitular);
    return f;
}

void readWorkingCopy(store::Store& store, const std::string& adultsTable, const std::string& childrenTable,
                     HouseholdInput& in) {
    in.otherAdults.clear();
    in.childPercents.clear();
    for (const store::Row& r : store.query("SELECT VENITA, InCalcul FROM \"" + adultsTable + "\" WHERE TipAD >= 2"))
        in.otherAdults.push_back({r.fixed("VENITA"), trimView(r.text("InCalcul")) == "DA"});
    for (const store::Row& r : store.query("SELECT InCalcul FROM \"" + childrenTable + "\""))
        in.childPercents.push_back(static_cast<int>(r.integer("InCalcul")));
}

std::string anotherAdultWorks(store::Store& store, const std::string& adultsTable, long long exceptIdAd) {
    auto r = store.queryOne("SELECT NUMEA, PRENUMEA FROM \"" + adultsTable +
                                "\" WHERE IDAD <> ? AND TRIM(Presteaza) = 'DA' AND TipAD >= 2",
                            {store::Value(exceptIdAd)});
    // Only the first matching row is used; no match gives an empty name.
    if (!r) return {};
    return r->text("NUMEA") + " " + r->text("PRENUMEA");
}

}  // namespace qor::applications
