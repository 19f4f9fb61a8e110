/*
 * Implements the checks of the administration screen, each giving back a Message or a result whose
 * store flag tells the caller whether to keep the value. checkSave cleans the identity fields in
 * place and then tests them in a fixed order. The server path check compares folders after
 * canonicalising and upper-casing them, and it asks the store which tables are missing. The backup
 * path check writes a probe file and removes it again, and the default backup folder is the first
 * candidate that exists or can be created.
 */
#include "admin/admin_checks.h"

#include <fstream>
#include <system_error>

#include "checks/fiscal_code.h"
#include "checks/numeric_mask.h"
#include "checks/sanitize.h"
#include "register/data_folder.h"
#include "core/text.h"

namespace qor::admin {

namespace fs = std::filesystem;

SaveProblem checkSave(IdentityFields& f) {
    // Cleaning comes first and writes back into f, so even a refused save leaves the cleaned
    // texts, and the emptiness tests see the cleaned values.
    f.unitate = SanitizeText(f.unitate);
    f.localit = SanitizeText(f.localit);
    f.primar = SanitizeText(f.primar);
    f.secretar = SanitizeText(f.secretar);
    f.operatorName = SanitizeText(f.operatorName);
    // A code whose numeric value is not above 0 is not checked at all.
    if (numeric::value(f.codFiscal) > 0 && !FiscalCodeValid(f.codFiscal)) {
        return {Field::CodFiscal, "Cod Fiscal incorect!"};
    }
    // This order decides which problem is shown: a bad fiscal code is reported before a missing
    // unit name or locality.
    if (f.unitate.empty()) return {Field::Unitate, "Lipseste denumirea Unitatii!"};
    if (f.localit.empty()) return {Field::Localit, "Lipseste Localitatea!"};
    return {};
}

namespace {

// Paths compare equal after canonicalising, dropping trailing separators and upper-casing, so
// "/srv/Date/" and "/srv/DATE" match.
bool samePath(const fs::path& a, const fs::path& b) {
    auto norm = [](const fs::path& p) {
        std::error_code ec;
        fs::path w = fs::weakly_canonical(p, ec);
        // If canonicalisation fails, the path is used as given.
        std::string s = (ec ? p : w).string();
        while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
        return utf8Upper(s);
    };
    return norm(a) == norm(b);
}

}  // namespace

ServerPathResult checkServerPath(const fs::path& folder, const fs::path& dataDir, const fs::path& localDataDir) {
    if (samePath(folder, dataDir) || samePath(folder, localDataDir)) {
        return {false, {"Selectare Cale salvari", "Nu puteti salva aici!", Kind::Error}};
    }
    // No missing tables means the folder holds a complete database, so it is stored.
    if (store::missingTables(folder).empty()) {
        return {true,
                {"Conectat la server", "Conectarea la server a reusit!\nPorniti programul din nou !",
                 Kind::Information}};
    }
    return {false,
            {"Conectare server", "Baza de date " + folder.string() + "\nNU este corecta!\nVerificati ce-ati ales!",
             Kind::Error}};
}

std::optional<std::string> nothingToClear(const std::string& shownPath, const char* problem) {
    // A shown path shorter than two characters after trimming, such as a lone "\", counts as
    // empty, and the problem text is returned.
    if (trim(shownPath).size() < 2) return std::string(problem);
    return std::nullopt;
}

Message serverClearQuestion() {
    return {"Stergere cale server", "Doriti sa va deconectati de la server?", Kind::Confirmation};
}

Message serverClearedMessage() {
    return {"Deconectat de la server", "Sunteti deconectat de la server!\nPorniti programul din nou !",
            Kind::Information};
}

Message backupPathOnNetwork() { return {"Salvare Automata", "Numai Serverul poate salva automat!", Kind::Error}; }

BackupPathResult checkBackupPath(const fs::path& folder) {
    const fs::path probe = folder / "test.txt";
    bool ok = false;
    {
        // Truncates any existing test.txt; ok holds only if the open, the write and the flush all
        // succeed, and the scope closes the file before it is removed.
        std::ofstream f(probe, std::ios::binary | std::ios::trunc);
        ok = f && (f << "test") && f.flush();
    }
    std::error_code ec;
    if (!ok) {
        return {false,
                {"Stabilire cale salvari",
                 "Nu pot scrie in " + folder.string() + " !\nAlegeti alta cale, unde sa pot scrie!", Kind::Error}};
    }
    fs::remove(probe, ec);
    return {true,
            {"Salvari automate", "Calea pentru Salvari Automate este acum \n" + folder.string() + ".",
             Kind::Information}};
}

Message backupClearQuestion() {
    return {"Stergere cale salvari", "Doriti sa dezactivati salvarea automata?", Kind::Confirmation};
}

Message backupClearedMessage() {
    return {"Salvare Automata", "Salvarea automata a fost dezactivata!", Kind::Information};
}

// Strips every trailing '/' or '\' but keeps at least one character, so "/" stays "/" and
// "D:\Date\\" becomes "D:\Date".
std::string normalisePickedFolder(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

std::vector<fs::path> defaultBackupCandidates(const fs::path& home) {
    if (home.empty()) return {};
    return {home / "Salvari_Date"};
}

std::optional<fs::path> findDefaultBackupFolder(const std::vector<fs::path>& candidates) {
    for (const fs::path& c : candidates) {
        std::error_code ec;
        // An existing directory is taken as it is; otherwise one that can be created now; a
        // candidate that fails both is skipped.
        if (fs::is_directory(c, ec)) return c;
        if (fs::create_directories(c, ec) && !ec) return c;
    }
    return std::nullopt;
}

std::optional<Message> unitNameReminder(const std::string& unitName, const std::string& buttonCaption) {
    if (!trim(unitName).empty()) return std::nullopt;
    return Message{"Atentionare",
                   "Nu ati completat denumirea unitatii la " + buttonCaption + "!\nDoriti sa o completati acum?",
                   Kind::Warning};
}

// Stops at the first missing item; a county below 0 means none is chosen.
std::optional<Message> adminDataIncomplete(const std::string& locality, int county, const std::string& codFiscal) {
    if (trim(locality).empty()) {
        return Message{"Raport AJPIS", "\nCompletati la Administrare Denumire U.A.T.!", Kind::Error};
    }
    if (county < 0) return Message{"Raport AJPIS", "\nAlegeti la Administrare Judetul!", Kind::Error};
    if (trim(codFiscal).empty()) {
        return Message{"Raport AJPIS", "\nCompletati la Administrare Codul Fiscal", Kind::Error};
    }
    return std::nullopt;
}

}  // namespace qor::admin
