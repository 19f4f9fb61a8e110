#pragma once
// The spreadsheet reports of the reports menu: work-hours schedules, the
// payment statement and the beneficiary lists. Each fills a model through
// TExpXLSOLE and hands back the file, the records written and the totals.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/fixed.h"

namespace qor {

class Settings;
struct AdminValues;
struct CalcParameters;
class DocumentOpener;
class Messages;
class Progress;
namespace store {
class Store;
}

namespace reports {

inline constexpr const char* kScheduleCaption = "Borderou ore de munca";
inline constexpr const char* kStatementCaption = "Stat de plata";
inline constexpr const char* kIncludeSuspended = "Includem si cererile Suspendate?";
inline constexpr const char* kMonthInFuture = "Luna alesa este in viitor!";
inline constexpr const char* kNoYear = "Nu exista anul!";

struct ReportEnv {
    std::filesystem::path programDir;    // model copies go to its documents folder
    const AdminValues* admin = nullptr;  // office, operator and parameters (required)
    Date today;
    Messages* messages = nullptr;        // may be null: every question is answered Nu
    Progress* progress = nullptr;        // may be null
    DocumentOpener* opener = nullptr;    // may be null: nothing is opened
    // Where the report is saved; empty: a free "XLSTmp" name of the documents folder.
    std::filesystem::path output;
    bool keepRows = false;               // hand the filled rows back in ReportOutcome
};

struct ReportOutcome {
    bool ok = false;
    std::string error;                   // why nothing was written, in Romanian
    std::filesystem::path document;
    long long records = 0;
    std::vector<std::pair<std::string, double>> totals;  // in the order the report lists them
    std::vector<std::string> fieldNames;                  // with keepRows
    std::vector<std::vector<std::string>> rows;           // values as written, one line per record
};

// The month a report is made for.
struct ReportMonth {
    int month = 1;
    int year = 2000;
    Date first() const { return Date{year, month, 1}; }
    std::string text() const;  // "MM.yyyy"
};

// Per application, the highest idDisp among its dispositions whose DataStart
// is on or before cutoff (idCere -> idDisp).
std::map<std::int64_t, std::int64_t> latestDispositions(store::Store& store, const Date& cutoff);

// The monthly hours of community work owed for an aid: the calculation's
// workHours. Nothing, with the reason in error, when the parameters do not
// allow it (a parameter that is not a number, NROREMEDIU 0).
std::optional<std::int64_t> reportHours(Fixed aid, const CalcParameters& params, std::string* error = nullptr);

// The month dialog's check: empty when the month can be chosen, else the
// warning ("Luna alesa este in viitor!").
std::string checkMonth(const ReportMonth& m, const Date& today);

// Years offered by the month dialog: the distinct years of the dispositions'
// start dates, newest first (schedule and timesheet for a month).
std::vector<int> dispositionYears(store::Store& store);
// From the year of the earliest start date (the current year when there is
// none) up to the current year, newest first (AJPIS situation, statement).
std::vector<int> yearsSinceFirstDisposition(store::Store& store, const Date& today);

// The month timesheet kept in the data folder: "Pontaj" + MM + yyyy + ".xls".
std::filesystem::path timesheetFile(const std::filesystem::path& dataDir, const ReportMonth& month);
// The hours of work per day last chosen (CONST/NrOreMax; absent or not a
// whole number: 8), and writing them back as the timesheet dialog does.
int timesheetHoursPerDay(const Settings& settings);
void saveTimesheetHoursPerDay(const Settings& settings, int hours);
inline constexpr const char* kBadHoursPerDay = "Numar ore maxim incorect!";
inline constexpr const char* kBadPeriod = "Perioada incorecta!";

// A period chosen for a report (both days included).
struct ReportPeriod {
    Date from;
    Date to;
};
// Six months before today, to today (the period dialog's first proposal).
ReportPeriod defaultReportPeriod(const Date& today);
// Empty when the period can be used, else "Perioada incorecta!".
std::string checkPeriod(const ReportPeriod& p);

// "Borderou Ore de munca" for the dispositions in force in a month (cut-off:
// the 2nd of the month). Asks "Includem si cererile Suspendate?".
ReportOutcome ScheduleForMonth(store::Store& store, const ReportEnv& env, const ReportMonth& month);
// The same from the current applications, for today's month.
ReportOutcome ScheduleCurrent(store::Store& store, const ReportEnv& env);
// "Stat de plata" for a month, filled into model (the data folder's Stat.xls).
ReportOutcome PaymentStatement(store::Store& store, const ReportEnv& env, const ReportMonth& month,
                               const std::filesystem::path& model);
// "Lista persoanelor beneficiare de Q.O.R.".
ReportOutcome MembersList(store::Store& store, const ReportEnv& env);
// "Lista Copiilor beneficiari de Tichete prescolari", filled into model (the
// data folder's Tichete.xls).
ReportOutcome TicketsList(store::Store& store, const ReportEnv& env, const std::filesystem::path& model);
// "Scutiti de munca".
ReportOutcome ExemptList(store::Store& store, const ReportEnv& env);

}  // namespace reports
}  // namespace qor
