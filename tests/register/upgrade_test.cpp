// The schema upgrade on folders of earlier layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/data_preparation.h"
#include "core/text.h"
#include "old_folder.h"
#include "register/layouts.h"
#include "store/store.h"
#include "register/upgrade.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;
using store::FieldDef;
using store::Store;
using store::Value;

// Fixed start time passed to every prepareDataFolder call, so the results never depend on the
// clock.
const DateTime kNow{{2024, 5, 28}, 10, 15, 3};

// Wraps a calendar date as a store Value, for row fields and for query bindings alike.
Value day(int y, int m, int d) { return Value(Date{y, m, d}); }

// A folder with every table at the current layout and VER set, so that only
// column steps (and step 22) can run.
fs::path currentFolder(const TempDir& tmp, const std::string& ver = "10167") {
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    // Every table is created at its current layout, so no column step finds anything to change
    // unless a test rewrites a table afterwards.
    store::createMissingTables(data);
    // With the default "10167" the version table below yields no version steps, so only step 1 and
    // any column steps can run.
    Settings(testPaths(data)).writeSetting("CONST", "VER", ver);
    return data;
}

// Runs the whole preparation with a fixed workstation name and kNow; the services come from
// TestServices, so its counters (reloads, recalculations, models) and the shown messages and
// opened files can be checked afterwards.
DataPreparationResult prepare(const fs::path& data, TestServices& ts) {
    return prepareDataFolder(testPaths(data), "PC - test", kNow, ts.services());
}

std::vector<std::string> column(Store& st, const std::string& sql) {
    std::vector<std::string> out;
    // Rows come back in the query's order, so callers that expect several rows add ORDER BY to get
    // a stable vector.
    for (const store::Row& r : st.query(sql)) out.push_back(r[0].toText());
    return out;
}

// Names without regard to case: offices' files (and python3-dbf) write them
// in capitals.
std::string layoutText(const store::FieldList& fields) {
    // One line per field, in field order, so a reordered column also counts as a different layout.
    std::string out;
    for (const FieldDef& f : fields)
        out += asciiUpper(f.name) + " " + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals) + "\n";
    return out;
}

void expectCurrentLayouts(const fs::path& data) {
    Store st(data);
    // Compares every defined table with what the folder now holds, tagging each failure with the
    // table's name.
    for (const store::TableDef& t : store::tableDefs())
        EXPECT_EQ(layoutText(st.fieldsOf(t.name)), layoutText(*t.fields)) << t.name;
}

// Keyed by CONST/VER as the file holds it: offices' folders hold the whole
// number; "1.0167" is what earlier builds of this program wrote.
TEST(VersionSteps, ChosenFromTheStoredText) {
    // The steps for a version that cannot be read (0); "1" reads as 10000 and still gets every one
    // of them.
    const std::vector<int> all = {2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 24, 25, 29};
    // Each case gives the stored text, the number it must read as, and the version steps that
    // number selects.
    const struct {
        const char* ver;
        std::int64_t version;
        std::vector<int> steps;
    } cases[] = {
        {"", 0, all},
        {"abc", 0, all},
        {"10016", 10016, {2, 3, 4, 5, 6, 7, 8, 11, 15, 16, 24, 25, 29}},
        {"10030", 10030, {2, 3, 4, 5, 6, 7, 8, 15, 16, 24, 25, 29}},
        {"10045", 10045, {3, 4, 5, 6, 7, 8, 16, 24, 25, 29}},
        {"10046", 10046, {3, 4, 5, 6, 7, 8, 24, 25, 29}},
        {"10096", 10096, {24, 25, 29}},
        {"10099", 10099, {25, 29}},
        {"10100", 10100, {25, 29}},
        {" 10100 ", 10100, {25, 29}},
        {"10102", 10102, {29}},
        {"10161", 10161, {29}},
        {"10162", 10162, {}},
        {"10167", 10167, {}},
        {"1.0167", 10167, {}},
        {"1.01", 10100, {25, 29}},
        {"1.0098", 10098, {24, 25, 29}},
        {"1", 10000, all},
    };
    // Both the parse and the step choice are checked per case. For example, " 10100 " is trimmed
    // to 10100, "1.01" reads as 10100 and "1.0098" as 10098. Fewer steps remain as the version
    // rises: 10045 drops 2, 11 and 15, and 10162 and above need none.
    for (const auto& c : cases) {
        EXPECT_EQ(store::storedSchemaVersion(c.ver), c.version) << '"' << c.ver << '"';
        EXPECT_EQ(store::versionSteps(store::storedSchemaVersion(c.ver)), c.steps) << '"' << c.ver << '"';
    }
}

