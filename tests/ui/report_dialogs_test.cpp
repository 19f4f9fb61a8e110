// The reports' dialogs offscreen: the month (TSelLuna), the month timesheet
// (TSelPontaj), the period (TPerSelect), and runReport. The month and the
// period chosen are kept for the run, so the cases of a dialog follow one
// another in one function.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "scripted_prompts.h"
#include "register/layouts.h"
#include "store/store.h"
#include "ui/app/run_context.h"
#include "ui/documents/report_dialogs.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Runs check on the dialog once it is shown (the function that shows it
// runs its own loop).
template <class D>
void whenShown(std::function<void(D*)> check) {
    // The zero-delay timer fires only once an event loop runs, which here is the modal loop of the
    // dialog the caller opens next. So whenShown must be called before the function that shows the
    // dialog. Called after it, the timer finds no modal widget.
    QTimer::singleShot(0, [check] {
        // The dialog is taken from the active modal widget. If none is shown, or one of another
        // class is shown, the cast gives null and the check below fails.
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        QVERIFY2(d, "the dialog is not shown");
        // QVERIFY2 returns from the lambda on failure, so check never runs on a null dialog.
        check(d);
        // A dialog that the check left open is rejected, which ends its modal loop so the test
        // cannot hang. A check that already accepted or closed the dialog leaves it hidden, and
        // this step is skipped.
        if (d->isVisible()) d->reject();
    });
}

// Gives the combo's texts in their order, so the months or years offered can be compared as one
// list.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// An absent text fails with that text as the message. Because QVERIFY2 returns first, the current
// index is never changed to -1.
void choose(QComboBox* c, const QString& text) {
    const int at = c->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    c->setCurrentIndex(at);
}

}  // namespace

// Each slot gets a fresh temporary home, store, prompts and opener from init, and cleanup tears
// them down. The month and period a dialog last accepted are kept for the run, so cases that rely
// on the previous choice follow one another inside one slot.
class ReportDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void monthDialogChecksAndKeepsTheMonth();
    void monthDialogKeyboard();
    void timesheetDialogDeletesAndWritesTheHours();
    void timesheetHoursFromTheSettings();
    void periodDialogChecksAndKeepsThePeriod();
    void runReportBuildsTheEnvironmentAndShowsTheError();

private:
    // Holds home, tmp and machine.ini for one test; resetting it removes the folder.
    std::unique_ptr<QTemporaryDir> dir_;
    // Records problems, asked messages and the widget each problem points at, and hands out queued
    // answers. It is recreated per test, so each test starts with empty records.
    std::unique_ptr<test::ScriptedPrompts> prompts_;
    // Records each path handed to the opener; it lives as long as the test object, so init clears
    // it.
    RecordingOpener opener_;
};

void ReportDialogsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    // The tables are made in the data folder before the run context takes these values.
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<test::ScriptedPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
}

// The opener and report clock go back to their defaults so a later test is not affected. The store
// is closed before dir_ is reset, because dir_ deletes the folder the values were built from.
void ReportDialogsTest::cleanup() {
    setOpener(nullptr);
    setReportClock({});
    prompts_.reset();
    run().closeStore();
    dir_.reset();
}

