#pragma once
// The decisions of the main window's exit flow and the name of the automatic
// backup made at exit.
#include <filesystem>
#include <string>

namespace qor::exitflow {

// The change-log lines of a run: written when the main window starts and on
// every way it closes (the exit flow, a restore, a new or cleared server path).
inline constexpr const char* kStartLogText = "Pornire program";
inline constexpr const char* kCloseLogText = "Inchidere Program.";

enum class Question {
    None,           // the work buttons were never revealed: close without asking
    KeepChanges,    // open-backup mode: "Salvare modificari"
    AutoBackup,     // local mode with an existing automatic backup folder: "Salvare Automata"
    CloseProgram,   // otherwise: "Inchidere program"
};

struct Situation {
    bool workButtonsShown = false;  // the administration gate was passed
    bool backupMode = false;
    bool networkMode = false;
    bool autoBackupFolderExists = false;  // CALESALVARI names an existing folder
};

Question questionFor(const Situation& s);

struct Prompt {
    std::string caption;
    std::string text;
};
// The caption and text of a question (nothing for Question::None).
Prompt promptFor(Question q);

// The answer to a question: the button code of the message dialog (6 Da,
// 7 Nu, 2 Esc or Renunt).
struct Decision {
    bool close = false;
    bool makeBackup = false;
};
Decision decide(Question q, int answer);

// True when the stored automatic backup path names an existing folder ("-"
// and an empty text are off).
bool autoBackupFolderExists(const std::string& storedPath);

}  // namespace qor::exitflow
