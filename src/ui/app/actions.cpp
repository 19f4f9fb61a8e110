/*
 * Keeps the name-to-function registry and the single remote-copy function in function-local
 * statics, created on first use. Registering a name again replaces its function, and an unknown
 * name yields an empty Action.
 */
#include "ui/app/actions.h"

#include <QHash>

namespace qor::ui {

namespace {
QHash<QString, Action>& table() {
    static QHash<QString, Action> t;
    return t;
}
RemoteCopy& remote() {
    static RemoteCopy r;
    return r;
}
}  // namespace

void registerAction(const QString& name, Action a) { table().insert(name, std::move(a)); }

Action findAction(const QString& name) { return table().value(name); }

void registerRemoteCopy(RemoteCopy f) { remote() = std::move(f); }

RemoteCopy remoteCopy() { return remote(); }

}  // namespace qor::ui
