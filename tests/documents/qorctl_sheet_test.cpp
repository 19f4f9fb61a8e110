// qorctl sheet | sheets.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Callers must quote paths themselves, because args is appended to the quoted binary path as it
// stands; this also lets them add shell redirections. The return value is runCommand's, and when
// out is given it receives the captured output.
int qorctl(const std::string& args, std::string* out = nullptr) {
    return runCommand(shellQuote(qorctlPath().string()) + " " + args, out);
}

// Makes a demo register of three applications. The whole-register export prints its path and
// "Fise: 3" and holds at least one \page between sheets. A single sheet is taken by number 2.
// Sheet number 999 has no application, so it exits 1 and writes no file. The number "x" makes it
// exit 2.
TEST(QorctlSheet, OneAndAll) {
    TempDir dir;
    const std::string data = shellQuote((dir / "data").string());
    ASSERT_EQ(qorctl("demo " + data + " --applications 3 >/dev/null"), 0);
    std::string out;
    EXPECT_EQ(qorctl("sheets " + data + " " + shellQuote((dir / "all.rtf").string()), &out), 0);
    EXPECT_EQ(out, (dir / "all.rtf").string() + "\nFise: 3\n");
    const std::string all = readFile(dir / "all.rtf");
    EXPECT_NE(all.find("\\page"), std::string::npos);
    EXPECT_EQ(qorctl("sheet " + data + " 2 " + shellQuote((dir / "one.rtf").string()), &out), 0);
    EXPECT_NE(readFile(dir / "one.rtf").find("Cererea Nr. "), std::string::npos);
    EXPECT_EQ(qorctl("sheet " + data + " 999 " + shellQuote((dir / "none.rtf").string()) + " 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.rtf"));
    EXPECT_EQ(qorctl("sheet " + data + " x " + shellQuote((dir / "none.rtf").string()) + " 2>/dev/null"), 2);
}

// With zero applications, the whole-register export exits 1, prints its message and leaves no
// output file.
TEST(QorctlSheet, EmptyRegister) {
    TempDir dir;
    const std::string data = shellQuote((dir / "data").string());
    ASSERT_EQ(qorctl("demo " + data + " --applications 0 >/dev/null"), 0);
    std::string err;
    // "2>&1 >/dev/null" sends stderr to the captured pipe first and then discards stdout, so err
    // holds only the error message.
    EXPECT_EQ(qorctl("sheets " + data + " " + shellQuote((dir / "all.rtf").string()) + " 2>&1 >/dev/null", &err),
              1);
    EXPECT_EQ(err, "NU aveti nicio cerere!\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "all.rtf"));
}

}  // namespace
}  // namespace qor
