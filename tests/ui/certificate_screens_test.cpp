// The certificate list and editor, the "Alte formulare" menu, the chapter
// dialog and the synthesis dialog, offscreen with scripted prompts and a
// recording opener.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "admin/admin_values.h"
#include "core/cp1250.h"
#include "core/opener.h"
#include "documents/model_files.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/decisions/certificate_dialogs.h"
#include "ui/decisions/other_forms_actions.h"

using namespace qor;
using namespace qor::ui;

class CertificateScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusalBeforeTheFirstDisposition();
    void typeLockedForOnePerson();
    void partnersCertificateGoesToTheOpener();
    void emptyChapterChoiceKeepsTheDialogOpen();
    void reversedRangeIsRefused();
    void actionsByName();

private:
    // Builds one application whose disposition carries dataD. A partner row is added to AdultiOld
    // only when tipPers is below 3.
    void household(const char* dataD, int tipPers = 1);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

void CertificateScreensTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // Writes the ADEVINDIV model into the data folder so certificates can be produced. The Anexa3
    // model is not written, which actionsByName relies on.
    SaveModel("ADEVINDIV", v.dataDir / "AdevIndiv.rtf");
    run().settings().writeLocalSetting("CONST", "OPERATOR", "Pop Ana");
    // The operator is written first and then reloaded into the admin values.
    reloadCurrentAdminValues(run().settings());
}

void CertificateScreensTest::cleanup() {
    setOpener(nullptr);
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void CertificateScreensTest::household(const char* dataD, int tipPers) {
    store::Store& s = run().store();
    s.exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, TipPers, NRC, DATAC, NUMES, PRENUMES, CNPS, TAJUT, NrAdulti, "
           "NrCopii) VALUES (1, 1, 1, ?, 4, '2024-02-12', 'Rusu', 'Petru', '1750505060011', 300, 2, 0)",
           store::Params{tipPers});
    s.exec("INSERT INTO CereriOld (IDCERE, idDisp, STARE, TipPers, NRC, DATAC, NUMES, PRENUMES, TAJUT, NrAdulti, "
           "NrCopii) VALUES (1, 1, 0, ?, 4, '2024-02-12', 'Rusu', 'Petru', 300, 2, 0)",
           store::Params{tipPers});
    // DataD and DataStart both take dataD. refusalBeforeTheFirstDisposition passes 2099-01-01 and
    // expects the editor to find no disposition stored before its date.
    s.exec("INSERT INTO Dispozitii (idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp) "
           "VALUES (1, 1, 1, '-', 3, ?, ?, 99999)",
           store::Params{dataD, dataD});
    s.exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA) VALUES "
           "(1, 1, 1, 0, 'Rusu', 'Petru', '1750505060011')");
    if (tipPers < 3)
        s.exec("INSERT INTO AdultiOld (IDAD, IDCERE, idDisp, TipAD, NUMEA, PRENUMEA, CNPA) VALUES "
               "(2, 1, 1, 1, 'Rusu', 'Elena', '2780606060012')");
}

void CertificateScreensTest::refusalBeforeTheFirstDisposition() {
    household("2099-01-01");
    // The refusal happens in the constructor: opened() is false and one message was asked without
    // exec ever running.
    CertificateEditorDialog d(1, 1, 0);
    QVERIFY(!d.opened());
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Adeverinta noua"));
    QVERIFY(prompts_->asked[0].text.startsWith("\nNu gasesc nicio Dispozitie memorata inainte de "));
}

void CertificateScreensTest::typeLockedForOnePerson() {
    household("2024-03-10", 3);
    // With tipPers 3 there is only one person. The individual type is set, the common type is
    // disabled and serveste is hidden.
    CertificateEditorDialog d(1, 2, 0);
    QVERIFY(d.opened());
    QCOMPARE(d.windowTitle(), QString("Notificare noua"));
    QVERIFY(d.individualType()->isChecked());
    QVERIFY(!d.commonType()->isEnabled());
    QVERIFY(d.serveste()->isHidden());
}

