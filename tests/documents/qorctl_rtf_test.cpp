// qorctl rtf fill | repeat-row.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::shellQuote;
using test::TempDir;
using test::writeFile;

// Two [N] values repeat the whole line, and both copies get the same [Loc]. "--page" writes " \par
// \page ". The trailing group is written at the end, and its [Loc] stays unfilled because values
// do not carry over from one record to the next.
TEST(QorctlRtf, FillRunsTheOperationsInOrder) {
    TempDir dir;
    writeFile(dir / "m.rtf", "{\\rtf1\r\n\\pard [N] [Loc]\\par\r\n}\r\n");
    const std::string m = shellQuote((dir / "m.rtf").string());
    const std::string d = shellQuote((dir / "d.rtf").string());
    EXPECT_EQ(test::runQorctl("rtf fill " + m + " " + d + " '[N]=Ana' '[N]=Ion' '[Loc]=Iaşi' --body --page '[N]={x}'"), 0);
    EXPECT_EQ(readFile(dir / "d.rtf"),
              "{\\rtf1\r\n\\pard Ana Ia\xbai\\par\r\n\\pard Ion Ia\xbai\\par\r\n \\par \\page \r\n"
              "\\pard (x) [Loc]\\par\r\n}\r\n");
    // Without arguments: the header and the closing brace only.
    EXPECT_EQ(test::runQorctl("rtf fill " + m + " " + d), 0);
    // With no operations only the header and the closing brace are written; the body never
    // appears.
    EXPECT_EQ(readFile(dir / "d.rtf"), "{\\rtf1\r\n}\r\n");
    // A value may hold "=".
    EXPECT_EQ(test::runQorctl("rtf fill " + m + " " + d + " '[N]=a=b'"), 0);
    // Only the first "=" separates the name from the value.
    EXPECT_NE(readFile(dir / "d.rtf").find("a=b [Loc]"), std::string::npos);
}

// Exit code 1 covers a missing model, a destination that cannot be written and a marker that is
// not found. Exit code 2 covers usage errors: a pair without "=", no destination, a count that is
// not a number, or no subcommand.
TEST(QorctlRtf, ExitCodes) {
    TempDir dir;
    writeFile(dir / "m.rtf", "{\\rtf1\n\\pard [N]\\par\n}\n");
    writeFile(dir / "t.rtf", "\\trowd \\irow0\n[N*]\n\\irow1\n");
    const std::string m = shellQuote((dir / "m.rtf").string());
    const std::string d = shellQuote((dir / "d.rtf").string());
    const std::string t = shellQuote((dir / "t.rtf").string());
    EXPECT_EQ(test::runQorctl("rtf fill " + shellQuote((dir / "none.rtf").string()) + " " + d), 1);
    EXPECT_EQ(test::runQorctl("rtf fill " + m + " " + shellQuote((dir / "no" / "d.rtf").string())), 1);
    EXPECT_EQ(test::runQorctl("rtf fill " + m + " " + d + " bare"), 2);
    EXPECT_EQ(test::runQorctl("rtf fill " + m), 2);
    EXPECT_EQ(test::runQorctl("rtf repeat-row " + t + " '[X*]' 1"), 1);
    // A failed repeat-row leaves the file untouched.
    EXPECT_EQ(readFile(dir / "t.rtf"), "\\trowd \\irow0\n[N*]\n\\irow1\n");
    EXPECT_EQ(test::runQorctl("rtf repeat-row " + t + " '[N*]' two"), 2);
    EXPECT_EQ(test::runQorctl("rtf repeat-row " + t + " '[N*]' 1"), 0);
    // A count of 1 adds one copy, so there are two rows numbered 1 and 2, and both keep \irow0.
    EXPECT_EQ(readFile(dir / "t.rtf"), "\\trowd \n\\irow0\n[N1]\n\\irow0\n[N2]\n\\irow1\n");
    EXPECT_EQ(test::runQorctl("rtf"), 2);
}

}  // namespace
}  // namespace qor
