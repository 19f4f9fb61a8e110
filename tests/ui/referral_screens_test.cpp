// The referral menu and dialogs, the sheet editor and the sheets panel,
// offscreen with scripted prompts and a recording opener.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "documents/model_files.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/decisions/field_sheet_editor.h"
#include "ui/decisions/field_sheet_panel.h"
#include "ui/decisions/referral_actions.h"
#include "ui/decisions/referral_dialogs.h"

using namespace qor;
using namespace qor::ui;

// Every test starts from a fresh home that has the ANEXA10 and REFAPROBARE models saved and the
// operator setting written.
class ReferralScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void markClicksFollowTheRules();
    void refusedSaveKeepsTheInput();
    void deleteAnsweredNuThenDa();
    void listGoesToTheOpener();
    void menuEnablingByState();
    void approvalListThroughBothDialogs();
    void cancellingTheRangeChangesNothing();

private:
    void addApplication(int id, int stare, int nrc, long long tajut);
    void addSheet();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    RecordingOpener opener_;
};

void ReferralScreensTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    // The two models are saved into the data directory as Anexa10.rtf and RefAprobare.rtf.
    SaveModel("ANEXA10", v.dataDir / "Anexa10.rtf");
    SaveModel("REFAPROBARE", v.dataDir / "RefAprobare.rtf");
    // After the local OPERATOR setting, the admin values are reloaded, and a saved sheet then
    // records Operator "Pop Ana".
    run().settings().writeLocalSetting("CONST", "OPERATOR", "Pop Ana");
    reloadCurrentAdminValues(run().settings());
}

