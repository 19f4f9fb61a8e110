#pragma once
// "Borderou acte care expira": per household in the register, the documents,
// exemptions, dispositions and birthdays that fall in a period.
#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kExpiryCaption = "Acte care expira";
inline constexpr const char* kExpiryHeader = "Borderou Acte care expira in perioada:";

// Holders (every application neither rejected nor terminated), then the other
// adults and the children; a member is listed when something of theirs falls
// in the period, a holder when something of theirs does or one of their
// members is listed. An application without any field sheet always is
// ("lipseste"). The period must be valid (checkPeriod).
ReportOutcome ExpirySchedule(store::Store& store, const ReportEnv& env, const ReportPeriod& period);

}  // namespace qor::reports
