#pragma once
// The program's current administration values: the office's identity, the
// operator and the calculation parameters. They are loaded from the settings
// at start-up and after every visit of the administration screen that ends
// without saving; documents, reports and the calculation read them from here,
// not from the file, so a value changed by another workstation takes effect
// after the next load.
#include <filesystem>
#include <memory>
#include <string>

#include "calc/parameters.h"

namespace qor {

class Settings;

struct AdminValues {
    std::string unitate;     // CONST/UNITATE, the unit (town hall) name
    std::string localitate;  // CONST/LOCALIT
    int judet = 0;           // CONST/JUDET, position in the county list
    std::string primar;      // CONST/PRIMAR
    std::string secretar;    // CONST/SECRETAR
    std::string codFiscal = "0";  // CONST/CODFISCAL
    std::string operatorName;     // CONST/OPERATOR of LocalDataDir/QOR.set
    CalcParameters parameters;

    // The county's name; empty when the position is outside the list.
    std::string judetName() const;
};

// Loads every value from the settings into values. The identity texts are
// taken as stored; a calculation parameter whose stored text is not a number
// keeps the value it had in values (the default at the first load).
void loadAdminValues(AdminValues& values, const Settings& settings);
// Writes every value back: identity to DataDir/QOR.set, the operator to
// LocalDataDir/QOR.set, each parameter as its text.
void saveAdminValues(const AdminValues& values, const Settings& settings);

// The process-wide current values. Readers get an immutable snapshot that
// stays valid while they hold it, even when new values are published.
std::shared_ptr<const AdminValues> currentAdminValues();
void setCurrentAdminValues(AdminValues values);
// Loads from the settings over the current values and publishes the result.
void reloadCurrentAdminValues(const Settings& settings);

// The load of the start-up: the automatic backup folder first (when the
// per-machine CALESALVARI is empty, the default folder under home, created
// when missing, is stored there; "-" means switched off and stays), then
// every value as reloadCurrentAdminValues. Returns the backup folder in force
// (empty when none).
std::string loadAdministration(const Settings& settings, const std::filesystem::path& home);

}  // namespace qor
