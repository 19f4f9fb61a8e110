// Generated file names, table-row repetition and the built-in models.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>

#include "core/messages.h"
#include "core/opener.h"
#include "documents/model_files.h"
#include "documents/model_table.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "embedded.h"
#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// TempFileName creates Temp under the program folder and returns the first base+N+extension that
// is absent or can be deleted.
TEST(TempFileName, TakesTheFirstFreeOrDeletableNumber) {
    TempDir prog;
    std::filesystem::path p0 = TempFileName(prog.path(), "Disp", ".rtf");
    EXPECT_EQ(p0, prog / "Temp" / "Disp0.rtf");  // the Temp folder is created
    ASSERT_TRUE(std::filesystem::is_directory(prog / "Temp"));
    writeFile(p0, "old");
    // An existing file that can be deleted is deleted and its name reused.
    EXPECT_EQ(TempFileName(prog.path(), "Disp", ".rtf"), p0);
    EXPECT_FALSE(std::filesystem::exists(p0));
    // Disp0.rtf open in the word processor: the next document is Disp1.rtf.
    writeFile(p0, "open");
    // The lock file alone marks the name as in use; the locked file itself is left untouched.
    writeFile(prog / "Temp" / ".~lock.Disp0.rtf#", "lock");
    EXPECT_EQ(TempFileName(prog.path(), "Disp", ".rtf"), prog / "Temp" / "Disp1.rtf");
    EXPECT_EQ(readFile(p0), "open");
    // Other bases and extensions count on their own.
    EXPECT_EQ(TempFileName(prog.path(), "FisaC", ".rtf"), prog / "Temp" / "FisaC0.rtf");
}

// Only numbers 0 to 999 are tried, and an empty path signals that every one is taken.
TEST(TempFileName, EmptyWhenAllThousandAreInUse) {
    TempDir prog;
    std::filesystem::create_directories(prog / "Temp");
    // Each number gets both a document and its lock file, so no name can be reused.
    for (int n = 0; n < 1000; ++n) {
        std::string name = "L" + std::to_string(n) + ".pdf";
        writeFile(prog / "Temp" / name, "x");
        writeFile(prog / "Temp" / (".~lock." + name + "#"), "x");
    }
    EXPECT_TRUE(TempFileName(prog.path(), "L", ".pdf").empty());
    std::filesystem::remove(prog / "Temp" / ".~lock.L999.pdf#");
    // Freeing only the last lock file makes 999 the first usable number.
    EXPECT_EQ(TempFileName(prog.path(), "L", ".pdf"), prog / "Temp" / "L999.pdf");
}

// A three-row table as a word processor writes it: each row begins with its
// definition (\trowd \irowN) and repeats it in the group that ends the row.
const char* const kTable =
    "{\\rtf1\\ansi\r\n"
    "\\pard Lista\\par\r\n"
    "\\trowd \\irow0\\irowband0\\cellx3000\\cellx6000\r\n"
    "\\pard\\intbl Nr.\\cell Nume\\cell\r\n"
    "\\pard\\intbl {\\trowd \\irow0\\irowband0\\cellx3000\\cellx6000\\row }\\trowd \\irow1\\irowband1\\cellx3000\\cellx6000\r\n"
    "\\pard\\intbl [N*]\\cell {\\*\\bkmkstart r}[Nume*]\\cell\r\n"
    "\\pard\\intbl {\\trowd \\irow1\\irowband1\\cellx3000\\cellx6000\\row }\r\n"
    "\\trowd \\irow2\\irowband2\\lastrow\\cellx6000\r\n"
    "\\pard\\intbl Total\\cell\r\n"
    "\\pard\\intbl {\\trowd \\irow2\\irowband2\\lastrow\\cellx6000\\row }\r\n"
    "\\pard\\par\r\n"
    "}\r\n";