void CertificateScreensTest::partnersCertificateGoesToTheOpener() {
    household("2024-03-10");
    CertificateListDialog list(1, 1, 1);
    QCOMPARE(list.windowTitle(), QString("Adeverinte"));
    QCOMPARE(list.header()->text(), QString("Nr.4/12.02.2024 - Rusu Petru"));
    QVERIFY(list.addButton()->isEnabled());
    QVERIFY(!list.printButton()->isEnabled());
    // Replaces the editor's modal run. It picks the individual type, the second person row (the
    // partner) and a purpose, then saves and reports whether the editor accepted.
    list.runEditor = [](CertificateEditorDialog& e) {
        e.individualType()->setChecked(true);
        e.persons()->setCurrentItem(e.persons()->topLevelItem(1));
        e.serveste()->setCurrentText("banca");
        e.save();
        return e.result() == QDialog::Accepted;
    };
    // Adding lists the new certificate for the partner and passes the written file to the opener.
    // That file names her with her CNP.
    list.addCertificate();
    QCOMPARE(list.list()->topLevelItemCount(), 1);
    QCOMPARE(list.list()->topLevelItem(0)->text(2), QString("Rusu Elena"));
    QCOMPARE(list.list()->topLevelItem(0)->text(3), QString("Partener/a"));
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QFile f(qs(opener_.opened[0]));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("impreuna cu doamna Rusu Elena, C.N.P. 2780606060012"));
    QVERIFY(list.printButton()->isEnabled());
    // Printing the listed certificate hands a second file to the opener.
    list.printCertificate();
    QCOMPARE(opener_.opened.size(), std::size_t{2});
}

void CertificateScreensTest::emptyChapterChoiceKeepsTheDialogOpen() {
    PlanChaptersDialog d(false);
    QCOMPARE(d.chapters().size(), std::size_t{6});
    // With no chapter checked, save shows a message, leaves choice empty and does not accept the
    // dialog.
    d.save();
    QVERIFY(!d.choice());
    QVERIFY(d.result() != QDialog::Accepted);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].text, QString("\nNU ati ales niciun capitol!"));
    d.chapters()[5]->setChecked(true);
    d.save();
    // One letter per chapter: only the sixth is checked, so the sixth letter is D and the rest are
    // N.
    QCOMPARE(*d.choice(), std::string("NNNNND"));
    // The true variant labels the third chapter "Educatie".
    PlanChaptersDialog family(true);
    QCOMPARE(family.chapters()[2]->text(), QString("Educatie"));
}

void CertificateScreensTest::reversedRangeIsRefused() {
    SynthesisDialog d;
    d.nrC0()->setText("5");
    d.nrC1()->setText("4");
    d.perioada()->setText("martie 2025");
    // A start of 5 above an end of 4 is refused with a balloon on nrC0. The period text is
    // uppercased all the same.
    d.save();
    QVERIFY(d.result() != QDialog::Accepted);
    QCOMPARE(prompts_->problems, QStringList{"Interval incorect!"});
    QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d.nrC0()));
    QCOMPARE(d.perioada()->text(), QString("MARTIE 2025"));
}

void CertificateScreensTest::actionsByName() {
    household("2024-03-10");
    QWidget owner;
    OtherFormsActions a(&owner);
    a.setApplication(1, 1, 1);
    // Each listed name must be an action of the set.
    for (const char* n : {"AdevB", "AlteF", "SpeedButton1", "Notificarioredemunca1", "Anexa3", "Anexa5", "Anexa12",
                          "PlanIntAdB", "PlanIntAdXB", "PlanIntFamB", "PlanIntFamXB", "PlanInt2B"})
        QVERIFY2(a.actions().contains(n), n);
    int lists = 0;
    // Replaces the list dialog's run. Triggering the enabled notifications item opens exactly one
    // list, titled "Notificari".
    a.runList = [&](CertificateListDialog& d) {
        ++lists;
        QCOMPARE(d.windowTitle(), QString("Notificari"));
    };
    QVERIFY(a.item("Notificarioredemunca1")->isEnabled());
    a.item("Notificarioredemunca1")->trigger();
    QCOMPARE(lists, 1);
    // A missing model is reported under "Alte formulare".
    QVERIFY(a.run("Anexa3"));
    QCOMPARE(prompts_->asked.value(0).caption, QString("Alte formulare"));
    QCOMPARE(prompts_->asked.value(0).text, QString("\nNu pot citi modelul ModelDeclaratie.rtf!"));
}

QTEST_MAIN(CertificateScreensTest)
#include "certificate_screens_test.moc"