void ReportDialogsTest::monthDialogChecksAndKeepsTheMonth() {
    // With today in March 2025, 03.2025 is the latest month accepted and 04.2025 lies in the
    // future.
    const Date today{2025, 3, 15};
    // First use: the first year offered, month 01. Next month is refused at
    // Luna, the current month is allowed.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        QCOMPARE(d->windowTitle(), QString("Stat de plata"));
        QCOMPARE(items(d->Luna), QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}));
        QCOMPARE(items(d->Anul), QStringList({"2025", "2024", "2023"}));
        QCOMPARE(d->Luna->currentText(), QString("01"));
        QCOMPARE(d->Anul->currentText(), QString("2025"));
        QCOMPARE(d->OKBut->text(), QString("&Am ales"));
        QCOMPARE(d->CloseBut->text(), QString("&Renunt"));
        // Month 04 with year 2025 is after today, so OK leaves the dialog open and records one
        // problem tied to Luna.
        choose(d->Luna, "04");
        d->OKBut->click();
        QVERIFY(d->isVisible());
        QCOMPARE(prompts_->problems, QStringList({"Luna alesa este in viitor!"}));
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Luna));
        choose(d->Luna, "03");
        d->OKBut->click();
    });
    // The queued check accepts 03 after the refusal, so selectMonth returns month 3 of 2025.
    auto m = selectMonth(nullptr, "Stat de plata", {2025, 2024, 2023}, today);
    QVERIFY(m);
    QCOMPARE(m->month, 3);
    QCOMPARE(m->year, 2025);

    // An earlier year: any month of it.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        // The 03 accepted in the previous call is offered again.
        QCOMPARE(d->Luna->currentText(), QString("03"));
        choose(d->Anul, "2024");
        choose(d->Luna, "12");
        d->OKBut->click();
    });
    m = selectMonth(nullptr, "Borderou ore de munca", {2025, 2024}, today);
    QVERIFY(m);
    // text() joins the two-digit month and the year with a dot: month 12 of 2024 gives "12.2024".
    QCOMPARE(m->text(), std::string("12.2024"));

    // The month and year chosen last come back; a year no longer offered
    // gives the first one.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        // The check closes nothing, so whenShown rejects the dialog and selectMonth returns empty.
        // The rejection does not change the kept 12.2024.
        QCOMPARE(d->Luna->currentText(), QString("12"));
        QCOMPARE(d->Anul->currentText(), QString("2024"));
    });
    QVERIFY(!selectMonth(nullptr, "Borderou ore de munca", {2025, 2024}, today));
    whenShown<TSelLuna>([&](TSelLuna* d) {
        QCOMPARE(d->Luna->currentText(), QString("12"));
        // The kept year 2024 is not in {2023}, so the first year offered is selected while month
        // 12 stays.
        QCOMPARE(d->Anul->currentText(), QString("2023"));
    });
    QVERIFY(!selectMonth(nullptr, "Borderou ore de munca", {2023}, today));

    // No year at all: refused at Anul; cancelling gives nothing.
    prompts_->problems.clear();
    prompts_->problemAt.clear();
    whenShown<TSelLuna>([&](TSelLuna* d) {
        // An empty year list leaves Anul with no items, so OK is refused there.
        QCOMPARE(d->Anul->count(), 0);
        d->OKBut->click();
        QVERIFY(d->isVisible());
        QCOMPARE(prompts_->problems, QStringList({"Nu exista anul!"}));
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Anul));
        d->CloseBut->click();
    });
    QVERIFY(!selectMonth(nullptr, "Borderou ore de munca", {}, today));
}

void ReportDialogsTest::monthDialogKeyboard() {
    // Enter moves from Luna to Anul and, on Anul, chooses; Esc cancels.
    whenShown<TSelLuna>([&](TSelLuna* d) {
        // The dialog must be the active window before key clicks reach its focused widget.
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        choose(d->Luna, "02");
        d->Luna->setFocus();
        // Return on Luna moves focus to Anul without choosing. The second Return, on Anul, accepts
        // 02.2025.
        QTest::keyClick(d->Luna, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->Anul));
        QTest::keyClick(d->Anul, Qt::Key_Return);
    });
    auto m = selectMonth(nullptr, "Borderou ore de munca", {2025}, Date{2025, 3, 1});
    QVERIFY(m);
    QCOMPARE(m->text(), std::string("02.2025"));
    // Escape on the dialog rejects it, so selectMonth returns empty.
    whenShown<TSelLuna>([&](TSelLuna* d) { QTest::keyClick(d, Qt::Key_Escape); });
    QVERIFY(!selectMonth(nullptr, "Borderou ore de munca", {2025}, Date{2025, 3, 1}));
}

