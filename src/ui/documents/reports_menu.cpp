/*
 * Registers the reports menu entries and the two month-based reports behind them. A month report
 * first reads from the store, through yearsOf, the years its dialog may offer. It stops quietly if
 * that read fails or the month dialog is cancelled. Otherwise it gives runReport a lambda that
 * holds the chosen month and calls the core report with the store and environment runReport
 * supplies. The other entries pass a core report straight to runReport under the entry's own
 * caption.
 */
#include "ui/documents/reports_menu.h"

#include "documents/reports/data_model.h"
#include "documents/reports/reports.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

namespace r = reports;

const QString kSchedule = QStringLiteral("Rapoarte/Ore de munca/Borderou Ore de munca/");

// The years a month dialog offers, read from the store; nothing (the error
// shown) when the store cannot be read.
std::optional<std::vector<int>> yearsOf(const QString& caption,
                                        const std::function<std::vector<int>(store::Store&)>& rule) {
    // The rule runs against the program's store; any std::exception from reading is shown under
    // the caption and becomes nullopt, so callers only test the optional.
    try {
        return rule(run().store());
    } catch (const std::exception& e) {
        prompts().message(caption, QStringLiteral("\n") + qs(e.what()), MessageKind::Error);
        return std::nullopt;
    }
}

void scheduleForMonth(QWidget* parent) {
    const QString caption = QString::fromUtf8(r::kScheduleCaption);
    auto years = yearsOf(caption, [](store::Store& s) { return r::dispositionYears(s); });
    if (!years) return;
    auto month = selectMonth(parent, caption, *years, reportToday());
    if (!month) return;
    // The month is copied into the lambda, so the report does not rely on this function's locals.
    runReport(parent, caption, [m = *month](store::Store& s, const r::ReportEnv& env) {
        return r::ScheduleForMonth(s, env, m);
    });
}

void paymentStatement(QWidget* parent) {
    const QString caption = QString::fromUtf8(r::kStatementCaption);
    // Today is read once so the year list and the dialog's default month come from the same day.
    const Date today = reportToday();
    auto years = yearsOf(caption, [today](store::Store& s) { return r::yearsSinceFirstDisposition(s, today); });
    if (!years) return;
    auto month = selectMonth(parent, caption, *years, today);
    if (!month) return;
    runReport(parent, caption, [m = *month](store::Store& s, const r::ReportEnv& env) {
        // The statement's model is looked up in the data folder that the run values give at the
        // moment the report runs.
        return r::PaymentStatement(s, env, m, r::dataFolderModel(run().values().dataDir, "Stat.xls", "STAT"));
    });
}

}  // namespace

void registerReportsMenu() {
    // Both schedule entries share one caption; this one asks for a month, while the next runs on
    // the current applications without a dialog.
    registerAction(kSchedule + "Pentru Cererile aflate in plata", scheduleForMonth);
    registerAction(kSchedule + "Pentru situatia actualizata in Cereri", [](QWidget* parent) {
        runReport(parent, QString::fromUtf8(r::kScheduleCaption), r::ScheduleCurrent);
    });
    registerAction(QStringLiteral("Rapoarte/Stat de plata"), paymentStatement);
    const QString members = QStringLiteral("Lista persoanelor beneficiare de Q.O.R.");
    // The caption is captured by value so the lambda outlives this function.
    registerAction("Rapoarte/" + members, [members](QWidget* parent) { runReport(parent, members, r::MembersList); });
    const QString tickets = QStringLiteral("Lista Copiilor beneficiari de Tichete prescolari");
    registerAction("Rapoarte/" + tickets, [tickets](QWidget* parent) {
        runReport(parent, tickets, [](store::Store& s, const r::ReportEnv& env) {
            return r::TicketsList(s, env, r::dataFolderModel(run().values().dataDir, "Tichete.xls", "TICHETE"));
        });
    });
    const QString exempt = QStringLiteral("Scutiti de munca");
    registerAction("Rapoarte/" + exempt, [exempt](QWidget* parent) { runReport(parent, exempt, r::ExemptList); });
}

}  // namespace qor::ui
