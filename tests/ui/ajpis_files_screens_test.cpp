// "Raport AJPIS Vrancea" and "Formularul F 2201 ANAF - XML" from their menu
// entries, offscreen with scripted answers, a recording progress window and a
// recording opener.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "core/progress.h"
#include "register/layouts.h"
#include "scripted_prompts.h"
#include "store/store.h"
#include "ui/app/actions.h"
#include "ui/app/run_context.h"
#include "ui/documents/ajpis_files_menu.h"

using namespace qor;
using namespace qor::ui;

namespace {

// Remembers the picker titles as well as the answers.
class PickerPrompts final : public test::ScriptedPrompts {
public:
    // Titles passed to pickFolder, in call order, so a test can see the picker was shown even when
    // it was cancelled.
    QStringList pickerTitles;
    QString pickFolder(QWidget* parent, const QString& title, const QString& start) override {
        pickerTitles.append(title);
        // Records first, then defers to the scripted answer drawn from the queued folders.
        return ScriptedPrompts::pickFolder(parent, title, start);
    }
};

// Records each call as text ("start <description> <maximum>", "step", "finish"), so a test can
// compare the whole sequence and its order.
class RecordingProgress final : public qor::Progress {
public:
    QStringList calls;
    void start(std::string_view description, int maximum) override {
        calls.append(QString("start %1 %2").arg(qs(description)).arg(maximum));
    }
    void step() override { calls.append("step"); }
    void finish() override { calls.append("finish"); }
};

}  // namespace

class AjpisFilesScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entriesAreRegistered();
    void ajpisPickerCancelledAndChosen();
    void ajpisSecondRunAnsweredNu();
    void f2201RefusalsComeFirst();
    void f2201PickerCancelledAndChosen();

private:
    void application(int id, int stare, int adults);
    // The folder the reports are written into; init creates it, so an isEmpty check means nothing
    // was written.
    QString out() const { return dir_->filePath("iesire"); }
    // Recreated in init and reset in cleanup, so each test starts with a fresh store and an empty
    // output folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<PickerPrompts> prompts_;
    RecordingOpener opener_;
    RecordingProgress progress_;
};

// Builds startup values under the temporary folder, creates the tables, and installs the recording
// opener and progress. It also sets admin values whose fiscal code lets F 2201 pass its first
// check.
void AjpisFilesScreensTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    auto v = startup::initialValues(dir_->filePath("home").toStdString(), dir_->filePath("tmp").toStdString(),
                                    dir_->filePath("machine.ini").toStdString(), "PC - test");
    store::createMissingTables(v.dataDir);
    run().setValues(v);
    prompts_ = std::make_unique<PickerPrompts>();
    opener_.opened.clear();
    setOpener(&opener_);
    progress_.calls.clear();
    setProgress(&progress_);
    AdminValues a;
    a.unitate = "Primaria Adjud";
    a.localitate = "Adjud";
    a.judet = 39;
    a.codFiscal = "4201813";
    setCurrentAdminValues(a);
    QDir().mkpath(out());
    // Registers the two menu entries that the tests look up with findAction.
    registerAjpisFileReports();
}

// Unhooks the recording opener and progress and clears the admin values. The store is closed
// before the temporary folder that holds it is removed.
void AjpisFilesScreensTest::cleanup() {
    setOpener(nullptr);
    setProgress(nullptr);
    prompts_.reset();
    run().closeStore();
    setCurrentAdminValues(AdminValues{});
    dir_.reset();
}

// One application of the given status with that many adults (valid CNPs of
// men born 01.01.1980).
void AjpisFilesScreensTest::application(int id, int stare, int adults) {
    // The three CNPs are reused in turn through i % 3, so more than three adults would repeat a
    // CNP.
    static const char* cnps[] = {"1800101390017", "1800101390025", "1800101390033"};
    store::Store& s = run().store();
    // The application id serves as both IDCERE and NRC.
    s.exec("INSERT INTO Cereri (IDCERE, NRC, STARE, DATAC, NUMES, PRENUMES, NrAdulti) "
           "VALUES (?, ?, ?, '2024-03-05', 'Popa', 'Ion', ?)",
           store::Params{id, id, stare, adults});
    for (int i = 0; i < adults; ++i)
        s.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, CNPA) VALUES (?, ?, ?, ?)",
               store::Params{id * 10 + i, id, i, cnps[i % 3]});
}

void AjpisFilesScreensTest::entriesAreRegistered() {
    QVERIFY(bool(findAction("Rapoarte/AJPIS/Raport AJPIS Vrancea")));
    QVERIFY(bool(findAction("Rapoarte/Formularul F 2201 ANAF - XML")));
}

