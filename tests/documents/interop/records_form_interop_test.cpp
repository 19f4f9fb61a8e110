// The printed application form as LibreOffice reads it: no placeholder left,
// the stored names as they are stored.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::qorctlPath;
using test::readFile;
using test::runCommand;
using test::shellQuote;
using test::TempDir;

// Builds six demo applications, gives application 1 a surname with a Romanian letter, prints its
// form and has LibreOffice convert that form to UTF-8 text.
TEST(ApplicationFormLibreOffice, NoPlaceholderLeft) {
    if (runCommand("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir d;
    const std::string q = shellQuote(qorctlPath().string());
    const std::string data = shellQuote((d / "data").string());
    ASSERT_EQ(runCommand(q + " demo " + data + " --applications 6 >/dev/null"), 0);
    // The changed name is what the check below looks for, so an encoding error in the form shows
    // up.
    ASSERT_EQ(runCommand(q + " sql " + data + " \"UPDATE Cereri SET NUMES = 'Ţurcanu' WHERE IDCERE = 1\" >/dev/null"), 0);
    ASSERT_EQ(runCommand(q + " cerere formular " + data + " 1 " + shellQuote((d / "form.rtf").string()) +
                         " >/dev/null"),
              0);
    runCommand("cd " + shellQuote(d.path().string()) + " && soffice -env:UserInstallation=file://" +
               (d / "profile").string() + " --headless --convert-to 'txt:Text (encoded):UTF8' form.rtf >/dev/null 2>&1");
    const std::string txt = readFile(d / "form.txt");
    ASSERT_FALSE(txt.empty()) << "soffice converted nothing";
    // This matches any bracketed word with optional trailing digits, such as [Nume] or [Det2]. On
    // failure it prints the first 2000 characters of the text.
    EXPECT_FALSE(std::regex_search(txt, std::regex("\\[[A-Za-z]+[0-9]*\\]"))) << txt.substr(0, 2000);
    EXPECT_NE(txt.find("Nume Ţurcanu"), std::string::npos);
    EXPECT_NE(txt.find("CERERE SI DECLARATIE"), std::string::npos);
}

}  // namespace
}  // namespace qor
