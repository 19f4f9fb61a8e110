// Our RTF documents as LibreOffice reads them: converted to text and to PDF
// by soffice --headless, they hold no placeholder, the Romanian letters come
// out right, and every record takes its own page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cp1250.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Counts matches that may overlap, because each search resumes one character after the last hit:
// "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// Pages of a PDF written by LibreOffice: its page objects.
int pdfPages(const std::string& pdf) {
    int n = 0;
    // Every "/Type/Pages" page-tree node also starts with "/Type/Page", so comparing 11 characters
    // keeps those nodes out of the count.
    for (std::size_t p = pdf.find("/Type/Page"); p != std::string::npos; p = pdf.find("/Type/Page", p + 1))
        if (pdf.compare(p, 11, "/Type/Pages") != 0) ++n;
    return n;
}

// A non-zero exit is recorded as a non-fatal failure and the output is still returned, so the
// suite setup goes on to its other commands.
std::string qorctl(const std::string& args) {
    std::string out;
    int rc = runCommand(shellQuote(qorctlPath().string()) + " " + args, &out);
    EXPECT_EQ(rc, 0) << "qorctl " << args;
    return out;
}

// The model names [LOCALITS] in capitals while the fill names [LocalitS]; MultiRecordDocument
// expects that value in capitals, with only the ASCII letters raised ("BISTRIţA").
const char* const kRecordModel =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\r\n"
    "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n"
    "\\pard\\plain\\f0\\fs24 Beneficiar: [NumeS] [PrenumeS]\\par\r\n"
    "Localitatea: [LOCALITS]\\par\r\n"
    "Membru: {[Membru]}\\par\r\n"
    "Adresa: [Adresa]\\par\r\n"
    "}\r\n";

