#pragma once
// The change log: one row of the Log table per change of data, and its trim.
#include <string>
#include <string_view>

#include "core/settings.h"
#include "core/dates.h"
#include "store/store.h"

namespace qor::store {

inline constexpr int kLogKeep = 1000;
inline constexpr std::size_t kLogTextWidth = 120;
inline constexpr std::size_t kLogUserWidth = 16;

// Appends one row: IDLOG from the counter IDLOG, DATAL and ORA from `now`
// (ORA as "HH:mm:ss"), ACTIUNE the text cut to 120 characters, UTILIZATOR the
// user cut to 16. Returns the id used.
long long LogAction(Store& store, const Settings& settings, std::string_view text, std::string_view user,
                    const DateTime& now);
// The same at the local clock.
long long LogAction(Store& store, const Settings& settings, std::string_view text, std::string_view user);

// Keeps the last entries: with fewer than 1000 rows nothing happens; else,
// with L the IDLOG of the last row in file order, every row with IDLOG < L -
// 1000 is deleted. Returns the number of rows deleted.
long long TrimLog(Store& store);

// The history view's rows, ordered by IDLOG: columns IDLOG, DATAL, ORA,
// ACTIUNE, UTILIZATOR.
Rows historyRows(Store& store);

}  // namespace qor::store
