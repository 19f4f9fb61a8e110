#pragma once
// What qorctl adev, formular and sinteza share: the record-screen actions'
// options, answers and output lines (action_io.h), and the context of an
// action on the certificates and forms.
#include <filesystem>
#include <memory>

#include "admin/admin_values.h"
#include "cli/action_io.h"
#include "core/opener.h"
#include "core/settings.h"
#include "decisions/certificate_common.h"

namespace qor::cli::forms {

using namespace action;

// Everything an action works with, for one data folder.
struct Session {
    Session(const std::filesystem::path& dataDir, const Options& o, Io& io)
        : settings(settingsPathsFor(dataDir)),
          store(dataDir),
          messages(io.out, o.answers),
          progress(io.out) {
        loadAdminValues(admin, settings);
        if (o.operatorName) admin.operatorName = *o.operatorName;
        ctx = std::make_unique<decisions::forms::FormsContext>(decisions::forms::FormsContext{
            store, settings, admin, messages, opener, progress, dataDir, dataDir, o.user(), o.now, {},
            o.model.empty() ? std::filesystem::path() : std::filesystem::path(o.model)});
    }
    Settings settings;
    store::Store store;
    AdminValues admin;
    Answers messages;
    RecordingOpener opener;
    PrintedProgress progress;
    std::unique_ptr<decisions::forms::FormsContext> ctx;
};

}  // namespace qor::cli::forms
