#pragma once
// The checks of the administration screen: the save checks in their order,
// the server path and the automatic backup path, the reminder to fill in the
// unit name and the completeness check before the tax-form export.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::admin {

// Message kinds, as the message dialog numbers them.
enum class Kind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

struct Message {
    std::string caption;
    std::string text;
    Kind kind = Kind::Error;
};

// The identity fields of the screen, as typed.
struct IdentityFields {
    std::string unitate;
    std::string localit;
    std::string primar;
    std::string secretar;
    std::string operatorName;
    std::string codFiscal;  // the numeric field's text
    int judet = -1;         // position in the county list; -1 when none is chosen
};

enum class Field { None, CodFiscal, Unitate, Localit };

struct SaveProblem {
    Field field = Field::None;  // None: the save may go on
    std::string text;           // shown with ShowProblem at the field
};

// Step 1 (always, even when a later step stops): passes the unit name,
// locality, mayor, secretary and operator through SanitizeText. Then, in
// order: a fiscal code above 0 that fails the check; an empty unit name; an
// empty locality.
SaveProblem checkSave(IdentityFields& f);

// "Modificare cale server.": the picked folder (a trailing separator removed
// by the caller's normalisePickedFolder).
struct ServerPathResult {
    bool store = false;       // store it as SERVER and end the program
    Message message;
};
ServerPathResult checkServerPath(const std::filesystem::path& folder, const std::filesystem::path& dataDir,
                                 const std::filesystem::path& localDataDir);

// "Stergere cale server. Lucru local.": the shown path.
std::optional<std::string> nothingToClear(const std::string& shownPath, const char* problem);
Message serverClearQuestion();
Message serverClearedMessage();

// "Modificare cale salvari automate.".
Message backupPathOnNetwork();
struct BackupPathResult {
    bool store = false;
    Message message;
};
// Tests that the folder is writable by creating and deleting "test.txt".
BackupPathResult checkBackupPath(const std::filesystem::path& folder);
Message backupClearQuestion();
Message backupClearedMessage();

// A folder name as the picker gives it, without a trailing separator.
std::string normalisePickedFolder(std::string folder);

// The default automatic backup folder when none is stored: the first
// candidate that exists or can be created. On this platform the candidates
// are "Salvari_Date" in the user's home folder.
std::vector<std::filesystem::path> defaultBackupCandidates(const std::filesystem::path& home);
std::optional<std::filesystem::path> findDefaultBackupFolder(const std::vector<std::filesystem::path>& candidates);

// RemindUnitName: the question when the unit name is empty (nothing
// otherwise). buttonCaption is the administration button's caption.
std::optional<Message> unitNameReminder(const std::string& unitName, const std::string& buttonCaption);

// AdminDataComplete: the first missing item's message, in order locality,
// county, fiscal code; nothing when complete.
std::optional<Message> adminDataIncomplete(const std::string& locality, int county, const std::string& codFiscal);

}  // namespace qor::admin
