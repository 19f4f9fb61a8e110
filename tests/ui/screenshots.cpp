// Pictures of the main window, the administration screen and a message for
// the documentation: qor_ui_screenshots OUTDIR (run under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/admin/admin_screen.h"
#include "ui/app/main_window.h"
#include "ui/app/message_dialog.h"
#include "ui/app/run_context.h"
#include "ui/app/rule_edit.h"
#include "scripted_prompts.h"
#include "register/codes.h"

using namespace qor;
using namespace qor::ui;

static bool shoot(QWidget* w, const QString& file) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(300);
    return w->grab().save(file);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir dir;
    auto v = startup::initialValues(dir.filePath("home").toStdString(), dir.filePath("tmp").toStdString(),
                                    dir.filePath("machine.ini").toStdString(), "PC - ana");
    std::filesystem::create_directories(v.dataDir);
    run().setValues(v);
    Settings s = run().settings();
    s.writeSetting("CONST", "UNITATE", "Primaria Municipiului Focsani");
    s.writeSetting("CONST", "LOCALIT", "Focsani");
    s.writeSetting("CONST", "JUDET", std::to_string(codes::indexOf(codes::judete(), "VRANCEA")));
    s.writeSetting("CONST", "PRIMAR", "Ion Popescu");
    s.writeSetting("CONST", "SECRETAR", "Maria Ionescu");
    s.writeSetting("CONST", "CODFISCAL", "1234565");
    s.writeLocalSetting("CONST", "OPERATOR", "Ana Pop");
    s.writeMachineSetting("CALESALVARI", dir.filePath("Salvari_Date").toStdString());

    bool ok = true;
    {
        MainWindow w;
        w.unlock();
        w.setModeText("Lucru local.");
        w.resize(1100, w.sizeHint().height());
        ok &= shoot(&w, out + "/main-window.png");
    }
    {
        AdminScreen a;
        ok &= shoot(&a, out + "/admin.png");
    }
    {
        MessageDialog d("Salvare Automata", "\nDoriti sa facem o copie la datele de azi?", MessageKind::Confirmation,
                        kButtonDa | kButtonNu);
        ok &= shoot(&d, out + "/message.png");
    }
    return ok ? 0 : 1;
}
