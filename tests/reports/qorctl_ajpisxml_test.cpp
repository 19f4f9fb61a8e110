// qorctl raport ajpis and f2201: the lines they print, the refusals and the
// second run of the day answered Nu.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::qorctlPath;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// The search resumes one character after each match, so overlapping matches count: "aa" in "aaa"
// counts 2.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(QorctlAjpisXml, AjpisFilesAndTheSecondRun) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 30", &out), 0);
    fs::create_directories(d / "iesire");
    const std::string args =
        "raport ajpis " + shellQuote((d / "data").string()) + " " + shellQuote((d / "iesire").string()) +
        " --data 13.12.2026";
    out.clear();
    ASSERT_EQ(test::runQorctl(args, &out), 0) << out;
    // The output folder's name carries the day given with --data.
    const fs::path day = d / "iesire" / "Raport AJPIS_VN_13122026";
    // The output must begin with the approved-files document line, its path followed by a tab.
    EXPECT_EQ(out.rfind("Document\t" + (day / "centralizator dosare aprobate 13.12.2026.csv").string() + "\t", 0), 0u)
        << out;
    EXPECT_EQ(count(out, "Document\t"), 7u);
    const std::size_t respinse = out.find("respinse"), prelungite = out.find("prelungite");
    // The rejected list must be printed before the extended one.
    EXPECT_LT(respinse, prelungite);

    const fs::path approved = day / "centralizator dosare aprobate 13.12.2026.csv";
    // A marker in one of the generated files shows whether the day's folder gets replaced.
    test::writeFile(approved, "pastrat");
    // With Nu and with no answer the run stops with code 1 after the question, its last field
    // being the answer taken ("Nu" or "Renunt"), and the marker file stays as written.
    for (const char* answers : {" --raspunsuri Nu", ""}) {
        out.clear();
        EXPECT_EQ(test::runQorctl(args + answers, &out), 1);
        EXPECT_EQ(out, "mesaj\tAlegere Director\tAtentie !\t\\nDirectorul " + day.string() +
                           " exista!\\nIl stergem?\t" + (*answers ? "Nu" : "Renunt") + "\n");
        EXPECT_EQ(test::readFile(approved), "pastrat");
    }
    out.clear();
    // With Da the folder is regenerated: seven documents again and the marker's content gone.
    EXPECT_EQ(test::runQorctl(args + " --raspunsuri Da", &out), 0);
    EXPECT_EQ(count(out, "Document\t"), 7u);
    EXPECT_NE(test::readFile(approved), "pastrat");
}

TEST(QorctlAjpisXml, F2201LinesAndRefusals) {
    TempDir d;
    std::string out;
    const std::string data = shellQuote((d / "data").string());
    ASSERT_EQ(test::runQorctl("demo " + data + " --applications 30", &out), 0);
    fs::create_directories(d / "iesire");
    const std::string args = "raport f2201 " + data + " " + shellQuote((d / "iesire").string()) +
                             " --data \"13.12.2026 12:00\"";
    out.clear();
    // Without the locality, county and unit settings the run refuses before writing anything.
    EXPECT_EQ(test::runQorctl(args, &out), 1);
    EXPECT_EQ(out, "mesaj\tRaport AJPIS\tEroare\t\\nCompletati la Administrare Denumire U.A.T.!\tOK\n");

    // The three settings are written with qorctl settings set, each under CONST.
    for (const char* kv : {"LOCALIT Adjud", "JUDET 39", "UNITATE Adjud"})
        ASSERT_EQ(runCommand(shellQuote(qorctlPath().string()) + " settings set " + data + " CONST " + kv), 0);
    out.clear();
    EXPECT_EQ(test::runQorctl(args, &out), 1);
    // With those set, the fiscal code is the next thing asked for.
    EXPECT_EQ(out, "mesaj\tRaport AJPIS\tEroare\t\\nCompletati la Administrare Codul Fiscal\tOK\n");

    ASSERT_EQ(runCommand(shellQuote(qorctlPath().string()) + " settings set " + data + " CONST CODFISCAL 4201813"), 0);
    out.clear();
    ASSERT_EQ(test::runQorctl(args, &out), 0) << out;
    // The progress line comes first, before any document line.
    EXPECT_EQ(out.rfind("progres\tGenerez XML-ul...\t", 0), 0u) << out;
    const std::string first = "Document\t" + (d / "iesire" / "F2201_1.xml").string() + "\t";
    ASSERT_NE(out.find(first), std::string::npos) << out;
    // The first XML's document line must be followed, somewhere later in the output, by a
    // tab-separated field with this value.
    EXPECT_NE(out.find("\t443445000001\n", out.find(first)), std::string::npos) << out;
    EXPECT_EQ(count(out, "Document\t"), 1u);
    const std::string last = "mesaj\tANAF F2201\tInformatie\t\\nXML a fost creat!\\nIncarcati-l in DuckIntegrator!\tOK\n";
    // The output ends with the closing information message, which comes after the document line.
    EXPECT_EQ(out.substr(out.size() - last.size()), last);
    EXPECT_LT(out.find(first), out.find("mesaj"));

    out.clear();
    // A missing output folder is refused with 1; leaving out the output argument is a usage error,
    // code 2.
    EXPECT_EQ(test::runQorctl("raport f2201 " + data + " " + shellQuote((d / "lipsa").string()), &out), 1);
    EXPECT_EQ(test::runQorctl("raport f2201 " + data, &out), 2);
}

}  // namespace
}  // namespace qor
