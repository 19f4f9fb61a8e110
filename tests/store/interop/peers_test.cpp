// Our tables read by GDAL (ogrinfo) and python3-dbf, and theirs read by us.
#include <gtest/gtest.h>

#include <sstream>

#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;
using qor::test::runCommand;
using qor::test::shellQuote;
namespace fs = std::filesystem;

namespace {

// This interpreter runs every python3-dbf script below.
const char* kPython = "/usr/bin/python3";

// Gives the type name ogrinfo prints for a field. N(6,0) maps to Integer, N(10,0) to Integer64,
// N(8,2) to Real, D to Date, and any other type to String.
std::string gdalType(const FieldDef& f) {
    switch (f.type) {
        case 'N': return f.decimals ? "Real" : (f.width >= 10 ? "Integer64" : "Integer");
        case 'D': return "Date";
        default: return "String";
    }
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. python3-dbf
    // reports field names in lower case.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(Peers, SeeExactlyOurLayouts) {
    TempDir dir;
    // Creates every table of tableDefs() in the empty folder, so each layout below has a file.
    createMissingTables(dir.path());
    for (const auto& d : tableDefs()) {
        fs::path file = findTableFile(dir.path(), d.name);
        // GDAL: "NAME: Type (width.decimals)" in field order
        std::string out;
        // -ro opens the file read-only and -so prints only the summary. The layer is named by the
        // file stem. stderr is merged so a failure shows GDAL's message.
        ASSERT_EQ(runCommand("ogrinfo -ro -so " + shellQuote(file.string()) + " " + shellQuote(file.stem().string()) +
                                 " 2>&1",
                             &out),
                  0)
            << out;
        // GDAL reports dates as width 10 although 8 bytes are stored, so ID N(6,0) gives "ID:
        // Integer (6.0)".
        std::string expected;
        for (const auto& f : *d.fields)
            expected += f.name + ": " + gdalType(f) + " (" + std::to_string(f.type == 'D' ? 10 : f.width) + "." +
                        std::to_string(f.decimals) + ")\n";
        // The search looks for the field block as one piece, since ogrinfo prints other lines
        // around it.
        EXPECT_NE(out.find(expected), std::string::npos) << d.name << "\n" << out;
        // python3-dbf: "name T(w,d)" in field order, and the code page
        std::string py;
        // The script prints the first word of the code page, then one structure line per field.
        ASSERT_EQ(runCommand(std::string(kPython) + " -c " +
                                 shellQuote("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\n"
                                            "print(str(t.codepage).split()[0])\nprint('\\n'.join(t.structure()))") +
                                 " " + shellQuote(file.string()),
                             &py),
                  0)
            << py;
        std::string pyExpected = "cp1250\n";
        for (const auto& f : *d.fields) {
            // For example, N(8,2) gives "suma N(8,2)", C(10) gives "nume C(10)" and D gives just
            // "data D".
            pyExpected += lower(f.name) + " " + std::string(1, f.type);
            if (f.type != 'D') {
                pyExpected.append(1, '(').append(std::to_string(f.width));
                if (f.type == 'N') pyExpected.append(1, ',').append(std::to_string(f.decimals));
                pyExpected.append(1, ')');
            }
            pyExpected += "\n";
        }
        EXPECT_EQ(py, pyExpected) << d.name;
    }
}

TEST(Peers, ReadOurRowsBackIdentically) {
    TempDir dir;
    createMissingTables(dir.path());
    {
        Store s(dir.path());
        s.exec("INSERT INTO Cereri (IDCERE, NUMES, PRENUMES, VenitAgr, DATAC, StrS) VALUES (?, ?, ?, ?, ?, ?)",
               {12, "Ştefănescu-Ţurcanu", "Ioană Îlie", 1234.5, Date{2024, 2, 29}, "Str. \"Mare\"; {1}"});
        s.exec("INSERT INTO Cereri (IDCERE) VALUES (13)");
        s.exec("INSERT INTO Cereri (IDCERE) VALUES (14)");
        // Record 14 stays in the file flagged deleted; the python script skips it with is_deleted.
        s.exec("DELETE FROM Cereri WHERE IDCERE = 14");
    }
    fs::path file = findTableFile(dir.path(), "Cereri");
    std::string py;
    ASSERT_EQ(runCommand(std::string(kPython) + " -c " +
                             shellQuote("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\n"
                                        "for r in t:\n"
                                        "  if dbf.is_deleted(r): continue\n"
                                        "  print(r.idcere, r.numes.rstrip(), r.prenumes.rstrip(), r.venitagr, r.datac, r.strs.rstrip(), r.tvenit, sep='|')") +
                             " " + shellQuote(file.string()),
                         &py),
              0)
        << py;
    // Unset numbers and dates come back as None and unset text as empty. tvenit, never written, is
    // None in both rows.
    EXPECT_EQ(py,
              "12|Ştefănescu-Ţurcanu|Ioană Îlie|1234.5|2024-02-29|Str. \"Mare\"; {1}|None\n"
              "13|||None|None||None\n");
    std::string gd;
    // The SQLite dialect lets GDAL filter by IDCERE. GDAL shows dates with slashes.
    ASSERT_EQ(runCommand("ogrinfo -ro -q -dialect SQLite -sql " +
                             shellQuote("SELECT IDCERE, NUMES, DATAC FROM Cereri WHERE IDCERE = 12") + " " +
                             shellQuote(file.string()),
                         &gd),
              0);
    EXPECT_NE(gd.find("NUMES (String) = Ştefănescu-Ţurcanu"), std::string::npos) << gd;
    EXPECT_NE(gd.find("DATAC (Date) = 2024/02/29"), std::string::npos) << gd;
}

TEST(Peers, WeReadWhatTheyWrite) {
    TempDir dir;
    fs::path py = dir / "py.dbf";
    // python3-dbf writes a cp1250 table with three records and deletes the third (t[2]).
    ASSERT_EQ(runCommand(std::string(kPython) + " -c " +
                         shellQuote("import dbf,sys\n"
                                    "t=dbf.Table(sys.argv[1], 'ID N(6,0); NUME C(20); SUMA N(8,2); DATA D', codepage='cp1250')\n"
                                    "t.open(dbf.READ_WRITE)\n"
                                    "t.append((1, 'Ştefan Ţară', 12.5, dbf.Date(2024,2,29)))\n"
                                    "t.append((2, 'ăîâ', None, None))\n"
                                    "t.append((3, 'sters', 1, None))\n"
                                    "dbf.delete(t[2])\nt.close()") +
                         " " + shellQuote(py.string())),
              0);
    // GDAL writes "*" for an empty number and "00000000" for an empty date
    test::writeFile(dir / "g.csv", "id,n,d\n1,,\n2,5,2024-01-02\n");
    // Running inside the folder puts g.dbf beside g.csv. AUTODETECT_TYPE makes n a number and d a
    // date, so their empty cells are stored empty in those types.
    ASSERT_EQ(runCommand("cd " + shellQuote(dir.path().string()) +
                         " && ogr2ogr -f 'ESRI Shapefile' g.dbf g.csv -oo AUTODETECT_TYPE=YES 2>&1"),
              0);
    // This checks that GDAL really wrote a zero date, the form being tested.
    ASSERT_NE(test::readFile(dir / "g.dbf").find("00000000"), std::string::npos);
    Store s(dir.path());
    // The table name "py" comes from the file stem. The deleted third record is not returned,
    // leaving 2 rows.
    Rows r = s.query("SELECT ID, NUME, SUMA, DATA FROM py ORDER BY ID");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].text("NUME"), "Ştefan Ţară");
    // fixed gives the number scaled by 10000, so 12.5 reads as 125000.
    EXPECT_EQ(r[0].fixed("SUMA"), 125000);
    EXPECT_EQ(r[0].date("DATA"), (Date{2024, 2, 29}));
    EXPECT_TRUE(r[1].isNull("SUMA"));
    EXPECT_TRUE(r[1].isNull("DATA"));
    Rows g = s.query("SELECT id, n, d FROM g ORDER BY id");
    ASSERT_EQ(g.size(), 2u);
    // GDAL's empty number and zero date both read as null.
    EXPECT_TRUE(g[0].isNull("n"));
    EXPECT_TRUE(g[0].isNull("d"));
    EXPECT_EQ(g[1].integer("n"), 5);
    EXPECT_EQ(g[1].date("d"), (Date{2024, 1, 2}));
    // and we can write to their table
    s.exec("UPDATE py SET NUME = ? WHERE ID = 2", {"Şură"});
    std::string out;
    // The exit code is not checked here; the printed name is compared instead.
    runCommand(std::string(kPython) + " -c " +
                   shellQuote("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\nprint(t[1].nume.rstrip())") + " " +
                   shellQuote(py.string()),
               &out);
    // t[1] is the record with ID 2, so python3-dbf sees our cp1250 encoding of "Şură".
    EXPECT_EQ(out, "Şură\n");
}

