// Archives made to hurt: each one fails cleanly and changes nothing.
#include <gtest/gtest.h>

#include "backup/archive.h"
#include "backup/backup.h"
#include "backup_fixture.h"

namespace qor::backup::test {
namespace {

// Builds one entry with each field given separately, so the name length and the size can disagree
// with the bytes after them: an i32 name length, the name, an i32 unpacked size, then the
// compressed stream.
std::string rawEntry(std::int32_t nameLength, const std::string& name, std::int32_t size, const std::string& stream) {
    return i32(nameLength) + name + i32(size) + stream;
}
// Makes an entry whose length field and size match a stream of the 4 bytes "evil", so every case
// built with it differs from a readable entry only in its name.
std::string named(const std::string& name) { return rawEntry(static_cast<std::int32_t>(name.size()), name, 4, zlib9("evil")); }

struct Hostile {
    const char* what;
    std::string bytes;
};

// The outside path serves as an absolute entry name, and the tests check it is never created.
// Several cases put a valid Cereri.dbf entry before the bad one, so a reader that wrote each entry
// as soon as it was read would change the target, and the snapshot comparison would catch it.
std::vector<Hostile> hostileArchives(const fs::path& outside) {
    std::string good = entry("Cereri.dbf", "good data");
    std::string bomb = zlib9(std::string(16 << 20, '\0'));  // 16 MiB of zeros in ~16 KiB
    std::string badAdler = zlib9("abcdef");
    // Flipping the lowest bit of the last byte spoils the trailing Adler-32 check sum while the
    // deflate data still decodes, so only the check sum test can refuse it.
    badAdler.back() ^= 1;
    std::string withDict = zlib9("abcdef");
    withDict[1] = static_cast<char>(0xBB);  // FDICT set, header check still valid (0x78BB % 31 == 0)
    // The leading i32 is the entry count: "more entries announced" claims 3 but holds 2, "half a
    // count" ends after 2 bytes, and the size cases give 100 or 2 for a stream that unpacks to 4
    // bytes.
    return {
        {"parent folder", i32(2) + good + named("../evil")},
        {"absolute name", i32(2) + good + named(outside.string())},
        {"folder part", i32(1) + named("sub/evil")},
        {"backslash", i32(1) + named("..\\evil")},
        {"drive", i32(1) + named("C:evil")},
        {"dots only", i32(1) + named("..")},
        {"one dot", i32(1) + named(".")},
        {"NUL byte", i32(1) + named(std::string("ev\0il", 5))},
        {"line break", i32(1) + named("ev\nil")},
        {"empty name", i32(1) + rawEntry(0, "", 4, zlib9("evil"))},
        {"name of 256", i32(1) + named(std::string(256, 'a'))},
        {"negative name length", i32(1) + rawEntry(-5, "", 4, zlib9("evil"))},
        {"huge name length", i32(1) + rawEntry(INT32_MAX, "abc", 4, zlib9("evil"))},
        {"negative size", i32(2) + good + rawEntry(4, "x.db", -1, zlib9("evil"))},
        {"size too large", i32(1) + rawEntry(4, "x.db", 100, zlib9("evil"))},
        {"size too small", i32(1) + rawEntry(4, "x.db", 2, zlib9("evil"))},
        {"zlib bomb", i32(2) + good + rawEntry(4, "x.db", 10, bomb)},
        {"bad check sum", i32(1) + rawEntry(4, "x.db", 6, badAdler)},
        {"preset dictionary", i32(1) + rawEntry(4, "x.db", 6, withDict)},
        {"not zlib", i32(1) + rawEntry(4, "x.db", 6, "garbage garbage")},
        {"count too large", i32(100001) + good},
        {"count at the maximum", i32(INT32_MAX) + good},
        {"more entries announced", i32(3) + good + good},
        {"empty file", ""},
        {"half a count", std::string("\x01\x00", 2)},
    };
}

class HostileArchive : public ::testing::Test {
protected:
    qor::test::TempDir t;
    // target is built from t, so t must stay declared above it; members are initialised in
    // declaration order.
    fs::path target = t / "target";
    void SetUp() override {
        fs::create_directories(target);
        writeFile(target / "Cereri.dbf", "current data");
        writeFile(target / "QOR.set", "[INDEX]\n");
    }
};

// Every case goes through three readers (into the target, listing the file, listing the bytes).
// Each must fail with a message while the target snapshot stays equal.
TEST_F(HostileArchive, ReadingFailsAndLeavesTheTargetAsItWas) {
    const auto before = snapshot(target);
    for (const auto& h : hostileArchives(t / "abs-evil")) {
        writeFile(t / "h.qor", h.bytes);
        auto r = ReadBackupArchive(t / "h.qor", target);
        EXPECT_FALSE(r.ok) << h.what;
        EXPECT_FALSE(r.error.empty()) << h.what;
        EXPECT_EQ(snapshot(target), before) << h.what;
        // This is where "../evil" would land if a name could climb out of the target folder.
        EXPECT_FALSE(fs::exists(t / "evil")) << h.what;
        EXPECT_FALSE(fs::exists(t / "abs-evil")) << h.what;
        EXPECT_FALSE(ListBackupArchive(t / "h.qor").ok) << h.what;
        EXPECT_FALSE(ListBackupArchiveBytes(h.bytes).ok) << h.what;
    }
}

TEST_F(HostileArchive, EveryTruncationFails) {
    std::string whole = archiveOf({{"Cereri.dbf", fakeDbf(50, 1)}, {"QOR.set", "[INDEX]\nIDCERE=5\n"}});
    ASSERT_TRUE(ListBackupArchiveBytes(whole).ok);
    const auto before = snapshot(target);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(ListBackupArchiveBytes(whole.substr(0, cut)).ok) << cut;
        // Writing and reading the file happens only at every 97th cut and at the last seven (cut +
        // 8 > size: for 1000 bytes, cuts 993 to 999), which cut into the final bytes of the last
        // stream.
        if (cut % 97 == 0 || cut + 8 > whole.size()) {
            writeFile(t / "h.qor", whole.substr(0, cut));
            EXPECT_FALSE(ReadBackupArchive(t / "h.qor", target).ok) << cut;
            EXPECT_EQ(snapshot(target), before) << cut;
        }
    }
}

TEST_F(HostileArchive, TotalSizeLimitStopsBeforeTheEntryIsUnpacked) {
    // Two entries of 600 bytes total 1200. A limit of 1000 is passed only by the second entry, yet
    // a.dbf must be absent, so the read fails as a whole. A limit of 1200 equals the total and is
    // accepted.
    writeFile(t / "h.qor", archiveOf({{"a.dbf", std::string(600, 'a')}, {"b.dbf", std::string(600, 'b')}}));
    ArchiveLimits small;
    small.maxTotalSize = 1000;
    auto r = ReadBackupArchive(t / "h.qor", target, nullptr, small);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("limita"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(target / "a.dbf"));
    small.maxTotalSize = 1200;
    EXPECT_TRUE(ReadBackupArchive(t / "h.qor", target, nullptr, small).ok);

    ArchiveLimits few;
    // One allowed entry refuses this two-entry archive even when only listing.
    few.maxEntries = 1;
    EXPECT_FALSE(ListBackupArchive(t / "h.qor", few).ok);
}

TEST_F(HostileArchive, RestoreFailsAndTheDataFolderIsUntouched) {
    BackupPaths paths{target, target, t / "docs", t / "prog"};
    const auto before = snapshot(target);
    for (const auto& h : hostileArchives(t / "abs-evil")) {
        writeFile(t / "h.qor", h.bytes);
        ScriptedUi ui;
        auto r = RestoreBackup(t / "h.qor", paths, &ui);
        EXPECT_FALSE(r.ok) << h.what;
        EXPECT_EQ(snapshot(target), before) << h.what;
        ASSERT_EQ(ui.messages.size(), 1u) << h.what;
        EXPECT_EQ(ui.messages[0].caption, "Restaurare date");
        EXPECT_EQ(ui.messages[0].text.rfind("Restaurare esuata!", 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
        EXPECT_FALSE(fs::exists(t / "prog" / kDataBackupFolder)) << h.what;
        EXPECT_TRUE(fs::is_empty(t / "docs")) << h.what;  // the restore folder is removed
    }
}

TEST(EntryNames, PlainNamesOnly) {
    // Colons pass after a digit or inside a name (1:2, Ora 10:30.txt) but not after a leading
    // letter (C:x, c:). Dots pass anywhere unless the name is exactly . or ..
    for (const char* ok : {"Cereri.dbf", "QOR.set", "a.b.c", "Anexa 6.xls", "x", "-rf", ".hidden", "Lista..final.rtf",
                           "...", "..x", "x..", "Ora 10:30.txt", "1:2"})
        EXPECT_EQ(checkEntryName(ok), "") << ok;
    // What could leave the folder.
    for (const char* bad : {".", "..", "../x", "x/..", "..\\x", "/etc/passwd", "C:x", "c:", "a\tb"})
        EXPECT_NE(checkEntryName(bad), "") << bad;
    // 255 characters are accepted, while the hostile archive with a name of 256 must fail.
    EXPECT_EQ(checkEntryName(std::string(255, 'n')), "");
}

}  // namespace
}  // namespace qor::backup::test
