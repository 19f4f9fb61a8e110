// The records screen on a 40-application demo register, for the
// documentation: qor_ui_records_screenshot OUTDIR (under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "register/demo.h"
#include "store/store.h"
#include "ui/applications/records_screen.h"

using namespace qor;
using namespace qor::ui;

// Writes a 40-application demo register in a temporary directory and opens the records screen on
// it at 1400×860. It saves records.png to OUTDIR and returns 1 if the window is never exposed or
// the image cannot be saved.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    const std::string data = dir.filePath("data").toStdString();
    // The data directory is created before writeDemoRegister writes into it.
    std::filesystem::create_directories(data);
    store::DemoOptions o;
    o.applications = 40;
    store::writeDemoRegister(data, o);
    store::Store st(data);
    RecordsScreen::Environment env;
    // The lambda holds st by reference, and st is declared before s, so it outlives the screen.
    env.store = [&]() -> store::Store& { return st; };
    env.settings = Settings(settingsPathsFor(data));
    env.programDir = dir.filePath("program").toStdString();
    // A fixed clock, so the picture does not depend on the day it is taken.
    env.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
    RecordsScreen s(env);
    s.resize(1400, 860);
    s.openLists();
    s.show();
    if (!QTest::qWaitForWindowExposed(&s)) return 1;
    // The 300 ms wait lets queued layout and paint events run before the grab.
    QTest::qWait(300);
    return s.grab().save(out + "/records.png") ? 0 : 1;
}
