// Pictures of the application editor and the two member editors for the
// documentation: qor_ui_applications_screenshots OUTDIR (under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/applications/application_editor.h"
#include "ui/applications/member_editor.h"
#include "applications/members.h"
#include "ui/applications/form_panel.h"
#include <QLabel>

using namespace qor;
using namespace qor::ui;

// Shows the widget and waits until it is exposed, then 300 ms more so painting can settle. It then
// grabs the widget into file, returning false if the window never appears or the save fails.
static bool shoot(QWidget* w, const QString& file) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(300);
    return w->grab().save(file);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The output folder is the first argument, or the current folder if none is given; it is
    // created if needed.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // A throwaway data folder with fresh tables, so the pictures show only the values set below.
    QTemporaryDir dir;
    const std::string data = dir.filePath("data").toStdString();
    store::createMissingTables(data);
    store::Store st(data);
    ApplicationEditor::Environment env;
    // st is captured by reference. It outlives each editor built from env, because they all live
    // in the inner blocks below.
    env.store = [&]() -> store::Store& { return st; };
    env.settings = Settings(settingsPathsFor(data));
    env.programDir = dir.filePath("program").toStdString();
    env.now = [] { return DateTime{Date{2025, 6, 15}, 10, 0, 0}; };
    env.localitate = "Focsani";
    env.judet = "VRANCEA";
    // Collects every shot's result; any failure turns the exit code to 1.
    bool ok = true;
    {
        // Each picture gets its own block, so each editor is destroyed before the next is built.
        ApplicationEditor e(env);
        for (auto [c, v] : std::vector<std::pair<const char*, const char*>>{
                 {"NrC", "124"}, {"NumeS", "POPESCU"}, {"PrenumeS", "ION"}, {"CNPS", "1800101123450"},
                 {"CISeriaS", "VN"}, {"CINrs", "123456"}, {"CIElibS", "SPCLEP FOCSANI"}, {"StrS", "Cuza Voda"},
                 {"StrNrS", "12"}, {"MobilS", "0722111222"}})
            e.form().set(c, v);
        // The fields were set directly in the form, so refresh makes the boxes show them before
        // the grab.
        e.panel().refresh();
        ok &= shoot(&e, out + "/application-editor.png");
    }
    {
        MemberEditor a(MemberEditor::Kind::Adult);
        applications::MemberHost host;
        host.numeA = "POPESCU";
        // The reset fills the defaults, including the surname taken from host. The values set
        // afterwards override them.
        applications::resetAdult(a.form(), Date{2025, 6, 15}, host);
        a.form().set("PrenumeA", "VASILE");
        a.form().set("CNPA", "1600615123452");
        a.panel().refresh();
        // The header is set by hand, since the editor is not opened through an add button here.
        a.header->setText("Adaugare Persoana adulta");
        ok &= shoot(&a, out + "/adult-editor.png");
    }
    {
        MemberEditor c(MemberEditor::Kind::Child);
        applications::MemberHost host;
        host.numeA = "POPESCU";
        applications::resetChild(c.form(), Date{2025, 6, 15}, host);
        c.form().set("PrenumeC", "ANA");
        c.form().set("CNPC", "5190615123451");
        c.form().set("SitScol", "2");
        c.panel().refresh();
        c.header->setText("Adaugare date copil");
        ok &= shoot(&c, out + "/child-editor.png");
    }
    return ok ? 0 : 1;
}
