// Several workstations on one data folder: a store re-reads only the records
// that other stores changed (the change file beside each table), and the
// whole table when anything else changed it. After every change the rows it
// gives are those of a store opened afresh.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "register/layouts.h"
#include "store/change_file.h"
#include "store/dbf_table.h"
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
    fs::path cereri() const { return findTableFile(dir.path(), "Cereri"); }
};

const char* kAll = "SELECT rowid, IDCERE, NUMES, STARE, TAJUT, DATAC FROM Cereri ORDER BY rowid";

// Every row of the query, one line each.
std::string rowsOf(Store& s, const char* sql = kAll) {
    std::string out;
    for (const auto& r : s.query(sql)) {
        for (size_t i = 0; i < r.size(); ++i) {
            if (i) out += '|';
            out += r[i].toText();
        }
        out += '\n';
    }
    return out;
}

std::string freshRows(const fs::path& dir, const char* sql = kAll) {
    Store s(dir);
    return rowsOf(s, sql);
}

void addApplications(Store& s, int from, int n) {
    s.begin();
    for (int id = from; id < from + n; ++id)
        s.exec("INSERT INTO Cereri (IDCERE, NUMES, PRENUMES, STARE, TAJUT, DATAC) VALUES (?, ?, 'Ion', 1, ?, '2024-03-01')",
               {id, "Popescu " + std::to_string(id), id * 10});
    s.commit();
}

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

// A record changed in place by another program: our header counters stay as
// they are, only the bytes and the modification time change. Timestamps of
// the file system are coarse (a few ms), hence the pause before.
void foreignWrite(const fs::path& table, std::uint32_t record, const std::string& numes) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    DbfFile f = DbfFile::open(table);
    DbfHeader h = f.readHeader();
    int col = 0;
    while (h.fields[static_cast<size_t>(col)].name != "NUMES") ++col;
    std::string v = encodeField(h.fields[static_cast<size_t>(col)], Value(numes));
    f.writeAt(h.headerLength + std::uint64_t(record - 1) * h.recordLength + static_cast<std::uint64_t>(h.offsets[static_cast<size_t>(col)]), v);
}