void ReferralScreensTest::cleanup() {
    setOpener(nullptr);
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

// Inserts one application with idDisp 0 and the given state, NRC and TAJUT. The person and the
// date are the same for every call.
void ReferralScreensTest::addApplication(int id, int stare, int nrc, long long tajut) {
    run().store().exec("INSERT INTO Cereri (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, "
                       "TAJUT) VALUES (?, 0, ?, ?, '2024-03-05', 'Rusu', 'Elena', '2750505060011', 'Sieu', ?)",
                       store::Params{id, stare, nrc, tajut});
}

// One sheet, idFisa 1 for application 4, with NrF 5 dated 2024-03-15. The delete question quotes
// "Fisa 5 / 15.03.2024".
void ReferralScreensTest::addSheet() {
    run().store().exec("INSERT INTO FiseV (idFisa, idCere, NrF, DataF, DataExp, Suspiciuni, Perioada, NRC, DATAC, "
                       "NumeS, PrenumeS, Operator, C1, C2, C3, C4, C5, C6, C7, C8, Concluzii) VALUES (1, 4, 5, "
                       "'2024-03-15', '2024-09-14', '-', '01.03.2024-10.03.2024', 31, '2024-02-12', 'Rusu', "
                       "'Elena', 'Pop Ana', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', "
                       "'Se confirma situatia declarata.')");
}

void ReferralScreensTest::markClicksFollowTheRules() {
    addApplication(4, 1, 31, 300);
    FieldSheetPanel panel;
    panel.setApplication(4, 1);
    QVERIFY(panel.AddFisaB->isEnabled());
    QVERIFY(!panel.EditFisaB->isEnabled());
    AddFisaDialog* d = panel.Editor;
    bool checked = false;
    // The editor runs modally inside AddFisaBClick. This timer, given d as its context, runs the
    // checks once that dialog's loop is running.
    QTimer::singleShot(0, d, [&] {
        QCOMPARE(d->HeaderL->text(), QString("Adaugare Fisa"));
        QVERIFY(d->FaraSuspiciuni->isChecked());
        d->C[1]->click();
        QVERIFY(!d->FaraSuspiciuni->isChecked());
        // Unchecking C[1] while C[5] stays checked leaves FaraSuspiciuni unchecked.
        d->C[5]->click();
        d->C[1]->click();
        QVERIFY(d->C[5]->isChecked());
        QVERIFY(!d->FaraSuspiciuni->isChecked());
        // Checking FaraSuspiciuni clears every mark.
        d->FaraSuspiciuni->click();
        for (QCheckBox* c : d->C) QVERIFY(!c->isChecked());
        // A DataF of 15 March 2024 gives a DataExp of 14 September 2024.
        d->DataF->setDate(QDate(2024, 3, 15));
        QCOMPARE(d->DataExp->date(), QDate(2024, 9, 14));
        // The screenshot is taken only when QOR_SCREENSHOTS names a folder.
        if (!qEnvironmentVariableIsEmpty("QOR_SCREENSHOTS")) {
            d->C[2]->click();
            d->Obs[4]->setEditText("Autoturism nedeclarat");
            QTest::qWait(200);
            d->grab().save(qEnvironmentVariable("QOR_SCREENSHOTS") + "/field-sheet-editor.png");
        }
        checked = true;
        // Escape closes the editor without saving, so AddFisaBClick returns false and FiseV stays
        // empty.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(!panel.AddFisaBClick());
    QVERIFY(checked);
    QCOMPARE(run().store().scalar("SELECT COUNT(*) FROM FiseV").toInt(), 0);
}

void ReferralScreensTest::refusedSaveKeepsTheInput() {
    addApplication(4, 1, 31, 300);
    FieldSheetPanel panel;
    panel.setApplication(4, 1);
    AddFisaDialog* d = panel.Editor;
    QTimer::singleShot(0, d, [&] {
        d->Obs[1]->setEditText("Casa din chirpici");
        d->C[6]->click();
        // The first save is refused with "Data incorecta!" pointing at Per1. The dialog stays open
        // with the observation, the mark and the changed conclusion still in place.
        d->SaveBut->click();
        QCOMPARE(prompts_->problems, QStringList{"Data incorecta!"});
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Per1));
        QVERIFY(d->isVisible());
        QCOMPARE(d->Obs[1]->currentText(), QString("Casa din chirpici"));
        QVERIFY(d->C[6]->isChecked());
        QCOMPARE(d->Concluzii->text(), QString("Nu se confirma situatia declarata."));
        // Moving Per1 to two days after Per0 lets the second save through.
        d->Per1->setDate(d->Per0->date().addDays(2));
        d->SaveBut->click();
    });
    QVERIFY(panel.AddFisaBClick());
    auto row = run().store().queryOne("SELECT * FROM FiseV");
    QVERIFY(row.has_value());
    // The text of Obs[1] is stored in column Obs21, and the checked C[6] is stored as "X" in C7.
    QCOMPARE(QString::fromStdString(row->text("Obs21")), QString("Casa din chirpici"));
    QCOMPARE(QString::fromStdString(row->text("C7")), QString("X"));
    QCOMPARE(QString::fromStdString(row->text("Operator")), QString("Pop Ana"));
    QCOMPARE(panel.List->topLevelItemCount(), 1);
    QVERIFY(panel.EditFisaB->isEnabled());
}

void ReferralScreensTest::deleteAnsweredNuThenDa() {
    addApplication(4, 1, 31, 300);
    addSheet();
    FieldSheetPanel panel;
    panel.setApplication(4, 1);
    QCOMPARE(panel.List->topLevelItemCount(), 1);
    // Nu and Da are queued and taken in order by the two delete clicks.
    prompts_->answers << kAnswerNu << kAnswerDa;
    QVERIFY(!panel.DelFisaBClick());
    QCOMPARE(panel.List->topLevelItemCount(), 1);
    QVERIFY(panel.DelFisaBClick());
    QCOMPARE(panel.List->topLevelItemCount(), 0);
    // Once the only sheet is deleted, the delete button is disabled.
    QVERIFY(!panel.DelFisaB->isEnabled());
    QCOMPARE(prompts_->asked.size(), 2);
    QCOMPARE(prompts_->asked[1].text, QString("\nDoriti sa stergeti Fisa 5 / 15.03.2024 ?"));
}

void ReferralScreensTest::listGoesToTheOpener() {
    addApplication(4, 1, 31, 300);
    addSheet();
    FieldSheetPanel panel;
    panel.setApplication(4, 1);
    // Listing writes Fisa0.rtf and hands it to the opener, and the file exists on disk.
    QVERIFY(panel.ListFisaBClick());
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(opener_.opened[0].filename().string()), QString("Fisa0.rtf"));
    QVERIFY(std::filesystem::exists(opener_.opened[0]));
}

