#pragma once
// The run-wide values of this run (set once by the start-up) and the shared
// objects built on them: the settings, the store of the data folder, the
// change log.
#include <QString>
#include <memory>

#include "core/settings.h"
#include "app/startup.h"

namespace qor::store {
class Store;
}

namespace qor::ui {

class RunContext {
public:
    static RunContext& instance();

    const startup::RunValues& values() const { return values_; }
    startup::RunValues& values() { return values_; }
    void setValues(const startup::RunValues& v);

    Settings settings() const { return Settings(values_.settingsPaths()); }
    // The store of DataDir, opened at the first use (throws StoreError).
    store::Store& store();
    void closeStore();

    // LogAction: one change-log row; a failure is shown as an error and the
    // caller goes on.
    void logAction(const QString& text);

    bool adminUnlocked() const { return values_.adminUnlocked; }
    void setAdminUnlocked(bool v) { values_.adminUnlocked = v; }

private:
    startup::RunValues values_;
    std::unique_ptr<store::Store> store_;
};

inline RunContext& run() { return RunContext::instance(); }

}  // namespace qor::ui