// With no extra copies, the marker row stays single and the * in each of its bracketed markers
// becomes 1, so [N*] becomes [N1] and [Nume*] becomes [Nume1]. The text is also reflowed: a line
// break follows each "\trowd " before the row tag, and the line breaks before a row's tag are
// joined away.
TEST(RepeatRow, NoExtraCopiesNumbersTheRow) {
    std::optional<std::string> out = repeatRowText(kTable, "[N*]", 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out,
              "{\\rtf1\\ansi\r\n"
              "\\pard Lista\\par\r\n"
              "\\trowd \\irow0\\irowband0\\cellx3000\\cellx6000\r\n"
              "\\pard\\intbl Nr.\\cell Nume\\cell"
              "\\pard\\intbl {\\trowd \\irow0\\irowband0\\cellx3000\\cellx6000\\row }\\trowd \r\n"
              "\\irow1\\irowband1\\cellx3000\\cellx6000\r\n"
              "\\pard\\intbl [N1]\\cell {\\*\\bkmkstart r}[Nume1]\\cell\r\n"
              "\\pard\\intbl {\\trowd \\irow1\\irowband1\\cellx3000\\cellx6000\\row }\r\n"
              "\\trowd \r\n"
              "\\irow2\\irowband2\\lastrow\\cellx6000\\pard\\intbl Total\\cell\r\n"
              "\\pard\\intbl {\\trowd \\irow2\\irowband2\\lastrow\\cellx6000\\row }\r\n"
              "\\pard\\par\r\n"
              "}\r\n");
}

// Thousands of rows: the row of kTable once per number, in order, between
// what came before and after it.
TEST(RepeatRow, ThousandsOfRowsNumberedInTurn) {
    // row(n) is the marker row's text from its \irow1 tag up to and including the next "\trowd ",
    // with the markers numbered n.
    auto row = [](int n) {
        const std::string k = std::to_string(n);
        return "\\irow1\\irowband1\\cellx3000\\cellx6000\r\n"
               "\\pard\\intbl [N" + k + "]\\cell {\\*\\bkmkstart r}[Nume" + k + "]\\cell\r\n"
               "\\pard\\intbl {\\trowd \\irow1\\irowband1\\cellx3000\\cellx6000\\row }\r\n"
               "\\trowd ";
    };
    std::optional<std::string> one = repeatRowText(kTable, "[N*]", 0);
    ASSERT_TRUE(one);
    // The expectation is built by splicing rows 2 to 1500, each preceded by CRLF, right after row
    // 1 of the zero-copy output; 1499 extra copies make 1500 rows.
    const std::size_t at = one->find(row(1));
    ASSERT_NE(at, std::string::npos);
    std::string expected = one->substr(0, at) + row(1);
    for (int n = 2; n <= 1500; ++n) expected += "\r\n" + row(n);
    expected += one->substr(at + row(1).size());
    std::optional<std::string> many = repeatRowText(kTable, "[N*]", 1499);
    ASSERT_TRUE(many);
    // Comparing with == inside EXPECT_TRUE keeps the two long texts out of the failure output; the
    // size check gives a short clue instead.
    EXPECT_TRUE(*many == expected);  // long texts: no dump on failure
    EXPECT_EQ(many->size(), expected.size());
}

// RepeatRow runs the same repetition on a file and rewrites it in place.
TEST(RepeatRow, TwoExtraCopiesGiveThreeRowsInOrder) {
    TempDir dir;
    writeFile(dir / "d.rtf", kTable);
    ASSERT_TRUE(RepeatRow(dir / "d.rtf", "[N*]", 2));
    std::string out = readFile(dir / "d.rtf");
    std::size_t p1 = out.find("[N1]"), p2 = out.find("[N2]"), p3 = out.find("[N3]");
    ASSERT_NE(p1, std::string::npos);
    ASSERT_NE(p2, std::string::npos);
    ASSERT_NE(p3, std::string::npos);
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    EXPECT_EQ(out.find("[N4]"), std::string::npos);
    // Every * still present must follow a backslash, as in \*\bkmkstart, so no marker keeps its
    // star.
    for (std::size_t i = out.find('*'); i != std::string::npos; i = out.find('*', i + 1))
        EXPECT_EQ(out[i - 1], '\\') << "only the RTF destination marks keep their *";
    // Each row starts with the row-start control words.
    for (const char* m : {"[N1]", "[N2]", "[N3]"}) {
        std::size_t at = out.find(m);
        // Searches backwards from the marker for its row start. The first "[N" after that start
        // must be this marker, so each copy has its own row start.
        std::size_t start = out.rfind("\\trowd \r\n\\irow1\\irowband1", at);
        ASSERT_NE(start, std::string::npos) << m;
        EXPECT_EQ(out.find("[N", start), at) << m;
    }
    EXPECT_NE(out.find("[Nume3]\\cell"), std::string::npos);
    // The row that followed is still there, once, after the copies.
    EXPECT_GT(out.find("Total"), p3);
    // find equal to rfind means the text occurs exactly once.
    EXPECT_EQ(out.find("Total"), out.rfind("Total"));
    // And the result is one RTF document: the engine finds its end.
    TRTFReplace::Split sp = TRTFReplace::splitModel(out);
    ASSERT_TRUE(sp.ok);
    // The text ends with a line break after the closing brace, so the last body line is empty.
    EXPECT_EQ(sp.body.back(), "");
}

