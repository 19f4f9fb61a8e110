// qorctl upgrade on an old folder, with the program's own services.
#include <gtest/gtest.h>

#include "core/text.h"
#include "old_folder.h"
#include "register/upgrade.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

TEST(QorctlUpgrade, PrintsTheStepsAndTheReport) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    writeOldFolder(data);
    const std::string cmd = "QOR_MACHINE_SETTINGS=" + shellQuote((tmp / "m.ini").string()) + " " +
                            shellQuote(qorctlPath().string()) + " upgrade " + shellQuote(data.string());
    std::string out;
    ASSERT_EQ(runCommand(cmd, &out), 0) << out;
    const std::vector<std::string> lines = split(trim(out), '\n');
    ASSERT_EQ(lines.size(), 7u) << out;
    EXPECT_EQ(lines[0], "Tabele create: niciuna");
    EXPECT_EQ(lines[1], "Istoric curatat: 0 intrari sterse");
    EXPECT_TRUE(startsWith(lines[2], "Modele scrise: ")) << lines[2];
    EXPECT_EQ(lines[3], "Actualizare: pasii 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
                        "21, 22, 23, 24, 25, 26, 27, 28, 29");
    EXPECT_TRUE(startsWith(lines[4], "Compactare: 10 tabele")) << lines[4];
    EXPECT_EQ(lines[5], "Contoare refacute");
    EXPECT_EQ(lines[6], "Raport: " + (tmp / std::string(store::kUpgradeReportName)).string());

    // The next start has nothing left but step 1; the week is packed already.
    ASSERT_EQ(runCommand(cmd, &out), 0) << out;
    EXPECT_NE(out.find("Actualizare: pasii 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Compactare"), std::string::npos) << out;
    EXPECT_EQ(out.find("Raport"), std::string::npos) << out;
}

TEST(QorctlUpgrade, Usage) {
    std::string out;
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " upgrade 2>/dev/null", &out), 2);
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " check a b 2>/dev/null", &out), 2);
}

}  // namespace
}  // namespace qor::test