// The version is rewritten as the whole number whatever form it was read in.
TEST(Upgrade, VersionIsStoredAsTheWholeNumber) {
    // Only "10100" is below 10162; the other two both read as 10167, so they differ only in how
    // VER was written.
    for (const char* ver : {"10100", "1.0167", "10167"}) {
        SCOPED_TRACE(ver);
        TempDir tmp;
        const fs::path data = currentFolder(tmp, ver);
        TestServices ts;
        const DataPreparationResult r = prepare(data, ts);
        // Step 1 runs on every start; 10100 adds 25 and 29, matching the version table above.
        EXPECT_EQ(r.upgrade.stepsRun, std::string(ver) == "10100" ? (std::vector<int>{1, 25, 29})
                                                                  : std::vector<int>{1});
        // QOR.set is written with CRLF line ends, so the check looks for the exact line.
        EXPECT_EQ(readFile(data / "QOR.set").find("VER=10167\r\n") != std::string::npos, true)
            << readFile(data / "QOR.set");
    }
}

TEST(Upgrade, BrandNewFolderGetsEveryTableAndSetC) {
    TempDir tmp;
    // No Data folder exists yet; preparation creates the folder and all 10 tables.
    const fs::path data = tmp / "Data";
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems[0]);
    EXPECT_EQ(r.tablesCreated.size(), 10u);
    // Step 1 followed by exactly the steps the version table gives for an unreadable version.
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 24, 25, 29}));
    EXPECT_TRUE(r.upgrade.ignored.empty());
    EXPECT_TRUE(r.upgrade.report.empty());
    // An empty report means nothing is opened, and a clean run shows no message.
    EXPECT_TRUE(ts.opener.opened.empty());
    EXPECT_TRUE(ts.messages.shown.empty());
    EXPECT_EQ(ts.reloads, 3);         // sets A, B, C
    EXPECT_EQ(ts.recalculations, 1);  // step 25
    EXPECT_EQ(ts.models, 1 + 6);      // start-up, then steps 3 to 8

    expectCurrentLayouts(data);
    {
        // The tables are created empty; no step may insert rows.
        Store st(data);
        for (const store::TableDef& t : store::tableDefs())
            EXPECT_EQ(st.scalar("SELECT COUNT(*) FROM " + std::string(t.name)).toInt(), 0) << t.name;
    }
    const Settings s(testPaths(data));
    // Set C is the one in force at the end, and every one of its keys is written to CONST.
    for (const store::ParameterValue& p : store::parameterSet('C'))
        EXPECT_EQ(s.readSetting("CONST", p.key), p.text) << p.key;
    EXPECT_EQ(s.readSetting("CONST", "VER"), "10167");
    // PASI is empty once the upgrade has completed.
    EXPECT_EQ(s.readSetting("ACTUALIZARE", "PASI"), "");
    EXPECT_EQ(s.readSetting("INDEX", "IDCERE"), "1");

    // The next start finds nothing to do but step 1.
    TestServices again;
    // A fresh TestServices gives zeroed counters for the second start.
    const DataPreparationResult r2 = prepare(data, again);
    EXPECT_EQ(r2.upgrade.stepsRun, std::vector<int>{1});
    EXPECT_TRUE(r2.tablesCreated.empty());
    // No parameter set is loaded and nothing is recalculated when no version step runs.
    EXPECT_EQ(again.reloads + again.recalculations, 0);
}

