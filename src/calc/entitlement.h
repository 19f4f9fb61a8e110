#pragma once
// The entitlement calculation of one application: the inclusion aid, the aid
// for families with children and the adjusted income, with the calculation
// sheet ("FISA DE CALCUL") that explains every step.
//
// Amounts are fixed-point (four decimals). Every division and multiplication
// is done exactly and rounded to four decimals, to nearest; the aids are
// whole lei. The calculation writes nothing anywhere: the caller stores the
// results (AjutIncl, AjutFam, TAJUT, VenitLAj) when it wants them, and must
// store nothing when the calculation stopped.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/parameters.h"
#include "core/dates.h"
#include "core/fixed.h"

namespace qor {

struct EntitlementInput {
    std::string nrC;         // registration number, as text
    std::string dataC;       // application date, "dd.MM.yyyy"
    std::string numeS;       // signer's surname
    std::string prenumeS;    // signer's given name
    std::string despartita;  // "X": the holder is separated in fact
    std::string refuzaVMG;   // "X": excluded from the inclusion aid
    bool nuDoreste = false;  // the applicant does not ask for the benefit (QOR box not ticked)
    int tipPers = 0;         // family type code
    Fixed nrAdulti = 0;
    Fixed nrCopii = 0;
    Fixed nrAdCalc = 0;
    Fixed nrCopCalc = 0;     // weighted, may be fractional
    Fixed nrCopExcl = 0;
    Fixed vt = 0;            // total monthly net income of the family
    Fixed stimulent = 0;     // income-based reduction
    std::string bun7;        // "X": owns none of the excluding assets
    std::string conturi;     // "X": holds deposits above the threshold
    std::string worker;      // who performs the community work; empty when none
};

// Who signs the sheet and when. The clock is asked once per calculation.
struct SheetSigner {
    std::string operatorName;
    std::function<DateTime()> clock = localNow;
};

struct EntitlementResult {
    Fixed vaj = 0;            // adjusted average monthly income (four decimals)
    std::int64_t ajInc = 0;   // inclusion aid, whole lei
    std::int64_t ajFam = 0;   // family aid, whole lei
    // The calculation stopped on a parameter that cannot be used (a text
    // that is not a number, NROREMEDIU 0, a family-aid amount with decimals)
    // or on figures too large to compute with. The sheet still ends with its
    // closing lines; the amounts must not be stored.
    bool stopped = false;
    std::string error;        // why it stopped, in Romanian; empty otherwise
    std::vector<std::string> calculationSheet;

    std::int64_t total() const { return ajInc + ajFam; }
    bool ok() const { return !stopped; }
};

struct EntitlementOptions {
    // The recalculation of the whole register needs only the amounts; it can
    // skip composing the sheet's texts. The amounts are the same either way.
    bool buildSheet = true;
};

EntitlementResult calculateEntitlement(const EntitlementInput& in, const CalcParameters& params,
                                       const SheetSigner& signer, EntitlementOptions options = {});

// The closing heading of the sheet: "Intocmit," + 68 blanks + the second heading.
extern const char* const kSheetSignatureHeading;

}  // namespace qor
