/*
 * Routes every question the program asks the user through replaceable services. Prompts turns its
 * message and confirm shortcuts into calls to the virtual ask. DesktopPrompts implements ask and
 * the other prompts with the program's dialogs and Qt file pickers that carry Romanian labels.
 * DesktopOpener hands a written document to the desktop only after checking that a program exists
 * for it, and otherwise says where the file was written. prompts(), progress() and opener() return
 * whatever object was last installed with the matching set function, and fall back to the built-in
 * desktop object when none is installed.
 */
#include "ui/app/ui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QComboBox>
#include <QFileDialog>
#include <QIdentityProxyModel>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "ui/admin/password_dialogs.h"
#include "ui/app/daily_warning_dialog.h"
#include "ui/app/message_dialog.h"
#include "ui/app/problem_balloon.h"
#include "ui/app/progress_window.h"

namespace qor::ui {

void Prompts::message(const QString& caption, const QString& text, MessageKind kind) {
    // Offers only the OK button and discards the answer.
    ask(caption.toStdString(), text.toStdString(), kind, kButtonOk);
}

bool Prompts::confirm(const QString& caption, const QString& text, MessageKind kind) {
    // True only when the answer equals kAnswerDa, so the No button, Escape and any other result
    // all count as a refusal.
    return ask(caption.toStdString(), text.toStdString(), kind, kButtonDa | kButtonNu) == kAnswerDa;
}

int DesktopPrompts::ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) {
    return MessageDialog::Mesaj(qs(caption), qs(text), kind, buttons);
}

void DesktopPrompts::showProblem(const QString& text, QWidget* control) { ProblemBalloon::showAt(text, control); }

namespace {

// The picker's list with Romanian column names.
class RomanianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Renames only the four horizontal display-role headers, sections 0 to 3. Any other section,
    // the vertical headers and every other role fall through to the source model.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char* names[] = {"Nume", "Marime", "Tip", "Modificat la"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(names[section]);
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

}  // namespace

void setRomanianLabels(QFileDialog& d) {
    d.setOption(QFileDialog::DontUseNativeDialog);  // the labels below apply to our own picker only
    // The proxy is installed only when the dialog has none, so repeated calls never stack proxies.
    // It is parented to the dialog and is freed with it.
    if (!d.proxyModel()) d.setProxyModel(new RomanianColumns(&d));
    // The modes are read at this point, so a file mode or accept mode set after this call leaves
    // the labels below out of date.
    const bool folder = d.fileMode() == QFileDialog::Directory;
    const bool save = d.acceptMode() == QFileDialog::AcceptSave;
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Cauta in:"));
    d.setLabelText(QFileDialog::FileName, folder ? QStringLiteral("Dosar:") : QStringLiteral("Nume fisier:"));
    d.setLabelText(QFileDialog::FileType, QStringLiteral("Tip fisier:"));
    // Save takes precedence over folder, so a save dialog in Directory mode still shows
    // "&Salveaza".
    d.setLabelText(QFileDialog::Accept, save     ? QStringLiteral("&Salveaza")
                                        : folder ? QStringLiteral("&Alege")
                                                 : QStringLiteral("&Deschide"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("&Renunt"));
    if (folder) {
        // The type list of a folder picker names what it shows.
        if (auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() > 0)
            types->setItemText(0, QStringLiteral("Dosare"));
    }
}

QString DesktopPrompts::pickFolder(QWidget* parent, const QString& title, const QString& start) {
    QFileDialog d(parent, title, start);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    setRomanianLabels(d);
    // Both a cancel and an accepted dialog with no selection give an empty string. Otherwise the
    // first selected path is returned.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

QString qtFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split('|');
    QStringList out;
    // Reads the parts as description/pattern pairs, and a trailing odd part is dropped.
    // "A|*.a|B|*.b" gives "A (*.a);;B (*.b)", while "A|*.a|B" gives "A (*.a)". Empty input splits
    // into one part and gives an empty filter.
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

QString DesktopPrompts::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix) {
    QFileDialog d(parent, title, QString(), qtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix when the typed name has none.
    d.setDefaultSuffix(suffix);
    d.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks its own question
    setRomanianLabels(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

QString DesktopPrompts::openFile(QWidget* parent, const QString& title, const QString& filter) {
    QFileDialog d(parent, title, QString(), qtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    setRomanianLabels(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

std::optional<QString> DesktopPrompts::askPassword(QWidget* parent) {
    PasswordDialog d(parent);
    // A cancel gives nullopt, which is distinct from an accepted empty entry; that returns an
    // empty string.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.text();
}

void DesktopPrompts::dailyWarning(QWidget* parent, const QStringList& lines) {
    DailyWarningDialog d(lines, parent);
    d.exec();
}

void DesktopPrompts::beep() { QApplication::beep(); }

namespace {

// Whether the desktop has a program for the file's type: xdg-open must be
// there, and xdg-mime must name a default program when it can be asked.
bool desktopHasProgramFor(const std::filesystem::path& path) {
    // Without xdg-open nothing can be opened. Without xdg-mime the default program cannot be asked
    // about, so the answer is yes.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) return true;
    const QString type = QMimeDatabase().mimeTypeForFile(qs(path)).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits up to three seconds. A timeout, or a process that never starts, makes waitForFinished
    // return false. The child is killed and briefly waited on, and the answer is yes.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(500);
        return true;  // no answer in time: let the desktop try
    }
    // xdg-mime prints the default program's entry, so empty output means no program is registered
    // for this type.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool desktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace

QString noProgramText(const std::filesystem::path& path) {
    return QStringLiteral("\nNu exista niciun program care sa deschida acest fel de fisier.\n"
                          "Documentul a fost scris in:\n") +
           qs(path);
}

DesktopOpener::DesktopOpener(std::function<bool(const std::filesystem::path&)> hasProgram,
                             std::function<bool(const QUrl&)> openUrl)
    : hasProgram_(hasProgram ? std::move(hasProgram) : desktopHasProgramFor),
      openUrl_(openUrl ? std::move(openUrl) : desktopOpen) {}

void DesktopOpener::open(const std::filesystem::path& path) {
    // openUrl_ is tried only when hasProgram_ says yes. If either one returns false, the message
    // naming the path is shown instead.
    if (hasProgram_(path) && openUrl_(QUrl::fromLocalFile(qs(path)))) return;
    // Nothing can open it: the clerk learns where it was written.
    prompts().message(QStringLiteral("Deschidere document"), noProgramText(path), MessageKind::Information);
}

namespace {
// These pointers are not owned. They stay null until a set function installs an object, and that
// object must outlive its use through the accessors.
Prompts* g_prompts = nullptr;
qor::Progress* g_progress = nullptr;
qor::DocumentOpener* g_opener = nullptr;
}  // namespace

Prompts& prompts() {
    // The static is built on the first call even when an override is installed, and it serves
    // whenever g_prompts is null.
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