TEST(Upgrade, Version10100RunsOnlySetBWithRecalculationAndSetC) {
    TempDir tmp;
    const fs::path data = currentFolder(tmp, "10100");
    Settings s(testPaths(data));
    // Written before the upgrade; after it, every set C key must match set C, whatever this held.
    s.writeSetting("CONST", "SALARMINIM", "3700");
    {
        Store st(data);
        // One pending application (STARE 0) with a child whose schooling code is 3.
        st.exec("INSERT INTO Cereri (IDCERE, STARE, NRC, DATAC, DataD, Despartita) VALUES (1, 0, 1, ?, ?, '')",
                {day(2021, 5, 3), day(2021, 5, 3)});
        st.exec("INSERT INTO Copii (IDCOP, IDCERE, DataN, SitScol) VALUES (1, 1, ?, 3)", {day(2020, 1, 1)});
    }
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 25, 29}));
    // Sets B and C only; set A belongs to the earlier steps this version skips.
    EXPECT_EQ(ts.reloads, 2);
    EXPECT_EQ(ts.recalculations, 1);
    for (const store::ParameterValue& p : store::parameterSet('C'))
        EXPECT_EQ(s.readSetting("CONST", p.key), p.text) << p.key;
    Store st(data);
    EXPECT_EQ(column(st, "SELECT SitScol FROM Copii"), std::vector<std::string>{"3"});  // step 24 did not run
    // The test pins only the outcome of step 25's recalculation.
    EXPECT_EQ(column(st, "SELECT TAJUT FROM Cereri"), std::vector<std::string>{"15"});   // recalculated
}

