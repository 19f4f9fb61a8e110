// qorctl raport: refusals, usage and the lines it prints.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::shellQuote;
using test::TempDir;

// Each case runs "raport" with its arguments against one demonstration register of 20
// applications; cases with an empty expected line check only the exit code, since find("") always
// matches.
TEST(QorctlRaport, RefusalsAndUsage) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 20", &out), 0);
    test::writeFile(d / "exista.xls", "x");
    const std::string data = shellQuote((d / "data").string());
    struct Case {
        std::string args;
        int rc;
        std::string line;  // a line the output holds
    } cases[] = {
        {"stat " + data + " " + shellQuote((d / "a.xls").string()) + " --luna 01.2027 --data 13.12.2026", 1,
         "balon\tLuna\tLuna alesa este in viitor!\n"},
        {"stat " + data + " " + shellQuote((d / "exista.xls").string()) + " --luna 01.2026", 1, ""},
        {"stat " + data + " " + shellQuote((d / "b.xls").string()), 2, ""},
        {"necunoscut " + data + " " + shellQuote((d / "c.xls").string()), 2, ""},
        {"stat " + data + " " + shellQuote((d / "d.xls").string()) + " --luna 12.2026 --data 13.12.2026", 0,
         "Document\t" + (d / "d.xls").string() + "\nRanduri\t"},
        {"ore-plata " + data + " " + shellQuote((d / "e.xls").string()) +
             " --luna 12.2026 --data 13.12.2026 --raspunsuri Da",
         0, "mesaj\tBorderou ore de munca\tConfirmare\tIncludem si cererile Suspendate?\tDa\n"},
    };
    for (const Case& c : cases) {
        out.clear();
        EXPECT_EQ(test::runQorctl("raport " + c.args, &out), c.rc) << c.args;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.args << "\n" << out;
    }
    // The refused runs must neither overwrite the existing file nor create the output of the
    // future month.
    EXPECT_EQ(test::readFile(d / "exista.xls"), "x");
    EXPECT_FALSE(std::filesystem::exists(d / "a.xls"));
}

}  // namespace
}  // namespace qor
