// The built-in referral models and Anexa 10, filled by qorctl from a small
// register and converted by LibreOffice: no placeholder is left, the
// Romanian letters come out right, every referral of a list takes one page.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "core/settings.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using store::Params;
using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Counts "/Type/Page" markers, skipping those that continue as "/Type/Pages" (the page tree
// nodes), so each page object counts once.
int pdfPages(const std::string& pdf) {
    int n = 0;
    for (std::size_t p = pdf.find("/Type/Page"); p != std::string::npos; p = pdf.find("/Type/Page", p + 1))
        if (pdf.compare(p, 11, "/Type/Pages") != 0) ++n;
    return n;
}

// A document per model: the stem and the qorctl arguments that write it.
struct Doc {
    // The words DATA and OUT in args are replaced, at their first occurrence, by the quoted data
    // directory and the document's .rtf path.
    const char* stem;
    const char* args;
};
// Interval 10-20 covers NRC 12, 15 and 18. Cerere 4 is in state 1 with a CereriOld row, while
// cerere 5 is in state 5 with none. Anexa 10 prints sheet 1, which belongs to application 4.
const Doc kDocs[] = {
    {"aprobare", "referat aprobare DATA OUT --interval 10-20 --nr 40"},
    {"respingere", "referat respingere DATA OUT --interval 1-9 --motiv 'venitul familiei depăşeşte limita'"},
    {"modificare", "referat modificare DATA OUT --cerere 4"},
    {"mentinere", "referat mentinere DATA OUT --cerere 4"},
    {"suspendare", "referat suspendare DATA OUT --cerere 4 --motiv 'nu a efectuat orele de muncă'"},
    {"incetare", "referat incetare DATA OUT --cerere 5 --motiv 'şi-a stabilit domiciliul în altă localitate'"},
    {"prelungire", "referat prelungire DATA OUT --cerere 5 --motiv 'situaţie neschimbată'"},
    {"anexa10", "fisa-teren print DATA 1 OUT"},
};

class ReferralLibreOffice : public ::testing::Test {
protected:
    // Builds the register once for the whole suite, runs qorctl for each model and converts every
    // output with soffice. When soffice is missing it returns early, leaving dir_ empty, so SetUp
    // skips every test.
    static void SetUpTestSuite() {
        if (runCommand("command -v soffice >/dev/null 2>&1") != 0) return;
        dir_ = std::make_unique<TempDir>();
        const std::filesystem::path data = *dir_ / "data";
        store::createMissingTables(data);
        Settings settings(settingsPathsFor(data));
        // Names with ş, ţ, ă, î and â carry the Romanian letters through to the text output.
        settings.writeSetting("CONST", "UNITATE", "Primăria Comunei Şieu-Măgheruş");
        settings.writeSetting("CONST", "PRIMAR", "Ştefan Ţăranu");
        settings.writeNumber("CONST", "JUDET", fixedFromInt(5));
        settings.writeLocalSetting("CONST", "OPERATOR", "Îndrieş Măriuţa");
        {
            store::Store s(data);
            // Every row gets TVENIT 450, two adults and one child, AjutIncl equal to TAJUT, and no
            // family aid.
            auto add = [&](const char* table, int id, int idDisp, int stare, int nrc, const char* datac,
                           const char* nume, const char* prenume, const char* cnp, int tajut) {
                s.exec(std::string("INSERT INTO ") + table +
                           " (IDCERE, idDisp, STARE, NRC, DATAC, NUMES, PRENUMES, CNPS, LocalitS, JudetS, StrS, "
                           "StrNrS, TAJUT, AjutIncl, AjutFam, NrAdulti, NrCopii, TVENIT) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, 'Şieu-Măgheruş', 'Bistriţa-Năsăud', 'Ştefan cel Mare', '3', ?, ?, 0, 2, 1, 450)",
                       Params{id, idDisp, stare, nrc, datac, nume, prenume, cnp, tajut, tajut});
            };
            add("Cereri", 1, 0, 0, 12, "2024-03-05", "Ţurcanu", "Ştefania", "2750505060011", 500);
            add("Cereri", 2, 0, 0, 15, "2024-02-10", "Mureşan", "Ioan", "1700404060013", 300);
            add("Cereri", 3, 0, 0, 18, "2024-03-05", "Păun", "Ana", "2800101060012", 200);
            add("Cereri", 6, 0, 0, 3, "2024-01-05", "Bălan", "Gheorghe", "1600101060019", 0);
            add("Cereri", 4, 7, 1, 5, "2023-11-20", "Rusu", "Elena", "2750505060022", 410);
            // The snapshot of application 4 differs from the live row in first name and CNP. "Rusu
            // Mihai" in the modification referral therefore shows the referral reads the snapshot.
            add("CereriOld", 4, 7, 1, 5, "2023-11-20", "Rusu", "Mihai", "1700404060024", 410);
            add("Cereri", 5, 8, 5, 6, "2023-10-02", "Tănase", "Florin", "1690303060015", 0);
            // One field sheet for application 4, whose texts the Anexa 10 check looks for.
            s.exec("INSERT INTO FiseV (idFisa, idCere, NrF, DataF, DataExp, Suspiciuni, Perioada, NRC, DATAC, NumeS, "
                   "PrenumeS, Operator, C1, C2, C3, C4, C5, C6, C7, C8, Obs12, Obs21, Obs22, Obs23, Obs32, Obs41, "
                   "Obs42, Obs51, Obs52, Obs61, Obs62, Obs71, Obs72, Obs81, Obs82, Obs83, Concluzii) VALUES (1, 4, 9, "
                   "'2024-03-15', '2024-09-14', 'X', '01.03.2024-10.03.2024', 5, '2023-11-20', 'Rusu', 'Elena', "
                   "'Îndrieş Măriuţa', ' ', 'X', ' ', ' ', ' ', ' ', ' ', ' ', 'Soţ, soţie, un copil', "
                   "'Casă din chirpici', 'Sobă pe lemne', 'Lemne de foc', 'Nu deţine bunuri', 'Liceu', 'Şcoală', "
                   "'Zilier', 'Curs de calificare', 'Sănătoşi', 'Nimic', 'Alocaţie', 'Ajutor la încălzire', 'Nu', "
                   "'Nu', 'Informaţi', 'Nu se confirma situatia declarata.')");
        }
        std::string files;
        for (const Doc& d : kDocs) {
            std::string args = d.args;
            args.replace(args.find("DATA"), 4, shellQuote(data.string()));
            args.replace(args.find("OUT"), 3, shellQuote((*dir_ / (std::string(d.stem) + ".rtf")).string()));
            std::string out;
            // Every run gets the same --data moment, 04.03.2025 10:00, which the referrals print
            // as their date. stderr joins the output shown on failure.
            const int rc = runCommand(shellQuote(qorctlPath().string()) + " " + args +
                                          " --data '04.03.2025 10:00' 2>&1",
                                      &out);
            EXPECT_EQ(rc, 0) << d.args << "\n" << out;
            files += ' ';
            files += shellQuote((*dir_ / (std::string(d.stem) + ".rtf")).string());
        }
        // soffice runs inside the temporary directory, so each converted file lands beside its
        // .rtf with the same stem. Its own profile there keeps it apart from any user profile.
        const std::string soffice = "cd " + shellQuote(dir_->path().string()) +
                                    " && soffice -env:UserInstallation=file://" + (*dir_ / "profile").string() +
                                    " --headless ";
        // The return codes are not checked. A conversion that did not happen shows up as empty
        // text in the first test.
        runCommand(soffice + "--convert-to 'txt:Text (encoded):UTF8'" + files + " >/dev/null 2>&1");
        runCommand(soffice + "--convert-to pdf" + files + " >/dev/null 2>&1");
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override {
        if (!dir_) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    static std::string text(const std::string& stem) { return readFile(*dir_ / (stem + ".txt")); }
    static int pages(const std::string& stem) { return pdfPages(readFile(*dir_ / (stem + ".pdf"))); }

    static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> ReferralLibreOffice::dir_;

TEST_F(ReferralLibreOffice, EveryModelIsFilledWithTheRomanianLetters) {
    // Any bracketed run of letters and digits, such as [REFERENT], counts as an unfilled
    // placeholder.
    const std::regex placeholder(R"(\[[A-Za-z0-9]+\])");
    for (const Doc& d : kDocs) {
        const std::string txt = text(d.stem);
        ASSERT_FALSE(txt.empty()) << d.stem << ": soffice converted nothing";
        EXPECT_FALSE(std::regex_search(txt, placeholder)) << d.stem << "\n" << txt;
        // The header lines are checked on the referrals only, and Anexa 10 is checked separately
        // below.
        if (std::string(d.stem) != "anexa10") {
            EXPECT_NE(txt.find("ROMÂNIA"), std::string::npos) << d.stem;
            EXPECT_NE(txt.find("JUDEŢUL BISTRITA-NASAUD"), std::string::npos) << d.stem;
            EXPECT_NE(txt.find("Primăria Comunei Şieu-Măgheruş"), std::string::npos) << d.stem;
            // [REFERENT]: capitals for a-z only, the Romanian letters as they are.
            EXPECT_NE(txt.find("ÎNDRIEş MăRIUţA"), std::string::npos) << d.stem;
        }
    }
    EXPECT_NE(text("aprobare").find("Ţurcanu Ştefania"), std::string::npos);
    EXPECT_NE(text("aprobare").find("loc.Şieu-Măgheruş str.Ştefan cel Mare nr.3"), std::string::npos);
    EXPECT_NE(text("respingere").find("venitul familiei depăşeşte limita"), std::string::npos);
    EXPECT_NE(text("modificare").find("domnului Rusu Mihai"), std::string::npos);
    EXPECT_NE(text("incetare").find("şi-a stabilit domiciliul"), std::string::npos);
    // No snapshot for the extension: its previous aid prints as dots.
    EXPECT_NE(text("prelungire").find(".......... lei"), std::string::npos);
    const std::string anexa = text("anexa10");
    for (const char* s : {"FIŞA DE VERIFICARE ÎN TEREN", "Rusu Elena", "01.03.2024-10.03.2024", "Casă din chirpici",
                          "Sănătoşi", "Îndrieş Măriuţa", "Nu se confirma situatia declarata."})
        EXPECT_NE(anexa.find(s), std::string::npos) << s;
}

TEST_F(ReferralLibreOffice, ApprovalListTakesOnePagePerReferral) {
    // Three referrals, one per application in the interval, each on its own page.
    EXPECT_EQ(pages("aprobare"), 3);
    const std::string txt = text("aprobare");
    // Expected order: Mureşan (10.02.2024) before Ţurcanu and Păun, who share 05.03.2024 and
    // follow NRC 12 then 18. That is DATAC first, then NRC.
    const std::size_t first = txt.find("Mureşan"), second = txt.find("Ţurcanu"), third = txt.find("Păun");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(txt.find("Nr. 42 din 04.03.2025"), std::string::npos);
    // Rejection and suspension hold one referral each, hence one page.
    EXPECT_EQ(pages("respingere"), 1);
    EXPECT_EQ(pages("suspendare"), 1);
}

}  // namespace
}  // namespace qor