// Cereri without Despartita, with or without the old FaraVMG: the report's
// lines, the separated holders marked, and the new amounts copied into the
// dispositions and snapshots of approved and rejected applications.
TEST(Upgrade, SeparatedHolderMigrationAndItsReport) {
    // The same folder is upgraded twice, once with FaraVMG in Cereri and once without, because the
    // report's first section depends on that column.
    for (const bool withFara : {true, false}) {
        SCOPED_TRACE(withFara ? "with FaraVMG" : "without FaraVMG");
        TempDir tmp;
        const fs::path data = currentFolder(tmp);
        // Cereri loses Despartita, which makes step 20 the only step to run.
        LayoutEdit oldCereri("Cereri");
        oldCereri.remove("Despartita");
        if (withFara) oldCereri.after("TipPers", FieldDef{"FaraVMG", 'C', 1, 0});
        // Four applications: approved (1), rejected (2), pending with no disposition (3) and STARE
        // 6 (4).
        const std::vector<FieldValues> cereri = {
            {{"IDCERE", 1}, {"idDisp", 11}, {"STARE", 1}, {"NRC", 100}, {"DATAC", day(2019, 1, 5)},
             {"DataD", day(2019, 1, 5)}, {"NUMES", "POPESCU"}, {"PRENUMES", "ION"}, {"AjutFam", 50}},
            {{"IDCERE", 2}, {"idDisp", 12}, {"STARE", 2}, {"NRC", 101}, {"DATAC", day(2019, 2, 1)},
             {"DataD", day(2019, 2, 1)}, {"NUMES", "IONESCU"}, {"PRENUMES", "MARIA"}, {"AjutFam", 80}},
            {{"IDCERE", 3}, {"STARE", 0}, {"NRC", 102}, {"DATAC", day(2019, 3, 1)}, {"DataD", day(2019, 3, 1)},
             {"NUMES", "ŞTEFĂNESCU"}, {"PRENUMES", "ANA"}, {"AjutFam", 0}},
            {{"IDCERE", 4}, {"idDisp", 14}, {"STARE", 6}, {"NRC", 103}, {"DATAC", day(2019, 4, 1)},
             {"DataD", day(2019, 4, 1)}, {"NUMES", "VASILE"}, {"PRENUMES", "GHEORGHE"}, {"AjutIncl", 0}, {"AjutFam", 20},
             {"TAJUT", 20}},
        };
        std::vector<FieldValues> rows = cereri;
        // Applications 1 and 4 carry the FaraVMG mark, so they are the ones listed under heading 1
        // of the report.
        if (withFara) {
            rows[0]["FaraVMG"] = "X";
            rows[3]["FaraVMG"] = "X";
        }
        writeTable(store::findTableFile(data, "Cereri"), oldCereri.fields(), rows);
        // Snapshots exist only for the applications with a disposition (1, 2 and 4).
        writeTable(store::findTableFile(data, "CereriOld"), oldCereri.fields(), {rows[0], rows[1], rows[3]});
        // The holders (TipAD 0) of applications 2, 3 and 4 have StCivA 5, and those three are the
        // ones marked Despartita; application 1's second adult has StCivA 5 too, but it is not the
        // holder, and application 1 stays unmarked.
        writeTable(store::findTableFile(data, "Adulti"), store::layoutOf("Adulti"),
                   {{{"IDAD", 1}, {"IDCERE", 1}, {"TipAD", 0}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ION"}, {"StCivA", 1}},
                    {{"IDAD", 5}, {"IDCERE", 1}, {"TipAD", 1}, {"NUMEA", "POPESCU"}, {"PRENUMEA", "ELENA"}, {"StCivA", 5}},
                    {{"IDAD", 3}, {"IDCERE", 2}, {"TipAD", 0}, {"NUMEA", "IONESCU"}, {"PRENUMEA", "MARIA"}, {"StCivA", 5}},
                    {{"IDAD", 4}, {"IDCERE", 3}, {"TipAD", 0}, {"NUMEA", "ŞTEFĂNESCU"}, {"PRENUMEA", "ANA"}, {"StCivA", 5}},
                    {{"IDAD", 6}, {"IDCERE", 4}, {"TipAD", 0}, {"NUMEA", "VASILE"}, {"PRENUMEA", "GHEORGHE"}, {"StCivA", 5}}});
        // Disposition 14, of the STARE 6 application, must keep 1/2/3 untouched.
        writeTable(store::findTableFile(data, "Dispozitii"), store::layoutOf("Dispozitii"),
                   {{{"idDisp", 11}, {"idCere", 1}, {"TipD", 1}, {"AjutInc", 100}, {"AjutFam", 50}, {"QOR", 150}},
                    {{"idDisp", 12}, {"idCere", 2}, {"TipD", 2}, {"AjutInc", 0}, {"AjutFam", 0}, {"QOR", 0}},
                    {{"idDisp", 14}, {"idCere", 4}, {"TipD", 6}, {"AjutInc", 1}, {"AjutFam", 2}, {"QOR", 3}}});

        TestServices ts;
        const DataPreparationResult r = prepare(data, ts);
        ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems[0]);
        EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 20}));

        std::string expected;
        // Heading 1 and its lines appear only when the folder had FaraVMG.
        if (withFara)
            expected += "Modificari facute pentru a calcula ca si platforma:\n \n"
                        "1. Am anulat posibilitatea REFUZA VMG la urmatoarele Cereri:\n"
                        "Cererea nr.100/05.01.2019  - POPESCU ION;\n"
                        "Cererea nr.103/01.04.2019  - VASILE GHEORGHE;\n";
        // Application 3 (nr. 102) is marked separated but is not listed; its AjutFam was 0.
        expected += " \n2. Titularii Despartiti in fapt, nu primesc ASF:\n"
                    "Cererea nr.101/01.02.2019  - IONESCU MARIA;\n"
                    "Cererea nr.103/01.04.2019  - VASILE GHEORGHE;\n";
        // The report is written next to the data folder, in its parent, not inside it.
        const fs::path report = tmp / std::string(store::kUpgradeReportName);
        EXPECT_EQ(r.upgrade.report, report);
        EXPECT_EQ(readFile(report), expected);
        // The report is opened exactly once, through the opener service.
        EXPECT_EQ(ts.opener.opened, std::vector<fs::path>{report});
        EXPECT_EQ(ts.recalculations, 1);

        expectCurrentLayouts(data);
        Store st(data);
        EXPECT_EQ(column(st, "SELECT Despartita FROM Cereri ORDER BY IDCERE"),
                  (std::vector<std::string>{"", "X", "X", "X"}));
        EXPECT_EQ(column(st, "SELECT Despartita FROM CereriOld ORDER BY IDCERE"),
                  (std::vector<std::string>{"", "X", "X"}));
        // Recalculated: 10 x id and 5 x id, no family aid when separated.
        EXPECT_EQ(column(st, "SELECT AjutInc || '/' || AjutFam || '/' || QOR FROM Dispozitii ORDER BY idDisp"),
                  (std::vector<std::string>{"10/5/15", "20/0/20", "1/2/3"}));
        // Snapshot 4 keeps the AjutIncl, AjutFam and TAJUT it was written with.
        EXPECT_EQ(column(st, "SELECT AjutIncl || '/' || AjutFam || '/' || TAJUT FROM CereriOld ORDER BY IDCERE"),
                  (std::vector<std::string>{"10/5/15", "20/0/20", "0/20/20"}));
    }
}

