// Models an office edits in LibreOffice: every built-in RTF model (and a
// table model as a word processor writes it) is saved again by LibreOffice
// (soffice --convert-to rtf), filled like the original, and both documents
// converted to text and to PDF must read the same and have as many pages.
// The fill gives every name a value in a first record and, in a second
// record, two values to every name outside table cells, so repeated lines
// are exercised; a model with a "[X*]" row gets two extra rows (RepeatRow)
// first, which on LibreOffice's copy means a row without row tags.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "documents/model_table.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"
#include "test_support.h"

namespace qor {
namespace {

using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;
using test::writeFile;

// A common list as a word processor writes it: each row begins with its
// definition (\trowd \irowN) and repeats it in the group that ends the row.
const char* const kTableModel = R"({\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss\fcharset238 Arial;}}
\paperw11906\paperh16838\margl1134\margr1134\margt1134\margb1134
\pard\plain\f0\fs24 Tabel nominal - [UAT]\par
\trowd \irow0\irowband0\trgaph70\cellx1500\cellx6000
\pard\plain\intbl\f0\fs22 Nr.\cell Nume\cell
\pard\plain\intbl {\trowd \irow0\irowband0\trgaph70\cellx1500\cellx6000\row }\trowd \irow1\irowband1\trgaph70\cellx1500\cellx6000
\pard\plain\intbl\f0\fs22 [N*]\cell [Nume*]\cell
\pard\plain\intbl {\trowd \irow1\irowband1\trgaph70\cellx1500\cellx6000\row }\trowd \irow2\irowband2\lastrow\trgaph70\cellx6000
\pard\plain\intbl\f0\fs22 Total: [Total]\cell
\pard\plain\intbl {\trowd \irow2\irowband2\lastrow\trgaph70\cellx6000\row }
\pard\plain\f0\fs22 Intocmit: [Operator]\par
}
)";

std::vector<std::string> placeholders(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        if (seen.insert(it->str()).second) out.push_back(it->str());
    return out;
}

// The names that can take several values in this model text: each logical
// line holding them is a whole paragraph (it begins or ends with "\par")
// and holds no table cell or row end. Elsewhere repeating the line would
// repeat a cell, or, in a model saved by LibreOffice, which writes a
// paragraph's end at the start of the next line, put the copies of the first
// paragraph after a table into one paragraph.
std::set<std::string> repeatableNames(const std::string& text, const std::vector<std::string>& names) {
    std::set<std::string> out(names.begin(), names.end());
    TRTFReplace::Split sp = TRTFReplace::splitModel(text);
    for (const std::string& line : TRTFReplace::logicalLines(sp.body)) {
        std::string t = line;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
        const bool paragraph = (t.compare(0, 4, "\\par") == 0 && (t.size() == 4 || !std::isalpha(static_cast<unsigned char>(t[4])))) ||
                               (t.size() >= 4 && t.compare(t.size() - 4, 4, "\\par") == 0);
        const bool cell = t.find("\\cell") != std::string::npos || t.find("\\row") != std::string::npos;
        if (paragraph && !cell) continue;
        for (const std::string& n : names)
            if (line.find(n) != std::string::npos) out.erase(n);
    }
    return out;
}

// "Nume-2.1": the name without brackets, the record and the copy.
std::string keyFor(const std::string& name, int record, int copy) {
    return name.substr(1, name.size() - 2) + "-" + std::to_string(record) + "." + std::to_string(copy);
}

std::string valueFor(const std::string& name, int record, int copy) {
    return keyFor(name, record, copy) + " Ştefan Ţară şi ăî {x}";
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Lines of a text conversion without trailing blanks; blank lines left out
// (a model saved by LibreOffice ends its last paragraph, so the page break
// after a record follows one more empty paragraph).
std::string normalized(std::string text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
        if (!line.empty()) out += line + "\n";
        start = end + 1;
    }
    return out;
}

int pdfPages(const std::string& pdf) {
    int n = 0;
    for (std::size_t p = pdf.find("/Type/Page"); p != std::string::npos; p = pdf.find("/Type/Page", p + 1))
        if (pdf.compare(p, 11, "/Type/Pages") != 0) ++n;
    return n;
}

// A model's copy with its "[X*]" row repeated twice (RepeatRow); false when
// the row is not found.
bool prepare(const std::filesystem::path& model, const std::string& marker, const std::filesystem::path& work) {
    std::filesystem::copy_file(model, work, std::filesystem::copy_options::overwrite_existing);
    return marker.empty() || RepeatRow(work, marker, 2);
}

// Two records: every name once, then the repeatable names twice.
void fillModel(const std::filesystem::path& work, const std::vector<std::string>& names,
               const std::set<std::string>& repeatable, const std::filesystem::path& document) {
    TRTFReplace rtf;
    rtf.RTFSursa = work;
    rtf.RTFDest = document;
    if (!rtf.StartDoc()) return;
    for (const std::string& n : names) rtf.AddReplace(n, valueFor(n, 1, 1));
    rtf.AppendBody();
    rtf.NewPage();
    for (const std::string& n : names)
        for (int c = 1; c <= (repeatable.count(n) ? 2 : 1); ++c) rtf.AddReplace(n, valueFor(n, 2, c));
    rtf.AppendBody();
    rtf.EndDoc();
}

class ModelRoundTrip : public ::testing::Test {
protected:
    struct Model {
        std::string name, text;
        bool repeatedOriginal = true, repeatedSaved = true;  // RepeatRow found the row
        std::set<std::string> repeatable;
    };

