#pragma once
// The timesheets ("Fisa de pontaj"): one row per person who performs the
// community work, with a pair of columns per day of work (hours, signature)
// and the month's hours spread over the days. The month timesheet is kept in
// the data folder and reopened afterwards; the current one is a temporary file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "documents/reports/reports.h"

namespace qor {
class Messages;
namespace store {
class Store;
}

namespace reports {

inline constexpr const char* kDeleteTimesheetCaption = "Stergere Fisa Pontaj";
inline constexpr const char* kDeleteTimesheetQuestion = "Stergem Fisa de pontaj anterioara?";
inline constexpr const char* kTimesheetDeleted = "Fisa a fost stearsa.";

// The day columns needed for the largest monthly hours: trunc(hours / per day + 0.99).
int timesheetDays(std::int64_t largestHours, int hoursPerDay);
// The hours written day by day: full days, then what remains (20 at 8 a day: 8, 8, 4).
std::vector<std::int64_t> spreadHours(std::int64_t hours, int hoursPerDay);
// Whether a person is marked exempt on the timesheet: Scutit is "DA" and the
// exemption has not ended (its last day, StopScut, is today or later; 99999
// is permanent).
bool exemptOnTimesheet(std::string_view scutit, std::int64_t stopScut, const Date& today);
// Why the day columns do not fit on the sheet (past column IV); empty when they do.
std::string timesheetDaysError(int days);

struct TimesheetOutcome {
    ReportOutcome report;
    bool existing = false;  // the month's timesheet was already there: opened, not written
};

// "Fisa de pontaj" for the dispositions in force in a month (cut-off: the
// 1st), kept as timesheetFile(dataDir, month). An existing one is only
// opened. Asks "Includem si cererile Suspendate?".
TimesheetOutcome TimesheetForMonth(store::Store& store, const ReportEnv& env, const std::filesystem::path& dataDir,
                                   const ReportMonth& month, int hoursPerDay);
// The same from the current applications, for today's month, to env.output
// or a temporary "XLSTmp" file.
ReportOutcome TimesheetCurrent(store::Store& store, const ReportEnv& env, int hoursPerDay);

// "Sterge Fisa existenta": asks, and on Da deletes the file and says so (or
// shows why it could not). True when the file was deleted.
bool deleteTimesheet(Messages* messages, const std::filesystem::path& file);

}  // namespace reports
}  // namespace qor
