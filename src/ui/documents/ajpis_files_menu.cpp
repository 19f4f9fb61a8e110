#include "ui/documents/ajpis_files_menu.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "admin/admin_values.h"
#include "core/dates.h"
#include "documents/reports/ajpis_files.h"
#include "documents/reports/f2201.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

namespace {

// The report environment over the program's current values and services.
reports::ReportEnv programEnv(const AdminValues& admin, const Date& today) {
    reports::ReportEnv env;
    env.programDir = run().values().programDir;
    env.admin = &admin;
    env.today = today;
    env.messages = &prompts();
    env.progress = &progress();
    env.opener = &opener();
    return env;
}

std::optional<std::filesystem::path> pick(QWidget* parent, const char* title) {
    const QString folder = prompts().pickFolder(parent, qs(title), QString());
    if (folder.isEmpty()) return std::nullopt;
    return sp(folder);
}

void failed(const char* caption, const std::exception& e) {
    progress().finish();
    prompts().message(qs(caption), QStringLiteral("\n") + qs(e.what()), MessageKind::Error);
}

}  // namespace

void runAjpisFiles(QWidget* parent) {
    const std::optional<std::filesystem::path> folder = pick(parent, reports::kAjpisFolderTitle);
    if (!folder) return;
    const auto admin = currentAdminValues();
    const AdminValues values = admin ? *admin : AdminValues{};
    try {
        reports::AjpisFiles(run().store(), programEnv(values, localNow().date), *folder);
    } catch (const std::exception& e) {
        failed(reports::kAjpisFileCaption, e);
    }
}

void runF2201(QWidget* parent) {
    const auto admin = currentAdminValues();
    const AdminValues values = admin ? *admin : AdminValues{};
    const DateTime now = localNow();
    try {
        reports::F2201Form(run().store(), programEnv(values, now.date), now,
                           [parent](const char* title) { return pick(parent, title); });
    } catch (const std::exception& e) {
        failed(reports::kF2201Caption, e);
    }
}

void registerAjpisFileReports() {
    registerAction(QString::fromUtf8(kAjpisFilesAction), [](QWidget* parent) { runAjpisFiles(parent); });
    registerAction(QString::fromUtf8(kF2201Action), [](QWidget* parent) { runF2201(parent); });
}

}  // namespace qor::ui
