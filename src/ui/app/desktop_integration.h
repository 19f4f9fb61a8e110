#pragma once
// The ".qor" association, the XDG way: a shared-mime-info package for
// application/x-qor-backup, an icon and a .desktop entry in the user's data
// folder, registered as the default program for the type. Failures are
// ignored; the tools that refresh the desktop's caches run when present.
#include <QString>

namespace qor::ui {

struct AssociationPaths {
    QString dataHome;  // $XDG_DATA_HOME or ~/.local/share
};

// Writes the files when missing or out of date (they name the executable).
// Returns true when something was written.
bool registerBackupAssociation(const QString& exePath, const QByteArray& iconSvg,
                               const AssociationPaths& paths = {});

}  // namespace qor::ui