void ReferralScreensTest::menuEnablingByState() {
    QWidget owner;
    ReferralActions actions(&owner);
    // With the arguments (4, 0, 300), approval is enabled while rejection and maintenance are not.
    actions.setApplication(4, 0, 300);
    QVERIFY(actions.item(decisions::ReferralKind::Aprobare)->isEnabled());
    QVERIFY(!actions.item(decisions::ReferralKind::Respingere)->isEnabled());
    QVERIFY(!actions.item(decisions::ReferralKind::Mentinere)->isEnabled());
    // With the arguments (4, 4, 0), cessation and change of holder are enabled and approval is
    // not.
    actions.setApplication(4, 4, 0);
    QVERIFY(actions.item(decisions::ReferralKind::Incetare)->isEnabled());
    QVERIFY(actions.item(decisions::ReferralKind::ModificareTitular)->isEnabled());
    QVERIFY(!actions.item(decisions::ReferralKind::Aprobare)->isEnabled());
    // The menu holds seven actions, with approval first.
    QCOMPARE(actions.menu()->actions().size(), 7);
    QCOMPARE(actions.menu()->actions()[0]->text(), QString("Referate de Aprobare"));
}

void ReferralScreensTest::approvalListThroughBothDialogs() {
    addApplication(1, 0, 12, 300);
    addApplication(2, 0, 14, 200);
    QWidget owner;
    ReferralActions actions(&owner);
    actions.setApplication(1, 0, 300);
    SelNrRDialog* range = actions.selNrR();
    SelReferatDialog* params = actions.selReferat();
    // The timers are nested. The parameters timer is armed before the range is saved, so it fires
    // inside the parameters dialog that the save opens.
    QTimer::singleShot(0, range, [&] {
        // A range from 10 down to 9 is refused with "Interval incorect!". The range 10–20 is then
        // accepted.
        range->NrC0->setText("10");
        range->NrC1->setText("9");
        range->SaveBut->click();
        QCOMPARE(prompts_->problems, QStringList{"Interval incorect!"});
        range->NrC1->setText("20");
        QTimer::singleShot(0, params, [&] {
            QCOMPARE(params->TitluL->text(), QString("Referate Aprobare"));
            QVERIFY(!params->MotivP->isVisibleTo(params));
            // A first number of 0 is refused, and 40 is accepted.
            params->NrRef->setText("0");
            params->MBut->click();
            QCOMPARE(prompts_->problems.last(), QString("Nu ati scris primul numar!"));
            params->NrRef->setText("40");
            params->MBut->click();
        });
        range->SaveBut->click();
    });
    QVERIFY(actions.referat1Click(decisions::ReferralKind::Aprobare));
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(opener_.opened[0].filename().string()), QString("Referat0.rtf"));
    // Both applications fall inside 10–20 (NRC 12 and 14), and the referral counter then reads 42,
    // two past the 40 typed.
    QCOMPARE(QString::fromStdString(counterText(run().settings().peekId("NrRef"))), QString("42"));
}

void ReferralScreensTest::cancellingTheRangeChangesNothing() {
    addApplication(1, 0, 12, 300);
    run().settings().writeNumber("INDEX", "NrRef", fixedFromInt(8));
    QWidget owner;
    ReferralActions actions(&owner);
    // The first attempt closes the range dialog. The second saves the range but leaves the
    // parameters dialog with Escape.
    QTimer::singleShot(0, actions.selNrR(), [&] { actions.selNrR()->CloseBut->click(); });
    QVERIFY(!actions.referat1Click(decisions::ReferralKind::Aprobare));
    QTimer::singleShot(0, actions.selNrR(), [&] {
        actions.selNrR()->SaveBut->click();
        QTimer::singleShot(0, actions.selReferat(), [&] { QTest::keyClick(actions.selReferat(), Qt::Key_Escape); });
    });
    // Neither cancellation opens a document, moves the counter from 8 or writes a Log row.
    QVERIFY(!actions.referat1Click(decisions::ReferralKind::Aprobare));
    QVERIFY(opener_.opened.empty());
    QCOMPARE(QString::fromStdString(counterText(run().settings().peekId("NrRef"))), QString("8"));
    QCOMPARE(run().store().scalar("SELECT COUNT(*) FROM Log").toInt(), 0);
}

QTEST_MAIN(ReferralScreensTest)
#include "referral_screens_test.moc"
