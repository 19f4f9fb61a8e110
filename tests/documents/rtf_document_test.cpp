// Models split into header and body; whole documents written through the
// engine's operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/opener.h"
#include "documents/rtf_replace.h"
#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// One splitModel case: the model text, whether a split is expected, and, when it is, the header
// and the body lines expected.
struct SplitCase {
    const char* what;
    std::string model;
    bool ok;
    std::string header;
    std::vector<std::string> body;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// When a case expects no split, only ok is compared, since header and body carry nothing then.
TEST_P(SplitTest, SplitsHeaderAndBody) {
    const SplitCase& c = GetParam();
    TRTFReplace::Split sp = TRTFReplace::splitModel(c.model);
    EXPECT_EQ(sp.ok, c.ok) << c.what;
    if (!c.ok) return;
    EXPECT_EQ(sp.header, c.header) << c.what;
    EXPECT_EQ(sp.body, c.body) << c.what;
}

// As the cases show, the header runs up to the first \pard and is rewritten ending in CR LF. The
// body lines run from \pard to the brace that closes the outermost group, with their line endings
// removed. In "plain model" the last entry is empty because nothing precedes "}" on its line. The
// NUL case passes length 16 so that the byte after the brace is part of the model.
const SplitCase kSplits[] = {
    {"plain model", "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial;}}\r\n\\pard [A]\\par\r\nx\\par\r\n}\r\n", true,
     "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial;}}\r\n", {"\\pard [A]\\par", "x\\par", ""}},
    {"first \\pard shares its line with header text", "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}} \\pard [A]\\par\n}",
     true, "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\r\n", {"\\pard [A]\\par", ""}},
    {"a whole document on one line", "{\\rtf1 \\pard Hello [A]\\par}", true, "{\\rtf1\r\n",
     {"\\pard Hello [A]\\par"}},
    {"closing brace among trailing blanks", "{\\rtf1\n\\pard x\\par\n  }  \n", true, "{\\rtf1\r\n",
     {"\\pard x\\par", ""}},
    {"lines after the end of the document are ignored", "{\\rtf1\n\\pard {\\b x}\\par}\ngarbage [A]\n", true,
     "{\\rtf1\r\n", {"\\pard {\\b x}\\par"}},
    {"text after the closing brace on its line is dropped", std::string("{\\rtf1\n\\pard x}\0", 16), true,
     "{\\rtf1\r\n", {"\\pard x"}},
    {"escaped braces are text", "{\\rtf1\n\\pard \\} and \\{\\par\n}\n", true, "{\\rtf1\r\n",
     {"\\pard \\} and \\{\\par", ""}},
    {"backslashes before braces: an odd run escapes, an even run does not",
     "{\\rtf1\n\\pard a\\\\\\{b\\\\}\\par\n}\n", true, "{\\rtf1\r\n", {"\\pard a\\\\\\{b\\\\"}},
    {"unbalanced braces: to the end, last character dropped", "{\\rtf1\n\\pard {\\b x\nyz\n", true,
     "{\\rtf1\r\n", {"\\pard {\\b x", "y"}},
    {"no \\pard", "{\\rtf1\\ansi Hello}\n", false, "", {}},
    {"empty model", "", false, "", {}},
    {"blank model", "  \r\n\r\n", false, "", {}},
};

// Each case runs separately, and its what text is printed with any failure.
INSTANTIATE_TEST_SUITE_P(Models, SplitTest, ::testing::ValuesIn(kSplits));

// Model with a two-line body, one line for [NumeS] and one for [Copil], under a code-page 1250
// header.
const char* const kModel =
    "{\\rtf1\\ansi\\ansicpg1250\r\n"
    "{\\fonttbl{\\f0 Arial;}}\r\n"
    "\\pard Nume: [NumeS]\\par\r\n"
    "\\pard Copil: [Copil]\\par\r\n"
    "}\r\n";

// The expected output traces one record: [Copil] was added twice, so its line is written once per
// value. The line " \par \page " follows NewPage. In the second record only [NumeS] was added, so
// the [Copil] placeholder stays. Ţ is written as the escape \'de.
TEST(RtfDocument, SeveralRecordsWithPageBreaks) {
    TempDir dir;
    writeFile(dir / "m.rtf", kModel);
    TRTFReplace rtf;
    rtf.RTFSursa = dir / "m.rtf";
    rtf.RTFDest = dir / "out.rtf";
    // Every later call depends on StartDoc succeeding, so the test stops here when it fails.
    ASSERT_TRUE(rtf.StartDoc());
    rtf.AddReplace("[NumeS]", "Popescu");
    rtf.AddReplace("[Copil]", "Ana");
    rtf.AddReplace("[Copil]", "Ion");
    rtf.AppendBody();
    rtf.NewPage();
    rtf.AddReplace("[NumeS]", "Ţugui");
    rtf.AppendBody();
    rtf.EndDoc();
    EXPECT_EQ(readFile(dir / "out.rtf"),
              "{\\rtf1\\ansi\\ansicpg1250\r\n{\\fonttbl{\\f0 Arial;}}\r\n"
              "\\pard Nume: Popescu\\par\r\n\\pard Copil: Ana\\par\r\n\\pard Copil: Ion\\par\r\n"
              " \\par \\page \r\n"
              "\\pard Nume: \\'deugui\\par\r\n\\pard Copil: [Copil]\\par\r\n"
              "}\r\n");
}

// A body of megabytes (a table of thousands of rows) is written whole and in
// order, its multi-valued lines among the others.
TEST(RtfDocument, LongBodyWrittenWhole) {
    // The expected text is built alongside the model, so each of the 60000 lines can be checked in
    // order.
    TempDir dir;
    std::string model = "{\\rtf1\\ansi\r\n", expected = model;
    for (int i = 0; i < 60000; ++i) {
        const std::string n = std::to_string(i);
        model += "\\pard Linia " + n + " {\\b [Nume]}\\par\r\n";
        expected += "\\pard Linia " + n + " {\\b Ana}\\par\r\n";
        // This is true at i = 0, 20000 and 40000, so three [Copil] lines are spread through the
        // body, and each expands into two lines, one per value.
        if (i % 20000 == 0) {
            model += "\\pard Copil: [Copil]\\par\r\n";
            expected += "\\pard Copil: Ion\\par\r\n\\pard Copil: Maria\\par\r\n";
        }
    }
    model += "}\r\n";
    expected += "}\r\n";
    writeFile(dir / "m.rtf", model);
    TRTFReplace rtf;
    rtf.RTFSursa = dir / "m.rtf";
    rtf.RTFDest = dir / "out.rtf";
    ASSERT_TRUE(rtf.StartDoc());
    rtf.AddReplace("[Nume]", "Ana");
    rtf.AddReplace("[Copil]", "Ion");
    rtf.AddReplace("[Copil]", "Maria");
    rtf.AppendBody();
    rtf.EndDoc();
    EXPECT_TRUE(readFile(dir / "out.rtf") == expected);  // megabytes: no dump on failure
}

// The pair added before NewPage is dropped with the lists, so the following AppendBody writes [A]
// unfilled. The model's header is only "{\rtf1", which is why the output begins with that line.
TEST(RtfDocument, ListsAreClearedByEveryOperation) {
    TempDir dir;
    writeFile(dir / "m.rtf", "{\\rtf1\n\\pard [A]\\par\n}\n");
    TRTFReplace rtf;
    rtf.RTFSursa = dir / "m.rtf";
    rtf.RTFDest = dir / "out.rtf";
    ASSERT_TRUE(rtf.StartDoc());
    rtf.AddReplace("[A]", "lost");
    rtf.NewPage();
    EXPECT_FALSE(rtf.hasPending());
    rtf.AppendBody();
    rtf.EndDoc();
    EXPECT_EQ(readFile(dir / "out.rtf"), "{\\rtf1\r\n \\par \\page \r\n\\pard [A]\\par\r\n}\r\n");
}

// Every case must make StartDoc return false and leave no destination file. The cases include a
// model that is a folder and a destination in a folder that does not exist.
TEST(RtfDocument, StartDocFailures) {
    TempDir dir;
    writeFile(dir / "empty.rtf", "");
    writeFile(dir / "nopard.rtf", "{\\rtf1 Hello}");
    writeFile(dir / "good.rtf", kModel);
    struct Case {
        const char* what;
        std::filesystem::path model, dest;
    } cases[] = {
        {"no model named", {}, dir / "a.rtf"},
        {"missing model", dir / "missing.rtf", dir / "b.rtf"},
        {"empty model", dir / "empty.rtf", dir / "c.rtf"},
        {"model without \\pard", dir / "nopard.rtf", dir / "d.rtf"},
        {"document in a missing folder", dir / "good.rtf", dir / "no" / "e.rtf"},
        {"model is a folder", dir.path(), dir / "f.rtf"},
    };
    for (const Case& c : cases) {
        TRTFReplace rtf;
        rtf.RTFSursa = c.model;
        rtf.RTFDest = c.dest;
        EXPECT_FALSE(rtf.StartDoc()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.dest)) << c.what;
    }
}

// Of the four paths, only the absolute one that names an existing file reaches the opener. The
// empty path, the bare name and the missing file are passed over.
TEST(RtfDocument, OpenDocOnlyOpensExistingFilesWithAFolder) {
    TempDir dir;
    writeFile(dir / "doc.rtf", "x");
    RecordingOpener opener;
    // The opener is injected, and RecordingOpener only collects the paths it is given in opened.
    TRTFReplace rtf(&opener);
    for (const std::filesystem::path& p :
         {std::filesystem::path(), std::filesystem::path("doc.rtf"), dir / "missing.rtf", dir / "doc.rtf"}) {
        rtf.RTFDest = p;
        rtf.OpenDoc();
    }
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], dir / "doc.rtf");
}

}  // namespace
}  // namespace qor
