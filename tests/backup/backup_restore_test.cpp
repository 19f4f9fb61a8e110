// Backing up the data folder, restoring it, the automatic and manual backups.
#include <gtest/gtest.h>

#include "backup/archive.h"
#include "backup/backup.h"
#include "backup/backup_flows.h"
#include "backup_fixture.h"

namespace qor::backup::test {
namespace {

// Each test gets a fresh temporary folder. SetUp fills the data folder with makeDataFolder at
// scale 1 and creates the local one; the documents and program folders are not made here.
class BackupTest : public ::testing::Test {
protected:
    qor::test::TempDir t;
    BackupPaths paths{t / "data", t / "local", t / "docs", t / "prog"};
    void SetUp() override {
        makeDataFolder(paths.dataDir);
        fs::create_directories(paths.localDataDir);
    }
    // The files of an archive, unpacked.
    std::map<std::string, std::string> unpacked(const fs::path& archive) {
        // The counter gives every unpack its own folder. Reading into an existing folder keeps the
        // files already there, so reusing one would mix two archives.
        fs::path out = t / ("unpacked-" + std::to_string(++n_));
        auto r = ReadBackupArchive(archive, out);
        EXPECT_TRUE(r.ok) << r.error;
        return snapshot(out);
    }

private:
    int n_ = 0;
};

// MakeBackup works on a copy in a scratch folder under documentsDir. In that copy byte 28 of each
// table is cleared, and the tables' index files and empty files stay out. The original folder is
// left byte for byte as it was.
TEST_F(BackupTest, BackupClearsIndexFlagsInTheCopyOnlyAndLeavesOutIndexFiles) {
    const auto before = snapshot(paths.dataDir);
    ScriptedUi ui;
    auto r = MakeBackup(t / "a.qor", paths.dataDir, paths.documentsDir, &ui);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(snapshot(paths.dataDir), before);  // the data folder is only read
    EXPECT_TRUE(fs::is_empty(paths.documentsDir));  // the SaveRA folder is gone
    EXPECT_EQ(ui.texts, (std::vector<std::string>{"Pregatesc datele...", "Salvez datele..."}));
    EXPECT_GE(ui.finishes, 1);

    auto files = unpacked(t / "a.qor");
    for (const auto& [name, bytes] : before) {
        // Both .mdx files here belong to tables, Cereri and Adulti in either case, so every .mdx
        // is expected absent. A foreign .mdx is covered in FilesLeftOutAreShownNotHidden.
        bool mdx = name.size() > 4 && (name.ends_with(".mdx") || name.ends_with(".MDX"));
        if (mdx || bytes.empty()) {
            EXPECT_EQ(files.count(name), 0u) << name;
            continue;
        }
        ASSERT_EQ(files.count(name), 1u) << name;
        std::string expected = bytes;
        // Dispozitii.DBF has an uppercase extension and is cleared too. Copii.dbf was made with
        // flag 0, so clearing leaves it unchanged.
        if (name.ends_with(".dbf") || name.ends_with(".DBF")) expected[28] = 0;
        EXPECT_EQ(files[name], expected) << name;
    }
    // Ten files, minus the two .mdx files and the empty Gol.txt, leave 7.
    EXPECT_EQ(files.size(), 7u);
    // The original Cereri.dbf still has flag 1, so the zero found in the archive came only from
    // the copy.
    EXPECT_NE(before.at("Cereri.dbf")[28], 0);
}

// A 10-byte table ends before byte 28, so nothing is cleared and the archive equals the one
// WriteBackupArchive gives in the archive tests.
TEST_F(BackupTest, AShortTableIsCopiedAsItIs) {
    qor::test::TempDir d;
    writeFile(d / "Cereri.dbf", "0123456789");
    writeFile(d / "QOR.set", "");
    auto r = MakeBackup(t / "a.qor", d.path(), paths.documentsDir);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readFile(t / "a.qor"), i32(1) + i32(10) + "Cereri.dbf" + i32(10) + zlib9("0123456789"));
}

// WriteBackupArchive reports success for zero entries, but MakeBackup fails on them, and the
// previous archive keeps its bytes.
TEST_F(BackupTest, EmptyDataFolderIsAFailureAndWritesNothing) {
    qor::test::TempDir d;
    writeFile(d / "QOR.set", "");
    writeFile(t / "a.qor", "previous backup");
    auto r = MakeBackup(t / "a.qor", d.path(), paths.documentsDir);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readFile(t / "a.qor"), "previous backup");  // an old archive survives a failed backup
}

