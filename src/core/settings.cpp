/*
 * Reads and writes single values in the settings files, converting UTF-8 section, key and value to
 * Windows-1250 around each ini call, and hands out the INDEX counters. Each Settings method picks
 * one of the four files from the SettingsPaths it was built with. Only nextId reads and rewrites
 * QOR.set under one lock. Numbers travel as Fixed values scaled by 10000, so a stored "124" is
 * 1240000 here.
 */
#include "core/settings.h"

#include <cstdlib>

#include "core/cp1250.h"
#include "core/files.h"
#include "core/ini.h"

namespace qor {

namespace fs = std::filesystem;

namespace {

std::string readValue(const fs::path& file, std::string_view section, std::string_view key) {
    // Both the lookup names and the result cross the Windows-1250 boundary, so a key with Romanian
    // letters finds the entry stored in that encoding.
    return cp1250ToUtf8(iniRead(file, utf8ToCp1250(section), utf8ToCp1250(key)));
}

void writeValue(const fs::path& file, std::string_view section, std::string_view key, std::string_view value) {
    // A bare file name has an empty parent and nothing to create; otherwise the folder is made
    // first so a write to a new file has somewhere to go.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
    iniWrite(file, utf8ToCp1250(section), utf8ToCp1250(key), utf8ToCp1250(value));
}

}  // namespace

fs::path defaultMachineSettingsFile() {
    // An empty variable counts as unset and the next source is tried; with neither XDG_CONFIG_HOME
    // nor HOME the temporary folder is used.
    if (const char* over = std::getenv("QOR_MACHINE_SETTINGS"); over && *over) return over;
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".config";
    } else {
        base = fs::temp_directory_path();
    }
    return base / "QOR" / "qor-machine.ini";
}

SettingsPaths settingsPathsFor(const fs::path& dataDir) {
    // Data and local data share one folder and the program folder is its parent: for /srv/qor/data
    // the station file is /srv/qor/Local.set.
    return SettingsPaths{dataDir, dataDir, dataDir.parent_path(), defaultMachineSettingsFile()};
}

std::string counterText(Fixed value) { return std::to_string(fixedRound(value)); }

std::string Settings::readSetting(std::string_view section, std::string_view key) const {
    return readValue(file(), section, key);
}

void Settings::writeSetting(std::string_view section, std::string_view key, std::string_view value) const {
    writeValue(file(), section, key, value);
}

Fixed Settings::readNumber(std::string_view section, std::string_view key) const {
    return parseFixedOr0(readSetting(section, key));
}

void Settings::writeNumber(std::string_view section, std::string_view key, Fixed value) const {
    writeSetting(section, key, formatFixed(value));
}

Fixed Settings::nextId(std::string_view key) const {
    // The data folder may not exist yet, so it is made before QOR.set is opened under the lock.
    fs::create_directories(paths_.dataDir);
    LockedFile locked(file(), true);
    std::string text = locked.readAll();
    std::string k = utf8ToCp1250(key);
    // Absent, empty or non-numeric values parse to 0, which counts as 1: an absent key returns 1
    // and leaves 2 stored; a stored 7 returns 7 and leaves 8.
    Fixed v = parseFixedOr0(iniGet(text, "INDEX", k).value_or(""));
    if (v == 0) v = kFixedOne;
    locked.replace(iniSet(text, "INDEX", k, formatFixed(v + kFixedOne)));
    return v;
}

Fixed Settings::peekId(std::string_view key) const {
    // Reads without the lock and writes nothing, so the number shown can be taken by another
    // workstation before nextId runs.
    Fixed v = readNumber("INDEX", key);
    return v == 0 ? kFixedOne : v;
}

std::string Settings::nextIdText(std::string_view key) const { return counterText(nextId(key)); }
std::string Settings::peekIdText(std::string_view key) const { return counterText(peekId(key)); }

std::string Settings::readLocalSetting(std::string_view section, std::string_view key) const {
    return readValue(paths_.localDataDir / "QOR.set", section, key);
}

void Settings::writeLocalSetting(std::string_view section, std::string_view key, std::string_view value) const {
    writeValue(paths_.localDataDir / "QOR.set", section, key, value);
}

std::string Settings::readStationSetting(std::string_view section, std::string_view key) const {
    return readValue(paths_.programDir / "Local.set", section, key);
}

void Settings::writeStationSetting(std::string_view section, std::string_view key, std::string_view value) const {
    writeValue(paths_.programDir / "Local.set", section, key, value);
}

std::string Settings::readMachineSetting(std::string_view key) const {
    return readValue(paths_.machineFile, "101", key);
}

void Settings::writeMachineSetting(std::string_view key, std::string_view value) const {
    writeValue(paths_.machineFile, "101", key, value);
}

}  // namespace qor
