// Models as an office keeps them: the built-in ones fill as they always did,
// and models saved again by LibreOffice (no code page, lines cut inside
// groups, tables without row tags) fill the same way.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/cp1250.h"
#include "documents/model_table.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"
#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// The placeholders of a model text, each once, in order of appearance.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    static const std::regex re(R"(\[[A-Za-z0-9_]+\])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        if (seen.insert(it->str()).second) out.push_back(it->str());
    return out;
}

// Every built-in RTF model, filled with every name once and then with every
// name twice (values with braces and Romanian letters), gives the same bytes
// filled by logical lines as filled line by line: the built-in models' lines
// balance wherever a placeholder stands.
TEST(BuiltinModels, FillByteForByteAsLineByLine) {
    int models = 0;
    for (std::string_view name : builtinNames()) {
        const std::string_view* data = builtinData(name);
        ASSERT_NE(data, nullptr) << name;
        if (data->substr(0, 5) != "{\\rtf") continue;
        ++models;
        TRTFReplace::Split sp = TRTFReplace::splitModel(*data);
        ASSERT_TRUE(sp.ok) << name;
        EXPECT_TRUE(TRTFReplace::readsAsCp1250(sp.header)) << name << ": values keep their Windows-1250 bytes";
        const std::vector<std::string> found = placeholders(std::string(*data));
        for (int times : {1, 2}) {
            std::vector<std::string> names, values;
            for (std::size_t i = 0; i < found.size(); ++i)
                for (int t = 0; t < times; ++t) {
                    names.push_back(found[i]);
                    values.push_back(TRTFReplace::escapeValue("Ştefan {" + std::to_string(i) + "} Ţară " +
                                                              std::to_string(t)));
                }
            EXPECT_EQ(TRTFReplace::fillBody(sp.body, names, values, true),
                      TRTFReplace::fillBody(sp.body, names, values, false))
                << name << ", every name " << times << " time(s)";
        }
    }
    EXPECT_GE(models, 2);  // the calculation sheet and the Anexa 5 form at least
}

TEST(CodePage, WhichHeadersReadValuesAsWindows1250) {
    struct Case {
        const char* header;
        bool cp1250;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n{\\fonttbl{\\f0\\fcharset238 Arial;}}\r\n", true},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl{\\f0\\fcharset0 Arial;}}\r\n", false},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n", false},
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n", true},
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n{\\fonttbl{\\f0\\fcharset0 Arial;}}\r\n", false},  // the fonts decide
        {"{\\rtf1\r\n", true},  // nothing declared: the program's own Windows-1250
        {"{\\rtf1\\ansi\\deff3\\adeflang1025\r\n{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n",
         false},  // as LibreOffice saves
        {"{\\rtf1\\ansi\r\n{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TRTFReplace::readsAsCp1250(c.header), c.cp1250) << c.header;
}

// The start of a model as LibreOffice 7 saves it: no code page, Western
// fonts, each run's text on the line after its "{\loch".
const char* const kLibreOfficeModel =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}}\n"
    "\\formshade\\paperh16838\\paperw11906\\sectd\\sbknone\\pgndec\\pard\\plain \\s0\\ql{\\loch\\b\\loch\n"
    "JUDE\\u354\\'3fUL [Judet] [LOCALIT]}\n"
    "\\par \\pard\\plain \\s0\\ql{\\loch\n"
    "[Membru]}\n"
    "\\par }";

