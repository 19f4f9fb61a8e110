// Pictures of the main window, the administration screen and two messages
// for the documentation, run by hand:
//   xvfb-run -a -s "-screen 0 1280x900x24" qor_ui_screenshots docs
//   QT_SCALE_FACTOR=1.5 xvfb-run -a -s "-screen 0 1366x768x24" qor_ui_screenshots docs --only admin-150
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/admin/admin_screen.h"
#include "ui/app/main_window.h"
#include "ui/app/message_dialog.h"
#include "ui/app/run_context.h"
#include "ui/app/screen_policy.h"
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
    configureApplication(app);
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

    // "--only NAME" takes one picture (the administration screen at 150 %
    // is taken in a run of its own, under QT_SCALE_FACTOR=1.5).
    QString only;
    for (int i = 2; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--only")) only = QString::fromLocal8Bit(argv[i + 1]);
    auto wanted = [&](const char* name) { return only.isEmpty() || only == QLatin1String(name); };

    bool ok = true;
    if (wanted("main-window")) {
        MainWindow w;
        w.unlock();
        w.setModeText("Lucru local.");
        w.show();
        QTest::qWait(100);
        // The hint of the button under the pointer, in its own panel.
        QStatusTipEvent tip(w.button("Rapoarte")->statusTip());
        QApplication::sendEvent(w.button("Rapoarte"), &tip);
        ok &= shoot(&w, out + "/main-window.png");
    }
    for (const char* name : {"admin", "admin-150"}) {
        if (!wanted(name) || (only.isEmpty() && QLatin1String(name) == QLatin1String("admin-150"))) continue;
        AdminScreen a;
        a.show();
        QTest::qWait(100);
        a.Edit1->setText("PAROLA");
        ok &= shoot(&a, out + "/" + name + ".png");
    }
    if (wanted("message")) {
        MessageDialog d("Salvare Automata", "\nDoriti sa facem o copie la datele de azi?", MessageKind::Confirmation,
                        kButtonDa | kButtonNu);
        ok &= shoot(&d, out + "/message.png");
    }
    if (wanted("message-error")) {
        MessageDialog d("Conectare server",
                        "Baza de date /mnt/server/qor/Data\nNU este accesibila sau este incompleta!\n"
                        "Verificati conexiunea si baza si reporniti programul!",
                        MessageKind::Error, kButtonOk);
        ok &= shoot(&d, out + "/message-error.png");
    }
    if (only == QLatin1String("picker")) {
        // The folder picker with the program's labels (not in the documentation).
        QFileDialog d(nullptr, "Indicati calea salvarilor automate", dir.path());
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        setRomanianLabels(d);
        ok &= shoot(&d, out + "/picker.png");
    }
    return ok ? 0 : 1;
}
