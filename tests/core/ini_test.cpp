/*
 * Checks INI text handling: iniGet and iniSet work on a string, and iniRead and iniWrite on a
 * file. Section and key names match without regard to case, values are trimmed on read but written
 * as given, and a write changes only the one key line, or adds it, keeping every other line and
 * its line endings.
 */
#include <gtest/gtest.h>

#include "core/files.h"
#include "core/ini.h"
#include "test_support.h"

#include <unistd.h>

using namespace qor;

// A missing key and a missing section both give nullopt, not an empty string.
TEST(Ini, CaseInsensitiveSectionsAndKeys) {
    std::string text = "[Const]\r\nUnitate=Primaria  X\r\n[INDEX]\r\nidFisa=12\r\n";
    EXPECT_EQ(iniGet(text, "CONST", "UNITATE"), "Primaria  X");
    EXPECT_EQ(iniGet(text, "index", "IDFISA"), "12");
    EXPECT_EQ(iniGet(text, "INDEX", "missing"), std::nullopt);
    EXPECT_EQ(iniGet(text, "nosection", "idFisa"), std::nullopt);
}

// Values read as Windows reads them: the blanks and tabs around them go, the
// ones inside stay; a write puts the value as given.
TEST(Ini, ValuesReadTrimmedAndWrittenAsGiven) {
    // Each line is placed in a section that also holds VER, so the second check shows a trimmed
    // value does not spill into the next line.
    const struct {
        const char* line;
        const char* read;
    } cases[] = {
        {"UNITATE= Primaria X ", "Primaria X"},
        {"UNITATE=\tPrimaria  X\t", "Primaria  X"},
        {"UNITATE =  Primaria", "Primaria"},
        {"UNITATE=   ", ""},
        {"UNITATE=", ""},
        {"UNITATE=Primaria X", "Primaria X"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("[CONST]\r\n") + c.line + "\r\nVER=10100\r\n";
        EXPECT_EQ(iniGet(text, "CONST", "UNITATE"), c.read) << c.line;
        EXPECT_EQ(iniGet(text, "CONST", "VER"), "10100") << c.line;
    }
    // The write keeps the blanks given around the value, and the next iniGet would trim them
    // again.
    EXPECT_EQ(iniSet("[CONST]\r\nUNITATE=x\r\n", "CONST", "UNITATE", " Primaria X "),
              "[CONST]\r\nUNITATE= Primaria X \r\n");
    // Into empty text the write adds the section header and the key, both ending in CRLF.
    EXPECT_EQ(iniSet("", "CONST", "LOCALIT", "\tBuzau "), "[CONST]\r\nLOCALIT=\tBuzau \r\n");

    test::TempDir dir;
    const auto f = dir / "QOR.set";
    test::writeFile(f, "[CONST]\r\nUNITATE= Primaria Comunei Vadu Pasii \r\n");
    // iniRead applies the same trimming as iniGet to a file's contents.
    EXPECT_EQ(iniRead(f, "CONST", "UNITATE"), "Primaria Comunei Vadu Pasii");
}

// The text holds a comment, blank lines, a line with no equals sign and mixed-case headers, all of
// which a write must leave byte for byte.
TEST(Ini, WriteKeepsEveryOtherLine) {
    const std::string before =
        "; made by hand\r\n[Const]\r\nUnitate=Primaria\r\n\r\nweird line without equals\r\n"
        "[index]\r\nIDCERE=5\r\nNrD=7\r\n\r\n[101]\r\nVER=1.0167\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string want;
    } cases[] = {
        {"INDEX", "idcere", "6",
         "; made by hand\r\n[Const]\r\nUnitate=Primaria\r\n\r\nweird line without equals\r\n"
         "[index]\r\nIDCERE=6\r\nNrD=7\r\n\r\n[101]\r\nVER=1.0167\r\n"},
        {"index", "IDAD", "1",
         "; made by hand\r\n[Const]\r\nUnitate=Primaria\r\n\r\nweird line without equals\r\n"
         "[index]\r\nIDCERE=5\r\nNrD=7\r\nIDAD=1\r\n\r\n[101]\r\nVER=1.0167\r\n"},
        {"INIT", "WIN", "x", before + "[INIT]\r\nWIN=x\r\n"},
        {"CONST", "Unitate", "two\nlines", 
         "; made by hand\r\n[Const]\r\nUnitate=two lines\r\n\r\nweird line without equals\r\n"
         "[index]\r\nIDCERE=5\r\nNrD=7\r\n\r\n[101]\r\nVER=1.0167\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(iniSet(before, c.section, c.key, c.value), c.want) << c.key;
}

TEST(Ini, NewFileAndLastLineWithoutEnding) {
    // The ending of new lines follows the text: CRLF for empty text, LF when the text uses LF. A
    // final line with no ending stays without one when the key is added to its section, but gets
    // one when a new section follows it.
    EXPECT_EQ(iniSet("", "CONST", "VER", "10167"), "[CONST]\r\nVER=10167\r\n");
    EXPECT_EQ(iniSet("[A]\nx=1", "A", "y", "2"), "[A]\nx=1\ny=2");
    EXPECT_EQ(iniSet("[A]\nx=1", "B", "y", "2"), "[A]\nx=1\n[B]\ny=2\n");
}

TEST(Ini, MalformedFilesReadWhatTheyCanAndSurviveAWrite) {
    // The length 15 is given so the leading NUL byte is kept. The 200000-character line checks
    // that an overlong line neither stops the parse nor is lost.
    std::string junk = std::string("\x00\x01\xff[CONST\r\nA=1\r\n", 15) + std::string(200000, 'x') + "\r\n[B]\r\nk=v\r\n";
    EXPECT_EQ(iniGet(junk, "B", "k"), "v");
    // A header needs its closing bracket, so A=1 belongs to no section the reader can find.
    EXPECT_EQ(iniGet(junk, "CONST", "A"), std::nullopt);  // "[CONST" is no section header
    std::string after = iniSet(junk, "B", "k2", "w");
    // Everything before the last line ending is unchanged by the write.
    EXPECT_EQ(after.substr(0, junk.size() - 2), junk.substr(0, junk.size() - 2));
    EXPECT_EQ(iniGet(after, "B", "k"), "v");
    EXPECT_EQ(iniGet(after, "B", "k2"), "w");
}

TEST(Ini, FileWriteIsAtomicAndKeepsContents) {
    test::TempDir dir;
    auto f = dir / "QOR.set";
    // A missing file reads as an empty string.
    EXPECT_EQ(iniRead(f, "CONST", "VER"), "");
    test::writeFile(f, "[Const]\r\nVer=1\r\nOther=keep me\r\n");
    // The write matches the key without regard to case and keeps the existing spelling of section
    // and key.
    iniWrite(f, "CONST", "VER", "10167");
    EXPECT_EQ(test::readFile(f), "[Const]\r\nVer=10167\r\nOther=keep me\r\n");
    EXPECT_EQ(iniRead(f, "const", "other"), "keep me");
    // Counts directory entries to show the write leaves only the target file in the folder.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(Ini, FailedWriteLeavesTheFileAsItWas) {
    test::TempDir dir;
    auto sub = dir / "ro";
    std::filesystem::create_directory(sub);
    auto f = sub / "QOR.set";
    test::writeFile(f, "[A]\r\nx=1\r\n");
    // The folder is made read-only so a new file cannot be created in it, while the file itself
    // stays writable.
    std::filesystem::permissions(sub, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The check comes after the permission change because root ignores it and the write would
    // succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_THROW(iniWrite(f, "A", "x", "2"), FileError);
    // Write access is given back only after the throw has been checked.
    std::filesystem::permissions(sub, std::filesystem::perms::owner_all);
    EXPECT_EQ(test::readFile(f), "[A]\r\nx=1\r\n");
}