class LibreOffice : public ::testing::Test {
protected:
    // Everything is built and converted once for all tests. When soffice is missing, dir_ stays
    // null and SetUp skips each test instead of failing it.
    static void SetUpTestSuite() {
        if (runCommand("command -v soffice >/dev/null 2>&1") != 0) return;
        dir_ = std::make_unique<TempDir>();
        const TempDir& d = *dir_;
        // Twelve applications; the page and heading counts in AllSheetsOnePagePerApplication rest
        // on this number.
        qorctl("demo " + shellQuote((d / "data").string()) + " --applications 12");
        qorctl("settings set " + shellQuote((d / "data").string()) + " CONST UNITATE " +
               shellQuote("Primăria Comunei Şieu-Măgheruş"));
        qorctl("sheets " + shellQuote((d / "data").string()) + " " + shellQuote((d / "all.rtf").string()));
        qorctl("sheet " + shellQuote((d / "data").string()) + " 1 " + shellQuote((d / "one.rtf").string()));
        test::writeFile(d / "model.rtf", kRecordModel);
        // Operations run in argument order. Two [Membru] values repeat that line, and braces in a
        // value come out as parentheses. The empty [Adresa] becomes a dotted line. The last group
        // has no --body of its own but is still written, giving three records and three pages.
        qorctl("rtf fill " + shellQuote((d / "model.rtf").string()) + " " + shellQuote((d / "records.rtf").string()) +
               " '[NumeS]=Ţurcanu' '[PrenumeS]=Ştefania' '[LocalitS]=Bistriţa' '[Membru]=Ana {fiica}'"
               " '[Membru]=Ioan' '[Adresa]=' --body --page"
               " '[NumeS]=Îndrieş' '[PrenumeS]=Măriuţa' '[LocalitS]=Târgu Mureş' '[Membru]=Vasile' --body --page"
               " '[NumeS]=Popa' '[PrenumeS]=Ion' '[LocalitS]=Iaşi' '[Membru]=-'");
        const std::string files = shellQuote((d / "all.rtf").string()) + " " + shellQuote((d / "one.rtf").string()) +
                                  " " + shellQuote((d / "records.rtf").string());
        // The cd makes the converted .txt and .pdf files land next to their sources. The separate
        // user installation keeps LibreOffice's profile inside the temporary directory.
        const std::string soffice = "cd " + shellQuote(d.path().string()) +
                                    " && soffice -env:UserInstallation=file://" + (d / "profile").string() +
                                    " --headless ";
        // Exit codes are ignored here; each test instead asserts that its converted text is not
        // empty.
        runCommand(soffice + "--convert-to 'txt:Text (encoded):UTF8' " + files + " >/dev/null 2>&1");
        runCommand(soffice + "--convert-to pdf " + files + " >/dev/null 2>&1");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    // Both helpers read a converted file by its stem, as "all" reads all.txt or all.pdf.
    static std::string text(const char* stem) { return readFile(*dir_ / (std::string(stem) + ".txt")); }
    static int pages(const char* stem) { return pdfPages(readFile(*dir_ / (std::string(stem) + ".pdf"))); }

    static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> LibreOffice::dir_;

TEST_F(LibreOffice, AllSheetsOnePagePerApplication) {
    const std::string txt = text("all");
    ASSERT_FALSE(txt.empty()) << "soffice converted nothing";
    EXPECT_EQ(pages("all"), 12);
    EXPECT_EQ(count(txt, "Cererea Nr. "), 12u);
    EXPECT_EQ(count(txt, "FIŞA DE CALCUL"), 12u);
    // Every sheet ends either in the granted formula or in a rejection, so the two counts together
    // cover all 12 sheets.
    EXPECT_EQ(count(txt, "AJUTOR Q.O.R. = AjInc + AjFam") + count(txt, "RESPINSA."), 12u);
    for (const char* p : {"[Cerere]", "[DetCerere]", "[Deta]", "[Detb]", "[Uat]", "[Judet]"})
        EXPECT_EQ(txt.find(p), std::string::npos) << p;
    EXPECT_EQ(count(txt, "Primăria Comunei Şieu-Măgheruş"), 12u);
    EXPECT_NE(txt.find("Compartimentul de asistenţă socială"), std::string::npos);
    // Every applicant's name, Romanian letters included, as the register holds it.
    store::Store st(*dir_ / "data");
    // Names are compared exactly as the store holds them, so a letter mangled by the code page
    // fails here.
    for (const store::Row& r : st.query("SELECT NUMES, PRENUMES FROM Cereri"))
        EXPECT_NE(txt.find("Solicitant: " + r.text("NUMES") + " " + r.text("PRENUMES")), std::string::npos)
            << r.text("NUMES");
}

TEST_F(LibreOffice, OneSheetIsOnePage) {
    const std::string txt = text("one");
    ASSERT_FALSE(txt.empty());
    EXPECT_EQ(pages("one"), 1);
    EXPECT_EQ(count(txt, "Cererea Nr. "), 1u);
    // "[De" catches every detail placeholder ([DetCerere], [Deta], [Detb]) at once.
    EXPECT_EQ(txt.find("[De"), std::string::npos);
}

TEST_F(LibreOffice, MultiRecordDocument) {
    const std::string txt = text("records");
    ASSERT_FALSE(txt.empty());
    // Three records separated by two --page operations.
    EXPECT_EQ(pages("records"), 3);
    for (const char* s : {"Beneficiar: Ţurcanu Ştefania", "Localitatea: BISTRIţA", "Membru: Ana (fiica)",
                          "Membru: Ioan", "Adresa: ..........", "Beneficiar: Îndrieş Măriuţa",
                          "Localitatea: TâRGU MUREş", "Membru: Vasile", "Beneficiar: Popa Ion", "Localitatea: IAşI"})
        EXPECT_NE(txt.find(s), std::string::npos) << s;
    // The second and third records got no [Adresa]: the placeholder stays as the model has it.
    EXPECT_EQ(count(txt, "[Adresa]"), 2u);
    // [NumeS] received a value in every record, so none of it may survive.
    EXPECT_EQ(txt.find("[NumeS]"), std::string::npos);
}

}  // namespace
}  // namespace qor
