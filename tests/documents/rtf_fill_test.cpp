// Filling body lines: placeholders, capitals, empty values, multi-valued names.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/cp1250.h"
#include "documents/rtf_replace.h"

namespace qor {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Fills body lines (UTF-8) with the pairs (UTF-8), as AppendBody does, and
// returns the written lines as UTF-8 without their CR LF.
std::vector<std::string> fill(const std::vector<std::string>& body, const Pairs& pairs) {
    // Mirrors AppendBody's inputs: lines and names are converted to code page 1250 here, while
    // values go through escapeValue, which does its own conversion, as the EscapeValue test shows
    // for ă.
    std::vector<std::string> lines, names, values;
    for (const auto& l : body) lines.push_back(utf8ToCp1250(l));
    for (const auto& [n, v] : pairs) {
        names.push_back(utf8ToCp1250(n));
        values.push_back(TRTFReplace::escapeValue(v));
    }
    // fillBody returns all written lines in one string. The loop below splits it on CR LF and
    // converts each line back to UTF-8, so cases can be written in UTF-8.
    std::string out = TRTFReplace::fillBody(lines, names, values);
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every written line ends in CR LF";
        // A trailing fragment without CR LF has already failed the test above, and it is left out
        // of the result.
        if (end == std::string::npos) break;
        result.push_back(cp1250ToUtf8(out.substr(start, end - start)));
        start = end + 2;
    }
    return result;
}