void AjpisFilesScreensTest::ajpisPickerCancelledAndChosen() {
    application(1, 1, 1);
    // No folder is queued, so the picker is expected to count as cancelled. Only its title is
    // recorded: no question, no file, nothing opened.
    findAction(kAjpisFilesAction)(nullptr);
    QCOMPARE(prompts_->pickerTitles, QStringList{"Alegeti unde punem Directorul"});
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(QDir(out()).isEmpty());
    QVERIFY(opener_.opened.empty());

    // With a folder chosen, the run must create one subfolder named "Raport AJPIS_VN_…" holding
    // seven files, and that subfolder is what gets opened.
    prompts_->folders.enqueue(out());
    findAction(kAjpisFilesAction)(nullptr);
    QVERIFY(prompts_->asked.isEmpty());
    const QStringList days = QDir(out()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(days.size(), 1);
    QVERIFY(days[0].startsWith("Raport AJPIS_VN_"));
    QCOMPARE(QDir(out() + "/" + days[0]).entryList(QDir::Files).size(), 7);
    QCOMPARE(opener_.opened.size(), std::size_t{1});
    QCOMPARE(qs(opener_.opened[0]), out() + "/" + days[0]);
}

void AjpisFilesScreensTest::ajpisSecondRunAnsweredNu() {
    application(1, 1, 1);
    prompts_->folders.enqueue(out());
    findAction(kAjpisFilesAction)(nullptr);
    // Finds the first run's subfolder and, in it, the file whose name contains "aprobate", then
    // overwrites that file with a marker.
    const QString day = out() + "/" + QDir(out()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
    const QString approved = day + "/" + QDir(day).entryList({"*aprobate*"}).value(0);
    QFile f(approved);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("pastrat");
    f.close();
    opener_.opened.clear();

    prompts_->folders.enqueue(out());
    // The second run finds the subfolder present and asks Da/Nu. Answering Nu must keep the marker
    // and open nothing.
    prompts_->answers.enqueue(kAnswerNu);
    findAction(kAjpisFilesAction)(nullptr);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Alegere Director"));
    QCOMPARE(prompts_->asked[0].text, "\nDirectorul " + day + " exista!\nIl stergem?");
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Warning);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonDa | kButtonNu));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("pastrat"));
    f.close();
    QVERIFY(opener_.opened.empty());

    prompts_->folders.enqueue(out());
    // Answering Da regenerates the folder: the approved file again starts with its CSV header, and
    // one folder is opened, since opened was cleared before.
    prompts_->answers.enqueue(kAnswerDa);
    findAction(kAjpisFilesAction)(nullptr);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("nr.crt,uat,"));
    QCOMPARE(opener_.opened.size(), std::size_t{1});
}

void AjpisFilesScreensTest::f2201RefusalsComeFirst() {
    application(1, 1, 1);
    AdminValues a = *currentAdminValues();
    // A fiscal code of "0" must bring the error before any folder is asked for.
    a.codFiscal = "0";
    setCurrentAdminValues(a);
    findAction(kF2201Action)(nullptr);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("Raport AJPIS"));
    QCOMPARE(prompts_->asked[0].text, QString("\nCompletati la Administrare Codul Fiscal"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonOk));
    QVERIFY(prompts_->pickerTitles.isEmpty());

    a.codFiscal = "4201813";
    setCurrentAdminValues(a);
    // Setting every application to status 6 must make the entry report that none was entered.
    run().store().exec("UPDATE Cereri SET STARE = 6");
    // Cleared so the second refusal lands at asked[0].
    prompts_->asked.clear();
    findAction(kF2201Action)(nullptr);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("F 2201"));
    QCOMPARE(prompts_->asked[0].text, QString("\nNu aveti nicio cerere introdusa!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Error);
    QVERIFY(prompts_->pickerTitles.isEmpty());
    QVERIFY(!progress_.calls.join(" ").contains("start"));  // no progress window shown
}

void AjpisFilesScreensTest::f2201PickerCancelledAndChosen() {
    // Eight applications with three adults each.
    for (int id = 1; id <= 8; ++id) application(id, 1, 3);  // 24 persons: two steps
    // A cancelled picker must start no progress and write nothing.
    findAction(kF2201Action)(nullptr);
    QCOMPARE(prompts_->pickerTitles, QStringList{"Alegeti directorul unde punem Raportul"});
    QVERIFY(prompts_->asked.isEmpty());
    QVERIFY(!progress_.calls.join(" ").contains("start"));  // no progress window shown
    QVERIFY(QDir(out()).isEmpty());

    progress_.calls.clear();
    prompts_->folders.enqueue(out());
    findAction(kF2201Action)(nullptr);
    // The first four progress calls must match exactly; any calls after them may only be extra
    // finish calls.
    QCOMPARE(progress_.calls.mid(0, 4), (QStringList{"start Generez XML-ul... 2", "step", "step", "finish"}));
    for (const QString& c : progress_.calls.mid(4)) QCOMPARE(c, QString("finish"));
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].caption, QString("ANAF F2201"));
    QCOMPARE(prompts_->asked[0].text, QString("\nXML a fost creat!\nIncarcati-l in DuckIntegrator!"));
    QCOMPARE(prompts_->asked[0].kind, MessageKind::Information);
    QCOMPARE(prompts_->asked[0].buttons, unsigned(kButtonOk));
    // The single file written is F2201_1.xml in the chosen folder.
    QCOMPARE(QDir(out()).entryList(QDir::Files), QStringList{"F2201_1.xml"});
}

QTEST_MAIN(AjpisFilesScreensTest)
#include "ajpis_files_screens_test.moc"
