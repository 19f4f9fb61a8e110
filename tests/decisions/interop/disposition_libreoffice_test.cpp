// The fourteen built-in disposition models, filled and converted to text by
// LibreOffice: nothing of a placeholder is left, the Romanian letters come
// out right, and a common disposition lists its rows in Romanian order.
#include <gtest/gtest.h>

#include "admin/admin_values.h"
#include "decisions/disposition_print.h"
#include "decisions_fixture.h"
#include "documents/model_files.h"

namespace qor::decisions {
namespace {

using namespace disptest;
using qor::test::readFile;
using qor::test::runCommand;
using qor::test::shellQuote;
namespace fs = std::filesystem;

TEST(DispositionDocuments, ConvertedByLibreOffice) {
    // Skipped rather than failed when soffice cannot be found.
    if (runCommand("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
    Register reg;
    qor::test::TempDir program, out;
    ExtractModels(reg.path(), program.path());
    AdminValues admin;
    admin.unitate = "Primăria Comunei Feleacu";
    admin.localitate = "Feleacu";
    admin.judet = 12;
    admin.primar = "Pop Vasile";
    admin.secretar = "Rusu Elena";
    admin.codFiscal = "4305865";
    ScriptedMessages msg;
    const char* names[] = {"Toma", "Şerban", "Sandu"};
    std::vector<fs::path> docs;
    long long id = 1;
    // For each of the seven kinds k there is one single disposition and one common group of three,
    // each row with its own id used for both disposition and application, numbered 100 + k on 15
    // March 2024. Kind 2 gets Motiv "0" and the others a text.
    for (int k = 1; k <= 7; ++k) {
        for (bool comuna : {false, true}) {
            const long long first = id;
            for (int m = 0; m < (comuna ? 3 : 1); ++m, ++id) {
                reg.disposition(id, id, k, comuna ? "X" : "-", 100 + k, d(15, 3, 2024), 600, 150, 0, 1,
                                k == 2 ? "0" : "schimbarea situatiei");
                // The names go in as Toma, Şerban, Sandu, the reverse of the order the common
                // documents must show.
                reg.store().exec(
                    "INSERT INTO CereriOld (IDCERE, idDisp, STARE, NrD, DataD, NRC, DATAC, NUMES, PRENUMES, CNPS, "
                    "StrS, StrNrS, LocalitS, JudetS, NrAdulti, NrCopii, AjutIncl, AjutFam, TAJUT) "
                    "VALUES (?, ?, 1, 3, ?, ?, ?, ?, 'Ion', '1800101123456', 'Florilor', '7', 'Feleacu', 'CLUJ', 2, 1, "
                    "600, 150, 750)",
                    {id, id, d(20, 1, 2024), 20 + id, d(5, 1, 2024), names[m]});
            }
            PrintRequest req;
            req.idDisp = first;
            req.dataDir = reg.path();
            // Each document takes its built-in model's file name, so its converted text can be
            // found under the same stem.
            req.document = out.path() / (std::string(dispositionModelFile(k, comuna)));
            req.commonCopy = out.path() / "copy.rtf";
            ASSERT_TRUE(printDisposition(reg.store(), admin, req, msg)) << req.document;
            docs.push_back(req.document);
        }
    }
    // HOME points at the output directory so soffice keeps its user profile there; all documents
    // convert in one run, bounded by a 300-second timeout.
    std::string cmd = "cd " + shellQuote(out.path().string()) +
                      " && HOME=" + shellQuote(out.path().string()) +
                      " timeout 300 soffice --headless --convert-to txt:Text --outdir txt";
    for (const fs::path& p : docs) cmd += " " + shellQuote(p.filename().string());
    ASSERT_EQ(runCommand(cmd + " >/dev/null 2>&1"), 0);
    for (const fs::path& p : docs) {
        fs::path txt = out.path() / "txt" / p.filename().replace_extension(".txt");
        std::string text = readFile(txt);
        ASSERT_FALSE(text.empty()) << txt;
        // Any '[' left over would be a placeholder that was not replaced.
        EXPECT_EQ(text.find('['), std::string::npos) << p.filename() << "\n" << text;
        EXPECT_NE(text.find("ROMÂNIA"), std::string::npos) << p.filename();
        EXPECT_NE(text.find("JUDEŢUL CLUJ"), std::string::npos) << p.filename();
        EXPECT_NE(text.find("Primăria Comunei Feleacu"), std::string::npos) << p.filename();
        // Common models are recognised by a file name containing C.rtf.
        const bool common = p.filename().string().find("C.rtf") != std::string::npos;
        if (common) {
            auto sandu = text.find("Sandu Ion"), serban = text.find("Şerban Ion"), toma = text.find("Toma Ion");
            ASSERT_NE(serban, std::string::npos) << p.filename();
            // Sandu, Şerban, Toma is Romanian order, with Ş sorting after S.
            EXPECT_LT(sandu, serban) << p.filename();
            EXPECT_LT(serban, toma) << p.filename();
        }
    }
}

}  // namespace
}  // namespace qor::decisions
