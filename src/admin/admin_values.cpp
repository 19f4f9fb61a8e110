/*
 * Keeps one process-wide, read-only snapshot of the administration values behind a mutex, and maps
 * each field to its settings key. loadAdminValues and saveAdminValues match each other key for
 * key. reloadCurrentAdminValues copies the current snapshot, loads over the copy and publishes it.
 * loadAdministration settles the backup folder first and then does the same reload.
 */
#include "admin/admin_values.h"

#include <mutex>

#include "admin/admin_checks.h"
#include "core/settings.h"
#include "register/codes.h"

namespace qor {

namespace {

std::mutex& holderMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<const AdminValues>& holder() {
    // Starts as a default AdminValues, so currentAdminValues never returns null before the first
    // publish.
    static std::shared_ptr<const AdminValues> current = std::make_shared<const AdminValues>();
    return current;
}

}  // namespace

std::string AdminValues::judetName() const { return std::string(codes::decode(codes::judete(), judet)); }

void loadAdminValues(AdminValues& values, const Settings& settings) {
    values.unitate = settings.readSetting("CONST", "UNITATE");
    values.localitate = settings.readSetting("CONST", "LOCALIT");
    // The stored number is floored to a whole county position.
    values.judet = static_cast<int>(fixedFloor(settings.readNumber("CONST", "JUDET")));
    values.primar = settings.readSetting("CONST", "PRIMAR");
    values.secretar = settings.readSetting("CONST", "SECRETAR");
    values.codFiscal = settings.readSetting("CONST", "CODFISCAL");
    values.operatorName = settings.readLocalSetting("CONST", "OPERATOR");
    values.parameters.load(settings);
}

void saveAdminValues(const AdminValues& values, const Settings& settings) {
    settings.writeSetting("CONST", "UNITATE", values.unitate);
    settings.writeSetting("CONST", "LOCALIT", values.localitate);
    settings.writeNumber("CONST", "JUDET", fixedFromInt(values.judet));
    settings.writeSetting("CONST", "PRIMAR", values.primar);
    settings.writeSetting("CONST", "SECRETAR", values.secretar);
    settings.writeSetting("CONST", "CODFISCAL", values.codFiscal);
    settings.writeLocalSetting("CONST", "OPERATOR", values.operatorName);
    values.parameters.save(settings);
}

std::shared_ptr<const AdminValues> currentAdminValues() {
    // The lock covers only the copy of the pointer, so a reader keeps its snapshot alive while a
    // newer one replaces it.
    std::lock_guard lock(holderMutex());
    return holder();
}

void setCurrentAdminValues(AdminValues values) {
    auto next = std::make_shared<const AdminValues>(std::move(values));
    std::lock_guard lock(holderMutex());
    holder() = std::move(next);
}

void reloadCurrentAdminValues(const Settings& settings) {
    // Loading over a copy of the current values, not over defaults, lets a parameter whose stored
    // text is not a number keep its previous value.
    AdminValues values = *currentAdminValues();
    loadAdminValues(values, settings);
    setCurrentAdminValues(std::move(values));
}

std::string loadAdministration(const Settings& settings, const std::filesystem::path& home) {
    std::string backup = settings.readMachineSetting("CALESALVARI");
    if (backup.empty()) {
        if (auto found = admin::findDefaultBackupFolder(admin::defaultBackupCandidates(home))) {
            backup = found->string();
            settings.writeMachineSetting("CALESALVARI", backup);
        }
    }
    reloadCurrentAdminValues(settings);
    // A stored "-" switches automatic backups off. It is not empty, so no default folder replaces
    // it, and callers get an empty path.
    return backup == "-" ? std::string() : backup;
}

}  // namespace qor
