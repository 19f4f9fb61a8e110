// The qorctl commands of the backup archive.
#include <gtest/gtest.h>

#include "backup_fixture.h"

namespace qor::backup::test {
namespace {

using qor::test::runCommand;
using qor::test::shellQuote;

// Quotes only the binary path; args are appended as written, so callers quote paths themselves and
// may add redirections.
std::string qorctl(const std::string& args) { return shellQuote(qor::test::qorctlPath().string()) + " " + args; }

// Exit codes used here: 0 on success, 1 when an operation is refused, 2 when the arguments are
// wrong.
TEST(QorctlBackup, BackupListUnpackAndAutoBackup) {
    qor::test::TempDir t;
    makeDataFolder(t / "data");
    std::string out;
    ASSERT_EQ(runCommand(qorctl("backup " + shellQuote((t / "data").string()) + " " + shellQuote((t / "a.qor").string())), &out), 0);

    ASSERT_EQ(runCommand(qorctl("list " + shellQuote((t / "a.qor").string())), &out), 0);
    // Each list line is name, tab, byte size, newline; QOR.set is matched with its size on disk.
    EXPECT_NE(out.find("QOR.set\t" + std::to_string(readFile(t / "data" / "QOR.set").size()) + "\n"), std::string::npos) << out;
    // Seven lines, one per entry, the same seven files counted as saved in the next test.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7);

    ASSERT_EQ(runCommand(qorctl("unpack " + shellQuote((t / "a.qor").string()) + " " + shellQuote((t / "new").string())), &out), 0);
    EXPECT_EQ(readFile(t / "new" / "QOR.set"), readFile(t / "data" / "QOR.set"));
    // A folder that is not empty is refused.
    EXPECT_EQ(runCommand(qorctl("unpack " + shellQuote((t / "a.qor").string()) + " " + shellQuote((t / "data").string()) + " 2>/dev/null")), 1);

    ASSERT_EQ(runCommand(qorctl("auto-backup " + shellQuote((t / "data").string()) + " " + shellQuote((t / "s").string())), &out), 0);
    ASSERT_FALSE(out.empty());
    // auto-backup prints the path it wrote followed by one newline, which is dropped here.
    fs::path written = out.substr(0, out.size() - 1);
    EXPECT_EQ(written.parent_path(), t / "s");
    EXPECT_TRUE(written.filename().string().ends_with("_0.qor")) << written;
    // Byte-equal to the manual backup of the same folder.
    EXPECT_EQ(readFile(written), readFile(t / "a.qor"));

    EXPECT_EQ(runCommand(qorctl("backup 2>/dev/null")), 2);
}

TEST(QorctlBackup, FilesLeftOutAreNotReportedAsSuccess) {
    // A name with no Windows-1250 form cannot be stored in the archive.
    qor::test::TempDir t;
    makeDataFolder(t / "data");
    // With this file added, the backup must exit 1 and print no success text, while the other 7
    // files are still saved and the archive is still written.
    writeFile(t / "data" / "\xe6\x97\xa5\xe6\x9c\xac.rtf", "x");
    std::string out;
    const std::string data = shellQuote((t / "data").string());
    EXPECT_EQ(runCommand(qorctl("backup " + data + " " + shellQuote((t / "a.qor").string()) + " 2>&1"), &out), 1);
    EXPECT_EQ(out.find("succes"), std::string::npos) << out;
    EXPECT_NE(out.find("Fisier nesalvat: "), std::string::npos) << out;
    EXPECT_NE(out.find("Salvare incompleta: 7 fisiere salvate"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(t / "a.qor"));
    EXPECT_EQ(runCommand(qorctl("auto-backup " + data + " " + shellQuote((t / "s").string()) + " 2>&1"), &out), 1);
    EXPECT_NE(out.find("Salvare incompleta: 7 fisiere salvate"), std::string::npos) << out;
}

TEST(QorctlBackup, HostileArchiveExitsOneAndLeavesNothing) {
    qor::test::TempDir t;
    // The first entry is valid, so finding no out/Cereri.dbf afterwards shows that unpack writes
    // nothing once any entry is refused.
    writeFile(t / "h.qor", i32(2) + entry("Cereri.dbf", "x") + entry("../evil", "y"));
    std::string out;
    EXPECT_EQ(runCommand(qorctl("unpack " + shellQuote((t / "h.qor").string()) + " " + shellQuote((t / "out").string()) + " 2>&1"), &out), 1);
    EXPECT_NE(out.find("Dezarhivare esuata!"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(t / "out" / "Cereri.dbf"));
    EXPECT_FALSE(fs::exists(t / "evil"));
    EXPECT_EQ(runCommand(qorctl("list " + shellQuote((t / "h.qor").string()) + " 2>/dev/null"), &out), 1);
    // Standard output stays empty on failure; the error went to /dev/null.
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace qor::backup::test
