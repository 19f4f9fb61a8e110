#pragma once
// The reports menu's entries for the work-hours schedules, the payment
// statement and the beneficiary lists.
namespace qor::ui {

void registerReportsMenu();

}  // namespace qor::ui
