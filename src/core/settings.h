#pragma once
// The settings files and the id counters.
//
// DataDir/QOR.set holds the office's settings and counters; LocalDataDir/QOR.set
// the operator's name; ProgramDir/Local.set the remote-copy account; and the
// per-machine file the workstation's own keys (section "101"). Every operation
// opens the file, reads or writes one value and closes it: nothing is cached.
//
// The files are Windows-1250 text, as offices' existing files are; values are
// UTF-8 inside the program and converted on the way in and out.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/fixed.h"

namespace qor {

struct SettingsPaths {
    std::filesystem::path dataDir;       // DataDir
    std::filesystem::path localDataDir;  // LocalDataDir (the same as dataDir when working locally)
    std::filesystem::path programDir;    // ProgramDir
    std::filesystem::path machineFile;   // the per-machine settings file
};

// The per-machine settings file: $QOR_MACHINE_SETTINGS when set, otherwise
// QOR/qor-machine.ini in the per-user configuration folder
// ($XDG_CONFIG_HOME, or ~/.config).
std::filesystem::path defaultMachineSettingsFile();

// SettingsPaths for one data folder used locally (tests, qorctl).
SettingsPaths settingsPathsFor(const std::filesystem::path& dataDir);

class Settings {
public:
    explicit Settings(SettingsPaths paths) : paths_(std::move(paths)) {}

    const SettingsPaths& paths() const { return paths_; }
    std::filesystem::path file() const { return paths_.dataDir / "QOR.set"; }

    // DataDir/QOR.set
    std::string readSetting(std::string_view section, std::string_view key) const;
    void writeSetting(std::string_view section, std::string_view key, std::string_view value) const;
    // A number scaled by 10000; 0 when absent, empty or not a number.
    Fixed readNumber(std::string_view section, std::string_view key) const;
    // Writes value / 10000 in its shortest form ("5", "1.0167").
    void writeNumber(std::string_view section, std::string_view key, Fixed value) const;

    // Counters of section INDEX. NextId holds an exclusive lock on QOR.set from
    // its read to its write, so two workstations never receive the same id.
    // A value of 0 or an absent key counts as 1.
    Fixed nextId(std::string_view key) const;
    Fixed peekId(std::string_view key) const;
    std::string nextIdText(std::string_view key) const;
    std::string peekIdText(std::string_view key) const;

    // LocalDataDir/QOR.set
    std::string readLocalSetting(std::string_view section, std::string_view key) const;
    void writeLocalSetting(std::string_view section, std::string_view key, std::string_view value) const;
    // ProgramDir/Local.set
    std::string readStationSetting(std::string_view section, std::string_view key) const;
    void writeStationSetting(std::string_view section, std::string_view key, std::string_view value) const;
    // the per-machine file, section "101"
    std::string readMachineSetting(std::string_view key) const;
    void writeMachineSetting(std::string_view key, std::string_view value) const;

private:
    SettingsPaths paths_;
};

// The whole number of a counter as text: 124 for the fixed value 1240000.
std::string counterText(Fixed value);

}  // namespace qor
