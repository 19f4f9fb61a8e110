/*
 * Registers the two annex 6 entries under one submenu: showing the annex for a chosen period, and
 * resetting it. Both work on the data folder taken from the run values. Each runs through
 * runReport, and shown() reduces the annex outcome to a ReportOutcome that carries only ok and the
 * document.
 */
#include "ui/documents/annex6_menu.h"

#include <QString>

#include "documents/reports/annex6.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

// The annex's own messages are shown by the core; runReport shows nothing more.
reports::ReportOutcome shown(const reports::Annex6Outcome& a) {
    // error is left empty, so a failed annex causes no second message from runReport.
    reports::ReportOutcome o;
    o.ok = a.ok;
    o.document = a.document;
    return o;
}

void showAnnex6(QWidget* parent) {
    const QString caption = qs(reports::kAnnex6Caption);
    auto period = selectPeriod(parent, caption, qs(reports::kAnnex6PeriodHeader), reportToday());
    if (!period) return;
    // The callback captures this path and the period by reference. That works because runReport
    // calls it before returning.
    const std::filesystem::path dataDir = run().values().dataDir;
    runReport(parent, caption, [&](store::Store& store, const reports::ReportEnv& env) {
        return shown(reports::ShowAnnex6(store, env, dataDir, *period));
    });
}

void resetAnnex6(QWidget* parent) {
    const std::filesystem::path dataDir = run().values().dataDir;
    // The store parameter is unused, since resetting needs only the environment and the data
    // folder.
    runReport(parent, qs(reports::kAnnex6Caption), [&](store::Store&, const reports::ReportEnv& env) {
        return shown(reports::ResetAnnex6(env, dataDir));
    });
}

}  // namespace

void registerAnnex6Reports() {
    const QString menu = QStringLiteral("Rapoarte/Anexa 6 - Raport anual PAC/");
    registerAction(menu + QStringLiteral("Arata Anexa 6"), showAnnex6);
    registerAction(menu + QStringLiteral("Initializeaza Anexa 6"), resetAnnex6);
}

}  // namespace qor::ui
