#pragma once
// The weekly pack: once per week number, every table of the data folder is
// rewritten without its rows marked deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/dates.h"
#include "core/fixed.h"
#include "store/store.h"

namespace qor {
class Messages;
class Progress;
}  // namespace qor

namespace qor::store {

struct PackResult {
    bool ran = false;                  // the week had changed
    std::int64_t week = 0;             // the current week number
    std::vector<std::string> packed;   // tables packed, in order
    long long rowsRemoved = 0;
    std::vector<std::string> busy;     // held by another workstation: skipped
    std::vector<std::string> failed;   // "<table>: <why>" for any other failure
};

// When CONST/LASTPACK differs from the week number of today, stores the new
// week number first and then packs the ten tables in their fixed order. A
// table that another workstation holds (or that fails otherwise) is skipped
// and the others are still packed; the skipped ones are then named in one
// warning through messages (when given). progress (when given) counts the
// ten tables.
PackResult weeklyPack(Store& store, const Settings& settings, const Date& today, Progress* progress = nullptr,
                      Messages* messages = nullptr);

// Whole weeks from 30.12.1899 to the given day.
std::int64_t weekNumber(const Date& today);
// True when the stored LASTPACK (a number, truncated) differs from the week.
bool packDue(Fixed lastPack, std::int64_t week);

// The warning's caption and text for the tables skipped.
inline constexpr const char* kPackCaption = "Compactare tabele";
std::string packSkippedText(const PackResult& r);

}  // namespace qor::store