// An office's folder without Despartita, RefuzaVMG and NrCopExcl: step
// 20's recalculation waits for the columns but keeps the parameters in force
// when step 20 came (set A when the version steps ran, step 16), so the
// dispositions and snapshots get set A's amounts; step 25 then recalculates
// the applications alone with set B; set C is in force at the end.
//   app 1: one adult, income 100      set A 213/0/213   set B 246/0/246
//   app 2: 2 adults 2 children, 600   set A 183/244/427 set B 265/270/535
//   app 3: separated, 1 child, 0      set A 470/0/470   set B 519/0/519
TEST(Upgrade, Step20CopiesTheAmountsOfTheParametersInForceThen) {
    const struct {
        const char* ver;
        bool nrCopExcl;  // only RefuzaVMG is waited for: step 25 recalculates in its place
    } cases[] = {{"", false}, {"10030", false}, {"", true}};
    for (const auto& [ver, nrCopExcl] : cases) {
        SCOPED_TRACE(std::string("VER=") + ver + (nrCopExcl ? ", with NrCopExcl" : ""));
        TempDir tmp;
        const fs::path data = tmp / "Data";
        writeAmountsFolder(data, nrCopExcl);
        // QOR.set is written only when a version is given; otherwise VER reads as unknown.
        if (*ver) writeFile(data / "QOR.set", std::string("[CONST]\r\nVER=") + ver + "\r\n");
        TestServices ts;
        // Amounts come from the real calculation, so the set A and set B figures in the comment
        // above apply.
        ts.realCalculation = true;
        const DataPreparationResult r = prepare(data, ts);
        ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems.back());
        // Besides the version steps, steps 20, 23 and 27 are needed for this folder's missing
        // columns.
        const std::vector<int> withoutVer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 20, 23, 24, 25, 27, 29};
        std::vector<int> expected = withoutVer;
        // The version table gives 10030 no step 9 or 11.
        if (*ver) std::erase_if(expected, [](int s) { return s == 9 || s == 11; });  // 10030 has them
        // With NrCopExcl already present, step 27 has nothing to add.
        if (nrCopExcl) std::erase(expected, 27);
        EXPECT_EQ(r.upgrade.stepsRun, expected);
        EXPECT_EQ(ts.reloads, 3);         // sets A, B and C
        EXPECT_EQ(ts.recalculations, 2);  // step 20's, then step 25's

        // Dispositions 21-23 of approved and rejected applications, and
        // their snapshots, with set A; the terminated one's (25) as issued.
        const std::vector<std::string> setA = {"213/0/213", "183/244/427", "470/0/470", "100/50/150"};
        EXPECT_EQ(amounts(data, "Dispozitii"), setA);
        EXPECT_EQ(amounts(data, "CereriOld"), setA);
        // Every application with set B (4 is pending, income 50).
        EXPECT_EQ(amounts(data, "Cereri"),
                  (std::vector<std::string>{"296/0/296", "246/0/246", "265/270/535", "519/0/519", "246/0/246"}));
        const Settings s(testPaths(data));
        for (const store::ParameterValue& p : store::parameterSet('C'))
            EXPECT_EQ(s.readSetting("CONST", p.key), p.text) << p.key;
        EXPECT_EQ(s.readSetting("CONST", "VER"), "10167");
        // The parameters kept for step 20 leave nothing behind once the upgrade is complete.
        EXPECT_EQ(s.readSetting("ACTUALIZARE", "PARAMETRI20"), "");
        EXPECT_EQ(s.readSetting("ACTUALIZARE", "PASI"), "");
    }
}

