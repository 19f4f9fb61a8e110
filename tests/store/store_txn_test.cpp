// Transactions, crashes inside a commit, restructuring, pack, exclusive use,
// several processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/settings.h"
#include "store/change_log.h"
#include "store/dbf_table.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;
namespace fs = std::filesystem;

namespace {

struct Folder {
    TempDir dir;
    Folder() { createMissingTables(dir.path()); }
    fs::path path() const { return dir.path(); }
};

long long count(Store& s, const std::string& table, const std::string& where = "1=1") {
    return s.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
}

// Runs f in a child process; gives its exit status.
template <class F>
int inChild(F&& f) {
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 0;
        try {
            rc = f();
        } catch (...) {
            rc = 99;
        }
        ::_exit(rc);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(StoreTxn, CommitAppliesAllAndRollbackNothing) {
    Folder f;
    Store s(f.path());
    s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'Vechi')");
    inTransaction(s, [&] {
        s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (2, 'Nou')");
        s.exec("INSERT INTO Adulti (IDAD, IDCERE) VALUES (10, 2), (11, 2)");
        s.exec("UPDATE Cereri SET NUMES = 'Schimbat' WHERE IDCERE = 1");
        // the transaction sees its own changes; others do not, yet
        EXPECT_EQ(count(s, "Cereri"), 2);
        Store other(f.path());
        EXPECT_EQ(count(other, "Cereri"), 1);
        EXPECT_EQ(count(other, "Adulti"), 0);
    });
    Store other(f.path());
    EXPECT_EQ(count(other, "Cereri", "NUMES = 'Schimbat'"), 1);
    EXPECT_EQ(count(other, "Adulti"), 2);

    s.begin();
    s.exec("DELETE FROM Adulti");
    s.exec("INSERT INTO Copii (IDCOP, IDCERE) VALUES (1, 2)");
    s.rollback();
    EXPECT_EQ(count(s, "Adulti"), 2);
    EXPECT_EQ(count(s, "Copii"), 0);
    EXPECT_EQ(count(other, "Adulti"), 2);
}

TEST(StoreTxn, AFailedStatementKeepsTheEarlierOnes) {
    Folder f;
    Store s(f.path());
    s.begin();
    s.exec("INSERT INTO Cereri (IDCERE) VALUES (1)");
    EXPECT_THROW(s.exec("INSERT INTO Cereri (IDCERE) VALUES (99999999999)"), StoreError);
    s.exec("INSERT INTO Cereri (IDCERE) VALUES (2)");
    s.commit();
    Store other(f.path());
    EXPECT_EQ(other.scalar("SELECT GROUP_CONCAT(IDCERE) FROM Cereri").toText(), "1,2");
}

// Failed statements inside a long transaction undo only their own changes to
// the list of what commit will write: rows they touched that earlier
// statements had inserted, updated or deleted keep that state, and rows only
// they touched are not ours at commit (another process may change them).
TEST(StoreTxn, FailedStatementsInALongTransactionUndoOnlyThemselves) {
    Folder f;
    Store s(f.path());
    s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    s.begin();
    for (int i = 0; i < 300; ++i)
        s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (?, 'Nou')", {100 + i});
    s.exec("UPDATE Cereri SET NUMES = 'A2' WHERE IDCERE = 1");
    s.exec("DELETE FROM Cereri WHERE IDCERE = 2");
    const char* failing[] = {
        // touches the updated row, a row only it changes and inserted ones; fails encoding IDCERE 3
        "UPDATE Cereri SET NUMES = 'Z', IDCERE = CASE IDCERE WHEN 3 THEN 99999999999 ELSE IDCERE END",
        // inserts two rows, the second one too wide
        "INSERT INTO Cereri (IDCERE, NUMES) VALUES (50, 'Z'), (99999999999, 'Z')",
        // updates inserted rows only, the last one too wide
        "UPDATE Cereri SET IDCERE = CASE IDCERE WHEN 399 THEN 99999999999 ELSE IDCERE + 1000 END WHERE IDCERE >= 100",
    };
    for (int round = 0; round < 3; ++round)
        for (const char* sql : failing) EXPECT_THROW(s.exec(sql), StoreError) << sql;
    EXPECT_EQ(count(s, "Cereri", "NUMES = 'Z' OR IDCERE >= 1000 OR IDCERE = 50"), 0);
    EXPECT_EQ(count(s, "Cereri"), 302);
    // Row 3 was never changed by this transaction: another process may change it.
    EXPECT_EQ(inChild([&] {
                  Store other(f.path());
                  return other.exec("UPDATE Cereri SET NUMES = 'Altul' WHERE IDCERE = 3") == 1 ? 0 : 1;
              }),
              0);
    s.exec("UPDATE Cereri SET NUMES = 'Ultim' WHERE IDCERE = 399");
    ASSERT_NO_THROW(s.commit());

    Store other(f.path());
    EXPECT_EQ(other.scalar("SELECT GROUP_CONCAT(IDCERE || ':' || NUMES, ' ') FROM Cereri WHERE IDCERE < 100").toText(),
              "1:A2 3:Altul");
    EXPECT_EQ(count(other, "Cereri", "IDCERE BETWEEN 100 AND 399"), 300);
    EXPECT_EQ(count(other, "Cereri", "NUMES = 'Ultim'"), 1);
    // 3 records before, 300 appended; the deleted one is marked, not gone
    DbfFile file = DbfFile::open(findTableFile(f.path(), "Cereri"), true);
    EXPECT_EQ(file.readHeader().recordCount, 303u);
}

// Commit writes every row as the last statement that touched it left it,
// values normalized the way the file keeps them (also in this Store's own
// view), whatever mix of inserts, updates, deletes and reused rowids came
// before.
TEST(StoreTxn, CommitWritesEachRowAsItsLastStatementLeftIt) {
    Folder f;
    Store s(f.path());
    s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'Unu'), (2, 'Doi')");
    const std::string longName(50, 'L');
    inTransaction(s, [&] {
        s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (10, 'a'), (11, 'b'), (12, 'c')");
        s.exec("UPDATE Cereri SET NUMES = 'x' WHERE IDCERE = 10");
        s.exec("UPDATE Cereri SET NUMES = ?, VenitAgr = 2.345 WHERE IDCERE = 10", {longName});
        s.exec("UPDATE Cereri SET NUMES = 'Primul' WHERE IDCERE = 1");
        s.exec("UPDATE Cereri SET VenitAgr = 1.006 WHERE IDCERE = 1");
        s.exec("UPDATE Cereri SET NUMES = 'sters' WHERE IDCERE IN (2, 11)");
        s.exec("DELETE FROM Cereri WHERE IDCERE IN (2, 11)");
        s.exec("DELETE FROM Cereri WHERE IDCERE = 12");  // the highest rowid: the next insert takes it again
        s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (13, 'd')");
        EXPECT_THROW(s.exec("UPDATE Cereri SET NUMES = 'z', IDCERE = IDCERE * 100000000000 WHERE IDCERE = 13"),
                     StoreError);
    });
    const std::string want = "1:Primul:1.01 10:" + std::string(40, 'L') + ":2.35 13:d:";
    const char* q = "SELECT GROUP_CONCAT(IDCERE || ':' || NUMES || ':' || IFNULL(VenitAgr, ''), ' ') FROM "
                    "(SELECT * FROM Cereri ORDER BY IDCERE)";
    EXPECT_EQ(s.scalar(q).toText(), want);
    Store other(f.path());
    EXPECT_EQ(other.scalar(q).toText(), want);
    auto recs = DbfFile::open(findTableFile(f.path(), "Cereri"), true).readAll();
    ASSERT_EQ(recs.size(), 3u);  // record 2 marked deleted, 10 and 13 appended
    EXPECT_EQ(recs[1].number, 3u);
    EXPECT_EQ(recs[2].number, 4u);
}

