/*
 * Turns the backup operations' requests into the program's dialogs, progress bar and file pickers.
 * The caption given to progressText is kept until progressStart opens the bar with it. The remote
 * copy is reached only through the remoteCopy() hand-over.
 */
#include "ui/backup/screen_backup_ui.h"

#include "ui/app/actions.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

void ScreenBackupUi::message(const std::string& caption, const std::string& text, backup::MessageKind kind) {
    prompts().message(qs(caption), qs(text), static_cast<MessageKind>(kind));
}

bool ScreenBackupUi::ask(const std::string& caption, const std::string& text, backup::MessageKind kind) {
    // The remote-copy question is answered no without asking when no remote copy is available, so
    // the backup never offers a send it cannot make.
    if (caption == "Copie la Distanta" && !remoteCopy()) return false;
    return prompts().confirm(qs(caption), qs(text), static_cast<MessageKind>(kind));
}

void ScreenBackupUi::progressText(const std::string& text) {
    text_ = text;
    if (window_) window_->hide();
}

void ScreenBackupUi::progressStart(int maximum) { progress().start(text_, maximum); }

void ScreenBackupUi::progressStep(int) { progress().step(); }

void ScreenBackupUi::progressFinish() { progress().finish(); }

std::filesystem::path ScreenBackupUi::chooseSaveFile(const std::string& title, const std::string& filter) {
    return sp(prompts().saveFile(pickerParent(), qs(title), qs(filter), QStringLiteral("qor")));
}

std::filesystem::path ScreenBackupUi::chooseOpenFile(const std::string& title, const std::string& filter) {
    return sp(prompts().openFile(pickerParent(), qs(title), qs(filter)));
}

void ScreenBackupUi::sendToServer(const std::filesystem::path& archive) {
    // With no remote copy available the archive is simply not sent.
    if (RemoteCopy r = remoteCopy()) r(owner_, archive);
}

}  // namespace qor::ui
