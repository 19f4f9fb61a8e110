// The archive container: exact bytes, pieces, parallel = sequential, round trips.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "backup/archive.h"
#include "backup/zlib_pieces.h"
#include "backup_fixture.h"

namespace qor::backup::test {
namespace {

// The empty QOR.set is left out as every empty file is, so the table is the only entry. Its name
// and its size both give 10. The expected bytes end with the one stream, so the writer adds
// nothing after it.
TEST(Archive, TenByteTableAndEmptySettingsGiveOneEntry) {
    qor::test::TempDir t;
    fs::create_directories(t / "data");
    writeFile(t / "data" / "Cereri.dbf", "0123456789");
    writeFile(t / "data" / "QOR.set", "");
    auto r = WriteBackupArchive(t / "data", t / "a.qor");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.entries, 1);
    // N, L, name, S, one zlib stream (as compress2 at level 9 gives it), nothing more.
    EXPECT_EQ(readFile(t / "a.qor"), i32(1) + i32(10) + "Cereri.dbf" + i32(10) + zlib9("0123456789"));
}

// sub/x.dbf lies below the top level and QOR.set is empty, so nothing qualifies. Zero entries
// still count as success, yet no archive file is created.
TEST(Archive, EmptyFolderWritesNothing) {
    qor::test::TempDir t;
    fs::create_directories(t / "data");
    writeFile(t / "data" / "QOR.set", "");
    fs::create_directories(t / "data" / "sub");
    writeFile(t / "data" / "sub" / "x.dbf", "not at top level");
    auto r = WriteBackupArchive(t / "data", t / "a.qor");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.entries, 0);
    EXPECT_FALSE(fs::exists(t / "a.qor"));
}

TEST(ZlibPieces, OnePieceIsPlainCompressAndManyPiecesInflateBack) {
    std::mt19937 rng(7);
    std::string text;
    while (text.size() < 400000) text += "Str. Garii nr. " + std::to_string(rng() % 500) + " POPESCU ION ";
    std::string noise(100000, '\0');
    for (auto& c : noise) c = static_cast<char>(rng());
    // Lengths sit on both sides of piece edges: one below, at and one above 32768 and 65536.
    // 3*65536+5 makes three full pieces and a 5-byte tail, and 400000 in 1000-byte pieces makes
    // 400 pieces.
    struct Case {
        std::size_t length;
        std::size_t piece;
    } cases[] = {{0, 1024},      {1, 1024},           {32767, 65536},  {32768, 32768},   {32769, 32768},
                 {65535, 65536}, {65536, 65536},      {65537, 65536},  {3 * 65536 + 5, 65536},
                 {400000, 1000}, {400000, 256 * 1024}, {400000, 40000}};
    // The second source puts 100000 random bytes, which barely compress, in front of the text, so
    // pieces of both kinds are met.
    for (const auto& src : {text, noise + text}) {
        for (const auto& c : cases) {
            std::string in = src.substr(0, std::min(c.length, src.size()));
            std::string z = deflateInPieces(in, c.piece);
            // inflateAll stops at the first end of stream and returns "<damaged>" without one. A
            // many-piece output that inflates back to all of its input is therefore a single zlib
            // stream.
            EXPECT_EQ(inflateAll(z), in) << c.length << " / " << c.piece;
            // When the input fits one piece, as 32768 bytes in 32768-byte pieces, the output must
            // equal compress2 at level 9 byte for byte. At 32769 only the round trip is checked.
            if (in.size() <= c.piece) {
                EXPECT_EQ(z, zlib9(in)) << c.length;
            }
        }
    }
}

TEST(ZlibPieces, SizeStaysCloseToOneStream) {
    // Each row is 99 bytes, so 15000 rows make about 1.49 MB, which is six pieces of 256 KiB.
    // Splitting may cost under 1% over one stream of the whole table.
    std::string data = fakeDbf(15000, 9);
    std::size_t whole = zlib9(data).size(), pieces = deflateInPieces(data, 256 * 1024).size();
    EXPECT_LT(static_cast<double>(pieces), static_cast<double>(whole) * 1.01);
}

TEST(Archive, ParallelOutputIsByteIdenticalToSequential) {
    qor::test::TempDir t;
    // Scale 3 gives Log.dbf 3000 rows, about 297000 bytes. 4096-byte pieces cut it into over 70
    // pieces, while 256 KiB pieces cut it into two.
    makeDataFolder(t / "data", 3);
    // Small pieces make many of them per file, so the order of completion varies.
    for (std::size_t piece : {std::size_t{4096}, std::size_t{256 * 1024}}) {
        // The three runs differ only in the first field, and each writes its own file so the
        // outputs can be compared whole.
        WriteOptions one{1, piece}, two{2, piece}, four{4, piece};
        ASSERT_TRUE(WriteBackupArchive(t / "data", t / "seq.qor", nullptr, one).ok);
        ASSERT_TRUE(WriteBackupArchive(t / "data", t / "p2.qor", nullptr, two).ok);
        ASSERT_TRUE(WriteBackupArchive(t / "data", t / "p4.qor", nullptr, four).ok);
        std::string seq = readFile(t / "seq.qor");
        EXPECT_EQ(seq, readFile(t / "p2.qor")) << piece;
        EXPECT_EQ(seq, readFile(t / "p4.qor")) << piece;
    }
}

