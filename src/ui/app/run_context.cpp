/*
 * One shared holder of the run's values, with the data store opened lazily from those values.
 * Changing the data folder drops the open store, so the next store() call opens the new folder.
 * Change-log writes go through that store and report their own failures.
 */
#include "ui/app/run_context.h"

#include <exception>

#include "ui/app/ui_services.h"
#include "store/change_log.h"
#include "store/store.h"

namespace qor::ui {

RunContext& RunContext::instance() {
    static RunContext c;
    return c;
}

void RunContext::setValues(const startup::RunValues& v) {
    // The store is reset before the new values are stored, while the old folder can still be
    // compared.
    if (v.dataDir != values_.dataDir) store_.reset();
    values_ = v;
}

store::Store& RunContext::store() {
    // Opens on first use or after a reset; any exception from the Store constructor passes to the
    // caller.
    if (!store_) store_ = std::make_unique<store::Store>(values_.dataDir);
    return *store_;
}

void RunContext::closeStore() { store_.reset(); }

void RunContext::logAction(const QString& text) {
    try {
        store::LogAction(store(), settings(), text.toStdString(), values_.workstationUser);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Istoric"),
                          QStringLiteral("\nNu am putut scrie in istoric:\n") + QString::fromStdString(e.what()),
                          MessageKind::Error);
    }
}

}  // namespace qor::ui
