// qorctl upgrade on an old folder, with the program's own services.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/settings.h"
#include "core/text.h"
#include "documents/model_table.h"
#include "register/layouts.h"
#include "old_folder.h"
#include "register/upgrade.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// qorctl with the machine file and the home folder inside the test's folder.
std::string qorctl(const TempDir& tmp, const std::string& args) {
    return "QOR_MACHINE_SETTINGS=" + shellQuote((tmp / "m.ini").string()) + " HOME=" +
           shellQuote((tmp / "home").string()) + " " + shellQuote(qorctlPath().string()) + " " + args;
}

TEST(QorctlUpgrade, PrintsTheStepsAndTheReport) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    writeOldFolder(data);
    const std::string cmd = qorctl(tmp, "upgrade " + shellQuote(data.string()));
    std::string out;
    ASSERT_EQ(runCommand(cmd, &out), 0) << out;
    std::vector<std::string> lines = split(trim(out), '\n');
    // Old model files the build has a replacement for are deleted, each named once.
    const auto deleted = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return startsWith(l, "Modele vechi sterse: "); });
    if (deleted != lines.end()) {
        const std::vector<std::string> names = split(deleted->substr(21), ',');
        std::set<std::string> once;
        for (const std::string& n : names) {
            EXPECT_TRUE(once.insert(trim(n)).second) << *deleted;
            const auto& table = modelTable();
            EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                                    [&](const ModelEntry& e) { return iequalsAscii(e.file, trim(n)); }))
                << n;
        }
        lines.erase(deleted);
    }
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

// A folder at the current layouts whose Cereri lacks only Despartita, with
// the office's own inclusion-aid amount: step 20's recalculation uses it,
// as `qorctl recalc` does (one adult, income 100: 500 - 100 = 400; with the
// built-in default 366 it would be 266).
TEST(QorctlUpgrade, RecalculatesWithTheFolderParameters) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    const store::FieldList cereri = LayoutEdit("Cereri").remove("Despartita").fields();
    const FieldValues app = {{"IDCERE", 1}, {"idDisp", 7}, {"STARE", 1}, {"TipPers", 3}, {"NRC", 12},
                             {"DATAC", store::Value(Date{2024, 2, 1})}, {"DataD", store::Value(Date{2024, 2, 5})},
                             {"NUMES", "POPA"}, {"PRENUMES", "ION"}, {"QOR", "X"}, {"Bun7", "X"},
                             {"TVENIT", 100}, {"NrAdulti", 1}, {"NrAdCalc", 1}, {"AjutIncl", 266},
                             {"TAJUT", 266}, {"RefuzaVMG", ""}, {"NrCopExcl", 0}};
    std::vector<TableFixture> tables = {
        {data / "Cereri.dbf", cereri, {app}},
        {data / "CereriOld.dbf", cereri, {app}},
        {data / "Dispozitii.dbf", store::layoutOf("Dispozitii"),
         {{{"idDisp", 7}, {"idCere", 1}, {"TipD", 1}, {"NrD", 3}, {"DataD", store::Value(Date{2024, 2, 5})},
           {"DataStart", store::Value(Date{2024, 2, 5})}, {"DataExp", 99999}, {"Comuna", "-"},
           {"AjutInc", 266}, {"QOR", 266}}}},
        {data / "Adulti.dbf", store::layoutOf("Adulti"),
         {{{"IDAD", 1}, {"IDCERE", 1}, {"TipAD", 0}, {"NUMEA", "POPA"}, {"PRENUMEA", "ION"}, {"StCivA", 1}}}},
    };
    for (const char* t : {"Copii", "FiseV", "AdultiOld", "CopiiOld", "Adeverinte", "Log"})
        tables.push_back({data / (std::string(t) + ".dbf"), store::layoutOf(t), {}});
    writeTables(tables);
    writeFile(data / "QOR.set", "[CONST]\r\nUNITATE=Primaria Comunei Vadu Pasii\r\nVER=10167\r\nPAjInc1=500\r\n");

    std::string out;
    ASSERT_EQ(runCommand(qorctl(tmp, "upgrade " + shellQuote(data.string())), &out), 0) << out;
    EXPECT_NE(out.find("Actualizare: pasii 1, 20\n"), std::string::npos) << out;
    EXPECT_EQ(amounts(data, "Cereri"), std::vector<std::string>{"400/0/400"});
    EXPECT_EQ(amounts(data, "Dispozitii"), std::vector<std::string>{"400/0/400"});
    EXPECT_EQ(amounts(data, "CereriOld"), std::vector<std::string>{"400/0/400"});
    ASSERT_EQ(runCommand(qorctl(tmp, "recalc " + shellQuote(data.string())), &out), 0) << out;
    EXPECT_NE(out.find("modificate=0\n"), std::string::npos) << out;
    // The same load gave the default backup folder to the machine.
    EXPECT_TRUE(fs::is_directory(tmp / "home" / "Salvari_Date"));
    EXPECT_EQ(Settings(SettingsPaths{data, data, tmp.path(), tmp / "m.ini"}).readMachineSetting("CALESALVARI"),
              (tmp / "home" / "Salvari_Date").string());
}