TEST(Archive, RoundTripKeepsEveryNonEmptyFile) {
    qor::test::TempDir t;
    makeDataFolder(t / "data", 4);
    writeFile(t / "data" / "Mare.bin", std::string(3 * 256 * 1024 + 17, 'x'));  // several pieces
    ScriptedUi ui;
    auto w = WriteBackupArchive(t / "data", t / "a.qor", &ui);
    ASSERT_TRUE(w.ok) << w.error;
    // progressStart receives the entry count, which leaves out the empty Gol.txt.
    EXPECT_EQ(ui.lastMax, w.entries);
    EXPECT_EQ(ui.lastPos, w.entries - 1);  // position: index of the file being packed

    ScriptedUi ui2;
    auto r = ReadBackupArchive(t / "a.qor", t / "out", &ui2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ui2.lastPos, r.entries);  // position: entry number from 1
    // Every non-empty file is expected back, including both .mdx files and QOR.set, because this
    // writer has no rule about index files. Only the empty Gol.txt is missing.
    auto expected = snapshot(t / "data");
    expected.erase("Gol.txt");
    EXPECT_EQ(snapshot(t / "out"), expected);  // no staging folder left behind either

    auto l = ListBackupArchive(t / "a.qor");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.list.size(), expected.size());
    for (const auto& e : l.list) EXPECT_EQ(static_cast<std::size_t>(e.size), expected.at(e.name).size()) << e.name;
}

TEST(Archive, ReadsArchivesOfOtherWritersAndReplacesExistingFiles) {
    // One plain zlib stream per entry, names in Windows-1250, a name twice.
    qor::test::TempDir t;
    // The second Cereri.dbf entry comes after the first, so its contents win. The one-byte
    // Windows-1250 name is written under its UTF-8 spelling.
    std::string a = archiveOf({{"Cereri.dbf", "abc"}, {"Fi\xBAier.txt", "cu s"}, {"Cereri.dbf", "second"}});
    writeFile(t / "a.qor", a);
    fs::create_directories(t / "out");
    writeFile(t / "out" / "Cereri.dbf", "old");
    writeFile(t / "out" / "Other.dbf", "kept");
    auto r = ReadBackupArchive(t / "a.qor", t / "out");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.entries, 3);
    EXPECT_EQ(readFile(t / "out" / "Cereri.dbf"), "second");
    EXPECT_EQ(readFile(t / "out" / "Other.dbf"), "kept");
    EXPECT_EQ(readFile(t / "out" / "Fi\xC5\x9F" "ier.txt"), "cu s");  // ş
}

TEST(Archive, CountOfZeroOrBelowReadsNothing) {
    qor::test::TempDir t;
    // The count is read as signed, so zero, -1 and INT32_MIN all yield success with no entries.
    // Whatever follows is ignored, and the output folder is not even created.
    for (std::int32_t n : {0, -1, INT32_MIN}) {
        writeFile(t / "a.qor", i32(n) + "whatever follows");
        auto r = ReadBackupArchive(t / "a.qor", t / "out");
        EXPECT_TRUE(r.ok) << n;
        EXPECT_EQ(r.entries, 0);
        EXPECT_FALSE(fs::exists(t / "out"));
    }
}

TEST(Archive, NamesWithoutAWindows1250FormAreListedNotWritten) {
    qor::test::TempDir t;
    fs::create_directories(t / "data");
    writeFile(t / "data" / "ok.dbf", "x");
    writeFile(t / "data" / "a..b", "x");  // an ordinary name
    writeFile(t / "data" / "\xE4\xB8\xAD.txt", "x");  // a character Windows-1250 has not
    auto r = WriteBackupArchive(t / "data", t / "a.qor");
    ASSERT_TRUE(r.ok);
    // Two entries are written, and the third name goes to skipped as the name, then ": ", then a
    // reason. rfind at position 0 checks that prefix.
    EXPECT_EQ(r.entries, 2);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].rfind("\xE4\xB8\xAD.txt: ", 0), 0u) << r.skipped[0];
    auto list = ListBackupArchive(t / "a.qor");
    ASSERT_TRUE(list.ok);
    std::set<std::string> names;
    for (const auto& e : list.list) names.insert(e.name);
    EXPECT_EQ(names, (std::set<std::string>{"ok.dbf", "a..b"}));
}

// An office's old archive holding "Lista..final.rtf" restores.
TEST(Archive, NamesWithTwoDotsInsideAreRead) {
    qor::test::TempDir t;
    // The count 3 matches the three hand-built entries. Runs of dots inside a name or before its
    // extension are kept as given when the files are written out.
    writeFile(t / "old.qor", i32(3) + entry("Cereri.dbf", "tabel") + entry("Lista..final.rtf", "{\\rtf1 lista}") +
                                 entry("v2...rtf", "x"));
    auto r = ReadBackupArchive(t / "old.qor", t / "out");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.entries, 3);
    EXPECT_EQ(readFile(t / "out" / "Lista..final.rtf"), "{\\rtf1 lista}");
    EXPECT_EQ(readFile(t / "out" / "v2...rtf"), "x");
}

}  // namespace
}  // namespace qor::backup::test