TEST_F(BackupTest, NoScratchFolderSaysSo) {
    writeFile(t / "docs-file", "x");  // documentsDir is a file: no folder can be made in it
    ScriptedUi ui;
    auto r = MakeBackup(t / "a.qor", paths.dataDir, t / "docs-file", &ui);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Salvare");
    EXPECT_EQ(ui.messages[0].text, "\nNu pot scrie pe harddisk!!");
    EXPECT_FALSE(fs::exists(t / "a.qor"));

    // RestoreBackup needs the same scratch folder and fails with its own caption and text when
    // that folder cannot be made.
    ScriptedUi ui2;
    writeFile(t / "x.qor", archiveOf({{"a", "b"}}));
    BackupPaths bad = paths;
    bad.documentsDir = t / "docs-file";
    EXPECT_FALSE(RestoreBackup(t / "x.qor", bad, &ui2).ok);
    ASSERT_EQ(ui2.messages.size(), 1u);
    EXPECT_EQ(ui2.messages[0].caption, "Incarcare date");
    EXPECT_EQ(ui2.messages[0].text, "\nNu pot scrie pe harddisk!");
}

TEST_F(BackupTest, RestoreAddsFilesAndMovesTheMissingOnesToDataBak) {
    // An older state: one table fewer, one extra file, other contents.
    writeFile(t / "old.qor", archiveOf({{"Cereri.dbf", "old requests"}, {"Nou.rtf", "a model"}}));
    // A file left in the data backup folder by an earlier restore must be gone afterwards, since
    // the expected folder holds only the files moved now.
    writeFile(paths.programDir / kDataBackupFolder / "previous.dbf", "from the restore before");
    const auto before = snapshot(paths.dataDir);
    ScriptedUi ui;
    auto r = RestoreBackup(t / "old.qor", paths, &ui);
    ASSERT_TRUE(r.ok) << r.error;
    auto now = snapshot(paths.dataDir);
    // The data folder ends with the archive's two files plus Gol.txt. Every non-empty current file
    // is moved out, even Cereri.dbf, which the archive replaces, while empty files stay.
    EXPECT_EQ(now, (std::map<std::string, std::string>{
                       {"Cereri.dbf", "old requests"}, {"Nou.rtf", "a model"}, {"Gol.txt", ""}}));
    auto bak = before;
    bak.erase("Gol.txt");  // empty files are not moved
    EXPECT_EQ(snapshot(paths.programDir / kDataBackupFolder), bak);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Informatie");
    EXPECT_EQ(ui.messages[0].text, "Restaurare incheiata cu succes !\nVa rog sa porniti programul din nou !");
    EXPECT_EQ(ui.texts, std::vector<std::string>{"Desfac baza de date..."});
    EXPECT_TRUE(fs::is_empty(paths.documentsDir));
}

// saved is the unpacked archive, with index flags already cleared, so the restore must give those
// bytes back and undo both the edit and the removal. Gol.txt is dropped because it stays in the
// data folder but is not archived.
TEST_F(BackupTest, BackupThenRestoreGivesTheSameFolder) {
    ASSERT_TRUE(MakeBackup(t / "a.qor", paths.dataDir, paths.documentsDir).ok);
    auto saved = unpacked(t / "a.qor");
    writeFile(paths.dataDir / "Cereri.dbf", "changed since");
    fs::remove(paths.dataDir / "Log.dbf");
    ASSERT_TRUE(RestoreBackup(t / "a.qor", paths).ok);
    auto now = snapshot(paths.dataDir);
    now.erase("Gol.txt");
    EXPECT_EQ(now, saved);
}

