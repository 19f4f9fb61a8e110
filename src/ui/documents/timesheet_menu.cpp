/*
 * Registers the two timesheet entries of the reports menu. The month entry reads the disposition
 * years and the data folder, and asks for the month and hours per day through selectTimesheet. It
 * then runs TimesheetForMonth with that choice. The current entry takes the hours per day from the
 * settings and runs TimesheetCurrent without a dialog.
 */
#include "ui/documents/timesheet_menu.h"

#include <QString>

#include "core/settings.h"
#include "documents/reports/reports.h"
#include "documents/reports/timesheets.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

const QString kCaption = QStringLiteral("Fisa de pontaj");

void monthTimesheet(QWidget* parent) {
    const std::vector<int> years = reports::dispositionYears(run().store());
    const std::filesystem::path dataDir = run().values().dataDir;
    const std::optional<TimesheetChoice> choice =
        selectTimesheet(parent, run().settings(), dataDir, years, reportToday());
    if (!choice) return;
    // The lambda captures dataDir and choice by reference; this holds because runReport runs the
    // report before monthTimesheet returns.
    runReport(parent, kCaption, [&](store::Store& s, const reports::ReportEnv& env) {
        // Only the report part of TimesheetForMonth's result goes back to runReport.
        return reports::TimesheetForMonth(s, env, dataDir, choice->month, choice->hoursPerDay).report;
    });
}

void currentTimesheet(QWidget* parent) {
    const int hoursPerDay = reports::timesheetHoursPerDay(run().settings());
    runReport(parent, kCaption, [&](store::Store& s, const reports::ReportEnv& env) {
        return reports::TimesheetCurrent(s, env, hoursPerDay);
    });
}

}  // namespace

void registerTimesheetReports() {
    registerAction(QString::fromUtf8(kTimesheetMonthEntry), monthTimesheet);
    registerAction(QString::fromUtf8(kTimesheetCurrentEntry), currentTimesheet);
}

}  // namespace qor::ui