TEST(StoreTxn, ARecordChangedMeanwhileFailsTheCommit) {
    Folder f;
    Store a(f.path()), b(f.path());
    a.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'X')");
    a.begin();
    a.exec("UPDATE Cereri SET NUMES = 'A' WHERE IDCERE = 1");
    b.exec("UPDATE Cereri SET NUMES = 'B' WHERE IDCERE = 1");
    EXPECT_THROW(a.commit(), StoreError);
    EXPECT_FALSE(a.inTransaction());
    EXPECT_EQ(a.scalar("SELECT NUMES FROM Cereri").toText(), "B");
    // appends by others do not conflict
    a.begin();
    a.exec("INSERT INTO Cereri (IDCERE) VALUES (2)");
    b.exec("INSERT INTO Cereri (IDCERE) VALUES (3)");
    a.commit();
    EXPECT_EQ(a.scalar("SELECT GROUP_CONCAT(IDCERE) FROM (SELECT IDCERE FROM Cereri ORDER BY IDCERE)").toText(),
              "1,2,3");
}

// A crash at every point of the apply leaves all or none of the rows, and
// whole records only.
TEST(StoreTxn, CrashInsideACommitLeavesAllOrNone) {
    std::set<int> outcomes;
    for (int point = 1; point <= 12; ++point) {
        Folder f;
        {
            Store s(f.path());
            s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'Vechi'), (2, 'Vechi')");
            s.exec("INSERT INTO Adulti (IDAD, IDCERE) VALUES (1, 1)");
        }
        int rc = inChild([&] {
            setenv("QOR_STORE_CRASH_AT", std::to_string(point).c_str(), 1);
            Store s(f.path());
            inTransaction(s, [&] {
                s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (3, 'Nou'), (4, 'Nou'), (5, 'Nou')");
                s.exec("UPDATE Cereri SET NUMES = 'Nou' WHERE IDCERE = 1");
                s.exec("DELETE FROM Adulti WHERE IDAD = 1");
                s.exec("INSERT INTO Adulti (IDAD, IDCERE) VALUES (2, 3), (3, 3)");
            });
            return 0;
        });
        Store s(f.path());  // rolls back what the crash left
        long long nou = count(s, "Cereri", "NUMES = 'Nou'");
        long long adulti = count(s, "Adulti", "IDCERE = 3");
        long long vechiAdult = count(s, "Adulti", "IDAD = 1");
        if (nou == 0) {
            EXPECT_EQ(adulti, 0) << point;
            EXPECT_EQ(vechiAdult, 1) << point;
            EXPECT_EQ(count(s, "Cereri"), 2) << point;
        } else {
            EXPECT_EQ(nou, 4) << point;
            EXPECT_EQ(adulti, 2) << point;
            EXPECT_EQ(vechiAdult, 0) << point;
        }
        outcomes.insert(nou == 0 ? 0 : 1);
        std::printf("crash point %d: exit %d, %s\n", point, rc, nou == 0 ? "none" : "all");
        // whole records: the file agrees with its header and reads cleanly
        for (const char* t : {"Cereri", "Adulti"}) {
            auto p = findTableFile(f.path(), t);
            std::string bytes = test::readFile(p);
            EXPECT_NO_THROW(readTableBytes(bytes, p.string())) << point;
        }
        bool journalLeft = false;
        for (const auto& e : fs::directory_iterator(f.path()))
            if (e.path().extension() == ".qorjnl") journalLeft = true;
        EXPECT_FALSE(journalLeft) << point;
        if (rc == 0) {
            EXPECT_EQ(nou, 4) << "no crash at point " << point;
        }
    }
    EXPECT_EQ(outcomes.size(), 2u);  // the points fall both before and after the commit point
}

