#pragma once
// The once-a-day warning of the main window: shown on at most two different
// days (counter INDEX/NrAtent, last day CONST/Azi).
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/dates.h"

namespace qor::dailywarning {

inline constexpr int kMaxDays = 2;

// True when the warning is due: NrAtent (as PeekId reads it) below 3 and the
// stored day before today.
bool due(Fixed nrAtentPeek, Fixed storedDay, DayNumber today);

// Shows the warning through `show` when due, then advances NrAtent and
// stores today. Returns whether it was shown.
bool runOnce(const Settings& settings, DayNumber today, const std::function<void()>& show);

// The lines of the warning window, the telephone line built from the support
// numbers (a setting; empty gives no telephone line).
std::vector<std::string> warningLines(const std::string& phones);

// Where the support numbers are kept: CONST/TELSUPORT of DataDir/QOR.set.
inline constexpr const char* kPhonesKey = "TELSUPORT";

}  // namespace qor::dailywarning
