#pragma once
// The program's side of the updater: the built VuRedir is carried inside
// QOR, written out into the program folder at every start and started there.
#include <QString>
#include <filesystem>
#include <string_view>

#include "app/startup.h"
#include "updater/package.h"

namespace qor::ui {

// The updater's bytes inside this program (empty when it carries none).
std::string_view embeddedUpdater();
// Called by the embedded copy at start.
bool setEmbeddedUpdater(std::string_view bytes);

struct UpdaterLaunch {
    updater::WriteOutResult result = updater::WriteOutResult::Failed;
    std::filesystem::path file;
    bool started = false;
};

// Step after the captions: unless an updater runs (its lock is held), the old
// file is replaced by the embedded one, owner-only and executable, and
// started detached in the program folder with the five arguments.
// `start` starts the program (tests record it); null: QProcess.
using StartUpdater = bool (*)(const std::filesystem::path& program, const QStringList& args,
                              const std::filesystem::path& workDir);
UpdaterLaunch writeOutAndStartUpdater(const startup::RunValues& v, std::string_view bytes, bool running,
                                      int countyIndex, const QString& locality, StartUpdater start = nullptr);

// With the values of this run: the embedded bytes, the lock, the county and
// locality from the administration values.
UpdaterLaunch writeOutAndStartUpdater(const startup::RunValues& v);

}  // namespace qor::ui