// Old model files (steps 3-8 and 19) are deleted only when the program has
// their replacement; the others stay, and go when a build that has the
// replacement starts.
TEST(Upgrade, OldModelsWaitForTheirReplacement) {
    TempDir tmp;
    // 10090 gets version steps 6, 7, 8, 24, 25 and 29, so only those steps' model files are
    // considered.
    const fs::path data = currentFolder(tmp, "10090");
    // Same content in each file; the names' case varies on purpose.
    for (const char* m : {"ModelDeclaratie.rtf", "RefPrelungire.rtf", "DPRELUNGIREI.RTF", "Anexa10.rtf"})
        writeFile(data / m, "{\\rtf1 modelul primariei}");
    TestServices ts;
    // Built-in names are lower case and still match RefPrelungire.rtf, so the match ignores case.
    ts.builtinModels = {"refprelungire.rtf"};
    DataPreparationResult r = prepare(data, ts);
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 6, 7, 8, 24, 25, 29}));
    EXPECT_EQ(r.upgrade.modelsDeleted, std::vector<std::string>{"RefPrelungire.rtf"});
    // Waiting models are listed under the step's own spelling, not the file's DPRELUNGIREI.RTF.
    EXPECT_EQ(r.upgrade.modelsWaiting, (std::vector<std::string>{"ModelDeclaratie.rtf", "DPrelungirei.rtf"}));
    EXPECT_FALSE(fs::exists(data / "RefPrelungire.rtf"));
    EXPECT_TRUE(fs::exists(data / "ModelDeclaratie.rtf"));
    EXPECT_TRUE(fs::exists(data / "DPRELUNGIREI.RTF"));
    EXPECT_TRUE(fs::exists(data / "Anexa10.rtf"));  // no step of 10090 deletes it
    // The waiting list is kept comma-separated in ACTUALIZARE/MODELE, which later starts read.
    EXPECT_EQ(Settings(testPaths(data)).readSetting("ACTUALIZARE", "MODELE"), "ModelDeclaratie.rtf,DPrelungirei.rtf");

    // Nothing new: they wait.
    TestServices same;
    same.builtinModels = ts.builtinModels;
    // Same built-in models: nothing more can be deleted and both keep waiting.
    r = prepare(data, same);
    EXPECT_EQ(r.upgrade.modelsWaiting, (std::vector<std::string>{"ModelDeclaratie.rtf", "DPrelungirei.rtf"}));
    EXPECT_TRUE(r.upgrade.modelsDeleted.empty());

    // A build with DPrelungirei's replacement deletes it and writes the models.
    TestServices later;
    later.builtinModels = {"dprelungirei.rtf"};
    // Deletion comes from MODELE, not from the version steps: only step 1 runs and
    // DPrelungirei.rtf still goes.
    r = prepare(data, later);
    EXPECT_EQ(r.upgrade.stepsRun, std::vector<int>{1});
    EXPECT_EQ(r.upgrade.modelsDeleted, std::vector<std::string>{"DPrelungirei.rtf"});
    EXPECT_FALSE(fs::exists(data / "DPRELUNGIREI.RTF"));
    EXPECT_TRUE(fs::exists(data / "ModelDeclaratie.rtf"));
    // A second model pass follows the deletion.
    EXPECT_EQ(later.models, 1 + 1);  // the start's, then after the deletion
    // Only the model still waiting remains in the list.
    EXPECT_EQ(Settings(testPaths(data)).readSetting("ACTUALIZARE", "MODELE"), "ModelDeclaratie.rtf");
    // The deletion is also reported among the preparation's lines.
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "Modele vechi sterse: DPrelungirei.rtf"), r.lines.end());
}

TEST(Upgrade, TextStatusColumnIsRecreatedAndZeroed) {
    TempDir tmp;
    const fs::path data = currentFolder(tmp);
    // STARE becomes a 20-character text column holding words, which step 12 alone handles.
    const auto layout = LayoutEdit("Cereri").replace("STARE", FieldDef{"STARE", 'C', 20, 0}).fields();
    const std::vector<FieldValues> rows = {
        {{"IDCERE", 1}, {"STARE", "Aprobata"}, {"NUMES", "POPESCU"}, {"DataD", day(2020, 1, 1)}},
        {{"IDCERE", 2}, {"STARE", "Incetata"}, {"NUMES", "IONESCU"}, {"DataD", day(2020, 1, 1)}},
    };
    writeTable(store::findTableFile(data, "Cereri"), layout, rows);
    writeTable(store::findTableFile(data, "CereriOld"), layout, {rows[0]});
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 12}));
    expectCurrentLayouts(data);
    Store st(data);
    // The status text is dropped for 0 while the other columns keep their values.
    EXPECT_EQ(column(st, "SELECT STARE || ' ' || NUMES FROM Cereri ORDER BY IDCERE"),
              (std::vector<std::string>{"0 POPESCU", "0 IONESCU"}));
    EXPECT_EQ(column(st, "SELECT STARE FROM CereriOld"), std::vector<std::string>{"0"});
}

