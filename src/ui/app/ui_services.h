#pragma once
// Everything a screen asks of the person in front of it goes through these
// services: the message dialog, the problem balloon, the progress window,
// the folder and file pickers, the password prompt, the daily warning and
// opening a document. The program installs the real dialogs; tests install
// scripted stand-ins (see tests/ui).
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"

class QFileDialog;
class QUrl;
class QWidget;

namespace qor::ui {

class Prompts : public qor::Messages {
public:
    // TErori.Mesaj: the message dialog; returns 6 Da, 7 Nu, 2 Renunt/Esc, 1 OK.
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override = 0;
    // ShowProblem: a balloon titled "Problema !" at the control for 5 seconds.
    virtual void showProblem(const QString& text, QWidget* control) = 0;
    // A folder picker; empty when cancelled.
    virtual QString pickFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // File dialogs ("Salvare Q.O.R.|*.qor" style filters); empty when cancelled.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& suffix) = 0;
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter) = 0;
    // AskPassword ("Autentificare"): the text typed, nothing when cancelled.
    virtual std::optional<QString> askPassword(QWidget* parent) = 0;
    // The once-a-day warning window.
    virtual void dailyWarning(QWidget* parent, const QStringList& lines) = 0;
    // A short beep.
    virtual void beep() = 0;

    // Shortcuts.
    void message(const QString& caption, const QString& text, MessageKind kind);  // OK only
    bool confirm(const QString& caption, const QString& text, MessageKind kind = MessageKind::Confirmation);
};

// The dialogs of the program.
class DesktopPrompts : public Prompts {
public:
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override;
    void showProblem(const QString& text, QWidget* control) override;
    QString pickFolder(QWidget* parent, const QString& title, const QString& start) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) override;
    QString openFile(QWidget* parent, const QString& title, const QString& filter) override;
    std::optional<QString> askPassword(QWidget* parent) override;
    void dailyWarning(QWidget* parent, const QStringList& lines) override;
    void beep() override;
};

// Opens documents with the desktop (xdg-open). When the desktop has no
// program for the file, a message says where the file was written.
class DesktopOpener : public qor::DocumentOpener {
public:
    // The two desktop questions may be replaced (tests).
    explicit DesktopOpener(std::function<bool(const std::filesystem::path&)> hasProgram = {},
                           std::function<bool(const QUrl&)> openUrl = {});
    void open(const std::filesystem::path& path) override;

private:
    std::function<bool(const std::filesystem::path&)> hasProgram_;
    std::function<bool(const QUrl&)> openUrl_;
};

// The message shown when no program opens a written document.
QString noProgramText(const std::filesystem::path& path);

// The program's own Romanian labels on a file or folder picker (look in,
// name, type, accept, cancel); set the mode first.
void setRomanianLabels(QFileDialog& dialog);

// The services in use; the program's own until a test installs others.
Prompts& prompts();
void setPrompts(Prompts* p);  // nullptr: back to the desktop dialogs
qor::Progress& progress();
void setProgress(qor::Progress* p);
qor::DocumentOpener& opener();
void setOpener(qor::DocumentOpener* o);

// "Salvare Q.O.R.|*.qor" -> "Salvare Q.O.R. (*.qor)".
QString qtFilter(const QString& pipeFilter);

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline QString qs(const char* s) { return QString::fromUtf8(s); }
inline QString qs(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
inline std::string ss(const QString& s) { return s.toStdString(); }
inline std::filesystem::path sp(const QString& s) { return std::filesystem::path(s.toStdString()); }

}  // namespace qor::ui
