#pragma once
// What the backup operations ask of the person in front of the screen: the
// message dialog, the progress window and the hand-over to the remote copy.
// The backup window implements it; tests use a scripted stand-in. Every
// method has a quiet default so a caller that has no screen (qorctl) can pass
// a plain BackupUi or nothing at all.
#include <filesystem>
#include <string>

namespace qor::backup {

enum class MessageKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

class BackupUi {
public:
    virtual ~BackupUi() = default;

    // A message with the single button OK.
    virtual void message(const std::string& caption, const std::string& text, MessageKind kind) {
        (void)caption, (void)text, (void)kind;
    }
    // A question with the buttons Da and Nu; true only for Da.
    virtual bool ask(const std::string& caption, const std::string& text, MessageKind kind) {
        (void)caption, (void)text, (void)kind;
        return false;
    }

    // The progress window: a description line and a bar.
    virtual void progressText(const std::string& text) { (void)text; }
    virtual void progressStart(int maximum) { (void)maximum; }
    virtual void progressStep(int position) { (void)position; }
    virtual void progressFinish() {}

    // The file dialogs: a file to save into or to open, with the title and a
    // filter such as "Salvare Q.O.R.|*.qor". An empty path means cancelled.
    virtual std::filesystem::path chooseSaveFile(const std::string& title, const std::string& filter) {
        (void)title, (void)filter;
        return {};
    }
    virtual std::filesystem::path chooseOpenFile(const std::string& title, const std::string& filter) {
        (void)title, (void)filter;
        return {};
    }

    // Sends a finished archive to the remote copy service (after the person
    // agreed to it).
    virtual void sendToServer(const std::filesystem::path& archive) { (void)archive; }
};

}  // namespace qor::backup