TEST(Upgrade, NarrowObservationsWidenKeepingTheirText) {
    TempDir tmp;
    const fs::path data = currentFolder(tmp);
    // The old folder is built separately, and only its FiseV table is copied in, so step 17 is the
    // only step that runs.
    writeOldFolder(tmp / "old");
    fs::copy_file(tmp / "old" / "FiseV.dbf", store::findTableFile(data, "FiseV"),
                  fs::copy_options::overwrite_existing);
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 17}));
    EXPECT_TRUE(r.upgrade.ignored.empty());
    expectCurrentLayouts(data);
    Store st(data);
    const auto row = st.queryOne("SELECT Obs21, Obs83, Concluzii, Obs12 FROM FiseV");
    ASSERT_TRUE(row);
    // Text at the old width survives whole, including the diacritics and the last character.
    EXPECT_EQ(row->text("Obs21"), std::string(100, 'a'));
    EXPECT_EQ(row->text("Obs83"), "Locuinţă în stare bună");
    EXPECT_EQ(row->text("Concluzii"), std::string(99, 'c') + "z");
    EXPECT_EQ(row->text("Obs12"), "");
    // Now a 250-character observation fits.
    st.exec("UPDATE FiseV SET Obs12 = ?", {std::string(250, 'x')});
    EXPECT_EQ(st.queryOne("SELECT Obs12 FROM FiseV")->text("Obs12"), std::string(250, 'x'));
}

TEST(Upgrade, SchoolingCodesShiftAndTheUnderThreeRule) {
    TempDir tmp;
    // 10098 gets steps 24, 25 and 29.
    const fs::path data = currentFolder(tmp, "10098");
    struct Child {
        Value born, before;
        const char* after;
    };
    // Application of 15.03.2020.
    const Child live[] = {
        {day(2018, 3, 15), 3, "0"},  // two years old
        {day(2017, 3, 15), 2, "3"},  // exactly 36 months
        {day(2017, 3, 16), 2, "0"},  // a day short of 36 months
        {day(2010, 1, 1), 4, "5"},
        {Value(), 1, "2"},           // no birth date: shifted only
        {day(2010, 1, 1), Value(), ""},  // no code stays empty
        {day(2019, 1, 1), Value(), "0"},
    };
    std::vector<FieldValues> copii;
    int id = 0;
    for (const Child& c : live)
        copii.push_back({{"IDCOP", ++id}, {"IDCERE", 1}, {"DataN", c.born}, {"SitScol", c.before}});
    writeTable(store::findTableFile(data, "Copii"), store::layoutOf("Copii"), copii);
    writeTable(store::findTableFile(data, "Cereri"), store::layoutOf("Cereri"),
               {{{"IDCERE", 1}, {"idDisp", 21}, {"DATAC", day(2020, 3, 15)}, {"DataD", day(2020, 3, 15)}}});
    // The snapshot of an earlier disposition, on an application of 15.03.2019.
    writeTable(store::findTableFile(data, "CereriOld"), store::layoutOf("CereriOld"),
               {{{"IDCERE", 1}, {"idDisp", 21}, {"DATAC", day(2019, 3, 15)}, {"DataD", day(2019, 3, 15)}}});
    // Child 3's idDisp 99 has no snapshot, so only its code shifts (1 to 2).
    writeTable(store::findTableFile(data, "CopiiOld"), store::layoutOf("CopiiOld"),
               {{{"IDCOP", 1}, {"IDCERE", 1}, {"idDisp", 21}, {"DataN", day(2016, 9, 15)}, {"SitScol", 2}},
                {{"IDCOP", 2}, {"IDCERE", 1}, {"idDisp", 21}, {"DataN", day(2015, 1, 1)}, {"SitScol", 2}},
                {{"IDCOP", 3}, {"IDCERE", 1}, {"idDisp", 99}, {"DataN", day(2018, 1, 1)}, {"SitScol", 1}}});
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 24, 25, 29}));
    Store st(data);
    std::vector<std::string> expected;
    for (const Child& c : live) expected.emplace_back(c.after);
    EXPECT_EQ(column(st, "SELECT SitScol FROM Copii ORDER BY IDCOP"), expected);
    // 42 months at the live application, 30 at the snapshot's: the snapshot's date counts.
    EXPECT_EQ(column(st, "SELECT SitScol FROM CopiiOld ORDER BY IDCOP"), (std::vector<std::string>{"0", "3", "2"}));
}