// On a single line, each copy of the \irow0 row is followed by "\trowd " and a line break. The
// \irow1 row follows the last copy unchanged.
TEST(RepeatRow, RowOnASingleLine) {
    std::optional<std::string> out =
        repeatRowText("{\\rtf1 \\pard\\trowd \\irow0 [A*]\\cell\\row\\trowd \\irow1 x\\cell\\row}", "[A*]", 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "{\\rtf1 \\pard\\trowd \n\\irow0 [A1]\\cell\\row\\trowd \n\\irow0 [A2]\\cell\\row\\trowd \n"
                    "\\irow1 x\\cell\\row}");
}

// The marker row is \irow3, and the row that ends it must be \irow4.
TEST(RepeatRow, JoinedLinesKeepControlWordsApart) {
    // The line ends that delimited \\cell and \\lastrow become blanks.
    std::optional<std::string> out =
        repeatRowText("a\\cell\nText \\irow3 [N*]\n\\trowd \\irow4\\lastrow\nTotal\n", "[N*]", 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "a\\cell Text \n\\irow3 [N1]\n\\trowd \n\\irow4\\lastrow Total\n");
}

// Each case fails and leaves the file byte-for-byte as it was.
TEST(RepeatRow, FailuresLeaveTheFileAsItWas) {
    const std::string noNext = "\\trowd \\irow0\\irowband0\n\\pard\\intbl [N*]\\cell\\row\n}\n";
    // Each case holds a label for failure output, the file text and the marker to repeat.
    struct Case {
        const char* what;
        std::string text;
        const char* marker;
    } cases[] = {
        {"no marker", kTable, "[X*]"},
        {"no row tag before the marker", "\\pard [N*]\\par\n\\trowd \\irow1\n}\n", "[N*]"},
        {"only \\irowband before the marker", "\\trowd \\irowband0\n\\pard [N*]\\cell\n\\trowd \\irow1\n", "[N*]"},
        {"no next row", noNext, "[N*]"},
        {"next row number missing (\\irow12 is not \\irow2)", "\\irow1\n[N*]\n\\irow12\n", "[N*]"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir / "d.rtf", c.text);
        EXPECT_FALSE(RepeatRow(dir / "d.rtf", c.marker, 2)) << c.what;
        EXPECT_EQ(readFile(dir / "d.rtf"), c.text) << c.what;
    }
    // A missing file fails without creating one.
    EXPECT_FALSE(RepeatRow(dir / "missing.rtf", "[N*]", 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.rtf"));
}

// Model names are matched without regard to case. An unknown name, or a target folder that does
// not exist, fails, and the unknown name leaves no file behind.
TEST(BuiltinModels, SaveModelWritesTheBuiltInBytes) {
    TempDir dir;
    ASSERT_TRUE(SaveModel("FisaCalcul", dir / "f.rtf"));
    const embedded::File* f = embedded::find("rtf/FisaCalcul.rtf");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(readFile(dir / "f.rtf"), std::string(f->data));
    EXPECT_TRUE(SaveModel("FISACALCUL", dir / "g.rtf"));
    EXPECT_FALSE(SaveModel("NOSUCHMODEL", dir / "h.rtf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "h.rtf"));
    EXPECT_FALSE(SaveModel("FisaCalcul", dir / "missing" / "f.rtf"));
}

// Every table entry has built-in data, and an entry with a non-empty menu has at least one menu
// level.
TEST(BuiltinModels, EveryTableModelIsBuiltIn) {
    for (const ModelEntry& e : modelTable()) {
        EXPECT_NE(builtinData(e.name), nullptr) << e.name;
        EXPECT_FALSE(menuLevels(e).empty() && !e.menu.empty()) << e.name;
    }
}

// The first extraction writes every table model plus the icon, so it returns the table size plus
// one.
TEST(BuiltinModels, ExtractModelsWritesOnlyWhatIsMissing) {
    TempDir data, prog;
    int first = ExtractModels(data.path(), prog.path());
    EXPECT_EQ(first, static_cast<int>(modelTable().size()) + 1);
    ASSERT_TRUE(std::filesystem::exists(prog / "ico1.ico"));
    std::string ico = readFile(prog / "ico1.ico");
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(ico.substr(0, 4), std::string("\0\0\1\0", 4));  // an icon directory
    for (const ModelEntry& e : modelTable()) EXPECT_TRUE(std::filesystem::exists(data / std::string(e.file)));
    writeFile(prog / "ico1.ico", "mine");
    // A second run finds everything present and writes nothing; an existing icon is kept even when
    // its content differs.
    EXPECT_EQ(ExtractModels(data.path(), prog.path()), 0);
    EXPECT_EQ(readFile(prog / "ico1.ico"), "mine");
}

// Records every argument of each question and always returns the answer given at construction.
class ScriptedMessages : public Messages {
public:
    explicit ScriptedMessages(int answer) : answer_(answer) {}
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        captions.emplace_back(caption);
        texts.emplace_back(text);
        kinds.push_back(kind);
        buttonSets.push_back(buttons);
        return answer_;
    }
    std::vector<std::string> captions, texts;
    std::vector<MessageKind> kinds;
    std::vector<unsigned> buttonSets;

private:
    int answer_;
};

// Answering Nu returns false, keeps the edited model and opens nothing, after exactly one
// confirmation offering Da and Nu.
TEST(BuiltinModels, RestoreAnsweredNuChangesNothing) {
    TempDir data, prog;
    // This test entry points at the calculation sheet's built-in resource, which is why a restore
    // writes that model's bytes.
    const ModelEntry model{"TEST", "Test.rtf", "Test", "rtf/FisaCalcul.rtf"};
    writeFile(data / "Test.rtf", "edited");
    ScriptedMessages no(kAnswerNu);
    RecordingOpener opener;
    EXPECT_FALSE(RestoreModel(model, data.path(), prog.path(), no, opener));
    EXPECT_EQ(readFile(data / "Test.rtf"), "edited");
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(no.captions.size(), 1u);
    EXPECT_EQ(no.captions[0], "Initializare Model");
    EXPECT_EQ(no.texts[0], "\n Doriti sa refaceti Modelul de listare?");
    EXPECT_EQ(no.kinds[0], MessageKind::Confirmation);
    EXPECT_EQ(no.buttonSets[0], kButtonDa | kButtonNu);
}

// For every table entry, answering Da rewrites the data-folder copy with the built-in bytes and
// opens that copy once.
TEST(BuiltinModels, RestoreAnsweredDaRewritesAndOpens) {
    TempDir data, prog;
    for (const ModelEntry& model : modelTable()) {
        writeFile(data / std::string(model.file), "edited");
        ScriptedMessages yes(kAnswerDa);
        RecordingOpener opener;
        EXPECT_TRUE(RestoreModel(model, data.path(), prog.path(), yes, opener)) << model.name;
        EXPECT_EQ(readFile(data / std::string(model.file)), std::string(*builtinData(model.name)));
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0], data / std::string(model.file));
    }
}

TEST(BuiltinModels, RestoreReplacesTheOfficeModelWhole) {
    TempDir data, prog;
    const ModelEntry model{"TEST", "Test.rtf", "Test", "rtf/FisaCalcul.rtf"};
    writeFile(data / "Test.rtf", "edited");
    ScriptedMessages yes(kAnswerDa);
    RecordingOpener opener;
    EXPECT_TRUE(RestoreModel(model, data.path(), prog.path(), yes, opener));
    EXPECT_EQ(readFile(data / "Test.rtf"), std::string(*builtinData(kCalculationSheetModel)));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], data / "Test.rtf");
    EXPECT_EQ(yes.captions.size(), 1u);  // the question only
    // Besides the restored model, only the table's models written out by the restore.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.path())) {
        bool tableModel = false;
        for (const ModelEntry& m : modelTable()) tableModel = tableModel || e.path().filename() == m.file;
        files += e.is_regular_file() && !tableModel ? 1 : 0;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