void ReportDialogsTest::timesheetDialogDeletesAndWritesTheHours() {
    const Settings settings = run().settings();
    const std::filesystem::path dataDir = run().values().dataDir;
    // The dialog looks for Pontaj, month and year .xls in the data folder: 03.2025 gives
    // Pontaj032025.xls. Only whether the file exists matters, not what it holds.
    const std::filesystem::path march = dataDir / "Pontaj032025.xls";
    std::ofstream(march) << "kept timesheet";
    const Date today{2025, 4, 10};

    whenShown<TSelPontaj>([&](TSelPontaj* d) {
        QCOMPARE(d->windowTitle(), QString("Fise de Pontaj"));
        QCOMPARE(d->Header->text(), QString("Alege luna"));
        QCOMPARE(items(d->Anul), QStringList({"2025", "2024"}));
        QCOMPARE(d->DelPontajB->text(), QString("Sterge Fisa existenta"));
        QCOMPARE(d->DelPontajB->toolTip(), QString("Exista deja o fisa de Pontaj anterioara."));
        QCOMPARE(d->OKBut->text(), QString("&Arata"));
        QCOMPARE(d->CloseBut->text(), QString("&Inchide"));
        // No NrOreMax is stored yet, so the field starts at 8.
        QCOMPARE(d->NrOre->text(), QString("8"));
        // Enabled exactly when the chosen month's file exists.
        choose(d->Anul, "2025");
        choose(d->Luna, "02");
        QVERIFY(!d->DelPontajB->isEnabled());
        choose(d->Luna, "03");
        QVERIFY(d->DelPontajB->isEnabled());
        choose(d->Anul, "2024");
        QVERIFY(!d->DelPontajB->isEnabled());
        choose(d->Anul, "2025");
        QVERIFY(d->DelPontajB->isEnabled());
        QCOMPARE(d->existingFile(), march);

        // Nu keeps the file; Da deletes it and says so.
        prompts_->answers.clear();
        // Each click asks once and takes the next queued answer. Nu keeps the file and the button.
        // Da deletes the file, disables the button, and adds a third message saying so.
        prompts_->answers.enqueue(kAnswerNu);
        d->DelPontajB->click();
        QVERIFY(std::filesystem::exists(march));
        QVERIFY(d->DelPontajB->isEnabled());
        prompts_->answers.enqueue(kAnswerDa);
        d->DelPontajB->click();
        QVERIFY(!std::filesystem::exists(march));
        QVERIFY(!d->DelPontajB->isEnabled());
        // Three messages: two questions and the notice after deleting, all under one caption with
        // the Confirmation kind and the Da and Nu buttons.
        QCOMPARE(prompts_->asked.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(prompts_->asked[i].caption, QString("Stergere Fisa Pontaj"));
            QCOMPARE(prompts_->asked[i].kind, MessageKind::Confirmation);
            QCOMPARE(prompts_->asked[i].buttons, unsigned(kButtonDa | kButtonNu));
        }
        QCOMPARE(prompts_->asked[0].text, QString("Stergem Fisa de pontaj anterioara?"));
        QCOMPARE(prompts_->asked[1].text, QString("Stergem Fisa de pontaj anterioara?"));
        QCOMPARE(prompts_->asked[2].text, QString("Fisa a fost stearsa."));

        // Hours per day below 1 are refused at NrOre, nothing written back.
        for (const char* bad : {"0", "", "00"}) {
            prompts_->problems.clear();
            prompts_->problemAt.clear();
            d->NrOre->setText(bad);
            d->OKBut->click();
            QVERIFY(d->isVisible());
            QCOMPARE(prompts_->problems, QStringList({"Numar ore maxim incorect!"}));
            QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->NrOre));
        }
        // The refusals wrote nothing, so the setting is still empty.
        QCOMPARE(settings.readSetting("CONST", "NrOreMax"), std::string());
        // Three digits cannot be typed.
        d->NrOre->clear();
        // NrOre takes at most two characters: typing 123 leaves 12.
        QTest::keyClicks(d->NrOre, "123");
        QCOMPARE(d->NrOre->text(), QString("12"));
        // A future month is refused at Luna.
        prompts_->problems.clear();
        prompts_->problemAt.clear();
        // Today is 10 April 2025, so 05.2025 is in the future, and the hours are not written
        // either.
        choose(d->Luna, "05");
        d->OKBut->click();
        QCOMPARE(prompts_->problems, QStringList({"Luna alesa este in viitor!"}));
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Luna));
        QCOMPARE(settings.readSetting("CONST", "NrOreMax"), std::string());
        choose(d->Luna, "03");
        d->NrOre->setText("6");
        // An accepted choice returns the month and the hours and stores the hours as NrOreMax,
        // which becomes "6".
        d->OKBut->click();
    });
    auto c = selectTimesheet(nullptr, settings, dataDir, {2025, 2024}, today);
    QVERIFY(c);
    QCOMPARE(c->month.text(), std::string("03.2025"));
    QCOMPARE(c->hoursPerDay, 6);
    QCOMPARE(settings.readSetting("CONST", "NrOreMax"), std::string("6"));

    // Next time: the hours and the month come back; the button is enabled at
    // once when the month's file exists. Closing writes nothing.
    std::ofstream(march) << "made again";
    whenShown<TSelPontaj>([&](TSelPontaj* d) {
        QCOMPARE(d->NrOre->text(), QString("6"));
        QCOMPARE(d->Luna->currentText(), QString("03"));
        QVERIFY(d->DelPontajB->isEnabled());
        d->NrOre->setText("9");
        // Closing rejects the dialog, so the 9 typed is never stored and NrOreMax stays 6.
        d->CloseBut->click();
    });
    QVERIFY(!selectTimesheet(nullptr, settings, dataDir, {2025, 2024}, today));
    QCOMPARE(settings.readSetting("CONST", "NrOreMax"), std::string("6"));

    // No year: refused at Anul.
    prompts_->problems.clear();
    prompts_->problemAt.clear();
    whenShown<TSelPontaj>([&](TSelPontaj* d) {
        // With no year there is no month file to find, so the delete button starts disabled.
        QVERIFY(!d->DelPontajB->isEnabled());
        d->OKBut->click();
        QCOMPARE(prompts_->problems, QStringList({"Nu exista anul!"}));
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Anul));
    });
    QVERIFY(!selectTimesheet(nullptr, settings, dataDir, {}, today));
}

