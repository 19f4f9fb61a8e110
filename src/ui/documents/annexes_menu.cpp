/*
 * Registers the annex 7 and annex 9 report entries. Each passes the data folder's copy of its
 * workbook model to the report. Annex 7 and "Toate solicitarile" run at once. "Solicitari noi"
 * first asks for a period and stops if the dialog is cancelled. All three go through runReport,
 * which builds the environment and shows any error text.
 */
#include "ui/documents/annexes_menu.h"

#include <QString>

#include "documents/reports/annex7.h"
#include "documents/reports/annex9.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

// The data folder's annex workbook, written from the built-in copy when missing.
std::filesystem::path annexModel(const char* builtin) {
    // The data folder is read from the run values on each call. Because every call sits inside a
    // report callback, the model is resolved only when a report actually runs.
    return reports::dataFolderModel(run().values().dataDir, builtin);
}

}  // namespace

void registerAnnexReports() {
    registerAction(QStringLiteral("Rapoarte/Anexa 7 - Lista copiilor - unitati de invatamnt"), [](QWidget* parent) {
        runReport(parent, QStringLiteral("Anexa 7"), [](store::Store& s, const reports::ReportEnv& env) {
            return reports::Annex7(s, env, annexModel("ANEXA7"));
        });
    });
    registerAction(QStringLiteral("Rapoarte/Anexa 9 - Solicitare AJOFM/Solicitari noi"), [](QWidget* parent) {
        std::optional<reports::ReportPeriod> period =
            selectPeriod(parent, QString::fromUtf8(reports::kAnnex9Caption),
                         QString::fromUtf8(reports::kAnnex9PeriodHeader), reportToday());
        if (!period) return;
        runReport(parent, QString::fromUtf8(reports::kAnnex9Caption),
                  [p = *period](store::Store& s, const reports::ReportEnv& env) {
                      // The period is copied into the callback, and the model is looked up only
                      // after a period has been chosen.
                      return reports::Annex9New(s, env, p, annexModel("ANEXA9"));
                  });
    });
    registerAction(QStringLiteral("Rapoarte/Anexa 9 - Solicitare AJOFM/Toate solicitarile"), [](QWidget* parent) {
        runReport(parent, QString::fromUtf8(reports::kAnnex9Caption), [](store::Store& s, const reports::ReportEnv& env) {
            return reports::Annex9All(s, env, annexModel("ANEXA9"));
        });
    });
}

}  // namespace qor::ui
