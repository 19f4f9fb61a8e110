#pragma once
// The AJPIS reports of the reports menu: the monthly situation of the hours
// of community work ("Borderou Ore de munca pentru AJPIS") and the approvals
// that took effect in a month ("Anexa Acordari pe luni").
#include <vector>

#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kAjpisHoursCaption = "Borderou ore de munca AJPIS";
inline constexpr const char* kApprovalsCaption = "Borderou Cereri aprobate";

// One row per holder of the dispositions in force on the 2nd of the month
// (rejections and terminations left out), with the first person of the same
// disposition who performs the work; "scutit" when nobody does, "nu a
// efectuat orele" with the hours of the previous aid for a suspension.
// Totals ORECALC, OREEFECT. Refused, nothing written, when the hours cannot
// be calculated.
ReportOutcome AjpisSituation(store::Store& store, const ReportEnv& env, const ReportMonth& month);

// The approvals whose start date falls in the month, with their amounts and
// the hours owed when someone of the household performs the work. Totals
// AjutInc, AjutFam, QOR, ORECALC.
ReportOutcome ApprovalsByMonth(store::Store& store, const ReportEnv& env, const ReportMonth& month);

// Years offered for the approvals: the distinct years of the approvals'
// start dates, newest first.
std::vector<int> approvalYears(store::Store& store);

}  // namespace qor::reports