    static void SetUpTestSuite() {
        if (runCommand("command -v soffice >/dev/null 2>&1") != 0) return;
        dir_ = std::make_unique<TempDir>();
        const TempDir& d = *dir_;
        for (const char* sub : {"orig", "lo", "work", "filled"}) std::filesystem::create_directories(d / sub);
        models_ = std::make_unique<std::vector<Model>>();
        for (std::string_view name : builtinNames()) {
            const std::string_view* data = builtinData(name);
            if (!data || data->substr(0, 5) != "{\\rtf") continue;
            models_->push_back({std::string(name), std::string(*data), true, true, {}});
        }
        models_->push_back({"TabelOficiu", kTableModel, true, true, {}});
        std::string files;
        for (const Model& m : *models_) {
            writeFile(d / "orig" / (m.name + ".rtf"), m.text);
            files += " " + shellQuote((d / "orig" / (m.name + ".rtf")).string());
        }
        const std::string soffice = "cd " + shellQuote(d.path().string()) +
                                    " && soffice -env:UserInstallation=file://" + (d / "profile").string() +
                                    " --headless ";
        runCommand(soffice + "--convert-to rtf --outdir lo" + files + " >/dev/null 2>&1");
        std::string filled;
        for (Model& m : *models_) {
            const std::string o = "filled/" + m.name + ".orig.rtf", s = "filled/" + m.name + ".lo.rtf";
            const std::filesystem::path wo = d / "work" / (m.name + ".orig.rtf"), ws = d / "work" / (m.name + ".lo.rtf");
            const std::vector<std::string> markers = placeholders(m.text, R"(\[[A-Za-z0-9_]*\*\])");
            const std::string marker = markers.empty() ? std::string() : markers.front();
            m.repeatedOriginal = prepare(d / "orig" / (m.name + ".rtf"), marker, wo);
            const bool saved = std::filesystem::exists(d / "lo" / (m.name + ".rtf"));
            if (saved) m.repeatedSaved = prepare(d / "lo" / (m.name + ".rtf"), marker, ws);
            const std::string text = readFile(wo);
            const std::vector<std::string> names = placeholders(text, R"(\[[A-Za-z0-9_]+\])");
            m.repeatable = repeatableNames(text, names);
            if (saved) {
                const std::set<std::string> there = repeatableNames(readFile(ws), names);
                std::set<std::string> both;
                for (const std::string& n : m.repeatable)
                    if (there.count(n)) both.insert(n);
                m.repeatable = both;
            }
            fillModel(wo, names, m.repeatable, d / o);
            if (saved) fillModel(ws, names, m.repeatable, d / s);
            filled += " " + shellQuote(o) + " " + shellQuote(s);
        }
        runCommand(soffice + "--convert-to 'txt:Text (encoded):UTF8' --outdir filled" + filled + " >/dev/null 2>&1");
        runCommand(soffice + "--convert-to pdf --outdir filled" + filled + " >/dev/null 2>&1");
    }
    static void TearDownTestSuite() {
        models_.reset();
        dir_.reset();
    }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    static std::string file(const std::string& name) {
        std::error_code ec;
        return std::filesystem::exists(*dir_ / name, ec) ? readFile(*dir_ / name) : std::string();
    }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<std::vector<Model>> models_;
};

std::unique_ptr<TempDir> ModelRoundTrip::dir_;
std::unique_ptr<std::vector<ModelRoundTrip::Model>> ModelRoundTrip::models_;

TEST_F(ModelRoundTrip, SavedByLibreOfficeFillsTheSame) {
    ASSERT_GE(models_->size(), 3u);
    for (const Model& m : *models_) {
        SCOPED_TRACE(m.name);
        ASSERT_FALSE(file("lo/" + m.name + ".rtf").empty()) << "LibreOffice did not save the model again";
        EXPECT_TRUE(m.repeatedOriginal);
        EXPECT_TRUE(m.repeatedSaved) << "RepeatRow on the row as LibreOffice writes it";
        const std::string orig = normalized(file("filled/" + m.name + ".orig.txt"));
        const std::string saved = normalized(file("filled/" + m.name + ".lo.txt"));
        ASSERT_FALSE(orig.empty());
        EXPECT_EQ(saved, orig);
        const int pages = pdfPages(file("filled/" + m.name + ".orig.pdf"));
        EXPECT_GE(pages, 2);  // a page per record at least
        EXPECT_EQ(pdfPages(file("filled/" + m.name + ".lo.pdf")), pages);
        for (const std::string& n : m.repeatable) {
            // The repeated line holds both values, each once, in order.
            const std::string low = lowerAscii(saved);
            const std::size_t a = low.find(lowerAscii(keyFor(n, 2, 1))), b = low.find(lowerAscii(keyFor(n, 2, 2)));
            EXPECT_NE(a, std::string::npos) << n;
            EXPECT_NE(b, std::string::npos) << n;
            EXPECT_LT(a, b) << n;
        }
    }
}

TEST_F(ModelRoundTrip, TheCalculationSheetRepeatsItsDetailLines) {
    for (const Model& m : *models_)
        if (m.name == "FisaCalcul") {
            for (const char* n : {"[DetCerere]", "[Deta]", "[Detb]"}) EXPECT_EQ(m.repeatable.count(n), 1u) << n;
        }
}

TEST_F(ModelRoundTrip, RepeatedRowsOfTheTableModel) {
    const std::string saved = normalized(file("filled/TabelOficiu.lo.txt"));
    std::size_t at = 0;
    for (const char* n : {"N1-2.1", "Nume1-2.1", "N2-2.1", "Nume2-2.1", "N3-2.1", "Nume3-2.1", "Total-2.1",
                          "Operator-2.1"}) {
        std::size_t p = saved.find(n, at);
        EXPECT_NE(p, std::string::npos) << n;
        if (p != std::string::npos) at = p;
    }
}

}  // namespace
}  // namespace qor
