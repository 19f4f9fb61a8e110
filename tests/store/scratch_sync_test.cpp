// Scratch tables are written like every table but never synced; the data
// folder's tables keep every sync.
#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "register/layouts.h"
#include "store/io_stats.h"
#include "store/store.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;
namespace fs = std::filesystem;

namespace {

struct Folder {
    TempDir dir;
    TempDir documents;  // the editor's working copies live outside the data folder
    Folder() { createMissingTables(dir.path()); }
    fs::path path() const { return dir.path(); }
};

long long syncsSince(const IoStats& before) { return (ioCounters() - before).syncs; }

// The same work, one statement at a time: single rows, several rows (the
// journalled path), an update in place and a delete.
const char* const kWork[] = {
    "INSERT INTO T (IDAD, IDCERE, NUMEA, PRENUMEA, CNPA) VALUES (1, 7, 'POPESCU', 'ION', '1800101123450')",
    ("INSERT INTO T (IDAD, IDCERE, NUMEA, PRENUMEA, CNPA) VALUES (2, 7, 'POPESCU', 'MARIA', '2820304123458'), "
     "(3, 7, 'IONESCU', 'VASILE', '1600615123452')"),
    "UPDATE T SET PRENUMEA = 'ŞTEFAN', VENITA = 1250 WHERE IDAD = 1",
    "UPDATE T SET NUMEA = 'POPA' WHERE IDCERE = 7",
    "DELETE FROM T WHERE IDAD = 2",
};

TEST(ScratchSync, ScratchTableWritesWholeWithoutSyncing) {
    Folder f;
    Store s(f.path());
    const fs::path synced = f.documents.path() / "Adulti1.dbf";
    const fs::path scratch = f.documents.path() / "Adulti2.dbf";

    IoStats before = ioCounters();
    s.createTable("T", scratch, layoutOf("Adulti"), false, Durability::Scratch);
    EXPECT_EQ(syncsSince(before), 0);
    for (const char* sql : kWork) {
        before = ioCounters();
        s.exec(sql);
        EXPECT_EQ(syncsSince(before), 0) << sql;
        EXPECT_EQ(s.lastIo().syncs, 0) << sql;
    }
    // Several tables in one commit, all scratch: still no sync.
    s.createTable("U", f.documents.path() / "Copii2.dbf", layoutOf("Copii"), false, Durability::Scratch);
    before = ioCounters();
    inTransaction(s, [&] {
        s.exec("UPDATE T SET CNPA = '1800101123450' WHERE IDAD = 3");
        s.exec("INSERT INTO U (IDCOP, IDCERE, NUMEC, PRENUMEC) VALUES (5, 7, 'POPA', 'ANA')");
    });
    EXPECT_EQ(syncsSince(before), 0);
    s.detach("T");
    s.detach("U");

    // The same work on a synced working copy: the files are byte for byte
    // the same, and it synced.
    before = ioCounters();
    s.createTable("T", synced, layoutOf("Adulti"), false);
    EXPECT_GT(syncsSince(before), 0);
    for (const char* sql : kWork) {
        before = ioCounters();
        s.exec(sql);
        EXPECT_GT(syncsSince(before), 0) << sql;
    }
    s.exec("UPDATE T SET CNPA = '1800101123450' WHERE IDAD = 3");
    s.detach("T");
    EXPECT_EQ(readWholeFile(scratch), readWholeFile(synced));

    // Read back by another store, as written.
    Store other(f.path());
    other.attach("T", scratch);
    const auto rows = other.query("SELECT IDAD, NUMEA, PRENUMEA, CNPA, VENITA FROM T ORDER BY IDAD");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["IDAD"].toInt(), 1);
    EXPECT_EQ(rows[0]["NUMEA"].toText(), "POPA");
    EXPECT_EQ(rows[0]["PRENUMEA"].toText(), "ŞTEFAN");
    EXPECT_EQ(rows[0]["VENITA"].toInt(), 1250);
    EXPECT_EQ(rows[1]["IDAD"].toInt(), 3);
    EXPECT_EQ(rows[1]["CNPA"].toText(), "1800101123450");
    other.attach("U", f.documents.path() / "Copii2.dbf");
    EXPECT_EQ(other.scalar("SELECT NUMEC || ' ' || PRENUMEC FROM U WHERE IDCOP = 5").toText(), "POPA ANA");
}

TEST(ScratchSync, DataFolderTablesStillSync) {
    Folder f;
    Store s(f.path());
    s.createTable("T", f.documents.path() / "Adulti3.dbf", layoutOf("Adulti"), false, Durability::Scratch);
    struct Case {
        const char* what;
        const char* sql;
        bool synced;
    };
    const Case cases[] = {
        {"one row", "INSERT INTO Adulti (IDAD, IDCERE, NUMEA) VALUES (1, 7, 'POPESCU')", true},
        {"several rows", "INSERT INTO Adulti (IDAD, IDCERE, NUMEA) VALUES (2, 7, 'POPA'), (3, 7, 'RADU')", true},
        {"in place", "UPDATE Adulti SET PRENUMEA = 'ION' WHERE IDAD = 1", true},
        {"scratch table", "INSERT INTO T (IDAD, IDCERE) VALUES (4, 7)", false},
        {"scratch to data folder", "INSERT INTO Adulti SELECT * FROM T", true},
    };
    for (const Case& c : cases) {
        IoStats before = ioCounters();
        s.exec(c.sql);
        if (c.synced) EXPECT_GT(syncsSince(before), 0) << c.what;
        else EXPECT_EQ(syncsSince(before), 0) << c.what;
    }
    // A commit that writes a scratch table and a data-folder table keeps its
    // journal and syncs.
    IoStats before = ioCounters();
    inTransaction(s, [&] {
        s.exec("UPDATE T SET NUMEA = 'POPA' WHERE IDAD = 4");
        s.exec("UPDATE Adulti SET NUMEA = 'POPA' WHERE IDAD = 4");
    });
    EXPECT_GE(syncsSince(before), 3);  // journal, table, journal removed
    // A new data-folder table is synced too.
    before = ioCounters();
    s.createTable("Nou", {{"COD", 'N', 5, 0}});
    EXPECT_GT(syncsSince(before), 0);

    Store other(f.path());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Adulti WHERE NUMEA = 'POPA'").toInt(), 2);
}

}  // namespace
