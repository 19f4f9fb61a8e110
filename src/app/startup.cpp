/*
 * Works out the run's folders, working mode, user names and status texts from plain inputs and the
 * file system. It uses POSIX account lookups when the environment gives no user or home. RunValues
 * starts from initialValues with every data folder under ProgramDir. mode() is then derived from
 * whether the data folders differ and whether an archive was opened.
 */
#include "app/startup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "core/text.h"

namespace qor::startup {

namespace fs = std::filesystem;

std::string versionText(Fixed version) {
    // "0.0000": always four decimals.
    const bool neg = version < 0;
    // Works on the absolute value and adds the sign back: 10167 gives "1.0167", and -5 gives
    // "-0.0005".
    std::uint64_t v = neg ? static_cast<std::uint64_t>(-version) : static_cast<std::uint64_t>(version);
    std::string frac = std::to_string(v % 10000);
    while (frac.size() < 4) frac.insert(frac.begin(), '0');
    return std::string(neg ? "-" : "") + std::to_string(v / 10000) + "." + frac;
}

std::string splashVersionLabel() { return "ver. " + versionText(); }

std::string mainWindowCaption() { return std::string(kAppTitle) + "  ver." + versionText(); }

Mode RunValues::mode() const {
    // A data folder different from the local one means network mode, which takes precedence over
    // an opened archive.
    if (dataDir != localDataDir) return Mode::Network;
    if (!openedBackupFile.empty()) return Mode::Backup;
    return Mode::Local;
}

SettingsPaths RunValues::settingsPaths() const { return SettingsPaths{dataDir, localDataDir, programDir, machineFile}; }

std::string accountName(std::string_view user) {
    std::string u = trim(user);
    if (!u.empty()) return u;
    // getpwuid_r fills this caller-owned buffer with the account's strings; found stays null when
    // no account matches.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
        u = trim(found->pw_name);
    // Falls back to the numeric id, so the result is never empty.
    if (u.empty()) u = "uid " + std::to_string(::getuid());
    return u;
}

std::filesystem::path userHome() {
    const char* home = std::getenv("HOME");
    // An empty HOME is treated as unset.
    if (home && *home) return home;
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string workstationUser(std::string_view host, std::string_view user) {
    return utf8Left(trim(host), 15) + " - " + accountName(user);
}

fs::path resolveProgramDir(const fs::path& exeDir, std::string_view qorHome, bool exeDirWritable,
                           const fs::path& perUserDataDir) {
    if (!trim(qorHome).empty()) return fs::path(std::string(trim(qorHome)));
    // The executable's folder is kept even when it is not writable if no per-user folder is known.
    if (exeDirWritable || perUserDataDir.empty()) return exeDir;
    return perUserDataDir;
}

RunValues initialValues(const fs::path& programDir, const fs::path& tempRoot, const fs::path& machineFile,
                        std::string user) {
    RunValues v;
    v.programDir = programDir;
    v.dataDir = programDir / kDataFolder;
    // The local and data folders start out equal, which mode() reads as local or backup mode.
    v.localDataDir = v.dataDir;
    v.documentsDir = programDir / kDocumentsFolder;
    v.scratchDir = programDir / kScratchFolder;
    v.tempRoot = tempRoot;
    v.machineFile = machineFile;
    v.workstationUser = std::move(user);
    return v;
}

bool isBackupArchive(const fs::path& p) {
    return iequalsAscii(p.extension().string(), std::string(".") + std::string(kBackupExtension));
}

bool removeFolderWhole(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
    // remove_all reports its errors through ec; the exists check then confirms that nothing was
    // left.
    if (ec) return false;
    return !fs::exists(p, ec);
}

std::optional<fs::path> chooseWorkFolder(const fs::path& tempRoot,
                                         const std::function<bool(const fs::path&)>& removeAll) {
    for (int n = 1; n <= 99; ++n) {
        fs::path dir = tempRoot / ("DIR" + std::to_string(n));
        std::error_code ec;
        // A folder that cannot be checked (ec set) is not taken as free; it is tried for removal
        // like an existing one.
        if (!fs::exists(dir, ec) && !ec) return dir;
        if (removeAll(dir)) return dir;
    }
    return std::nullopt;
}

std::string networkUnavailableText(const fs::path& server) {
    return "Baza de date " + server.string() + "\nNU este accesibila sau este incompleta!\n" +
           "Verificati conexiunea si baza si reporniti programul!";
}

std::string noWorkFolderText(const fs::path& tempRoot) { return "\nNu pot scrie in " + tempRoot.string() + " !"; }

std::string damagedArchiveText(const fs::path& archive) {
    return "\nSalvarea " + archive.string() + "\neste deteriorata si nu poate fi deschisa!";
}

std::string statusText(const RunValues& v) {
    switch (v.mode()) {
        case Mode::Network:
            return "Lucru in retea: " + v.dataDir.string();
        case Mode::Backup:
            return "Lucru in salvarea: " + utf8Upper(v.openedBackupFile.filename().string()) + ".";
        case Mode::Local:
            break;
    }
    return "Lucru local.";
}

std::string openingBackupStatus(const fs::path& archive) { return "Salvare: " + archive.string(); }

std::vector<std::string> updaterArguments(int countyIndex, std::string_view locality) {
    std::string loc = trim(locality);
    if (loc.empty()) loc = "nespecificata";
    return {std::to_string(kProductNumber), versionText(), std::to_string(countyIndex), loc, "-"};
}

}  // namespace qor::startup