// The copy cannot be written (here a full disk: a file size limit): the
// office's model stays as it was, the error is shown, nothing is thrown.
TEST(BuiltinModels, RestoreThatCannotWriteKeepsTheModelAndShowsWhy) {
    TempDir data, prog;
    const ModelEntry model{"TEST", "Test.rtf", "Test", "rtf/FisaCalcul.rtf"};
    writeFile(data / "Test.rtf", "edited");
    ScriptedMessages yes(kAnswerDa);
    RecordingOpener opener;
    bool restored = true;
    {
        // Lowers the soft file-size limit to 100 bytes and ignores SIGXFSZ. Writes past the limit
        // then fail with an error instead of killing the process. Both are put back inside this
        // block.
        struct rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        EXPECT_NO_THROW(restored = RestoreModel(model, data.path(), prog.path(), yes, opener));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_FALSE(restored);
    EXPECT_EQ(readFile(data / "Test.rtf"), "edited");
    EXPECT_TRUE(opener.opened.empty());
    // The second message is the error: OK only, starting with the fixed sentence and naming the
    // file.
    ASSERT_EQ(yes.captions.size(), 2u);
    EXPECT_EQ(yes.captions[1], "Initializare Model");
    EXPECT_EQ(yes.kinds[1], MessageKind::Error);
    EXPECT_EQ(yes.buttonSets[1], kButtonOk);
    EXPECT_EQ(yes.texts[1].rfind("\nNu am putut reface modelul de listare!\n", 0), 0u) << yes.texts[1];
    EXPECT_NE(yes.texts[1].find("Test.rtf"), std::string::npos) << "the reason names the file";
    // Besides the restored model, only the table's models written out by the restore.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.path())) {
        bool tableModel = false;
        for (const ModelEntry& m : modelTable()) tableModel = tableModel || e.path().filename() == m.file;
        files += e.is_regular_file() && !tableModel ? 1 : 0;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

// EditModel opens only an existing data-folder copy; the first call, made before the file exists,
// opens nothing.
TEST(BuiltinModels, EditModelOpensTheDataFolderCopy) {
    TempDir data;
    const ModelEntry model{"TEST", "Test.rtf", "Test", "rtf/FisaCalcul.rtf"};
    RecordingOpener opener;
    EditModel(model, data.path(), opener);  // missing: nothing to open
    writeFile(data / "Test.rtf", "x");
    EditModel(model, data.path(), opener);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], data / "Test.rtf");
}