TEST(StoreRestructure, AddDropAndResizeKeepTheData) {
    Folder f;
    Store s(f.path());
    s.exec("INSERT INTO Copii (IDCOP, NUMEC, InCalcul) VALUES (1, 'Ana', 100), (2, 'Ion', 50)");
    s.exec("DELETE FROM Copii WHERE IDCOP = 2");
    s.addColumn("Copii", {"Extra", 'N', 6, 0}, "NUMEC");
    EXPECT_EQ(s.fieldsOf("Copii")[3].name, "Extra");
    EXPECT_TRUE(s.queryOne("SELECT * FROM Copii")->isNull("Extra"));
    s.exec("UPDATE Copii SET Extra = 7");
    s.dropColumn("Copii", "Tichete");
    s.alterColumn("Copii", "InCalcul", 8, 2);
    {
        Store other(f.path());
        auto row = other.queryOne("SELECT * FROM Copii");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text("NUMEC"), "Ana");
        EXPECT_EQ(row->integer("Extra"), 7);
        EXPECT_FALSE(row->has("Tichete"));
        EXPECT_EQ(row->fixed("InCalcul"), 1000000);
        EXPECT_EQ(other.fieldsOf("Copii").back(), (FieldDef{"InCalculS", 'C', 60, 0}));
    }
    // too narrow for the data: refused, file unchanged
    std::string before = test::readFile(findTableFile(f.path(), "Copii"));
    EXPECT_THROW(s.alterColumn("Copii", "InCalcul", 2, 0), StoreError);
    EXPECT_THROW(s.dropColumn("Copii", "NuExista"), StoreError);
    EXPECT_EQ(test::readFile(findTableFile(f.path(), "Copii")), before);
    // the deleted record is still there, and pack removes it
    EXPECT_EQ(s.pack("Copii"), 1);
    EXPECT_EQ(s.pack("Copii"), 0);
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Copii").toInt(), 1);
    EXPECT_EQ(Store(f.path()).scalar("SELECT NUMEC FROM Copii").toText(), "Ana");
}

