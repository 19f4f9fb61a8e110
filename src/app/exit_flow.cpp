/*
 * Turns the main window's state at exit into a single question, gives that question's prompt text,
 * and turns the dialog's answer into the close and backup decision.
 */
#include "app/exit_flow.h"

#include <system_error>

#include "core/text.h"

namespace qor::exitflow {

namespace fs = std::filesystem;

Question questionFor(const Situation& s) {
    // The checks run in priority order, so an open backup asks to keep changes even in network
    // mode.
    if (!s.workButtonsShown) return Question::None;
    if (s.backupMode) return Question::KeepChanges;
    if (!s.networkMode && s.autoBackupFolderExists) return Question::AutoBackup;
    return Question::CloseProgram;
}

Prompt promptFor(Question q) {
    switch (q) {
        case Question::KeepChanges:
            return {"Salvare modificari", "Doriti sa pastrati modificarile facute?"};
        case Question::AutoBackup:
            return {"Salvare Automata", "\nDoriti sa facem o copie la datele de azi?"};
        case Question::CloseProgram:
            return {"Inchidere program", "\nDoriti sa inchideti programul?"};
        case Question::None:
            break;
    }
    return {};
}

Decision decide(Question q, int answer) {
    constexpr int kDa = 6, kNu = 7;
    switch (q) {
        case Question::None:
            return {true, false};
        case Question::KeepChanges:
        case Question::AutoBackup:
            // Da closes and makes the backup or keeps the changes, Nu closes without it, and any
            // other code, such as 2, keeps the window open.
            if (answer == kDa) return {true, true};
            if (answer == kNu) return {true, false};
            return {false, false};
        case Question::CloseProgram:
            return {answer == kDa, false};
    }
    return {};
}

bool autoBackupFolderExists(const std::string& storedPath) {
    const std::string p = trim(storedPath);
    // Anything shorter than two characters, including "-" and an empty text, counts as off.
    if (p.size() < 2) return false;
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace qor::exitflow