TEST(Upgrade, OldestFolderReachesTheCurrentLayouts) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    // The oldest layout, from which every one of the 29 steps is needed.
    writeOldFolder(data);
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems.back());
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    // The streamed message is built only when the check fails, that is when ignored has an
    // element, so front() is never called on an empty list.
    EXPECT_TRUE(r.upgrade.ignored.empty()) << r.upgrade.ignored.front();
    // These two tables are gone after the upgrade.
    EXPECT_FALSE(fs::exists(data / "Fise.dbf"));
    EXPECT_FALSE(fs::exists(data / "MemoS.dbf"));
    expectCurrentLayouts(data);

    Store st(data);
    EXPECT_EQ(st.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 3);
    // The cents of the agricultural income added to the total once.
    EXPECT_EQ(column(st, "SELECT TVENIT FROM Cereri ORDER BY IDCERE"), (std::vector<std::string>{"500.25", "300", ""}));
    // Approval number and date from the approving disposition, else the application date.
    EXPECT_EQ(column(st, "SELECT NrD || ' ' || DataD FROM Cereri ORDER BY IDCERE"),
              (std::vector<std::string>{"7 2019-01-15", "0 2019-02-01", "0 2019-03-01"}));
    EXPECT_EQ(column(st, "SELECT NrD || ' ' || DataD FROM CereriOld ORDER BY IDCERE"),
              (std::vector<std::string>{"7 2019-01-15", "0 2019-02-01"}));
    // Children: 2 -> 3 then under three -> 0; 3 -> 4, excluded and counted.
    EXPECT_EQ(column(st, "SELECT SitScol FROM Copii ORDER BY IDCOP"), (std::vector<std::string>{"0", "4"}));
    EXPECT_EQ(column(st, "SELECT NrCopExcl FROM Cereri ORDER BY IDCERE"), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(column(st, "SELECT NrCopExcl FROM CereriOld ORDER BY IDCERE"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column(st, "SELECT Comuna || StareOld || DataStart FROM Dispozitii ORDER BY idDisp"),
              (std::vector<std::string>{"-02019-01-15", "-02019-02-10"}));
    EXPECT_EQ(column(st, "SELECT Tip FROM Adeverinte"), std::vector<std::string>{"1"});
    EXPECT_EQ(column(st, "SELECT AdevSom || AdevSomD0 || AdevVenD1 FROM AdultiOld"),
              (std::vector<std::string>{"00", "00", "00"}));
    // Diacritics in names survive every rewrite of Cereri.
    EXPECT_EQ(column(st, "SELECT NUMES FROM Cereri WHERE IDCERE = 3"), std::vector<std::string>{"ŞTEFĂNESCU"});
    // The report lists the refused inclusion aid and the separated holder with family aid.
    const std::string report = readFile(r.upgrade.report);
    EXPECT_NE(report.find("Cererea nr.100/05.01.2019  - POPESCU ION;"), std::string::npos);
    EXPECT_NE(report.find("2. Titularii Despartiti in fapt, nu primesc ASF:\nCererea nr.101/01.02.2019  - IONESCU MARIA;"),
              std::string::npos);
}

TEST(Upgrade, BusyTableStopsTheUpgradeAndTheNextStartFinishesIt) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    writeOldFolder(data);
    {
        // Another workstation has Copii open: step 10 cannot add its column.
        store::DbfFile other = store::DbfFile::open(data / "Copii.dbf");
        ASSERT_TRUE(other.lockOpenShared());
        TestServices ts;
        const DataPreparationResult r = prepare(data, ts);
        EXPECT_TRUE(r.mustStop);
        EXPECT_FALSE(r.upgrade.complete);
        // The upgrade stops at the step that failed, with steps 1 to 9 already done.
        EXPECT_EQ(r.upgrade.failedStep, 10);
        EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        ASSERT_EQ(ts.messages.shown.size(), 1u);
        EXPECT_EQ(ts.messages.shown[0].kind, MessageKind::Error);
        EXPECT_NE(ts.messages.shown[0].text.find("pasul 10"), std::string::npos);
        // LASTPACK is still empty, which shows nothing after the upgrade ran.
        EXPECT_EQ(Settings(testPaths(data)).readSetting("CONST", "LASTPACK"), "");  // nothing after the upgrade
    }
    TestServices ts;
    const DataPreparationResult r = prepare(data, ts);
    ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems.back());
    EXPECT_EQ(r.upgrade.stepsRun.front(), 1);
    // The next start resumes at step 10; steps 2 to 9 are not run again.
    EXPECT_EQ(r.upgrade.stepsRun[1], 10);
    expectCurrentLayouts(data);

    TempDir ref;
    // A second copy of the same old folder, upgraded without interruption.
    writeOldFolder(ref / "Data");
    TestServices rs;
    prepare(ref / "Data", rs);
    // The interrupted and resumed folder must end up identical to the one upgraded in one go.
    EXPECT_EQ(dumpTables(data), dumpTables(ref / "Data"));
}

}  // namespace
}  // namespace qor::test
