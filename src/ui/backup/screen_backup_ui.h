#pragma once
// The backup operations' messages, questions, progress, file pickers and
// remote-copy hand-over, through the program's dialogs. One for every screen
// that runs a backup operation: the start-up (opening an archive), the exit
// backup and the backup window.
#include <QWidget>
#include <string>

#include "backup/backup_ui.h"

namespace qor::ui {

class ScreenBackupUi : public backup::BackupUi {
public:
    // owner: the window the remote copy opens over. window: the screen that
    // asks for files and that is hidden while the work runs (the backup
    // window); none: the pickers open over the owner and nothing is hidden.
    explicit ScreenBackupUi(QWidget* owner, QWidget* window = nullptr) : owner_(owner), window_(window) {}

    void message(const std::string& caption, const std::string& text, backup::MessageKind kind) override;
    // The remote copy is offered only when the program can make it.
    bool ask(const std::string& caption, const std::string& text, backup::MessageKind kind) override;
    void progressText(const std::string& text) override;
    void progressStart(int maximum) override;
    void progressStep(int position) override;
    void progressFinish() override;
    std::filesystem::path chooseSaveFile(const std::string& title, const std::string& filter) override;
    std::filesystem::path chooseOpenFile(const std::string& title, const std::string& filter) override;
    void sendToServer(const std::filesystem::path& archive) override;

private:
    QWidget* pickerParent() const { return window_ ? window_ : owner_; }

    QWidget* owner_;
    QWidget* window_;
    std::string text_;
};

}  // namespace qor::ui
