/*
 * Registers three report entries. Each first asks for a month or a period and returns without
 * running anything when that dialog is cancelled. The chosen value is copied into the callback
 * given to runReport, which supplies the store and the report environment. The years offered for a
 * month come from the store: the years since the first disposition for the hours report, and the
 * approval years for the approvals annex.
 */
#include "ui/documents/ajpis_menu.h"

#include <QString>

#include "documents/reports/ajpis_reports.h"
#include "documents/reports/expiry_schedule.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

// Captions are UTF-8 char constants, and this converts them for the dialogs and for runReport.
QString qs(const char* text) { return QString::fromUtf8(text); }

void ajpisHours(QWidget* parent) {
    // The same today is used for the years offered and for the month checks in the dialog.
    const Date today = reportToday();
    auto month = selectMonth(parent, qs(reports::kAjpisHoursCaption),
                             reports::yearsSinceFirstDisposition(run().store(), today), today);
    if (!month) return;
    // The month is captured by value, so the callback does not depend on the optional that holds
    // it.
    runReport(parent, qs(reports::kAjpisHoursCaption), [m = *month](store::Store& s, const reports::ReportEnv& env) {
        return reports::AjpisSituation(s, env, m);
    });
}

void approvals(QWidget* parent) {
    const Date today = reportToday();
    auto month = selectMonth(parent, qs(reports::kApprovalsCaption), reports::approvalYears(run().store()), today);
    if (!month) return;
    runReport(parent, qs(reports::kApprovalsCaption), [m = *month](store::Store& s, const reports::ReportEnv& env) {
        return reports::ApprovalsByMonth(s, env, m);
    });
}

void expiring(QWidget* parent) {
    auto period = selectPeriod(parent, qs(reports::kExpiryCaption), qs(reports::kExpiryHeader), reportToday());
    if (!period) return;
    runReport(parent, qs(reports::kExpiryCaption), [p = *period](store::Store& s, const reports::ReportEnv& env) {
        return reports::ExpirySchedule(s, env, p);
    });
}

}  // namespace

void registerAjpisReports() {
    registerAction(QStringLiteral("Rapoarte/AJPIS/Borderou Ore de munca pentru AJPIS"), ajpisHours);
    registerAction(QStringLiteral("Rapoarte/AJPIS/Anexa Acordari pe luni"), approvals);
    registerAction(QStringLiteral("Rapoarte/Borderou acte care expira"), expiring);
}

}  // namespace qor::ui
