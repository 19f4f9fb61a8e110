#pragma once
// The values derived from a household: the counts, the family income and the
// family type, exactly the calculation's inputs. Nothing else computes them.
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/fixed.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// One adult row as the figures see it.
struct AdultFigure {
    Fixed venitA = 0;
    bool counted = true;  // InCalcul "DA"
};

// The page 1-2 and page 6 values the figures read.
struct HouseholdPages {
    std::string cnpA;           // the entitled person's code (birth date)
    Fixed venitA = 0;
    bool holderExcluded = false;  // "NU se ia in calcul" ticked for the entitled person
    bool partner = false;       // Nume3 not blank
    Fixed venit3 = 0;
    bool partnerExcluded = false;
    Fixed venitAlte = 0;
    int venitAgri = 1;          // 0: VenitAgr is shown and counts
    Fixed venitAgr = 0;
    Date dataC;
};

struct HouseholdInput {
    HouseholdPages pages;
    std::vector<AdultFigure> otherAdults;  // the working copy's adults (TipAD 2 and above)
    std::vector<int> childPercents;        // the working copy's children (InCalcul 0, 50 or 100)
    // The reference date of the age test; absent (or day number 1000 and
    // below): the application date.
    std::optional<Date> reference;
};

struct HouseholdFigures {
    int nrAdulti = 0;
    int nrAdCalc = 0;
    int nrCopii = 0;
    Fixed nrCopCalc = 0;
    int nrCopExcl = 0;
    Fixed tvenit = 0;
    int tipPers = 0;
    long long zileTitular = 0;  // whole days from the entitled person's birth to the reference date
};

HouseholdFigures householdFigures(const HouseholdInput& in);

// The family type alone: partner, children, adult rows, days of the entitled person.
int familyType(bool partner, int children, int adultRows, long long holderDays);

// Reads the working copy (the temporary tables named adults, children) into
// the input's member lists.
void readWorkingCopy(store::Store& store, const std::string& adultsTable, const std::string& childrenTable,
                     HouseholdInput& in);

// The first other adult of the working copy (IDAD other than exceptIdAd) who
// performs the community work, as "NUMEA PRENUMEA"; empty when none.
std::string anotherAdultWorks(store::Store& store, const std::string& adultsTable, long long exceptIdAd);

}  // namespace qor::applications
