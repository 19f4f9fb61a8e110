#pragma once
// The run's store, settings, office values and person-facing services, as
// the certificate, forms and report actions of the core take them.
#include <memory>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "decisions/certificate_common.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/app/ui_services.h"

namespace qor::ui {

class FormsUiContext {
public:
    FormsUiContext()
        : settings_(run().settings()),
          admin_(currentAdminValues()),
          ctx{run().store(), settings_,  *admin_,   prompts(),
              opener(),      progress(), run().values().dataDir, run().values().programDir,
              run().values().workstationUser, localNow(), {}, {}} {}

private:
    Settings settings_;
    std::shared_ptr<const AdminValues> admin_;

public:
    decisions::forms::FormsContext ctx;
};

}  // namespace qor::ui