// Where the icon and the report go: beside a folder named Data (trailing
// separator or not), into --program, or nowhere for any other folder, with
// the report in the output.
TEST(QorctlUpgrade, ProgramFolderFiles) {
    const std::string report(store::kUpgradeReportName);
    const struct {
        const char* folder;      // the data folder under the test's folder
        const char* arg;         // as typed after it
        const char* program;     // --program, under the test's folder; "" none
        const char* filesIn;     // where ico1.ico and the report land; "" nowhere
    } cases[] = {
        {"Data", "/", "", "."},
        {"Data", "/.", "", "."},
        {"Data", "", "", "."},
        {"share/Date", "/", "", ""},
        {"share/Date", "", "prog", "prog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + c.arg + " --program " + c.program);
        TempDir tmp;
        const fs::path data = tmp / c.folder;
        writeAmountsFolder(data);  // lacks Despartita: step 20 writes its report
        std::string args = "upgrade " + shellQuote(data.string() + c.arg);
        if (*c.program) {
            fs::create_directories(tmp / c.program);
            args += " --program " + shellQuote((tmp / c.program).string());
        }
        std::string out;
        ASSERT_EQ(runCommand(qorctl(tmp, args), &out), 0) << out;
        EXPECT_FALSE(fs::exists(data / "ico1.ico"));
        EXPECT_FALSE(fs::exists(data / report));
        EXPECT_FALSE(fs::exists(data.parent_path() / "ico1.ico") && std::string(c.filesIn) != ".");
        if (*c.filesIn) {
            const fs::path dir = std::string(c.filesIn) == "." ? data.parent_path() : tmp / c.filesIn;
            EXPECT_TRUE(fs::exists(dir / "ico1.ico"));
            EXPECT_TRUE(fs::exists(dir / report));
            EXPECT_NE(out.find("Raport: " + (dir / report).string() + "\n"), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find("Fara dosarul programului: ico1.ico si raportul de actualizare nu se scriu."),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("  2. Titularii Despartiti in fapt, nu primesc ASF:\n"), std::string::npos) << out;
            std::error_code ec;
            for (const auto& e : fs::recursive_directory_iterator(tmp.path(), ec))
                EXPECT_NE(e.path().filename(), "ico1.ico") << e.path();
        }
    }
}

// A demo register is at the current version: opening it runs no upgrade step.
TEST(QorctlUpgrade, DemoRegisterNeedsNoUpgrade) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    std::string out;
    ASSERT_EQ(runCommand(qorctl(tmp, "demo " + shellQuote(data.string()) + " --applications 5"), &out), 0) << out;
    EXPECT_NE(readFile(data / "QOR.set").find("VER=10167\r\n"), std::string::npos);
    ASSERT_EQ(runCommand(qorctl(tmp, "upgrade " + shellQuote(data.string())), &out), 0) << out;
    EXPECT_NE(out.find("Actualizare: pasii 1\n"), std::string::npos) << out;
}

TEST(QorctlUpgrade, Usage) {
    std::string out;
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " upgrade 2>/dev/null", &out), 2);
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " check a b 2>/dev/null", &out), 2);
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " upgrade a --program 2>/dev/null", &out), 2);
    EXPECT_EQ(runCommand(shellQuote(qorctlPath().string()) + " upgrade a b 2>/dev/null", &out), 2);
}

}  // namespace
}  // namespace qor::test