// ReadBackupArchive treats a count of zero or below as success, but RestoreBackup fails on it with
// one message and leaves the data folder alone.
TEST_F(BackupTest, RestoreWithNoFilesFails) {
    const auto before = snapshot(paths.dataDir);
    for (const std::string& bytes : {i32(0), i32(-3)}) {
        writeFile(t / "e.qor", bytes);
        ScriptedUi ui;
        EXPECT_FALSE(RestoreBackup(t / "e.qor", paths, &ui).ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Restaurare date");
        EXPECT_EQ(snapshot(paths.dataDir), before);
    }
}

TEST_F(BackupTest, ASwapThatFailsHalfwayPutsThePreviousFilesBack) {
    // The archive has four entries, one of them replacing the current Cereri.dbf, so the swap both
    // moves files away and copies new ones in.
    writeFile(t / "x.qor", archiveOf({{"Aaa.dbf", "a"}, {"Cereri.dbf", "new"}, {"Zeta.dbf", "z"}, {"Zz.dbf", "zz"}}));
    struct Case {
        const char* what;
        fs::path blocker;  // a folder that makes one move or copy fail
    } cases[] = {
        {"a restored file cannot be copied in", paths.dataDir / "Zeta.dbf"},
        {"a current file cannot be moved away", paths.programDir / kDataBackupFolder / "Log.dbf"},
    };
    for (const auto& c : cases) {
        // A folder with something inside cannot be replaced by a file, so the chosen copy or move
        // fails. In the first case the blocker lies in the data folder and shows in the snapshot
        // as "<dir>".
        fs::create_directories(c.blocker / "inside");
        const auto before = snapshot(paths.dataDir);
        ScriptedUi ui;
        auto r = RestoreBackup(t / "x.qor", paths, &ui);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.rolledBack) << c.what;
        EXPECT_EQ(snapshot(paths.dataDir), before) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("Datele anterioare au fost puse la loc."), std::string::npos)
            << ui.messages[0].text;
        // The blocker is removed so the next case meets only its own.
        fs::remove_all(c.blocker);
    }
}

// Only the tables' own index files stay out; a file whose name has no
// Windows-1250 form cannot be stored and both flows say so instead of the
// success message.
TEST_F(BackupTest, FilesLeftOutAreShownNotHidden) {
    // No table is named Harta, so this .mdx is not one of the tables' index files and must be
    // archived like any other file.
    writeFile(paths.dataDir / "Harta.mdx", "not an index of ours");
    writeFile(paths.dataDir / "Lista..final.rtf", "{\\rtf1 lista}");
    const std::string cyrillic = "\xD0\x9F\xD0\xBB\xD0\xB0\xD0\xBD.rtf";  // "План.rtf"
    writeFile(paths.dataDir / cyrillic, "{\\rtf1 plan}");

    auto made = MakeBackup(t / "a.qor", paths.dataDir, paths.documentsDir);
    ASSERT_TRUE(made.ok) << made.error;
    auto files = unpacked(t / "a.qor");
    EXPECT_EQ(files.count("Cereri.mdx"), 0u);
    EXPECT_EQ(files.count("ADULTI.MDX"), 0u);
    EXPECT_EQ(files["Harta.mdx"], "not an index of ours");
    EXPECT_EQ(files["Lista..final.rtf"], "{\\rtf1 lista}");
    EXPECT_EQ(files.count(cyrillic), 0u);
    ASSERT_EQ(made.skipped.size(), 1u);
    EXPECT_NE(made.skipped[0].find(cyrillic), std::string::npos);

    {  // the manual backup
        ScriptedUi ui;
        ui.saveFile = t / "usb" / "copie.qor";
        fs::create_directories(t / "usb");
        // The answers queue is empty, so the remote copy question gets Nu and nothing is sent. The
        // skipped list equals MakeBackup's, and the warning takes the place of the success text.
        auto r = ManualBackup(paths, &ui);
        ASSERT_TRUE(r.ok) << r.error;  // the others are saved
        EXPECT_EQ(r.skipped, made.skipped);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Salvare");
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(ui.messages[0].text,
                  "\nSalvarea nu cuprinde toate fisierele!\nNu au putut fi salvate:\n" + made.skipped[0]);
        ASSERT_EQ(ui.questions.size(), 1u);  // the remote copy is still offered
        EXPECT_EQ(ui.questions[0].caption, "Copie la Distanta");
    }
    {  // the automatic backup at exit
        // The empty fourth field means no opened archive, so a dated archive is written under
        // salvari.
        AutomaticBackupRequest req{paths.dataDir, paths.documentsDir, t / "salvari", {}, Date{2024, 3, 25}};
        ScriptedUi ui;
        auto r = AutomaticBackup(req, &ui);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Salvare automata");
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
        EXPECT_NE(ui.messages[0].text.find(cyrillic), std::string::npos);
    }
    {  // a long list is cut, saying how many more
        // Twenty more names without a Windows-1250 form make 21 skipped files. The message says 6
        // more, so 15 of them are listed by name.
        for (int i = 0; i < 20; ++i) writeFile(paths.dataDir / ("\xE4\xB8\xAD" + std::to_string(i)), "x");
        ScriptedUi ui;
        ui.saveFile = t / "usb" / "copie2.qor";
        ASSERT_TRUE(ManualBackup(paths, &ui).ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("\n... si inca 6 fisiere."), std::string::npos) << ui.messages[0].text;
    }
}

