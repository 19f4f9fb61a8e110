/*
 * Exports the rows the records screen currently shows to a spreadsheet. It builds a report
 * environment like runReport's, but prefers the screen's own admin values and clock and falls back
 * to the current admin values and reportToday. Output goes to the run's temp root, or the system
 * temp folder when that is empty. Errors are shown here, except the no-name refusal, which the
 * export reports itself.
 */
#include "ui/documents/records_export_action.h"

#include <QApplication>
#include <system_error>

#include "admin/admin_values.h"
#include "applications/records_export_list.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"
#include "ui/applications/records_screen.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

void exportShownRecords(RecordsScreen& screen) {
    const RecordsScreen::Environment& env = screen.environment();
    // The screen's admin source is used when it is set and returns a value; otherwise the current
    // admin values are used. admin keeps them alive while r.admin points into them.
    std::shared_ptr<const AdminValues> admin = env.admin ? env.admin() : nullptr;
    if (!admin) admin = currentAdminValues();
    reports::ReportEnv r;
    r.programDir = env.programDir;
    r.admin = admin.get();
    r.today = env.now ? env.now().date : reportToday();
    r.messages = &prompts();
    r.progress = &progress();
    r.opener = &opener();
    std::filesystem::path tempDir = run().values().tempRoot;
    std::error_code ec;
    // With an error code, a failure leaves tempDir empty instead of throwing, and the empty path
    // is passed on to the export.
    if (tempDir.empty()) tempDir = std::filesystem::temp_directory_path(ec);
    // The cursor is restored after the try block, which also runs when the export throws, since
    // any std::exception is caught.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    reports::ReportOutcome o;
    try {
        // The rows as the list shows them now: its filter and its order.
        o = applications::exportRecordRows(screen.Model->rows(), r, tempDir);
    } catch (const std::exception& e) {
        o = {};
        o.error = e.what();
    }
    QApplication::restoreOverrideCursor();
    // No free "Rap" name was already said by the export itself.
    if (!o.ok && !o.error.empty() && o.error != reports::kExportNoName)
        prompts().message(QString::fromUtf8(reports::kExportCaption), QStringLiteral("\n") + qs(o.error),
                          MessageKind::Error);
}

void registerRecordsExport() { registerRecordsAction(reports::kExportCaption, exportShownRecords); }

}  // namespace qor::ui
