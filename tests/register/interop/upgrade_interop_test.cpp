// Peer programs read what the upgrade leaves: GDAL's ogrinfo sees the
// current layouts, and a table written by python3-dbf upgrades keeping its
// text.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "app/data_preparation.h"
#include "core/text.h"
#include "old_folder.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

// A fixed time is passed to prepareDataFolder so the run is repeatable.
const DateTime kNow{{2024, 5, 28}, 10, 15, 3};

// "NAME type width.decimals" lines as ogrinfo reports the fields of a table
// (names in capitals: the old tables' own are, the added ones are not).
std::string ogrFields(const fs::path& file, long long* featureCount) {
    std::string out;
    // -ro opens the file read-only, -so prints only the summary and -al covers all layers. stderr
    // is merged so any failure text shows in the assertion.
    EXPECT_EQ(runCommand("ogrinfo -ro -so -al " + shellQuote(file.string()) + " 2>&1", &out), 0) << out;
    // Matches ogrinfo field lines of the form "NAME: Type (width.decimals)"; static so each
    // pattern is compiled once.
    static const std::regex field(R"(^(\w+): (\w+) \((\d+)\.(\d+)\)$)");
    static const std::regex count(R"(^Feature Count: (\d+)$)");
    std::string fields;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        // The count is written only when the line appears, so the caller's -1 survives if ogrinfo
        // reports none.
        if (std::regex_match(line, m, count)) *featureCount = std::stoll(m[1]);
        if (!std::regex_match(line, m, field)) continue;
        const std::string type = m[2];
        // Dates are shown 10 wide whatever their stored width.
        fields += asciiUpper(std::string(m[1])) + " " + type + " " + (type == "Date" ? "-" : std::string(m[3]) + "." + std::string(m[4])) + "\n";
    }
    return fields;
}

// The same lines from a layout, in GDAL's words.
std::string expectedFields(const store::FieldList& layout) {
    std::string out;
    // Maps dBase types to GDAL's: C to String, D to Date, numbers with decimals to Real, and whole
    // numbers to Integer below width 10, else Integer64. For example N(10,0) gives "Integer64
    // 10.0".
    for (const store::FieldDef& f : layout) {
        std::string type;
        if (f.type == 'C') type = "String";
        else if (f.type == 'D') type = "Date";
        else if (f.decimals > 0) type = "Real";
        else type = f.width < 10 ? "Integer" : "Integer64";
        out += asciiUpper(f.name) + " " + type + " " +
               (f.type == 'D' ? "-" : std::to_string(f.width) + "." + std::to_string(f.decimals)) + "\n";
    }
    return out;
}

// After the old folder is upgraded, every table's fields and row count as ogrinfo reads them must
// match the layout and the store.
TEST(UpgradeInterop, OgrinfoSeesTheCurrentLayouts) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    writeOldFolder(data);
    TestServices ts;
    const DataPreparationResult r = prepareDataFolder(testPaths(data), "PC - test", kNow, ts.services());
    ASSERT_FALSE(r.mustStop);
    store::Store st(data);
    for (const store::TableDef& t : store::tableDefs()) {
        SCOPED_TRACE(std::string(t.name));
        long long features = -1;
        EXPECT_EQ(ogrFields(st.fileOf(t.name), &features), expectedFields(*t.fields));
        EXPECT_EQ(features, st.scalar("SELECT COUNT(*) FROM " + std::string(t.name)).toInt());
    }
    // The widened observations with their Romanian letters.
    std::string out;
    // A full dump of FiseV, to see that the widened text keeps its Romanian letters and that
    // CONCLUZII holds all 100 characters.
    ASSERT_EQ(runCommand("ogrinfo -ro -al " + shellQuote(st.fileOf("FiseV").string()) + " 2>&1", &out), 0);
    EXPECT_NE(out.find("OBS83 (String) = Locuinţă în stare bună"), std::string::npos) << out;
    EXPECT_NE(out.find("CONCLUZII (String) = " + std::string(99, 'c') + "z"), std::string::npos);
}

TEST(UpgradeInterop, TableWrittenByPythonDbfUpgrades) {
    TempDir tmp;
    const fs::path data = tmp / "Data";
    fs::create_directories(data);
    store::createMissingTables(data);
    // With this version recorded, the upgrade runs only steps 1 and 17, as checked below.
    Settings(testPaths(data)).writeSetting("CONST", "VER", "10167");
    const fs::path fise = store::findTableFile(data, "FiseV");
    // Removes the empty FiseV just created, so python3-dbf writes its own in the older shape.
    fs::remove(fise);

    // FiseV as an earlier version left it: observations 100 wide.
    std::string specs;
    // Builds a dbf field spec such as "Name C(100); Dataf D; Idfisa N(w,d)", giving every Obs
    // field and Concluzii width 100.
    for (const store::FieldDef& f : store::layoutOf("FiseV")) {
        if (!specs.empty()) specs += "; ";
        const bool obs = startsWith(f.name, "Obs") || f.name == "Concluzii";
        if (f.type == 'C') specs += f.name + " C(" + std::to_string(obs ? 100 : f.width) + ")";
        else if (f.type == 'D') specs += f.name + " D";
        else specs += f.name + " N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
    }
    const fs::path script = tmp / "write.py";
    // Writes two rows in cp1250 as a dBase III file; the second row leaves most fields blank.
    writeFile(script,
              "import dbf, sys\n"
              "t = dbf.Table(sys.argv[1], sys.argv[2], codepage='cp1250', dbf_type='db3')\n"
              "t.open(dbf.READ_WRITE)\n"
              "t.append({'idfisa': 1, 'idcere': 4, 'obs21': 'Locuinţă în stare bună', 'concluzii': 'x' * 100,\n"
              "          'dataf': dbf.Date(2019, 1, 20)})\n"
              "t.append({'idfisa': 2, 'idcere': 5, 'obs12': 'Şcoală'})\n"
              "t.close()\n");
    std::string out;
    ASSERT_EQ(runCommand("/usr/bin/python3 " + shellQuote(script.string()) + " " + shellQuote(fise.string()) + " " +
                             shellQuote(specs) + " 2>&1",
                         &out),
              0)
        << out;

    TestServices ts;
    const DataPreparationResult r = prepareDataFolder(testPaths(data), "PC - test", kNow, ts.services());
    ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems.back());
    // Only steps 1 and 17 ran.
    EXPECT_EQ(r.upgrade.stepsRun, (std::vector<int>{1, 17}));

    // python3-dbf reads the widened table back.
    const fs::path read = tmp / "read.py";
    writeFile(read,
              "import dbf, sys\n"
              "t = dbf.Table(sys.argv[1]); t.open()\n"
              "print(t.structure()[t.field_names.index('obs21')])\n"
              "print(t.structure()[t.field_names.index('concluzii')])\n"
              "for r in t: print(r.idfisa, r.obs21.strip(), r.obs12.strip(), len(r.concluzii.strip()), r.dataf)\n");
    ASSERT_EQ(runCommand("/usr/bin/python3 " + shellQuote(read.string()) + " " + shellQuote(fise.string()) + " 2>&1",
                         &out),
              0)
        << out;
    // Both columns are now 250 wide, the diacritics and all 100 characters survive, and the second
    // row's blank date reads back as None.
    EXPECT_EQ(out,
              "obs21 C(250)\n"
              "concluzii C(250)\n"
              "1 Locuinţă în stare bună  100 2019-01-20\n"
              "2  Şcoală 0 None\n");
}

}  // namespace
}  // namespace qor::test
