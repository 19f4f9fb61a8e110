#pragma once
// The calculation's inputs read from one Cereri row.
#include <string>

#include "calc/entitlement.h"
#include "store/value.h"

namespace qor {

// The Cereri columns entitlementInputOf reads, ready for a SELECT list.
extern const char* const kEntitlementColumns;

// The inputs of one application; NuDoreste is (QOR != "X"). The worker is
// the text of the person who performs the community work, empty when none
// (and always empty when the amounts are only stored).
EntitlementInput entitlementInputOf(const store::Row& r, std::string worker = {});

}  // namespace qor
