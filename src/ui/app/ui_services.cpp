#include "ui/app/ui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "ui/admin/password_dialogs.h"
#include "ui/app/daily_warning_dialog.h"
#include "ui/app/message_dialog.h"
#include "ui/app/problem_balloon.h"
#include "ui/app/progress_window.h"

namespace qor::ui {

void Prompts::message(const QString& caption, const QString& text, MessageKind kind) {
    ask(caption.toStdString(), text.toStdString(), kind, kButtonOk);
}

bool Prompts::confirm(const QString& caption, const QString& text, MessageKind kind) {
    return ask(caption.toStdString(), text.toStdString(), kind, kButtonDa | kButtonNu) == kAnswerDa;
}

int DesktopPrompts::ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) {
    return MessageDialog::Mesaj(qs(caption), qs(text), kind, buttons);
}

void DesktopPrompts::showProblem(const QString& text, QWidget* control) { ProblemBalloon::showAt(text, control); }

QString DesktopPrompts::pickFolder(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QString qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

QString DesktopPrompts::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) {
    QFileDialog d(parent, title, QString(), qtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(suffix);
    d.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks its own question
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

QString DesktopPrompts::openFile(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), qtFilter(filter));
}

std::optional<QString> DesktopPrompts::askPassword(QWidget* parent) {
    PasswordDialog d(parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.text();
}

void DesktopPrompts::dailyWarning(QWidget* parent, const QStringList& lines) {
    DailyWarningDialog d(lines, parent);
    d.exec();
}

void DesktopPrompts::beep() { QApplication::beep(); }

void DesktopOpener::open(const std::filesystem::path& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path)));
}

namespace {
Prompts* g_prompts = nullptr;
qor::Progress* g_progress = nullptr;
qor::DocumentOpener* g_opener = nullptr;
}  // namespace

Prompts& prompts() {
    static DesktopPrompts desktop;
    return g_prompts ? *g_prompts : desktop;
}
void setPrompts(Prompts* p) { g_prompts = p; }

qor::Progress& progress() { return g_progress ? *g_progress : ProgressWindow::instance(); }
void setProgress(qor::Progress* p) { g_progress = p; }

qor::DocumentOpener& opener() {
    static DesktopOpener desktop;
    return g_opener ? *g_opener : desktop;
}
void setOpener(qor::DocumentOpener* o) { g_opener = o; }

}  // namespace qor::ui