// A warm store beside python3-dbf on one folder: its changes (in place, an
// append, a deletion) are seen by the next statement, by a full reload (it
// does not write our change file), and our writes after it are followed by
// the change file again.
TEST(Peers, AWarmStoreSeesWhatAnotherProgramChanged) {
    TempDir dir;
    createMissingTables(dir.path());
    const fs::path cereri = findTableFile(dir.path(), "Cereri");
    // w does the writing. r stays open between queries, so it must notice outside changes itself.
    Store w(dir.path()), r(dir.path());
    w.exec("INSERT INTO Cereri (IDCERE, NUMES, STARE) VALUES (1, 'Ana', 1), (2, 'Ion', 1), (3, 'Dan', 1)");
    // GROUP_CONCAT in rowid order turns the whole table into one text, so order and deletions are
    // compared at once.
    const char* q = "SELECT GROUP_CONCAT(IDCERE || ':' || NUMES, ' ') FROM (SELECT * FROM Cereri ORDER BY rowid)";
    EXPECT_EQ(r.scalar(q).toText(), "1:Ana 2:Ion 3:Dan");
    // The table's size after the three inserts; a reader that reloads must read nearly this many
    // bytes.
    const long long tableBytes = static_cast<long long>(fs::file_size(cereri));
    struct Case {
        const char* python;
        const char* want;
    };
    const Case cases[] = {
        {"with t[1] as rec: rec.numes = 'Ştefan'", "1:Ana 2:Ştefan 3:Dan"},
        {"t.append({'idcere': 4, 'numes': 'Nou'})", "1:Ana 2:Ştefan 3:Dan 4:Nou"},
        {"dbf.delete(t[0])", "2:Ştefan 3:Dan 4:Nou"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Each snippet opens the table read-write and closes it, so its change is on disk before r
        // queries.
        ASSERT_EQ(runCommand(std::string(kPython) + " -c " +
                                 shellQuote(std::string("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n") +
                                            c.python + "\nt.close()") +
                                 " " + shellQuote(cereri.string()) + " 2>&1",
                             &out),
                  0)
            << out;
        EXPECT_EQ(r.scalar(q).toText(), c.want) << c.python;
        // After an outside change, r must reread almost the whole table, at least its size less
        // 4096 bytes.
        EXPECT_GE(r.lastIo().bytesRead, tableBytes - 4096) << c.python;
    }
    // This change comes from a store, not an outside program.
    w.exec("UPDATE Cereri SET NUMES = 'Dupa' WHERE IDCERE = 3");
    EXPECT_EQ(r.scalar(q).toText(), "2:Ştefan 3:Dupa 4:Nou");
    // After our own write, r must read under 16 KiB rather than reload the table.
    EXPECT_LT(r.lastIo().bytesRead, 16 * 1024);
}

}  // namespace
