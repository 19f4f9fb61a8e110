/*
 * Tests runStartupSequence end to end over real temporary folders: local, network and archive
 * modes, the data preparation with its tables, upgrade, weekly pack and counters, a pending
 * installer checked against a signed statement, and the failures that stop the start or let it go
 * on. A Recorder stands in for the screen, starting programs and unpacking archives. It wraps the
 * standard preparation services, so the order of administration, models, recalculation and updater
 * can be checked. The fixture places home, temp and the machine settings under one temporary
 * folder. Helpers for the working folder, end-of-run removal, texts and the pack week are tested
 * directly.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "admin/admin_values.h"
#include "core/settings.h"
#include "app/startup.h"
#include "app/startup_sequence.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"
#include "updater/statement.h"

namespace qor::startup {
namespace {

namespace fs = std::filesystem;

// Records what the sequence asks of the screen and the store.
struct Recorder : StartupHooks {
    std::vector<std::pair<std::string, std::string>> errors;
    std::vector<std::string> statuses;
    std::vector<std::string> calls;
    std::vector<std::pair<fs::path, fs::path>> unpacked;
    // What unpackBackup reports; false makes every archive look damaged.
    bool unpackResult = true;
    // What installerFree answers; false makes a pending installer look locked.
    bool installerIsFree = true;
    // What startProgram returns after recording the program it was asked to start.
    bool installerStarts = true;
    std::vector<fs::path> started;
    std::vector<std::pair<int, int>> bar;  // the splash window's progress

    void error(const std::string& caption, const std::string& text) override { errors.emplace_back(caption, text); }
    void statusText(const std::string& text) override { statuses.push_back(text); }
    bool installerFree(const fs::path&) override { return installerIsFree; }
    bool startProgram(const fs::path& program, const std::vector<std::string>&, const fs::path&) override {
        started.push_back(program);
        return installerStarts;
    }
    bool unpackBackup(const fs::path& archive, const fs::path& dataDir) override {
        unpacked.emplace_back(archive, dataDir);
        return unpackResult;
    }
    void splashProgress(int position, int maximum) override { bar.emplace_back(position, maximum); }
    fs::path userHome;  // where the default backup folder is looked for; none when empty
    // The standard preparation, with the administration, the models and the
    // recalculation recorded.
    DataPreparationServices preparationServices() override {
        // Starts from the standard services, so real tables and settings are prepared. The
        // administration load is wrapped and still runs, while models and the recalculation are
        // replaced by records of their call.
        DataPreparationServices s = standardPreparationServices(userHome);
        s.loadAdministration = [this, load = s.loadAdministration](const Settings& st) {
            calls.push_back("administration");
            load(st);
        };
        s.extractModels = [this](const SettingsPaths&) {
            calls.push_back("models");
            return 0;
        };
        s.recalculateAll = [this](store::Store&, const Settings&, std::string_view, const store::ParameterReader&) {
            calls.push_back("recalc");
        };
        // Passed through to the upgrade. It stays empty unless a test sets it, and one that throws
        // from it interrupts the upgrade half-way.
        s.checkpoint = checkpoint;
        return s;
    }
    std::function<void(int, std::string_view)> checkpoint;  // inside the upgrade
    void startUpdater(const RunValues&) override { calls.push_back("updater"); }
};

struct StartupFixture : ::testing::Test {
    test::TempDir tmp;
    fs::path home = tmp / "home";
    fs::path temp = tmp / "temp";
    fs::path machine = tmp / "machine.ini";
    Recorder hooks;

    // temp is created before initialValues reads it. The clock is fixed at 25 March 2024, 9:30,
    // and the workstation user is built from "PC" and "ana".
    StartupInput input(std::vector<std::string> args = {}) {
        fs::create_directories(temp);
        StartupInput in;
        in.values = initialValues(home, temp, machine, workstationUser("PC", "ana"));
        in.exePath = home / "QOR";
        in.arguments = std::move(args);
        in.now = DateTime{Date{2024, 3, 25}, 9, 30, 0};
        return in;
    }
    // Real tables, one of them moved aside.
    void makeTables(const fs::path& dir, std::string_view skip) {
        fs::create_directories(dir);
        store::createMissingTables(dir);
        // The skipped table goes to tmp/aside.dbf, so a later step can put it back under another
        // name.
        fs::rename(store::findTableFile(dir, skip), tmp / "aside.dbf");
    }
    // The settings over home/Data together with the machine file, used to read back what the
    // start-up stored.
    Settings machineSettings() { return Settings(SettingsPaths{home / "Data", home / "Data", home, machine}); }
};

TEST_F(StartupFixture, LocalModePreparesTheDataFolder) {
    // A fresh home with nothing in it: the start-up creates Data, Temp and TEMPORAR itself.
    StartupResult r = runStartupSequence(input(), hooks);
    ASSERT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_EQ(r.values.mode(), Mode::Local);
    EXPECT_EQ(r.values.dataDir, home / "Data");
    EXPECT_TRUE(fs::is_directory(home / "Data"));
    EXPECT_TRUE(fs::is_directory(home / "Temp"));
    EXPECT_TRUE(fs::is_directory(home / "TEMPORAR"));
    // The administration first, the models once before the upgrade (and
    // again inside it), the updater last.
    ASSERT_GE(hooks.calls.size(), 3u);
    EXPECT_EQ(hooks.calls.front(), "administration");
    EXPECT_EQ(hooks.calls[1], "models");
    EXPECT_EQ(hooks.calls.back(), "updater");
    // The preparation of `qorctl upgrade`: every table, the version of the
    // data, the week of the pack and the counters.
    const DataPreparationResult& p = r.preparation;
    // Every table is created on the empty folder, the same ten the pack later counts on the splash
    // bar.
    EXPECT_EQ(p.tablesCreated.size(), 10u);
    EXPECT_TRUE(missingTables(home / "Data").empty());
    EXPECT_TRUE(p.upgrade.complete);
    EXPECT_TRUE(p.pack.ran);
    EXPECT_TRUE(p.countersDone);
    const Settings data = machineSettings();
    EXPECT_EQ(data.readSetting("CONST", "VER"), "10167");
    // LASTPACK holds the week of the start day, so the second start in the same week at 639 packs
    // nothing.
    EXPECT_EQ(data.readSetting("CONST", "LASTPACK"), std::to_string(weekNumber(Date{2024, 3, 25})));
    EXPECT_EQ(data.readSetting("INDEX", "IDCERE"), "1");
    // The pack's ten tables on the splash window's bar.
    ASSERT_FALSE(hooks.bar.empty());
    EXPECT_EQ(hooks.bar.back(), std::make_pair(10, 10));
    EXPECT_EQ(hooks.statuses.back(), "Lucru local.");
    EXPECT_TRUE(hooks.errors.empty());
    EXPECT_TRUE(r.problems.empty());

    // A second start the same week finds nothing to do and packs nothing.
    Recorder again;
    r = runStartupSequence(input(), again);
    ASSERT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_TRUE(r.preparation.tablesCreated.empty());
    EXPECT_FALSE(r.preparation.pack.ran);
    EXPECT_TRUE(again.errors.empty());
    // The machine keys and the running version in the local data's settings.
    EXPECT_EQ(machineSettings().readMachineSetting("CALE"), home.string());
    EXPECT_EQ(machineSettings().readMachineSetting("VER"), "1.0167");
    EXPECT_EQ(machineSettings().readLocalSetting("101", "VER"), "1.0167");
}

// The administration values are loaded by the start-up itself, with the
// default automatic backup folder stored when none is: the exit can offer the
// backup without the administration screen ever being opened.
TEST_F(StartupFixture, AdministrationValuesAndTheDefaultBackupFolderLoadAtStartUp) {
    fs::create_directories(home / "Data");
    // The unit name is written with spaces around it; the loaded value comes back trimmed.
    test::writeFile(home / "Data" / "QOR.set", "[CONST]\r\nUNITATE= Primaria Comunei Vadu Pasii \r\nPAjInc1=500\r\n"
                                               "VER=10167\r\n");
    // With userHome set, the default backup folder is looked for and created under tmp/ana.
    hooks.userHome = tmp / "ana";
    StartupResult r = runStartupSequence(input(), hooks);
    ASSERT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_EQ(currentAdminValues()->unitate, "Primaria Comunei Vadu Pasii");
    EXPECT_EQ(currentAdminValues()->parameters.text(CalcParam::PAjInc1), "500");
    const fs::path backups = tmp / "ana" / "Salvari_Date";
    EXPECT_TRUE(fs::is_directory(backups));
    EXPECT_EQ(machineSettings().readMachineSetting("CALESALVARI"), backups.string());

    // Switched off ("-") or chosen elsewhere, it stays as it is.
    for (const std::string& stored : {std::string("-"), (tmp / "elsewhere").string()}) {
        machineSettings().writeMachineSetting("CALESALVARI", stored);
        Recorder again;
        again.userHome = tmp / "ion";
        ASSERT_EQ(runStartupSequence(input(), again).end, StartupEnd::RunMainWindow);
        EXPECT_EQ(machineSettings().readMachineSetting("CALESALVARI"), stored);
        // A stored value, whether "-" or a chosen folder, keeps the start-up from creating a
        // folder under the other home.
        EXPECT_FALSE(fs::exists(tmp / "ion" / "Salvari_Date"));
    }
}

TEST_F(StartupFixture, NetworkModeNeedsEveryTable) {
    const fs::path server = tmp / "server";
    // The server folder holds every table except AdultiOld, so it is incomplete.
    makeTables(server, "AdultiOld");
    machineSettings().writeMachineSetting("SERVER", server.string());
    StartupResult r = runStartupSequence(input(), hooks);
    ASSERT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_EQ(r.values.mode(), Mode::Local);
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_EQ(hooks.errors[0].first, "Conectare server");
    EXPECT_EQ(hooks.errors[0].second, "Baza de date " + server.string() +
                                          "\nNU este accesibila sau este incompleta!\n"
                                          "Verificati conexiunea si baza si reporniti programul!");
    EXPECT_EQ(hooks.statuses.back(), "Lucru local.");

    // With the missing table in place (its name in another case), the server is used.
    fs::rename(tmp / "aside.dbf", server / "ADULTIOLD.dbf");
    Recorder again;
    r = runStartupSequence(input(), again);
    EXPECT_EQ(r.values.mode(), Mode::Network);
    EXPECT_EQ(r.values.dataDir, server);
    // In network mode dataDir points at the server, while localDataDir stays home/Data.
    EXPECT_EQ(r.values.localDataDir, home / "Data");
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.statuses.back(), "Lucru in retea: " + server.string());
    // The server's data are the ones prepared, the local folder is left alone.
    EXPECT_TRUE(again.calls.size() >= 2 && again.calls[1] == "models");
    EXPECT_TRUE(r.preparation.tablesCreated.empty());
}

// Both spellings open as archives into temp/DIR1, and unpacking goes into its Data folder, which
// then serves as local data too.
TEST_F(StartupFixture, BackupArchiveOpensWhateverTheCaseOfItsExtension) {
    for (const char* name : {"salvare.QOR", "Salvare.qor"}) {
        const fs::path archive = tmp / name;
        test::writeFile(archive, "archive");
        Recorder h;
        StartupResult r = runStartupSequence(input({archive.string()}), h);
        ASSERT_EQ(r.end, StartupEnd::RunMainWindow) << name;
        EXPECT_EQ(r.values.mode(), Mode::Backup);
        EXPECT_EQ(r.values.programDir, temp / "DIR1");
        EXPECT_EQ(r.values.dataDir, temp / "DIR1" / "Data");
        EXPECT_EQ(r.values.localDataDir, r.values.dataDir);
        EXPECT_EQ(r.values.documentsDir, home / "Temp");  // fixed before the program folder moved
        ASSERT_EQ(h.unpacked.size(), 1u);
        EXPECT_EQ(h.unpacked[0].second, temp / "DIR1" / "Data");
        ASSERT_GE(h.statuses.size(), 2u);
        EXPECT_EQ(h.statuses.front(), "Salvare: " + archive.string());
        EXPECT_EQ(h.statuses.back(), std::string("Lucru in salvarea: ") + (name[0] == 's' ? "SALVARE.QOR." : "SALVARE.QOR."));
    }
}

// A file that is not an archive, or an archive path that does not exist, leaves the start in local
// mode with nothing unpacked.
TEST_F(StartupFixture, OtherFilesAndMissingFilesStartNormally) {
    const fs::path text = tmp / "note.txt";
    test::writeFile(text, "x");
    for (const std::string& arg : {text.string(), (tmp / "absent.qor").string()}) {
        Recorder h;
        StartupResult r = runStartupSequence(input({arg}), h);
        EXPECT_EQ(r.values.mode(), Mode::Local) << arg;
        EXPECT_TRUE(r.values.openedBackupFile.empty());
        EXPECT_TRUE(h.unpacked.empty());
    }
}

// When unpacking fails the start stops before any preparation, and the DIR1 it made is removed
// again.
TEST_F(StartupFixture, DamagedArchiveStopsInsteadOfWorkingOnAnEmptyCopy) {
    const fs::path archive = tmp / "rupt.qor";
    test::writeFile(archive, "x");
    hooks.unpackResult = false;
    StartupResult r = runStartupSequence(input({archive.string()}), hooks);
    EXPECT_EQ(r.end, StartupEnd::Stop);
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_EQ(hooks.errors[0].first, "Deschidere Salvare");
    EXPECT_FALSE(fs::exists(temp / "DIR1"));
    EXPECT_TRUE(hooks.calls.empty());
}

// chooseWorkFolder takes the first DIRn that the remover can clear. The remover refuses DIR1, so
// the answer is DIR2.
TEST(WorkFolder, TakesTheFirstUsableNumber) {
    test::TempDir tmp;
    fs::create_directories(tmp / "DIR1");
    fs::create_directories(tmp / "DIR2");
    // DIR1 is in use (cannot be removed); DIR2 can be.
    auto remover = [&](const fs::path& p) { return p.filename() != "DIR1" && removeFolderWhole(p); };
    EXPECT_EQ(chooseWorkFolder(tmp.path(), remover), tmp / "DIR2");
    // Nothing usable at all.
    for (int n = 1; n <= 99; ++n) fs::create_directories(tmp / ("DIR" + std::to_string(n)));
    EXPECT_FALSE(chooseWorkFolder(tmp.path(), [](const fs::path&) { return false; }));
    EXPECT_EQ(noWorkFolderText(tmp.path()), "\nNu pot scrie in " + tmp.path().string() + " !");
}

TEST_F(StartupFixture, NoWorkFolderEndsWithTheMessage) {
    // Each folder holds a subfolder "x", so removing it needs write access to that folder's
    // parent.
    for (int n = 1; n <= 99; ++n) fs::create_directories(temp / ("DIR" + std::to_string(n)) / "x");
    // Make each unremovable: a read-only parent stops remove_all.
    ::chmod(temp.c_str(), 0555);
    const fs::path archive = tmp / "a.qor";
    test::writeFile(archive, "x");
    StartupResult r = runStartupSequence(input({archive.string()}), hooks);
    ::chmod(temp.c_str(), 0755);
    // A root process ignores the read-only mode, so the folders could be removed and the stop
    // would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root removes read-only folders";
    EXPECT_EQ(r.end, StartupEnd::Stop);
    ASSERT_EQ(hooks.errors.size(), 1u);
    EXPECT_EQ(hooks.errors[0].first, "Deschidere Salvare");
}

TEST_F(StartupFixture, PendingInstallerTakesOverWhenFreeAndSigned) {
    // A pair made for this test only.
    updater::PublicKey pk{};
    updater::SecretKey sk{};
    updater::generateKeyPair(pk, sk);
    const std::string package = "#!/bin/sh\n";
    updater::Hasher h;
    h.update(package.data(), package.size());
    fs::create_directories(home);
    test::writeFile(home / "UpQOR", package);
    // The statement is signed for version 10169, above the running 10167, over the package's size
    // and hash.
    test::writeFile(home / "UpQOR.sig", updater::signStatement(sk, 101, 10169, "UpQOR.exe", package.size(), h.final()));
    StartupInput in = input();
    in.updateKey = pk;
    StartupResult r = runStartupSequence(in, hooks);
    // The installer takes over: it is the only program started and no preparation call is made.
    EXPECT_EQ(r.end, StartupEnd::InstallerStarted);
    ASSERT_EQ(hooks.started.size(), 1u);
    EXPECT_EQ(hooks.started[0], home / "UpQOR");
    EXPECT_TRUE(hooks.calls.empty());

    // A locked installer is left alone and the program starts normally.
    Recorder busy;
    busy.installerIsFree = false;
    r = runStartupSequence(in, busy);
    EXPECT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_TRUE(busy.started.empty());
    EXPECT_TRUE(fs::exists(home / "UpQOR"));

    // One that fails its check (here: another key) is deleted with its
    // statement and the start goes on.
    Recorder other;
    updater::PublicKey otherPk{};
    // The new pair reuses sk, but the statement was signed with the first key, so checking it
    // against otherPk fails.
    updater::generateKeyPair(otherPk, sk);
    in.updateKey = otherPk;
    r = runStartupSequence(in, other);
    EXPECT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_TRUE(other.started.empty());
    EXPECT_FALSE(fs::exists(home / "UpQOR"));
    EXPECT_FALSE(fs::exists(home / "UpQOR.sig"));
}

TEST_F(StartupFixture, UnsignedOrStalePackageIsDeletedNotStarted) {
    updater::PublicKey pk{};
    updater::SecretKey sk{};
    updater::generateKeyPair(pk, sk);
    fs::create_directories(home);
    const std::string package = "#!/bin/sh\n";
    updater::Hasher h;
    h.update(package.data(), package.size());
    // First no statement file at all, then a statement for 10167, the running version itself. Both
    // cases delete the package.
    for (const std::string& sig : {std::string(), updater::signStatement(sk, 101, 10167, "UpQOR.exe", package.size(),
                                                                         h.final())}) {
        test::writeFile(home / "UpQOR", package);
        if (!sig.empty()) test::writeFile(home / "UpQOR.sig", sig);
        StartupInput in = input();
        in.updateKey = pk;
        Recorder rec;
        const StartupResult r = runStartupSequence(in, rec);
        EXPECT_EQ(r.end, StartupEnd::RunMainWindow);
        EXPECT_TRUE(rec.started.empty());
        EXPECT_FALSE(fs::exists(home / "UpQOR"));
    }
}

// With home read-only, Data cannot be created, and the start stops with at least one message.
TEST_F(StartupFixture, UnwritableDataFolderEndsWithAMessage) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    fs::create_directories(home);
    ::chmod(home.c_str(), 0555);
    StartupResult r = runStartupSequence(input(), hooks);
    ::chmod(home.c_str(), 0755);
    EXPECT_EQ(r.end, StartupEnd::Stop);
    ASSERT_FALSE(hooks.errors.empty());
}

TEST_F(StartupFixture, AFailingDataStepIsReportedAndTheProgramGoesOn) {
    // Only the model step fails. Its exception is reported under kPreparationCaption with its
    // text, and the start still reaches the updater.
    struct Failing : Recorder {
        DataPreparationServices preparationServices() override {
            DataPreparationServices s = Recorder::preparationServices();
            s.extractModels = [](const SettingsPaths&) -> int { throw std::runtime_error("disc plin"); };
            return s;
        }
    } h;
    StartupResult r = runStartupSequence(input(), h);
    EXPECT_EQ(r.end, StartupEnd::RunMainWindow);
    ASSERT_FALSE(h.errors.empty());
    EXPECT_EQ(h.errors[0].first, kPreparationCaption);
    EXPECT_NE(h.errors[0].second.find("disc plin"), std::string::npos);
    EXPECT_EQ(h.calls.back(), "updater");
}

TEST_F(StartupFixture, AnUnusableDataFolderEndsTheProgramAfterItsMessage) {
    // The upgrade stops half-way: the message is shown and the program ends
    // without the main window or the updater; the next start goes on.
    hooks.checkpoint = [](int, std::string_view) { throw std::runtime_error("intrerupt"); };
    StartupResult r = runStartupSequence(input(), hooks);
    EXPECT_EQ(r.end, StartupEnd::Stop);
    EXPECT_TRUE(r.preparation.mustStop);
    ASSERT_FALSE(hooks.errors.empty());
    EXPECT_EQ(hooks.errors.back().first, kPreparationCaption);
    EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "updater"), 0);
    EXPECT_TRUE(hooks.statuses.empty());

    // The new Recorder has no checkpoint, so this start completes the upgrade left unfinished
    // before.
    Recorder again;
    r = runStartupSequence(input(), again);
    EXPECT_EQ(r.end, StartupEnd::RunMainWindow);
    EXPECT_TRUE(r.preparation.upgrade.complete);
    EXPECT_TRUE(again.errors.empty());
}

// foldersRemovedAtEnd lists the documents and scratch folders in every local run, whatever the
// end.
TEST(EndOfRun, WhatIsRemoved) {
    test::TempDir tmp;
    RunValues v = initialValues(tmp / "home", tmp / "temp", tmp / "m.ini", "PC - ana");
    const fs::path docs = v.documentsDir, scratch = v.scratchDir;
    // Local mode: the documents and the scratch folder, whatever the end.
    for (RunEnd end : {RunEnd::Closed, RunEnd::SaveFailed, RunEnd::Stopped, RunEnd::Failed})
        EXPECT_EQ(foldersRemovedAtEnd(v, end), (std::vector<fs::path>{docs, scratch}));

    // An opened archive: its working folder goes too, unless changes made in
    // it were not written back.
    RunValues b = v;
    b.openedBackupFile = tmp / "a.qor";
    b.backupWorkFolder = tmp / "temp" / "DIR3";
    b.programDir = b.backupWorkFolder;
    b.dataDir = b.localDataDir = b.backupWorkFolder / "Data";
    b.scratchDir = b.backupWorkFolder / "TEMPORAR";
    struct Case {
        RunEnd end;
        bool removed;
    };
    for (const Case& c : {Case{RunEnd::Closed, true}, Case{RunEnd::Stopped, true}, Case{RunEnd::SaveFailed, false},
                          Case{RunEnd::Failed, false}}) {
        std::vector<fs::path> want{docs, b.scratchDir};
        if (c.removed) want.push_back(b.backupWorkFolder);
        EXPECT_EQ(foldersRemovedAtEnd(b, c.end), want) << static_cast<int>(c.end);
    }
    // Nothing but tempRoot/DIR1..DIR99 is ever taken for a working folder.
    for (const fs::path& odd : {tmp / "temp", tmp / "elsewhere" / "DIR3", tmp / "temp" / "DIR100",
                                tmp / "temp" / "DIR0", tmp / "temp" / "DIRx", fs::path("/")}) {
        RunValues o = b;
        o.backupWorkFolder = odd;
        EXPECT_EQ(foldersRemovedAtEnd(o, RunEnd::Closed).size(), 2u) << odd;
    }

    // The removal itself, and the folder kept after a failed save.
    for (const Case& c : {Case{RunEnd::Closed, true}, Case{RunEnd::SaveFailed, false}}) {
        fs::create_directories(b.dataDir);
        fs::create_directories(b.scratchDir);
        fs::create_directories(docs);
        test::writeFile(b.dataDir / "Cereri.dbf", "x");
        const fs::path kept = cleanUpAtExit(b, c.end);
        EXPECT_FALSE(fs::exists(docs));
        EXPECT_FALSE(fs::exists(b.scratchDir));
        EXPECT_EQ(fs::exists(b.dataDir / "Cereri.dbf"), !c.removed);
        EXPECT_EQ(kept, c.removed ? fs::path() : b.backupWorkFolder);
    }
    // The message about a kept copy names the folder.
    EXPECT_NE(workCopyKeptText(b.backupWorkFolder).find(b.backupWorkFolder.string()), std::string::npos);
}

// Version 10167 reads as "1.0167". The workstation user keeps the machine name up to its hyphen
// and trims the account. updaterArguments trims the locality and uses "nespecificata" when it is
// empty. resolveProgramDir takes its second argument when it is set, otherwise the first when the
// flag is true and the fourth when it is false.
TEST(StartupTexts, VersionCaptionAndUpdaterArguments) {
    EXPECT_EQ(versionText(), "1.0167");
    EXPECT_EQ(versionText(10000), "1.0000");
    EXPECT_EQ(splashVersionLabel(), "ver. 1.0167");
    EXPECT_EQ(mainWindowCaption(), "Q.O.R.  ver.1.0167");
    EXPECT_EQ(workstationUser("CALCULATORULMEU-LUNG", " ana "), "CALCULATORULMEU - ana");
    EXPECT_EQ(updaterArguments(38, "  Focsani "), (std::vector<std::string>{"101", "1.0167", "38", "Focsani", "-"}));
    EXPECT_EQ(updaterArguments(0, ""), (std::vector<std::string>{"101", "1.0167", "0", "nespecificata", "-"}));
    EXPECT_EQ(resolveProgramDir("/opt/qor", "/home/ana/qor", false, "/home/ana/.local/share/QOR"), "/home/ana/qor");
    EXPECT_EQ(resolveProgramDir("/opt/qor", "", true, "/x"), "/opt/qor");
    EXPECT_EQ(resolveProgramDir("/opt/qor", "", false, "/x"), "/x");
}

// Without USER the operator is the system account, never "Unknown".
TEST(StartupTexts, OperatorIsTheSystemAccountWhenUserIsUnset) {
    const struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string account = pw->pw_name;
    EXPECT_EQ(accountName(""), account);
    EXPECT_EQ(accountName("   "), account);
    EXPECT_EQ(accountName("ana"), "ana");
    EXPECT_EQ(workstationUser("CALCULATORULMEU-LUNG", ""), "CALCULATORULMEU - " + account);

    // qorctl writes the same name into the change log when USER is unset.
    test::TempDir tmp;
    // Runs qorctl upgrade with USER unset and with the machine settings and HOME inside the
    // temporary folder, then reads the authors it logged.
    const std::string cmd = "env -u USER QOR_MACHINE_SETTINGS=" + test::shellQuote((tmp / "m.ini").string()) +
                            " HOME=" + test::shellQuote(tmp.path().string()) + " " +
                            test::shellQuote(test::qorctlPath().string()) + " upgrade " +
                            test::shellQuote((tmp / "Data").string());
    std::string out;
    ASSERT_EQ(test::runCommand(cmd, &out), 0) << out;
    store::Store st(tmp / "Data");
    const auto authors = st.query("SELECT DISTINCT UTILIZATOR FROM Log");
    ASSERT_FALSE(authors.empty());
    // Each author has the "machine - account" form and none reads "Unknown".
    for (const store::Row& a : authors) {
        EXPECT_NE(a.text("UTILIZATOR").find(" - "), std::string::npos);
        EXPECT_EQ(a.text("UTILIZATOR").find("Unknown"), std::string::npos) << a.text("UTILIZATOR");
    }
}

// The week is the day number divided by 7. A pack is due when the stored value, a fixed-point
// week, differs from the current week, and 0 always differs.
TEST(WeeklyPack, DueOncePerWeekNumber) {
    const auto week = weekNumber(Date{2024, 3, 25});
    EXPECT_EQ(week, toDayNumber(Date{2024, 3, 25}) / 7);
    EXPECT_TRUE(packDue(0, week));
    EXPECT_FALSE(packDue(fixedFromInt(week), week));
    EXPECT_TRUE(packDue(fixedFromInt(week), week + 1));
}

}  // namespace
}  // namespace qor::startup