// One fillBody case: its label, the body lines, the (name, value) pairs in the order they were
// added, and the lines expected.
struct FillCase {
    const char* what;
    std::vector<std::string> body;
    Pairs pairs;
    std::vector<std::string> expected;
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

// The case's label is printed on failure, since all cases share one test body.
TEST_P(FillTest, WritesTheExpectedLines) {
    const FillCase& c = GetParam();
    EXPECT_EQ(fill(c.body, c.pairs), c.expected) << c.what;
}

// The last body line is written once, so each case ends with a plain line.
const FillCase kCases[] = {
    {"braces in a value become parentheses", {"[A]\\par", "}"}, {{"[A]", "{x}"}}, {"(x)\\par", "}"}},
    {"an empty value is ten dots", {"Nume: [A]\\par", "."}, {{"[A]", ""}}, {"Nume: ..........\\par", "."}},
    {"matching ignores case", {"[numes] [NUMES] [NumeS]", "."}, {{"[NumeS]", "Pop"}}, {"Pop POP Pop", "."}},
    {"capitals for [JUDET] only", {"[JUDET] / [Judet] / [judet]", "."}, {{"[Judet]", "Cluj"}},
     {"CLUJ / Cluj / Cluj", "."}},
    {"four characters never take capitals", {"[DL] [dl]", "."}, {{"[dl]", "domnul"}}, {"domnul domnul", "."}},
    {"capitals leave Romanian letters as they are", {"[JUDET]", "."}, {{"[Judet]", "Bistriţa-Năsăud"}},
     {"BISTRIţA-NăSăUD", "."}},
    {"capitals of a value with digits and signs", {"[NRCASA]", "."}, {{"[NrCasa]", "12bis/a"}}, {"12BIS/A", "."}},
    {"S and T with cedilla become RTF escapes, their small forms stay", {"[N]", "."}, {{"[N]", "Şerban Ţuţea şi"}},
     {"\\'aaerban \\'deuţea şi", "."}},
    {"comma-below letters are written in their cedilla form", {"[N]", "."}, {{"[N]", "Ștefan Țară"}},
     {"\\'aatefan \\'deară", "."}},
    {"a value holding its own placeholder is written once", {"[NumeS] [NumeS]!", "."},
     {{"[NumeS]", "[NumeS] jr"}}, {"[NumeS] jr [NumeS] jr!", "."}},
    {"a value holding its own placeholder in capitals", {"[NUMES]", "."}, {{"[NumeS]", "x[numes]"}},
     {"X[NUMES]", "."}},
    {"an unknown placeholder is left as it is", {"[A] [B]", "."}, {{"[A]", "1"}}, {"1 [B]", "."}},
    {"a name added three times: three lines, then a single-valued line once",
     {"[Nume]\\par", "[Data]\\par", "."},
     {{"[Nume]", "Ana"}, {"[Nume]", "Ion"}, {"[Nume]", "Vasile"}, {"[Data]", "01.02.2024"}},
     {"Ana\\par", "Ion\\par", "Vasile\\par", "01.02.2024\\par", "."}},
    {"single-valued names on a repeated line repeat with it", {"[Nr]. [Nume]", "."},
     {{"[Nr]", "7"}, {"[Nume]", "a"}, {"[Nume]", "b"}}, {"7. a", "7. b", "."}},
    {"two multi-valued names on one line go in step", {"[A] - [B]", "."},
     {{"[A]", "a1"}, {"[A]", "a2"}, {"[B]", "b1"}, {"[B]", "b2"}}, {"a1 - b1", "a2 - b2", "."}},
    {"two multi-valued names of different lengths end with the longer", {"[A] - [B]", "."},
     {{"[A]", "a1"}, {"[A]", "a2"}, {"[A]", "a3"}, {"[B]", "b1"}, {"[B]", "b2"}},
     {"a1 - b1", "a2 - b2", "a3 - ..........", "."}},
    {"a multi-valued name twice on one line takes consecutive values", {"[X]-[X]", "."},
     {{"[X]", "1"}, {"[X]", "2"}, {"[X]", "3"}}, {"1-2", "3-3", "."}},
    {"multi-valued names on separate lines", {"[A]", "[B]", "."},
     {{"[A]", "a1"}, {"[A]", "a2"}, {"[B]", "b1"}, {"[B]", "b2"}, {"[B]", "b3"}},
     {"a1", "a2", "b1", "b2", "b3", "."}},
    {"the last body line is written once", {"x", "[A]"}, {{"[A]", "1"}, {"[A]", "2"}}, {"x", "1"}},
    {"empty model lines are not written", {"a", "", "b"}, {}, {"a", "b"}},
    {"a line without names is written once", {"\\pard text\\par", "."}, {{"[A]", "1"}, {"[A]", "2"}},
     {"\\pard text\\par", "."}},
    {"a multi-valued name that came from another value ends with it", {"[A]", "."},
     {{"[A]", "x [B]"}, {"[A]", "y"}, {"[B]", "b1"}, {"[B]", "b2"}}, {"x b1", "y", "."}},
    {"names may repeat apart: the first value fills the line", {"[A] [B]", "."},
     {{"[A]", "1"}, {"[B]", "x"}, {"[A]", "2"}}, {"1 x", "."}},
    // Lines cut inside a group, as LibreOffice saves: "{\loch" ends one line
    // and the text with "}" starts the next. Such lines are one logical line.
    {"a line cut inside a group repeats whole",
     {"\\par \\pard\\plain {\\loch", "[X]}", "\\par \\pard\\plain {\\loch", "Sfarsit}", "."},
     {{"[X]", "unu"}, {"[X]", "doi"}},
     {"\\par \\pard\\plain {\\loch", "unu}", "\\par \\pard\\plain {\\loch", "doi}",
      "\\par \\pard\\plain {\\loch", "Sfarsit}", "."}},
    {"a paragraph of two runs is one logical line",
     {"\\par \\pard {\\loch", "Nume: }{\\loch\\b\\loch", "[X]}", "."},
     {{"[X]", "Ana"}, {"[X]", "Ion"}},
     {"\\par \\pard {\\loch", "Nume: }{\\loch\\b\\loch", "Ana}", "\\par \\pard {\\loch",
      "Nume: }{\\loch\\b\\loch", "Ion}", "."}},
    {"names on both lines of a logical line go in step", {"{\\b [A] -", "[B]}", "."},
     {{"[A]", "a1"}, {"[A]", "a2"}, {"[B]", "b1"}, {"[B]", "b2"}}, {"{\\b a1 -", "b1}", "{\\b a2 -", "b2}", "."}},
    {"escaped braces open no group", {"\\{[X]", "\\}", "."}, {{"[X]", "1"}, {"[X]", "2"}},
     {"\\{1", "\\{2", "\\}", "."}},
    {"an empty line inside a logical line is dropped", {"{\\b", "", "[X]}", "."}, {{"[X]", "1"}, {"[X]", "2"}},
     {"{\\b", "1}", "{\\b", "2}", "."}},
    {"a group that never closes runs to the last line, written once", {"{\\b [X]", "rest"},
     {{"[X]", "1"}, {"[X]", "2"}}, {"{\\b 1", "rest"}},
};

// As the cases show, a line is written once for each value of the multi-valued names on it.
// Single-valued names repeat on each copy. Two lists go in step, and the shorter one is padded
// with the ten dots of an empty value. A name used twice on one line takes consecutive values:
// with values 1, 2, 3, "[X]-[X]" gives "1-2" and then "3-3".
INSTANTIATE_TEST_SUITE_P(Lines, FillTest, ::testing::ValuesIn(kCases));

// logicalLines joins a line to the next ones, with CR LF, while a group opened on it is still
// open. A brace closing a group from an earlier line does not extend the line, and an escaped
// brace counts for nothing.
TEST(LogicalLines, JoinOnlyWhatAGroupHoldsTogether) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(TRTFReplace::logicalLines({"a", "", "{b}", "c"}), (Lines{"a", "", "{b}", "c"}));
    EXPECT_EQ(TRTFReplace::logicalLines({"{\\loch", "x}", "y"}), (Lines{"{\\loch\r\nx}", "y"}));
    // A line that closes a group opened before it ends where it stands.
    EXPECT_EQ(TRTFReplace::logicalLines({"x}", "{y", "z}"}), (Lines{"x}", "{y\r\nz}"}));
    // Closing an outer group and opening a new one on the same line: the new
    // group still has to close.
    EXPECT_EQ(TRTFReplace::logicalLines({"x}{\\b", "y}", "z"}), (Lines{"x}{\\b\r\ny}", "z"}));
    EXPECT_EQ(TRTFReplace::logicalLines({"\\\\{", "x}"}), (Lines{"\\\\{\r\nx}"}));  // \\ then a real brace
}

// escapeValue changes braces to parentheses and the capitals Ş and Ţ to \'aa and \'de. Other text
// is converted to single code-page bytes, so ă becomes 0xE3, and backslashes are kept as they are.
TEST(EscapeValue, OnlyBracesAndTheTwoCapitals) {
    EXPECT_EQ(TRTFReplace::escapeValue("a{b}c"), "a(b)c");
    EXPECT_EQ(TRTFReplace::escapeValue("Ş"), "\\'aa");
    EXPECT_EQ(TRTFReplace::escapeValue("Ţ"), "\\'de");
    EXPECT_EQ(TRTFReplace::escapeValue("ă\\par"), "\xe3\\par");  // RTF in a value passes through
}

}  // namespace
}  // namespace qor
