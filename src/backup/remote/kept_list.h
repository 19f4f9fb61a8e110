#pragma once
// The kept backups' list ("Stoc.dbf"): the moment of each backup as a day
// count from 30.12.1899 with the time of day as fraction.
#include <string>

#include "core/dates.h"

namespace qor::remote {

// The time is rounded to the millisecond before it is cut to seconds:
// 45376.7083333333 is 25.03.2024 17:00:00.
DateTime keptMoment(double dataora);

}  // namespace qor::remote
