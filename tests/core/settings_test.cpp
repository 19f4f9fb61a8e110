/*
 * Checks Settings, which keeps text and numeric keys in INI files across four locations, counters
 * that hand out ids, and the qorctl commands built on them. Counters live in the INDEX section:
 * nextId returns the stored value and stores the next one, while peekId only reads. Text is stored
 * in Windows-1250 and read back as UTF-8. Ids stay unique and without gaps even when several
 * processes take them from the same file at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "core/settings.h"
#include "core/ini.h"
#include "test_support.h"

using namespace qor;

namespace {
// Points every file Settings uses into one temporary folder, so tests never touch real settings
// and never share them.
Settings settingsIn(const test::TempDir& dir) {
    SettingsPaths p{dir / "Date", dir / "Local", dir.path(), dir / "machine" / "qor-machine.ini"};
    return Settings(p);
}
}  // namespace

TEST(Settings, CountersStartAtOne) {
    test::TempDir dir;
    Settings s = settingsIn(dir);
    // An absent counter reads as 1.
    EXPECT_EQ(s.peekId("IDCERE"), kFixedOne);
    EXPECT_EQ(s.readSetting("INDEX", "IDCERE"), "") << "PeekId stores nothing";
    // nextId hands out 1 and stores 2, so the following peek sees 3 once the next id has been
    // taken.
    EXPECT_EQ(s.nextId("IDCERE"), kFixedOne);
    EXPECT_EQ(s.readSetting("INDEX", "IDCERE"), "2");
    EXPECT_EQ(s.nextIdText("IDCERE"), "2");
    EXPECT_EQ(s.peekIdText("IDCERE"), "3");
    s.writeSetting("INDEX", "NrD", "0");
    // A stored 0 is handed out as 1, the same as an absent counter.
    EXPECT_EQ(s.nextIdText("NrD"), "1") << "a stored 0 counts as 1";
}

TEST(Settings, KeysIgnoreCaseAndNumbersAreFixedPoint) {
    test::TempDir dir;
    Settings s = settingsIn(dir);
    s.writeSetting("INDEX", "idFisa", "41");
    // Counter names match without regard to case, and a stored value is handed out as it stands:
    // 41, not 42.
    EXPECT_EQ(s.nextIdText("IDFISA"), "41");
    // Numbers are stored as the shortest fixed-point text, 25000 as "2.5". Text that is not a
    // number and absent keys both read as 0.
    s.writeNumber("CONST", "X", 25000);
    EXPECT_EQ(s.readSetting("CONST", "X"), "2.5");
    EXPECT_EQ(s.readNumber("const", "x"), 25000);
    s.writeSetting("CONST", "Y", "doi");
    EXPECT_EQ(s.readNumber("CONST", "Y"), 0);
    EXPECT_EQ(s.readNumber("CONST", "absent"), 0);
}

TEST(Settings, TextIsWindows1250OnDisk) {
    test::TempDir dir;
    Settings s = settingsIn(dir);
    s.writeSetting("CONST", "UNITATE", "Primăria Şiria");
    // The file holds the converted bytes, and readSetting converts them back to the original
    // UTF-8.
    EXPECT_EQ(iniRead(s.file(), "CONST", "UNITATE"), "Prim\xE3ria \xAAiria");
    EXPECT_EQ(s.readSetting("CONST", "UNITATE"), "Primăria Şiria");
}

TEST(Settings, TheFourFiles) {
    test::TempDir dir;
    Settings s = settingsIn(dir);
    s.writeLocalSetting("CONST", "OPERATOR", "Ana");
    s.writeStationSetting("CONST", "EM", "a@b.ro");
    s.writeMachineSetting("SERVER", "/mnt/qor");
    EXPECT_EQ(s.readLocalSetting("CONST", "OPERATOR"), "Ana");
    EXPECT_EQ(s.readStationSetting("CONST", "EM"), "a@b.ro");
    EXPECT_EQ(s.readMachineSetting("server"), "/mnt/qor");
    EXPECT_TRUE(std::filesystem::exists(dir / "Local" / "QOR.set"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Local.set"));
    EXPECT_EQ(iniRead(dir / "machine" / "qor-machine.ini", "101", "SERVER"), "/mnt/qor");
    EXPECT_EQ(s.readSetting("CONST", "OPERATOR"), "") << "the data folder's file is another file";
}

TEST(Settings, MachineFileCanBeOverridden) {
    ::setenv("QOR_MACHINE_SETTINGS", "/tmp/x/qor-machine.ini", 1);
    EXPECT_EQ(defaultMachineSettingsFile(), "/tmp/x/qor-machine.ini");
    ::unsetenv("QOR_MACHINE_SETTINGS");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(defaultMachineSettingsFile(), "/cfg/QOR/qor-machine.ini");
}

// Eight processes taking 500 ids each from the same file get 4000 distinct ids
// with no gap, while the other lines of the file stay intact.
TEST(Settings, NextIdUnderContention) {
    test::TempDir dir;
    Settings s = settingsIn(dir);
    s.writeSetting("CONST", "UNITATE", "Primaria");
    // Each child writes its 500 ids into its own pipe as raw integers, and the parent gathers them
    // into one set.
    constexpr int kProcs = 8, kEach = 500;
    int fds[kProcs][2];
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcs; ++p) {
        ASSERT_EQ(::pipe(fds[p]), 0);
        // After fork each child has its own copy of s, so the test relies on coordination through
        // the file, not through shared memory.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[p][0]);
            std::vector<long long> ids;
            try {
                // fixedRound turns the fixed-point id back into a whole number. Any exception ends
                // the child with status 3.
                for (int i = 0; i < kEach; ++i) ids.push_back(fixedRound(s.nextId("IDLOG")));
            } catch (...) {
                ::_exit(3);
            }
            // A short write ends with status 4. _exit skips the exit handlers and buffered output
            // the child inherited from the test process.
            ssize_t n = ::write(fds[p][1], ids.data(), ids.size() * sizeof(long long));
            ::_exit(n == static_cast<ssize_t>(ids.size() * sizeof(long long)) ? 0 : 4);
        }
        ::close(fds[p][1]);
        pids.push_back(pid);
    }
    std::set<long long> all;
    for (int p = 0; p < kProcs; ++p) {
        std::vector<long long> ids(kEach);
        size_t got = 0;
        // A read may return fewer bytes than asked for, so the loop keeps reading until all 500
        // ids are in or the pipe ends.
        while (got < ids.size() * sizeof(long long)) {
            ssize_t n = ::read(fds[p][0], reinterpret_cast<char*>(ids.data()) + got, ids.size() * sizeof(long long) - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fds[p][0]);
        all.insert(ids.begin(), ids.end());
    }
    for (pid_t pid : pids) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        // Each child must have exited normally with status 0, which rules out exceptions and short
        // writes.
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    // 4000 distinct values between 1 and 4000 means no id was repeated and none was skipped.
    ASSERT_EQ(all.size(), static_cast<size_t>(kProcs * kEach));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kProcs * kEach);
    // The counter left on disk is one past the last id handed out.
    EXPECT_EQ(s.readSetting("INDEX", "IDLOG"), std::to_string(kProcs * kEach + 1));
    // The UNITATE line, written before the children started, must survive all the rewrites of the
    // file.
    EXPECT_EQ(s.readSetting("CONST", "UNITATE"), "Primaria");
}

TEST(Settings, QorctlCommands) {
    test::TempDir dir;
    std::string q = test::qorctlPath().string(), d = test::shellQuote((dir / "D").string()), out;
    std::filesystem::create_directory(dir / "D");
    // The data folder is quoted because the temporary path is passed through the shell.
    EXPECT_EQ(test::runCommand(q + " settings set " + d + " CONST UNITATE 'Primăria X'", &out), 0);
    EXPECT_EQ(test::runCommand(q + " settings get " + d + " const unitate", &out), 0);
    EXPECT_EQ(out, "Primăria X\n");
    EXPECT_EQ(test::runCommand(q + " next-id " + d + " IDCERE", &out), 0);
    EXPECT_EQ(out, "1\n");
    EXPECT_EQ(test::runCommand(q + " next-id " + d + " IDCERE", &out), 0);
    EXPECT_EQ(out, "2\n");
    // get without a key fails with usage status 2, as does an unknown command; their standard
    // error is discarded.
    EXPECT_EQ(test::runCommand(q + " settings get " + d + " 2>/dev/null", &out), 2);
    EXPECT_EQ(test::runCommand(q + " nosuchcommand 2>/dev/null", &out), 2);
    EXPECT_EQ(test::runCommand(q + " settings --help", &out), 0);
    EXPECT_NE(out.find("Utilizare"), std::string::npos);
}