void ReportDialogsTest::timesheetHoursFromTheSettings() {
    const Settings settings = run().settings();
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The stored NrOreMax decides the starting hours: "4" is shown as it is, while "abc", "2.5"
    // and an empty value each fall back to 8.
    for (const Case& c : {Case{"4", "4"}, Case{"abc", "8"}, Case{"2.5", "8"}, Case{"", "8"}}) {
        settings.writeSetting("CONST", "NrOreMax", c.stored);
        QString shown;
        // Only the shown text is captured; whenShown then rejects, so selectTimesheet returns
        // empty each time.
        whenShown<TSelPontaj>([&](TSelPontaj* d) { shown = d->NrOre->text(); });
        QVERIFY(!selectTimesheet(nullptr, settings, run().values().dataDir, {2025}, Date{2025, 4, 10}));
        QCOMPARE(shown, QString(c.shown));
    }
}

void ReportDialogsTest::periodDialogChecksAndKeepsThePeriod() {
    const Date today{2025, 3, 15};
    whenShown<TPerSelect>([&](TPerSelect* d) {
        QCOMPARE(d->windowTitle(), QString("Acte care expira"));
        QCOMPARE(d->Header->text(), QString("Pentru Cereri inregistrate in perioada"));
        // Six months before today, to today.
        QCOMPARE(d->Data0->date(), QDate(2024, 9, 15));
        QCOMPARE(d->Data1->date(), QDate(2025, 3, 15));
        // An end date one day before the start is refused, and the problem points at Data1.
        d->Data1->setDate(QDate(2024, 9, 14));
        d->OKBut->click();
        QVERIFY(d->isVisible());
        QCOMPARE(prompts_->problems, QStringList({"Perioada incorecta!"}));
        QCOMPARE(prompts_->problemAt.value(0), static_cast<QWidget*>(d->Data1));
        // One day is a period.
        d->Data0->setDate(QDate(2025, 1, 10));
        d->Data1->setDate(QDate(2025, 1, 10));
        d->OKBut->click();
    });
    // With an empty header the dialog shows the text checked above. The next call passes its own
    // header, which replaces it.
    auto p = selectPeriod(nullptr, "Acte care expira", {}, today);
    QVERIFY(p);
    QCOMPARE(toDayNumber(p->from), toDayNumber(Date{2025, 1, 10}));
    QCOMPARE(toDayNumber(p->to), toDayNumber(Date{2025, 1, 10}));

    // Kept for the run, whatever today is now; a cancelled change is not kept.
    whenShown<TPerSelect>([&](TPerSelect* d) {
        QCOMPARE(d->Header->text(), QString("Borderou Acte care expira in perioada:"));
        QCOMPARE(d->Data0->date(), QDate(2025, 1, 10));
        QCOMPARE(d->Data1->date(), QDate(2025, 1, 10));
        d->Data1->setDate(QDate(2025, 2, 28));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Even though today is now 1 January 2026, the kept 10 January 2025 period opens. The rejected
    // change to 28 February is dropped.
    QVERIFY(!selectPeriod(nullptr, "Acte care expira", "Borderou Acte care expira in perioada:", Date{2026, 1, 1}));
    whenShown<TPerSelect>([&](TPerSelect* d) {
        QCOMPARE(d->Data1->date(), QDate(2025, 1, 10));
        d->Data1->setDate(QDate(2025, 2, 28));
        d->OKBut->click();
    });
    // An accepted change is kept and returned: the end becomes 28 February 2025.
    p = selectPeriod(nullptr, "Acte care expira", {}, today);
    QVERIFY(p);
    QCOMPARE(toDayNumber(p->to), toDayNumber(Date{2025, 2, 28}));
}

void ReportDialogsTest::runReportBuildsTheEnvironmentAndShowsTheError() {
    // A fixed clock makes the environment's today 20 May 2025.
    setReportClock([] { return Date{2025, 5, 20}; });
    reports::ReportEnv seen;
    store::Store* seenStore = nullptr;
    // runReport gives the callback the run's store and a ReportEnv built from the run, and returns
    // the outcome the callback gives back.
    auto o = runReport(nullptr, "Scutiti de munca", [&](store::Store& s, const reports::ReportEnv& env) {
        seen = env;
        seenStore = &s;
        reports::ReportOutcome r;
        r.ok = true;
        return r;
    });
    QVERIFY(o.ok);
    QCOMPARE(seenStore, &run().store());
    QCOMPARE(seen.programDir, run().values().programDir);
    QVERIFY(seen.admin);
    QCOMPARE(toDayNumber(seen.today), toDayNumber(Date{2025, 5, 20}));
    QCOMPARE(seen.messages, static_cast<Messages*>(&prompts()));
    QCOMPARE(seen.opener, static_cast<DocumentOpener*>(&opener_));
    QVERIFY(seen.output.empty());
    // A successful report shows no message.
    QVERIFY(prompts_->asked.isEmpty());

    // A failed report, and one that throws: an error titled with the caption.
    o = runReport(nullptr, "Stat de plata", [](store::Store&, const reports::ReportEnv&) {
        reports::ReportOutcome r;
        r.error = "Modelul Stat.xls nu poate fi deschis!";
        return r;
    });
    QVERIFY(!o.ok);
    // A thrown exception does not leave runReport. It comes back as a not-ok outcome, and its
    // message text is shown.
    o = runReport(nullptr, "Scutiti de munca", [](store::Store&, const reports::ReportEnv&) -> reports::ReportOutcome {
        throw std::runtime_error("disc plin");
    });
    QVERIFY(!o.ok);
    // One message for each failure, each titled with the caption passed to runReport.
    QCOMPARE(prompts_->asked.size(), 2);
    QCOMPARE(prompts_->asked[0].caption, QString("Stat de plata"));
    QVERIFY(prompts_->asked[0].text.contains("Modelul Stat.xls nu poate fi deschis!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QCOMPARE(prompts_->asked[1].caption, QString("Scutiti de munca"));
    QVERIFY(prompts_->asked[1].text.contains("disc plin"));
}

QTEST_MAIN(ReportDialogsTest)
#include "report_dialogs_test.moc"