TEST_F(BackupTest, AutomaticBackupsOfOneDayAreNumberedFromZero) {
    AutomaticBackupRequest req{paths.dataDir, paths.documentsDir, t / "salvari", {}, Date{2024, 3, 25}};
    ScriptedUi ui;
    // Da answers the first remote copy question and Nu the second, so only the first archive is
    // sent.
    ui.answers = {true, false};
    auto first = AutomaticBackup(req, &ui);
    auto second = AutomaticBackup(req, &ui);
    ASSERT_TRUE(first.ok) << first.error;
    ASSERT_TRUE(second.ok) << second.error;
    // The day's number starts at 0, and the second run on the same date takes 1. The name is the
    // day, month and four-digit year run together.
    EXPECT_EQ(first.archive, t / "salvari" / "25032024_0.qor");
    EXPECT_EQ(second.archive, t / "salvari" / "25032024_1.qor");
    EXPECT_EQ(readFile(first.archive), readFile(second.archive));
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].caption, "Copie la Distanta");
    EXPECT_EQ(ui.questions[0].text, "\nDoriti sa transmiteti salvarea si pe Server?");
    EXPECT_EQ(ui.sent, std::vector<fs::path>{first.archive});  // only the first was sent
    EXPECT_TRUE(fs::is_empty(paths.documentsDir));            // no TmpSv file left
    // Day and month are zero-padded to two digits and the number is not: 5 January 2024, run 12,
    // gives 05012024_12.qor.
    EXPECT_EQ(automaticBackupName(Date{2024, 1, 5}, 12), "05012024_12.qor");
}

TEST_F(BackupTest, OpenBackupModeWritesBackIntoTheOpenedArchive) {
    writeFile(t / "opened.qor", archiveOf({{"Cereri.dbf", "as opened"}}));
    auto open = OpenBackupFolder(t / "opened.qor", t / "work" / "Data");
    ASSERT_TRUE(open.ok);
    writeFile(t / "work" / "Data" / "Cereri.dbf", "changed in the working copy");
    // With the opened archive in the fourth field and no date, the backup goes back into that
    // archive and salvari is not created.
    AutomaticBackupRequest req{t / "work" / "Data", t / "work" / "TEMP", t / "salvari", t / "opened.qor", {}};
    auto r = AutomaticBackup(req);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.archive, t / "opened.qor");
    EXPECT_EQ(unpacked(t / "opened.qor").at("Cereri.dbf"), "changed in the working copy");
    EXPECT_FALSE(fs::exists(t / "salvari"));
}

TEST_F(BackupTest, OpeningADamagedArchiveLeavesAnEmptyFolder) {
    std::string a = archiveOf({{"Cereri.dbf", "one"}, {"Adulti.dbf", "two"}});
    // Cutting 3 bytes off the end damages the last entry's stream, so opening fails and the first
    // entry's file must not be left in the working folder.
    writeFile(t / "bad.qor", a.substr(0, a.size() - 3));
    auto open = OpenBackupFolder(t / "bad.qor", t / "work" / "Data");
    EXPECT_FALSE(open.ok);
    EXPECT_TRUE(!fs::exists(t / "work" / "Data") || fs::is_empty(t / "work" / "Data"));
}

