// Pictures of the certificate editor and list for the documentation:
// qor_ui_certificate_screenshots OUTDIR (under xvfb-run).
#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "admin/admin_values.h"
#include "documents/model_files.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/decisions/certificate_dialogs.h"

using namespace qor;
using namespace qor::ui;

// Shows the widget, waits until it is exposed on screen, lets queued events run for 300 ms, then
// saves a grab of it to file. It returns false if the window is never exposed or the image cannot
// be written.
static bool shoot(QWidget* w, const QString& file) {
    w->show();
    // A window that was never exposed has nothing rendered to grab, so the shot is given up here.
    if (!QTest::qWaitForWindowExposed(w)) return false;
    QTest::qWait(300);
    return w->grab().save(file);
}

// Builds a throwaway register in a temporary directory, fills it with one application, its people
// and two certificates, then shoots the certificate editor and the certificate list into OUTDIR.
// The exit code is 0 only if both images were written.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // With no argument the images go to the current directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // QTemporaryDir deletes itself and everything under it when main returns, so home, tmp and
    // machine.ini exist only for this run.
    QTemporaryDir dir;
    auto v = startup::initialValues(dir.filePath("home").toStdString(), dir.filePath("tmp").toStdString(),
                                    dir.filePath("machine.ini").toStdString(), "PC - doc");
    // The tables are created in the data directory before any row is inserted through
    // run().store().
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    test::ScriptedPrompts prompts;
    RecordingOpener opener;
    setOpener(&opener);
    store::Store& s = run().store();
    // One application, IDCERE 1, tied to disposition idDisp 1; the rows below all hang off these
    // two ids.
    s.exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, TipPers, NRC, DATAC, NUMES, PRENUMES) "
           "VALUES (1, 1, 1, 1, 124, '2025-02-12', 'Popescu', 'Ion')");
    s.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp) "
           "VALUES (1, 1, 1, '-', 31, '2025-03-10', '2025-03-10', 99999)");
    // Two adults of application 1, each given as id, TipAD, first name and CNP: IDAD 1 with TipAD
    // 0 and IDAD 2 with TipAD 1.
    const char* people[][4] = {{"1", "0", "Ion", "1800101123450"}, {"2", "1", "Maria", "2820303123451"}};
    // Each adult is bound through store::Params. The id and the type are converted with std::stoi,
    // and the name and the CNP pass as text.
    for (auto& p : people)
        s.exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA) VALUES (?, 1, 1, ?, "
               "'Popescu', ?, ?)",
               store::Params{std::stoi(p[0]), std::stoi(p[1]), p[2], p[3]});
    s.exec("INSERT INTO CopiiOld (IDCOP, IDCERE, idDisp, NUMEC, PRENUMEC, CNPC) VALUES (1, 1, 1, 'Popescu', "
           "'Andrei', '5150505123452')");
    // Two certificates for application 1: idAdev 1 has idOm 0 and a generic name, and idAdev 2
    // names person idOm 2, Popescu Maria.
    s.exec("INSERT INTO Adeverinte (idAdev, idCere, Tip, TipA, TipAD, NrA, DataA, Nume, idOm, Serveste) VALUES "
           "(1, 1, 1, 1, 4, 12, '2025-04-02', 'Adeverinta comuna', 0, 'medicul de familie'), "
           "(2, 1, 1, 0, 1, 15, '2025-05-20', 'Popescu Maria', 2, 'banca')");
    // ok is combined with &=, so a failed shot still lets the other dialog be shot, and the exit
    // code still reports the failure.
    bool ok = true;
    {
        // The editor is shot only if opened() is true; && skips the shot otherwise. Each dialog
        // lives in its own block, so it is destroyed before the next one is built and before the
        // store closes.
        CertificateEditorDialog e(1, 1, 2);
        ok &= e.opened() && shoot(&e, out + "/certificate-editor.png");
    }
    {
        CertificateListDialog l(1, 1, 1);
        ok &= shoot(&l, out + "/certificate-list.png");
    }
    // The opener is uninstalled before the local RecordingOpener goes out of scope. The store is
    // then closed before the temporary directory removes its files.
    setOpener(nullptr);
    run().closeStore();
    return ok ? 0 : 1;
}
