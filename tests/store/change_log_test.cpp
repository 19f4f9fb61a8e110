// The change log and the start-up counters.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "store/change_log.h"
#include "store/counters.h"
#include "register/layouts.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// All inserts share one transaction; IDLOG runs from first to last inclusive.
void fillLog(Store& s, int first, int last) {
    s.begin();
    for (int i = first; i <= last; ++i) s.exec("INSERT INTO Log (IDLOG, ACTIUNE) VALUES (?, 'x')", {i});
    s.commit();
}

TEST(ChangeLog, WritesOneRowWithItsTextAndUserCut) {
    TempDir dir;
    createMissingTables(dir.path());
    Store s(dir.path());
    Settings settings(settingsPathsFor(dir.path()));
    const std::string longText(130, 'a');
    // The time is written zero-padded, so 9, 5, 7 becomes "09:05:07" in ORA.
    DateTime now{{2024, 5, 6}, 9, 5, 7};
    // LogAction returns the IDLOG it used. The 130-character text is stored cut to 120, and the
    // user is cut before the " - " suffix.
    EXPECT_EQ(LogAction(s, settings, longText, "CALCULATOR-LUNG - utilizator", now), 1);
    // A short user name containing a multi-byte letter is stored unchanged.
    EXPECT_EQ(LogAction(s, settings, "Pornire program", "Şef", now), 2);
    Rows rows = historyRows(s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("ACTIUNE"), std::string(120, 'a'));
    EXPECT_EQ(rows[0].text("UTILIZATOR"), "CALCULATOR-LUNG");  // 16 characters, the last a blank
    EXPECT_EQ(rows[0].date("DATAL"), (Date{2024, 5, 6}));
    EXPECT_EQ(rows[0].text("ORA"), "09:05:07");
    EXPECT_EQ(rows[1].text("UTILIZATOR"), "Şef");
    // Two rows took ids 1 and 2, so the next id handed out is 3.
    EXPECT_EQ(settings.peekId("IDLOG"), fixedFromInt(3));
}

TEST(ChangeLog, TrimKeepsTheLastThousand) {
    struct Case {
        int rows;
        long long deleted;
        long long firstKept;
    } cases[] = {{999, 0, 1}, {1000, 0, 1}, {1500, 499, 500}};
    for (const auto& c : cases) {
        TempDir dir;
        createMissingTables(dir.path());
        Store s(dir.path());
        fillLog(s, 1, c.rows);
        EXPECT_EQ(TrimLog(s), c.deleted) << c.rows;
        // A second Store reads the result, so the deletion must be on disk, not only in the first
        // handle.
        Store other(dir.path());
        EXPECT_EQ(other.scalar("SELECT MIN(IDLOG) FROM Log").toInt(), c.firstKept) << c.rows;
        EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Log").toInt(), c.rows - c.deleted) << c.rows;
    }
}

TEST(Counters, StartAfterTheLargestStoredId) {
    TempDir dir;
    createMissingTables(dir.path());
    Store s(dir.path());
    Settings settings(settingsPathsFor(dir.path()));
    s.exec("INSERT INTO Cereri (IDCERE) VALUES (57), (3)");
    s.exec("INSERT INTO FiseV (idFisa) VALUES (4)");
    settings.writeNumber("INDEX", "IDLOG", fixedFromInt(9));
    // Each counter becomes the largest stored id plus one: 57 gives 58, 4 gives 5, and an empty
    // table gives 1. IDLOG keeps the stored 9 although Log holds no rows.
    reinitCounters(s, settings);
    EXPECT_EQ(settings.peekId("IDCERE"), fixedFromInt(58));
    EXPECT_EQ(settings.peekId("IDAD"), fixedFromInt(1));
    EXPECT_EQ(settings.peekId("idFisa"), fixedFromInt(5));
    EXPECT_EQ(settings.peekId("IDDISP"), fixedFromInt(1));
    EXPECT_EQ(settings.peekId("IDLOG"), fixedFromInt(9));
}

TEST(Layouts, MissingTablesAreCreatedAndExistingOnesLeftAlone) {
    TempDir dir;
    // Any file already at a table's name counts as present, even if it is not a valid table.
    test::writeFile(dir / "CERERI.DBF", "not a table, but not ours to touch");
    // Cereri is absent from the list because CERERI.DBF already exists; it is left byte for byte
    // as it was.
    auto created = createMissingTables(dir.path());
    EXPECT_EQ(created, (std::vector<std::string>{"Log", "Adulti", "Copii", "FiseV", "CereriOld", "AdultiOld",
                                                 "CopiiOld", "Dispozitii", "Adeverinte"}));
    EXPECT_EQ(test::readFile(dir / "CERERI.DBF"), "not a table, but not ours to touch");
    EXPECT_TRUE(fs::exists(dir / "LOG.DBF"));
    EXPECT_TRUE(fs::exists(dir / "AdultiOld.DBF"));
    // A second run finds every table present and creates nothing.
    EXPECT_TRUE(createMissingTables(dir.path()).empty());
    EXPECT_EQ(layoutOf("CereriOld"), layoutOf("Cereri"));
    EXPECT_EQ(layoutOf("Cereri").size(), 94u);
    EXPECT_EQ(layoutOf("Adulti").size(), 50u);
    EXPECT_EQ(layoutOf("Copii").size(), 22u);
    // a broken table names itself when used
    Store s(dir.path());
    // Reading the bogus table must throw a StoreError whose message names its file; reaching
    // ADD_FAILURE means nothing was thrown.
    try {
        s.query("SELECT * FROM Cereri");
        ADD_FAILURE();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("CERERI.DBF"), std::string::npos) << e.what();
    }
    // The other tables still work on the same Store after the failure.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Adulti").toInt(), 0);
}

}  // namespace
