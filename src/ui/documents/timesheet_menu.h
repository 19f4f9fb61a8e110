#pragma once
// The timesheets of the reports menu: "Ore de munca" / "Fisa de pontaj",
// for the applications in payment (a month, kept in the data folder) and for
// the current state of the applications.

namespace qor::ui {

inline constexpr const char* kTimesheetMonthEntry =
    "Rapoarte/Ore de munca/Fisa de pontaj/Pentru Cererile aflate in plata";
inline constexpr const char* kTimesheetCurrentEntry =
    "Rapoarte/Ore de munca/Fisa de pontaj/Pentru situatia actualizata in Cereri";

void registerTimesheetReports();

}  // namespace qor::ui