TEST(StoreRestructure, ATableUsedElsewhereIsRefusedAndLeftAsItWas) {
    Folder f;
    Store a(f.path()), b(f.path());
    a.exec("INSERT INTO Log (IDLOG) VALUES (1), (2)");
    a.exec("DELETE FROM Log WHERE IDLOG = 1");
    {
        ExclusiveTable ex = a.openExclusive("Log");
        std::string before = test::readFile(findTableFile(f.path(), "Log"));
        EXPECT_THROW(b.pack("Log"), TableBusyError);
        EXPECT_THROW(b.addColumn("Log", {"X", 'C', 1, 0}), TableBusyError);
        EXPECT_THROW(b.query("SELECT * FROM Log"), TableBusyError);
        EXPECT_THROW(b.openExclusive("Log"), TableBusyError);
        EXPECT_EQ(test::readFile(findTableFile(f.path(), "Log")), before);
        EXPECT_EQ(a.pack("Log"), 1);  // the holder may
    }
    // b now uses the table, so a cannot take it exclusively
    EXPECT_EQ(b.scalar("SELECT COUNT(*) FROM Log").toInt(), 1);
    EXPECT_THROW(a.pack("Log"), TableBusyError);
    int rc = inChild([&] {
        try {
            Store c(f.path());
            c.pack("Log");
            return 0;
        } catch (const TableBusyError&) {
            return 3;
        }
    });
    EXPECT_EQ(rc, 3);
}

TEST(StoreShared, FourProcessesLogWithDistinctIds) {
    Folder f;
    std::vector<pid_t> kids;
    for (int p = 0; p < 4; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            int rc = 0;
            try {
                Store s(f.path());
                Settings settings(settingsPathsFor(f.path()));
                for (int i = 0; i < 250; ++i)
                    LogAction(s, settings, "Proces " + std::to_string(p) + " rand " + std::to_string(i), "test");
            } catch (const std::exception& e) {
                std::fprintf(stderr, "proces %d: %s\n", p, e.what());
                rc = 1;
            } catch (...) {
                rc = 1;
            }
            ::_exit(rc);
        }
        kids.push_back(pid);
    }
    for (pid_t k : kids) {
        int st = 0;
        waitpid(k, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    Store s(f.path());
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Log").toInt(), 1000);
    EXPECT_EQ(s.scalar("SELECT COUNT(DISTINCT IDLOG) FROM Log").toInt(), 1000);
    EXPECT_EQ(s.scalar("SELECT MAX(IDLOG) FROM Log").toInt(), 1000);
    EXPECT_NO_THROW(readTableBytes(test::readFile(findTableFile(f.path(), "Log")), "Log"));
}

TEST(StoreShared, ARowChangedInAnotherProcessIsSeenNext) {
    Folder f;
    Store s(f.path());
    s.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'Inainte')");
    EXPECT_EQ(s.scalar("SELECT NUMES FROM Cereri").toText(), "Inainte");
    int rc = inChild([&] {
        Store c(f.path());
        return c.exec("UPDATE Cereri SET NUMES = 'Dupa' WHERE IDCERE = 1") == 1 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(s.scalar("SELECT NUMES FROM Cereri").toText(), "Dupa");
}

}  // namespace