TEST_F(BackupTest, AutomaticBackupFailuresAreReported) {
    qor::test::TempDir empty;
    writeFile(t / "blocker", "a file where the folder should be");
    // One case has no files to pack; the other asks for the folder inside a regular file. Both
    // must end in a message starting "\nEroare la salvare!" and no remote copy question.
    struct Case {
        const char* what;
        fs::path data, folder;
    } cases[] = {{"empty data folder", empty.path(), t / "salvari"}, {"folder cannot be made", paths.dataDir, t / "blocker" / "x"}};
    for (const auto& c : cases) {
        ScriptedUi ui;
        auto r = AutomaticBackup({c.data, paths.documentsDir, c.folder, {}, Date{2024, 3, 25}}, &ui);
        EXPECT_FALSE(r.ok) << c.what;
        ASSERT_FALSE(ui.messages.empty()) << c.what;
        EXPECT_EQ(ui.messages.back().caption, "Salvare automata");
        EXPECT_EQ(ui.messages.back().text.rfind("\nEroare la salvare!", 0), 0u);
        EXPECT_TRUE(ui.questions.empty());
    }
}

TEST_F(BackupTest, ManualBackupRefusesTheDataFoldersAndAsksBeforeReplacing) {
    {  // into the data folder itself, spelled with a trailing separator
        ScriptedUi ui;
        // Appending an empty element gives the data folder a trailing separator, so the refusal
        // must not depend on how the folder is spelled.
        ui.saveFile = paths.dataDir / "" / "x.qor";
        EXPECT_FALSE(ManualBackup(paths, &ui).ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Salvare date");
        EXPECT_EQ(ui.messages[0].text, "\nNu puteti salva aici!");
        EXPECT_FALSE(fs::exists(paths.dataDir / "x.qor"));
    }
    {  // into the local data folder
        ScriptedUi ui;
        ui.saveFile = paths.localDataDir / "x.qor";
        EXPECT_FALSE(ManualBackup(paths, &ui).ok);
        EXPECT_EQ(ui.messages.at(0).text, "\nNu puteti salva aici!");
    }
    fs::create_directories(t / "usb");
    writeFile(t / "usb" / "copie.qor", "the old backup");
    {  // Nu keeps the old file
        ScriptedUi ui;
        ui.saveFile = t / "usb" / "copie.qor";
        // No answer is queued, so the replace question gets Nu: the backup fails and the old file
        // keeps its bytes.
        EXPECT_FALSE(ManualBackup(paths, &ui).ok);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].caption, "Atentionare");
        EXPECT_EQ(ui.questions[0].text, "\nVreti sa inlocuiti salvarea " + (t / "usb" / "copie.qor").string() + "?");
        EXPECT_EQ(readFile(t / "usb" / "copie.qor"), "the old backup");
    }
    {  // Da replaces it, then the success message and the remote copy question
        ScriptedUi ui;
        // .qor is added to the chosen name, so the path becomes the existing copie.qor and the
        // replace question is asked. The first Da replaces the file and the second sends the copy.
        ui.saveFile = t / "usb" / "copie";  // the extension is added
        writeFile(t / "usb" / "copie.qor", "the old backup");
        ui.answers = {true, true};
        auto r = ManualBackup(paths, &ui);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.archive, t / "usb" / "copie.qor");
        EXPECT_TRUE(ListBackupArchive(t / "usb" / "copie.qor").ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "\nSalvare incheiata cu succes !");
        EXPECT_EQ(ui.sent, std::vector<fs::path>{t / "usb" / "copie.qor"});
        EXPECT_TRUE(fs::is_empty(paths.documentsDir));
    }
}

TEST_F(BackupTest, RestoreFromTheWindowAsksFirst) {
    ASSERT_TRUE(MakeBackup(t / "a.qor", paths.dataDir, paths.documentsDir).ok);
    const auto before = snapshot(paths.dataDir);
    ScriptedUi no;
    no.openFile = t / "a.qor";
    // Without an answer the restore question gets Nu, and nothing is moved; the data backup folder
    // is not even created.
    EXPECT_FALSE(RestoreFromWindow(paths, &no).ok);
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_EQ(no.questions[0].caption, "Incarcare date");
    EXPECT_EQ(no.questions[0].kind, MessageKind::Warning);
    EXPECT_FALSE(fs::exists(paths.programDir / kDataBackupFolder));

    ScriptedUi yes;
    yes.answers = {true};
    yes.openFile = t / "a.qor";
    EXPECT_TRUE(RestoreFromWindow(paths, &yes).ok);
    auto bak = snapshot(paths.programDir / kDataBackupFolder);
    // Every non-empty current file is moved away, not only those the archive holds: 10 files minus
    // the empty Gol.txt give 9.
    EXPECT_EQ(bak.size(), before.size() - 1);  // all but the empty file
}

}  // namespace
}  // namespace qor::backup::test