TEST(OfficeModels, LibreOfficeModelGetsUnicodeValuesAndWholeRepeatedRuns) {
    TempDir dir;
    writeFile(dir / "m.rtf", kLibreOfficeModel);
    TRTFReplace rtf;
    rtf.RTFSursa = dir / "m.rtf";
    rtf.RTFDest = dir / "d.rtf";
    ASSERT_TRUE(rtf.StartDoc());
    rtf.AddReplace("[Judet]", "Bistriţa-Năsăud");
    rtf.AddReplace("[Localit]", "Şieu-Odorhei");
    rtf.AddReplace("[Membru]", "Ştefan {fiul}");
    rtf.AddReplace("[Membru]", "Ana-Maria Țurcanu");
    rtf.AppendBody();
    rtf.EndDoc();
    EXPECT_EQ(readFile(dir / "d.rtf"),
              "{\\rtf1\\ansi\\deff3\\adeflang1025\r\n"
              "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
              "\\formshade\\paperh16838\\paperw11906\\sectd\\sbknone\\pgndec\r\n"
              "\\pard\\plain \\s0\\ql{\\loch\\b\\loch\r\n"
              "JUDE\\u354\\'3fUL Bistri\\u355?a-N\\u259?s\\u259?ud \\u350?IEU-ODORHEI}\r\n"
              "\\par \\pard\\plain \\s0\\ql{\\loch\r\n"
              "\\u350?tefan (fiul)}\r\n"
              "\\par \\pard\\plain \\s0\\ql{\\loch\r\n"
              "Ana-Maria \\u538?urcanu}\r\n"
              "\\par\r\n"
              "}\r\n");
}

// A table row as LibreOffice saves it: no \irowN tags, the row runs from its
// "\trowd" to "\row", and the next row (or paragraph) follows on the same line.
const char* const kLibreOfficeTable =
    "{\\rtf1\\ansi\\deff3\n"
    "\\pard\\plain {\\loch\n"
    "Lista}\n"
    "\\par \\trowd\\trql\\ltrrow\\cellx3000\\cellx6000\\pard\\plain \\intbl{\\loch\n"
    "Nr.}\\cell\\pard\\plain \\intbl{\\loch\n"
    "Nume}\\cell\\row\\trowd\\trql\\ltrrow\\cellx3000\\cellx6000\\pard\\plain \\intbl{\\loch\n"
    "[N*]}\\cell\\pard\\plain \\intbl{\\loch\n"
    "[Nume*]}\\cell\\row\\pard\\plain {\\loch\n"
    "Sfarsit}\n"
    "\\par }";

TEST(OfficeModels, RepeatRowWithoutRowTags) {
    std::optional<std::string> out = repeatRowText(kLibreOfficeTable, "[N*]", 2);
    ASSERT_TRUE(out);
    const std::string row = "\\trowd\\trql\\ltrrow\\cellx3000\\cellx6000\\pard\\plain \\intbl{\\loch\n";
    auto copy = [&](const char* n) {
        return row + "[N" + n + "]}\\cell\\pard\\plain \\intbl{\\loch\n[Nume" + n + "]}\\cell\\row\n";
    };
    EXPECT_EQ(*out,
              "{\\rtf1\\ansi\\deff3\n"
              "\\pard\\plain {\\loch\n"
              "Lista}\n"
              "\\par \\trowd\\trql\\ltrrow\\cellx3000\\cellx6000\\pard\\plain \\intbl{\\loch\n"
              "Nr.}\\cell\\pard\\plain \\intbl{\\loch Nume}\\cell\\row\n" +  // a blank ends \loch now
                  copy("1") + copy("2") + copy("3") +
                  "\\pard\\plain {\\loch Sfarsit}\n"
                  "\\par }");
    // Thousands of rows, each numbered in turn.
    std::optional<std::string> many = repeatRowText(kLibreOfficeTable, "[N*]", 1199);
    ASSERT_TRUE(many);
    std::string rows;
    for (int n = 1; n <= 1200; ++n) rows += copy(std::to_string(n).c_str());
    const std::size_t first = out->find(copy("1")), after = first + (copy("1") + copy("2") + copy("3")).size();
    EXPECT_TRUE(*many == out->substr(0, first) + rows + out->substr(after));
    // A tagged table before it does not lend its row tags.
    const std::string tagged = "\\trowd \\irow0\\cellx3000\n\\pard\\intbl Titlu\\cell\\row\n";
    std::optional<std::string> mixed = repeatRowText(tagged + kLibreOfficeTable, "[N*]", 2);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, tagged + *out);
    // A marker outside any table, or a row that never ends, is refused.
    EXPECT_FALSE(repeatRowText("{\\rtf1\n\\pard [N*]\\par\n}", "[N*]", 1));
    EXPECT_FALSE(repeatRowText("{\\rtf1\n\\trowd\\cellx3000\\pard\\intbl [N*]\\cell\n}", "[N*]", 1));  // no \row
}

}  // namespace
}  // namespace qor