TEST(StoreShare, AfterAnotherStoreWritesOnlyTheChangedRecordsAreRead) {
    Folder f;
    Store w(f.path()), r(f.path());
    addApplications(w, 1, 200);
    rowsOf(r);
    const long long tableBytes = static_cast<long long>(fs::file_size(f.cereri()));

    // Nothing changed: one stat and one read of 32 bytes.
    rowsOf(r);
    EXPECT_LE(r.lastIo().calls, 3);
    EXPECT_LE(r.lastIo().bytesRead, 32);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    std::vector<Step> steps = {
        {"update", [&] { w.exec("UPDATE Cereri SET NUMES = 'Ştefănescu' WHERE IDCERE = 17"); }},
        {"append", [&] { w.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (201, 'Nou')"); }},
        {"delete", [&] { w.exec("DELETE FROM Cereri WHERE IDCERE IN (3, 150)"); }},
        {"transaction", [&] {
             inTransaction(w, [&] {
                 w.exec("UPDATE Cereri SET TAJUT = 1 WHERE IDCERE = 40");
                 w.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (202, 'A'), (203, 'B')");
                 w.exec("DELETE FROM Cereri WHERE IDCERE = 201");
             });
         }},
        {"two writes in a row", [&] {
             w.exec("UPDATE Cereri SET STARE = 5 WHERE IDCERE = 1");
             w.exec("UPDATE Cereri SET STARE = 6 WHERE IDCERE = 200");
         }},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(rowsOf(r), freshRows(f.path())) << s.what;
        EXPECT_LT(r.lastIo().bytesRead, 16 * 1024) << s.what;
        EXPECT_LT(r.lastIo().bytesRead * 10, tableBytes) << s.what;
    }
    // A full reload, for comparison, reads the whole table.
    r.invalidate();
    rowsOf(r);
    EXPECT_GE(r.lastIo().bytesRead, tableBytes - 4096);
}

TEST(StoreShare, TheWriterFollowsOthersWithoutReloading) {
    Folder f;
    Store a(f.path()), b(f.path());
    addApplications(a, 1, 100);
    rowsOf(b);
    a.begin();
    a.exec("UPDATE Cereri SET NUMES = 'Din a' WHERE IDCERE = 5");
    b.exec("UPDATE Cereri SET NUMES = 'Din b' WHERE IDCERE = 6");
    b.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (101, 'b')");
    a.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (102, 'a')");
    a.commit();  // written over b's changes: a's mirror has not seen them yet
    EXPECT_EQ(rowsOf(a), freshRows(f.path()));
    EXPECT_LT(a.lastIo().bytesRead, 16 * 1024);
    EXPECT_EQ(rowsOf(b), freshRows(f.path()));
    EXPECT_LT(b.lastIo().bytesRead, 16 * 1024);
}

// A transaction that fails or is rolled back leaves the mirror as it was in
// step with the files before: the next statement catches up from there.
TEST(StoreShare, AfterARollbackTheMirrorCatchesUpWithoutAReload) {
    Folder f;
    Store a(f.path()), b(f.path());
    addApplications(a, 1, 100);
    rowsOf(b);
    // A commit refused: b changed the same record meanwhile.
    a.begin();
    a.exec("UPDATE Cereri SET NUMES = 'Din a' WHERE IDCERE = 5");
    b.exec("UPDATE Cereri SET NUMES = 'Din b' WHERE IDCERE = 5");
    EXPECT_THROW(a.commit(), StoreError);
    EXPECT_EQ(rowsOf(a), freshRows(f.path()));
    EXPECT_LT(a.lastIo().bytesRead, 16 * 1024);
    // A rollback after the transaction caught up with others' changes.
    a.begin();
    b.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (101, 'b')");
    EXPECT_EQ(a.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 101);
    a.exec("UPDATE Cereri SET NUMES = 'Renuntat' WHERE IDCERE = 6");
    a.exec("DELETE FROM Cereri WHERE IDCERE = 101");
    a.rollback();
    b.exec("UPDATE Cereri SET NUMES = 'Tot b' WHERE IDCERE = 7");
    EXPECT_EQ(rowsOf(a), freshRows(f.path()));
    EXPECT_LT(a.lastIo().bytesRead, 16 * 1024);
}

TEST(StoreShare, AnotherProgramsWriteIsReadInFull) {
    Folder f;
    Store w(f.path()), r(f.path());
    addApplications(w, 1, 50);
    rowsOf(r);
    const long long tableBytes = static_cast<long long>(fs::file_size(f.cereri()));
    foreignWrite(f.cereri(), 7, "Altul");
    std::string got = rowsOf(r);
    EXPECT_NE(got.find("|Altul|"), std::string::npos);
    EXPECT_EQ(got, freshRows(f.path()));
    EXPECT_GE(r.lastIo().bytesRead, tableBytes - 4096);
    // Our next write after it is followed by the change file again.
    w.exec("UPDATE Cereri SET NUMES = 'Dupa' WHERE IDCERE = 9");
    EXPECT_EQ(rowsOf(r), freshRows(f.path()));
    EXPECT_LT(r.lastIo().bytesRead, 16 * 1024);
}

TEST(StoreShare, AChangeFileThatCannotBeWrittenCostsReaderAReloadOnly) {
    Folder f;
    Store w(f.path()), r(f.path());
    addApplications(w, 1, 20);
    rowsOf(r);
    fs::remove(changeFileOf(f.cereri()));
    fs::create_directory(changeFileOf(f.cereri()));  // in the way: nothing can be noted
    w.exec("UPDATE Cereri SET NUMES = 'Fara jurnal' WHERE IDCERE = 3");
    w.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (21, 'Nou')");
    EXPECT_EQ(rowsOf(r), freshRows(f.path()));
    EXPECT_NE(rowsOf(r).find("|Fara jurnal|"), std::string::npos);
    fs::remove(changeFileOf(f.cereri()));
    w.exec("UPDATE Cereri SET NUMES = 'Iar' WHERE IDCERE = 4");
    EXPECT_EQ(rowsOf(r), freshRows(f.path()));
}

TEST(StoreShare, AWriterKilledBetweenTheChangeFileAndTheRecords) {
    Folder f;
    {
        Store w(f.path());
        addApplications(w, 1, 30);
    }
    Store r(f.path());
    const std::string before = rowsOf(r);
    for (const char* sql : {"UPDATE Cereri SET NUMES = 'Pierdut' WHERE IDCERE = 4",
                            "INSERT INTO Cereri (IDCERE, NUMES) VALUES (31, 'Pierdut'), (32, 'Pierdut')"}) {
        int rc = inChild([&] {
            setenv("QOR_STORE_CRASH_NAMED", "change-file", 1);
            Store w(f.path());
            w.exec(sql);
            return 0;
        });
        EXPECT_EQ(rc, 86) << sql;
        EXPECT_EQ(rowsOf(r), before) << sql;
        EXPECT_EQ(freshRows(f.path()), before) << sql;
    }
    // The next writer goes on from there, and so do readers: once in full
    // (what happened to the table after the writer died is not known), then
    // by the change file again.
    Store w(f.path());
    w.exec("UPDATE Cereri SET NUMES = 'Salvat' WHERE IDCERE = 4");
    EXPECT_EQ(rowsOf(r), freshRows(f.path()));
    EXPECT_NE(rowsOf(r).find("|Salvat|"), std::string::npos);
    w.exec("UPDATE Cereri SET NUMES = 'Iar' WHERE IDCERE = 5");
    EXPECT_EQ(rowsOf(r), freshRows(f.path()));
    EXPECT_LT(r.lastIo().bytesRead, 16 * 1024);
}

TEST(StoreShare, ACrashInsideACommitSeenByAReader) {
    for (int point = 1; point <= 8; ++point) {
        Folder f;
        {
            Store w(f.path());
            addApplications(w, 1, 20);
        }
        Store r(f.path());
        rowsOf(r);
        int rc = inChild([&] {
            setenv("QOR_STORE_CRASH_AT", std::to_string(point).c_str(), 1);
            Store w(f.path());
            inTransaction(w, [&] {
                w.exec("UPDATE Cereri SET NUMES = 'Nou' WHERE IDCERE IN (2, 5)");
                w.exec("INSERT INTO Cereri (IDCERE, NUMES) VALUES (21, 'Nou'), (22, 'Nou')");
            });
            return 0;
        });
        // The next store to open the folder rolls back what the crash left;
        // the reader then sees exactly that.
        const std::string fresh = freshRows(f.path());
        EXPECT_EQ(rowsOf(r), fresh) << "crash point " << point << ", exit " << rc;
        Store w(f.path());
        w.exec("UPDATE Cereri SET NUMES = 'Apoi' WHERE IDCERE = 7");
        EXPECT_EQ(rowsOf(r), freshRows(f.path())) << point;
    }
}

// Two processes: one writes random rounds (updates, appends, deletes, some in
// transactions), the other reads after each; in the middle a pack, a restore
// of an older copy, another program's write, and a damaged change file.
TEST(StoreShare, ManyRoundsOfAWriterProcessAndAReader) {
    Folder f;
    {
        Store w(f.path());
        addApplications(w, 1, 60);
    }
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t pid = fork();
    if (pid == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        std::optional<Store> w;
        int next = 1000;
        char cmd;
        while (::read(toChild[0], &cmd, 1) == 1) {
            char done = 'k';
            try {
                if (cmd == 'c') {
                    w.reset();  // lets the reader pack the table
                } else {
                    if (!w) w.emplace(f.path());
                    std::mt19937 rng(static_cast<unsigned>(cmd) * 7919u + static_cast<unsigned>(next));
                    auto anyId = [&] {
                        Value v = w->scalar("SELECT IDCERE FROM Cereri ORDER BY RANDOM() LIMIT 1");
                        return v.isNull() ? 0LL : v.toInt();
                    };
                    auto one = [&] {
                        switch (rng() % 3) {
                            case 0:
                                w->exec("UPDATE Cereri SET NUMES = ?, TAJUT = ? WHERE IDCERE = ?",
                                        {"N" + std::to_string(rng() % 1000), static_cast<long long>(rng() % 5000), anyId()});
                                break;
                            case 1:
                                w->exec("INSERT INTO Cereri (IDCERE, NUMES, STARE) VALUES (?, 'Adaugat', 2)", {++next});
                                break;
                            default: w->exec("DELETE FROM Cereri WHERE IDCERE = ?", {anyId()});
                        }
                    };
                    int ops = 1 + static_cast<int>(rng() % 4);
                    if (rng() % 3 == 0) {
                        inTransaction(*w, [&] {
                            for (int i = 0; i < ops; ++i) one();
                        });
                    } else {
                        for (int i = 0; i < ops; ++i) one();
                    }
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer: %s\n", e.what());
                done = 'e';
            }
            if (::write(fromChild[1], &done, 1) != 1) break;
        }
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    auto ask = [&](char cmd) {
        char done = 0;
        EXPECT_EQ(::write(toChild[1], &cmd, 1), 1);
        EXPECT_EQ(::read(fromChild[0], &done, 1), 1);
        EXPECT_EQ(done, 'k') << "command " << cmd;
    };

    Store r(f.path());
    rowsOf(r);
    const fs::path changes = changeFileOf(f.cereri());
    std::string savedTable, savedChanges;
    int incremental = 0;
    for (int round = 1; round <= 40; ++round) {
        std::string event;
        switch (round) {
            case 8:
                savedTable = qor::test::readFile(f.cereri());
                savedChanges = qor::test::readFile(changes);
                break;
            case 12:
                ask('c');
                EXPECT_NO_THROW(r.pack("Cereri"));
                event = "pack";
                break;
            case 18:
                // A restore: older copies renamed over the table and its change file.
                qor::test::writeFile(f.path() / "restore.tmp", savedTable);
                fs::rename(f.path() / "restore.tmp", f.cereri());
                qor::test::writeFile(f.path() / "restore.tmp", savedChanges);
                fs::rename(f.path() / "restore.tmp", changes);
                event = "restore";
                break;
            case 24: foreignWrite(f.cereri(), 2, "Strain"); event = "foreign"; break;
            case 30: qor::test::writeFile(changes, std::string(500, '\x5a')); event = "garbage"; break;
            case 35: fs::resize_file(changes, fs::file_size(changes) / 2); event = "cut"; break;
            default: break;
        }
        if (!event.empty()) {
            EXPECT_EQ(rowsOf(r), freshRows(f.path())) << "round " << round << " " << event;
        }
        ask(static_cast<char>('A' + round));
        const long long tableBytes = static_cast<long long>(fs::file_size(f.cereri()));
        EXPECT_EQ(rowsOf(r), freshRows(f.path())) << "round " << round;
        if (r.lastIo().bytesRead * 4 < tableBytes) ++incremental;
    }
    ::close(toChild[1]);
    int st = 0;
    waitpid(pid, &st, 0);
    ::close(fromChild[0]);
    // Every round of our own writer is followed by the change file, except
    // those right after the restore, the damage and the cut.
    EXPECT_GE(incremental, 33);
}

}  // namespace
