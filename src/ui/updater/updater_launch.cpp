/*
 * Keeps the embedded updater's bytes in a function-local static, which the blob's static
 * initializer fills through setEmbeddedUpdater. It writes those bytes into the program folder and
 * starts them detached. The full overload takes the bytes, lock state, county and locality as
 * arguments. The short one gathers them from the running program.
 */
#include "ui/updater/updater_launch.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "admin/admin_values.h"
#include "ui/app/ui_services.h"
#include "ui/updater/updater_app.h"

namespace qor::ui {

namespace {
std::string_view& embedded() {
    // A function-local static avoids relying on the order of static initialization between this
    // file and the blob that sets it.
    static std::string_view bytes;
    return bytes;
}

bool startDetached(const std::filesystem::path& program, const QStringList& args, const std::filesystem::path& workDir) {
    QProcess p;
    p.setProgram(qs(program));
    p.setArguments(args);
    p.setWorkingDirectory(qs(workDir));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The updater removes its own file at the end only when it is this copy.
    env.insert(QStringLiteral("QOR_ACTUALIZARE_FISIER"), qs(program));
    p.setProcessEnvironment(env);
    return p.startDetached();
}
}  // namespace

std::string_view embeddedUpdater() { return embedded(); }

bool setEmbeddedUpdater(std::string_view bytes) {
    embedded() = bytes;
    return true;
}

UpdaterLaunch writeOutAndStartUpdater(const startup::RunValues& v, std::string_view bytes, bool running,
                                      int countyIndex, const QString& locality, StartUpdater start) {
    UpdaterLaunch l;
    l.file = v.programDir / std::string(startup::kUpdaterName);
    // With no bytes and no running updater nothing is written, and l.result stays Failed.
    if (bytes.empty() && !running) return l;
    l.result = updater::writeOutUpdater(l.file, bytes, running);
    // Only a fresh write leads to a start.
    if (l.result != updater::WriteOutResult::Written) return l;
    QStringList args;
    for (const std::string& a : startup::updaterArguments(countyIndex, locality.toStdString())) args << qs(a);
    l.started = (start ? start : &startDetached)(l.file, args, v.programDir);
    return l;
}

UpdaterLaunch writeOutAndStartUpdater(const startup::RunValues& v) {
    const auto admin = currentAdminValues();
    // -1 stands for no county when the administration values are missing or the county has no
    // name.
    int county = -1;
    QString locality;
    if (admin) {
        if (!admin->judetName().empty()) county = admin->judet;
        locality = qs(admin->localitate);
    }
    return writeOutAndStartUpdater(v, embeddedUpdater(), updaterRunning(), county, locality);
}

}  // namespace qor::ui
