// qorctl raport anexa7, anexa9-noi, anexa9-toate: the lines, the period's
// check and the data folder's models.
#include <gtest/gtest.h>

#include <string>

#include "embedded.h"
#include "test_support.h"

namespace qor {
namespace {

using test::shellQuote;
using test::TempDir;

TEST(QorctlAnexe, LinesAndRefusals) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 20", &out), 0);
    // An output file that already exists, to check that qorctl refuses to overwrite it.
    test::writeFile(d / "exista.xls", "x");
    const std::string data = shellQuote((d / "data").string());
    // Quotes a path under the temporary folder for the command line.
    auto at = [&](const char* name) { return shellQuote((d / name).string()); };
    struct Case {
        std::string args;
        int rc;
        // An empty line matches any output, since find("") returns 0; those cases check only the
        // exit code.
        std::string line;  // a line the output holds
    } cases[] = {
        {"anexa9-noi " + data + " " + at("a.xls") + " --de-la 02.03.2026 --pana-la 01.03.2026", 1,
         "balon\tData1\tPerioada incorecta!\n"},
        {"anexa9-noi " + data + " " + at("b.xls") + " --de-la 01.03.2026", 2, ""},
        {"anexa9-noi " + data + " " + at("c.xls") + " --de-la 1.3.26 --pana-la 01.03.2026", 2, ""},
        {"anexa7 " + data + " " + at("exista.xls"), 1, ""},
        {"anexa7 " + data, 2, ""},
        {"anexa7 " + data + " " + at("d.xls") + " --data 13.12.2026", 0,
         "Document\t" + (d / "d.xls").string() + "\nRanduri\t"},
        {"anexa9-noi " + data + " " + at("e.xls") + " --de-la 01.03.2026 --pana-la 01.03.2026 --data 13.12.2026", 0,
         "Document\t" + (d / "e.xls").string() + "\nRanduri\t"},
        {"anexa9-toate " + data + " " + at("f.xls") + " --data 13.12.2026 --randuri", 0,
         "---\nNUMEA\tPRENUMEA\tCNPA\tJUDETA\tLOCALITA\tAdresaA\tNRC\tDATAC\n"},
    };
    for (const Case& c : cases) {
        out.clear();
        EXPECT_EQ(test::runQorctl("raport " + c.args, &out), c.rc) << c.args;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.args << "\n" << out;
    }
    // The refused run left the existing file as it was, and the failed runs created no output.
    EXPECT_EQ(test::readFile(d / "exista.xls"), "x");
    for (const char* f : {"a.xls", "b.xls", "c.xls"}) EXPECT_FALSE(std::filesystem::exists(d / f)) << f;
}

TEST(QorctlAnexe, ModelsOfTheDataFolder) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 5", &out), 0);
    const std::string data = shellQuote((d / "data").string());
    // A missing model is written from the built-in copy first.
    std::filesystem::remove(d / "data" / "Anexa7.xls");
    ASSERT_EQ(test::runQorctl("raport anexa7 " + data + " " + shellQuote((d / "a.xls").string()), &out), 0) << out;
    const embedded::File* builtin = embedded::find("xls/ANEXA7.xls");
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(test::readFile(d / "data" / "Anexa7.xls"), std::string(builtin->data));
    // The office's copy is the one filled: a broken one fails the report.
    test::writeFile(d / "data" / "Anexa9.xls", "nu este un registru");
    EXPECT_EQ(test::runQorctl("raport anexa9-toate " + data + " " + shellQuote((d / "b.xls").string()), &out), 1);
    EXPECT_FALSE(std::filesystem::exists(d / "b.xls"));
    EXPECT_EQ(test::readFile(d / "data" / "Anexa9.xls"), "nu este un registru");
}

}  // namespace
}  // namespace qor