// The built-in calculation sheet declares code page 1250 and holds a table row. It splits into
// header and body, and each placeholder sits on exactly one body line. The header holds no \pard,
// so every paragraph belongs to the body.
TEST(BuiltinModels, CalculationSheetModel) {
    const std::string_view* data = builtinData(kCalculationSheetModel);
    ASSERT_NE(data, nullptr);
    std::string text(*data);
    EXPECT_NE(text.find("\\ansicpg1250"), std::string::npos);
    EXPECT_NE(text.find("\\irow0"), std::string::npos);
    TRTFReplace::Split sp = TRTFReplace::splitModel(text);
    ASSERT_TRUE(sp.ok);
    for (const char* name : {"[Cerere]", "[DetCerere]", "[Deta]", "[Detb]", "[Uat]", "[Judet]"}) {
        int lines = 0;
        for (const std::string& l : sp.body) lines += l.find(name) != std::string::npos;
        EXPECT_EQ(lines, 1) << name;
    }
    EXPECT_EQ(sp.header.find("\\pard"), std::string::npos);
    for (unsigned char c : text) EXPECT_LT(c, 0x80) << "the model is plain ASCII, letters as \\' escapes";
}

// OpenBuiltinDocument writes the named built-in model to the first free Temp name, opens it and
// returns its path. An unknown name gives an empty path.
TEST(BuiltinModels, OpenBuiltinDocument) {
    TempDir prog;
    RecordingOpener opener;
    std::filesystem::path p = OpenBuiltinDocument("FisaCalcul", "Doc", ".rtf", prog.path(), opener);
    EXPECT_EQ(p, prog / "Temp" / "Doc0.rtf");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(OpenBuiltinDocument("NOSUCH", "Doc", ".rtf", prog.path(), opener).empty());
}

}  // namespace
}  // namespace qor
