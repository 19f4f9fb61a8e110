#pragma once
// Locale-free number text used by the store.
#include <string>

#include "core/fixed.h"

namespace qor::store {

// The shortest text that reads back as the same double ("2.5", "3", "0.1").
std::string shortestNumber(double v);
// A double rounded to four decimals (halves away from zero) as a fixed value.
Fixed doubleToFixed(double v);

}  // namespace qor::store
