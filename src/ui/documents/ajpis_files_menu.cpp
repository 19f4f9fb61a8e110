/*
 * Runs two export actions of the reports menu, each through runReport, which supplies the report
 * environment, closes progress and shows any error text. Both need a destination folder chosen
 * with pick(). The AJPIS export asks for the folder before it runs and does nothing on cancel. The
 * F 2201 form receives pick as a callback and calls it with a title of its own choosing.
 */
#include "ui/documents/ajpis_files_menu.h"

#include <filesystem>
#include <optional>

#include "core/dates.h"
#include "documents/reports/ajpis_files.h"
#include "documents/reports/f2201.h"
#include "ui/app/actions.h"
#include "ui/app/ui_services.h"
#include "ui/documents/report_dialogs.h"

namespace qor::ui {

namespace {

std::optional<std::filesystem::path> pick(QWidget* parent, const char* title) {
    const QString folder = prompts().pickFolder(parent, qs(title), QString());
    // An empty answer from the folder picker means the user cancelled, and it becomes nullopt.
    if (folder.isEmpty()) return std::nullopt;
    return sp(folder);
}

}  // namespace

void runAjpisFiles(QWidget* parent) {
    const std::optional<std::filesystem::path> folder = pick(parent, reports::kAjpisFolderTitle);
    if (!folder) return;
    runReport(parent, QString::fromUtf8(reports::kAjpisFileCaption),
              [&](store::Store& store, const reports::ReportEnv& env) {
                  // Only ok is carried over and error stays empty, so runReport shows no message
                  // of its own.
                  reports::ReportOutcome o;
                  o.ok = reports::AjpisFiles(store, env, *folder).ok;  // refusals already shown
                  return o;
              });
}

void runF2201(QWidget* parent) {
    runReport(parent, QString::fromUtf8(reports::kF2201Caption), [&](store::Store& store, const reports::ReportEnv& env) {
        // Keeps the current time of day but takes the report's date, so a clock set through
        // setReportClock also governs the form's date.
        DateTime now = localNow();
        now.date = env.today;
        reports::ReportOutcome o;
        o.ok = reports::F2201Form(store, env, now, [parent](const char* title) { return pick(parent, title); }).ok;
        return o;
    });
}

void registerAjpisFileReports() {
    registerAction(QString::fromUtf8(kAjpisFilesAction), [](QWidget* parent) { runAjpisFiles(parent); });
    registerAction(QString::fromUtf8(kF2201Action), [](QWidget* parent) { runF2201(parent); });
}

}  // namespace qor::ui
