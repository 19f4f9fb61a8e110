/*
 * Writes the files that tie .qor backups to this program into the user's data folder: a MIME
 * package, a .desktop entry naming the executable and, when given, the SVG icon. A file is
 * rewritten only when its bytes differ from what is already there. The tools that refresh the
 * desktop's caches run only after at least one write, so repeated starts with the same executable
 * leave everything untouched.
 */
#include "ui/app/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace qor::ui {

namespace {

bool writeIfChanged(const QString& path, const QByteArray& bytes) {
    QFile old(path);
    // A missing or unreadable file counts as different; identical contents return false, so the
    // caller does not refresh the caches for nothing.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) return false;
    old.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place; commit's result becomes the return value.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return f.commit();
}

QString quoteExec(const QString& exe) {
    QString q = exe;
    // The backslash is escaped first, so the backslashes added for quote, backtick and dollar are
    // not doubled again; for example /opt/q$1/qor becomes "/opt/q\$1/qor".
    q.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
    return '"' + q + '"';
}

void runQuietly(const QString& program, const QStringList& args) {
    // A tool that is not on the path is skipped; otherwise the process is started detached and its
    // result is never checked.
    if (QStandardPaths::findExecutable(program).isEmpty()) return;
    QProcess::startDetached(program, args);
}

}  // namespace

bool registerBackupAssociation(const QString& exePath, const QByteArray& iconSvg, const AssociationPaths& paths) {
    QString home = paths.dataHome;
    if (home.isEmpty()) home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no data folder known there is nowhere to write, so nothing is registered.
    if (home.isEmpty()) return false;

    const QByteArray mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-qor-backup\">\n"
        "    <comment>Salvare Q.O.R.</comment>\n"
        "    <icon name=\"qor\"/>\n"
        "    <glob pattern=\"*.qor\" case-sensitive=\"false\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    const QByteArray desktop = QByteArray("[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=Q.O.R.\n"
                                          "Comment=Evidenta venitului minim de incluziune\n"
                                          "Exec=") +
                               quoteExec(exePath).toUtf8() +
                               " %f\n"
                               "Icon=qor\n"
                               "Terminal=false\n"
                               "Categories=Office;\n"
                               "MimeType=application/x-qor-backup;\n";

    bool changed = false;
    changed |= writeIfChanged(home + "/mime/packages/qor.xml", mime);
    changed |= writeIfChanged(home + "/applications/qor.desktop", desktop);
    // The results are combined with |=, so every file is still checked and written even after an
    // earlier one has reported a change.
    if (!iconSvg.isEmpty()) changed |= writeIfChanged(home + "/icons/hicolor/scalable/apps/qor.svg", iconSvg);
    if (changed) {
        runQuietly("update-mime-database", {home + "/mime"});
        runQuietly("update-desktop-database", {home + "/applications"});
        runQuietly("xdg-mime", {"default", "qor.desktop", "application/x-qor-backup"});
    }
    return changed;
}

}  // namespace qor::ui
