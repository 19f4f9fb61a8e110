// SQL over the tables of a data folder.
#include <gtest/gtest.h>

#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

using namespace qor;
using namespace qor::store;
using qor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs SQL through a Store over a fresh data folder in which every table already exists. Writes go
// through exec with bound parameters and reads through query, queryOne and scalar; many tests then
// open a second Store on the same folder, so the checked rows come from the files and not from the
// writer's memory. The column helper turns one column of a result into text, and addApplication
// fills a row of Cereri. Covered are value types, joins and grouping, Romanian ordering, refused
// statements, scratch tables, seeing other stores' writes, narrow reads and long results.
struct Folder {
    TempDir dir;
    Folder() { createMissingTables(dir.path()); }
    fs::path path() const { return dir.path(); }
};

// Each row's column i goes through toText, so the cases below expect an empty string where a value
// is null.
std::vector<std::string> column(const Rows& rows, int i = 0) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r[static_cast<size_t>(i)].toText());
    return out;
}

// DATAC's day is id % 28 + 1, so it always falls on a valid January day: id 1 gives Jan 2, id 27
// gives Jan 28 and id 28 wraps to Jan 1.
void addApplication(Store& s, int id, const std::string& nume, const std::string& prenume, int stare = 0) {
    s.exec("INSERT INTO Cereri (IDCERE, NUMES, PRENUMES, STARE, DATAC) VALUES (?, ?, ?, ?, ?)",
           {id, nume, prenume, stare, Date{2024, 1, id % 28 + 1}});
}

// Each table is checked for being empty and for having the same fields as its layout definition;
// the lower-case "cereri" query shows that table names are matched without regard to case.
TEST(StoreSql, EveryTableIsReachableByName) {
    Folder f;
    Store s(f.path());
    for (const auto& d : tableDefs()) {
        EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM " + std::string(d.name)).toInt(), 0) << d.name;
        EXPECT_EQ(s.fieldsOf(d.name), *d.fields);
    }
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM cereri").toInt(), 0);
}

TEST(StoreSql, ValuesRoundTripWithTheirTypes) {
    Folder f;
    Store s(f.path());
    // Quotes, braces, semicolons and a comment marker go in as a bound parameter, so they are
    // stored literally and no statement is run; NUMES is 40 wide, so only the first 40 characters
    // come back.
    const std::string tricky = "a\"b{c};DROP TABLE Cereri;--'x";
    s.exec("INSERT INTO Cereri (IDCERE, NUMES, VenitAgr, DATAC, CNPS) VALUES (?, ?, ?, ?, ?)",
           {7, tricky, 12.345, Date{2024, 2, 29}, ""});
    Store other(f.path());
    auto row = other.queryOne("SELECT * FROM Cereri");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("idcere"), 7);
    EXPECT_EQ(row->text("NUMES"), tricky.substr(0, 40));
    // 12.345 is rounded to 12.35, and fixed reports it scaled by 10000, giving 123500.
    EXPECT_EQ(row->fixed("VenitAgr"), 123500);  // N(10,2) keeps two decimals
    EXPECT_EQ(row->date("DATAC"), (Date{2024, 2, 29}));
    EXPECT_TRUE((*row)["DATAC"].isDate());
    // Columns left out of the INSERT read back as null, while the empty CNPS string reads back as
    // an empty value and not as null.
    EXPECT_TRUE(row->isNull("TVENIT"));
    EXPECT_TRUE(row->isNull("DataD"));
    EXPECT_EQ((*row)["CNPS"], Value(""));
    // Asking a row for a column it lacks throws instead of giving null.
    EXPECT_THROW((*row)["NOSUCH"], std::out_of_range);
    // dates compare as ISO text
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Cereri WHERE DATAC >= ?", {Date{2024, 2, 1}}).toInt(), 1);
}

TEST(StoreSql, SupportsTheQueriesTheScreensBuild) {
    Folder f;
    Store s(f.path());
    addApplication(s, 1, "Popescu", "Ion", 1);
    addApplication(s, 2, "Ionescu", "Ana", 2);
    addApplication(s, 3, "Barbu", "Dan", 1);
    for (int i = 1; i <= 5; ++i)
        s.exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, NUMEA, Presteaza, VENITA) VALUES (?, ?, ?, ?, ?, ?)",
               {i, i <= 3 ? 1 : 2, i == 1 ? 0 : 1, "N" + std::to_string(i), i == 2 ? "DA" : "NU", i * 100});

    // Each case holds a statement, its parameters and the expected values of its first column, in
    // order.
    struct Case {
        const char* sql;
        Params params;
        std::vector<std::string> first;
    } cases[] = {
        {"SELECT c.NUMES, COUNT(a.IDAD) FROM Cereri c LEFT JOIN Adulti a ON a.IDCERE = c.IDCERE "
         "GROUP BY c.IDCERE, c.NUMES ORDER BY c.NUMES",
         {}, {"Barbu", "Ionescu", "Popescu"}},
        {"SELECT c.NUMES FROM Cereri c INNER JOIN Adulti a ON a.IDCERE = c.IDCERE GROUP BY c.NUMES "
         "HAVING SUM(a.VENITA) > ?", {Value(700)}, {"Ionescu"}},
        {"SELECT DISTINCT IDCERE FROM Adulti ORDER BY IDCERE DESC", {}, {"2", "1"}},
        {"SELECT NUMES FROM Cereri WHERE STARE = 1 UNION SELECT NUMEA FROM Adulti WHERE IDAD = 5 ORDER BY 1",
         {}, {"Barbu", "N5", "Popescu"}},
        {"SELECT NUMES FROM Cereri WHERE IDCERE IN (?, ?) ORDER BY NUMES", {Value(1), Value(3)}, {"Barbu", "Popescu"}},
        {"SELECT SUBSTRING(NUMES, 1, 3) || '-' || PRENUMES FROM Cereri WHERE NUMES LIKE ?", {Value("pop%")},
         {"Pop-Ion"}},
        {"SELECT CAST(IDCERE AS TEXT) || 'x' FROM Cereri WHERE DataD IS NULL AND IDCERE = 2", {}, {"2x"}},
        {"SELECT MIN(Presteaza) FROM Adulti WHERE IDCERE = 1", {}, {"DA"}},
        {"SELECT MAX(IDAD) AS MAX1 FROM Adulti", {}, {"5"}},
        {"SELECT MAX(IDFISA) AS MAX1 FROM FiseV", {}, {""}},
    };
    // Only column 0 is compared, so the COUNT in the first case is run but not checked.
    for (const auto& c : cases) EXPECT_EQ(column(s.query(c.sql, c.params)), c.first) << c.sql;

    // Only ids 1 and 3 have STARE 1, so two rows are copied; exec returns the number of rows it
    // touched.
    EXPECT_EQ(s.exec("INSERT INTO CereriOld SELECT * FROM Cereri WHERE STARE = ?", {1}), 2);
    EXPECT_EQ(s.exec("UPDATE CereriOld SET idDisp = ? WHERE IDCERE = ?", {9, 3}), 1);
    // Adulti rows 1 to 3 belong to IDCERE 1, and only IDAD 1 has TipAD 0, so two are deleted and
    // rows 1, 4 and 5 remain.
    EXPECT_EQ(s.exec("DELETE FROM Adulti WHERE IDCERE = ? AND TipAD <> 0", {1}), 2);
    Store other(f.path());
    EXPECT_EQ(column(other.query("SELECT IDCERE, idDisp FROM CereriOld ORDER BY IDCERE"), 1),
              (std::vector<std::string>{"", "9"}));
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Adulti").toInt(), 3);
    EXPECT_EQ(other.exec("DELETE FROM Adulti"), 3);
    // s sees the delete made through the other store at its very next statement.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Adulti").toInt(), 0);
}

// Letters with diacritics sort right after their base letter (A before Ă, S before Ş, T before Ţ),
// and ordering ignores case, so "ştefan" follows "Şerban".
TEST(StoreSql, OrdersAndMatchesRomanianText) {
    Folder f;
    Store s(f.path());
    const char* names[] = {"Ţugui", "Tudor", "Sandu", "Şerban", "Stan", "ştefan", "Zamfir", "Ălbu", "Albu", "Îon", "Ion"};
    int id = 0;
    for (const char* n : names) addApplication(s, ++id, n, "x");
    EXPECT_EQ(column(s.query("SELECT NUMES FROM Cereri ORDER BY NUMES")),
              (std::vector<std::string>{"Albu", "Ălbu", "Ion", "Îon", "Sandu", "Stan", "Şerban", "ştefan", "Tudor",
                                        "Ţugui", "Zamfir"}));
    // LIKE ignores case for Romanian letters too: "ş%" matches both Ş and ş, and "%UGU_" matches
    // "Ţugui".
    EXPECT_EQ(column(s.query("SELECT NUMES FROM Cereri WHERE NUMES LIKE ? ORDER BY NUMES", {"ş%"})),
              (std::vector<std::string>{"Şerban", "ştefan"}));
    EXPECT_EQ(column(s.query("SELECT NUMES FROM Cereri WHERE NUMES LIKE ? ORDER BY NUMES", {"%UGU_"})),
              (std::vector<std::string>{"Ţugui"}));
    EXPECT_EQ(s.scalar("SELECT UPPER(?)", {"ţară şi ăî"}).toText(), "ŢARĂ ŞI ĂÎ");
    // Plain equality keeps case, so "albu" finds no row even though "Albu" exists.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Cereri WHERE NUMES = ?", {"albu"}).toInt(), 0);
}

TEST(StoreSql, RefusesUnsafeOrBadStatementsWithoutChangingAnything) {
    Folder f;
    Store s(f.path());
    addApplication(s, 1, "A", "B");
    const char* bad[] = {
        "SELECT * FROM NuExista",
        "DROP TABLE Cereri",
        "ATTACH DATABASE '/tmp/x.db' AS x",
        "PRAGMA writable_schema = 1",
        "SELECT 1; DELETE FROM Cereri",
        "BEGIN",
        "CREATE TABLE X (a)",
        "INSERT INTO Cereri (IDCERE) VALUES (12345678901)",  // wider than N(10)
        "INSERT INTO Cereri (IDCERE, DATAC) VALUES (2, 'ieri')",
        "UPDATE Cereri SET rowid = 7",  // a record keeps its place in the file
        "UPDATE Cereri SET _rowid_ = rowid + 1",
    };
    for (const char* sql : bad) EXPECT_THROW(s.exec(sql), StoreError) << sql;
    EXPECT_THROW(s.exec("SELECT ?"), StoreError);  // parameter missing
    // A fresh store and the same store both still see the one row, so none of the refused
    // statements left anything in the file or in the mirror.
    Store other(f.path());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 1);
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 1);
}

TEST(StoreSql, ScratchTablesAnywhere) {
    Folder f;
    TempDir scratch;
    Store s(f.path());
    // The scratch table uses the Adulti layout but lives in another directory, and only this store
    // knows it by that name.
    s.createTable("TmpAdulti", scratch / "tmp_adulti.dbf", layoutOf("Adulti"));
    s.exec("INSERT INTO TmpAdulti (IDAD, NUMEA) VALUES (1, 'Ana'), (2, 'Ion')");
    s.exec("INSERT INTO Adulti SELECT * FROM TmpAdulti");
    s.exec("DELETE FROM TmpAdulti");
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM TmpAdulti").toInt(), 0);
    Store other(f.path());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Adulti").toInt(), 2);
    EXPECT_FALSE(other.hasTable("TmpAdulti"));
    // Another store reaches the same file only by attaching it, here under a different name.
    other.attach("T", scratch / "tmp_adulti.dbf");
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    // A scratch table is the store's own: no change file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(scratch / "tmp_adulti.qorchg"));
}

// Each store sees the other's insert, update and delete at its next statement, with no reopen in
// between.
TEST(StoreSql, SeesWritesOfAnotherStoreAtTheNextStatement) {
    Folder f;
    Store a(f.path()), b(f.path());
    addApplication(a, 1, "Popa", "Ion");
    EXPECT_EQ(b.scalar("SELECT NUMES FROM Cereri WHERE IDCERE = 1").toText(), "Popa");
    a.exec("UPDATE Cereri SET NUMES = ? WHERE IDCERE = 1", {"Popovici"});
    EXPECT_EQ(b.scalar("SELECT NUMES FROM Cereri WHERE IDCERE = 1").toText(), "Popovici");
    addApplication(a, 2, "Radu", "Ana");
    EXPECT_EQ(b.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 2);
    b.exec("DELETE FROM Cereri WHERE IDCERE = 1");
    EXPECT_EQ(column(a.query("SELECT NUMES FROM Cereri")), (std::vector<std::string>{"Radu"}));
    // a value cut by its width reads back cut in the writer's own mirror too
    a.exec("UPDATE Cereri SET NUMES = ? WHERE IDCERE = 2", {std::string(50, 'x')});
    // The 50-character value is cut to the 40 characters that fit NUMES, and the writer's own
    // mirror shows the cut value rather than what was passed in.
    EXPECT_EQ(a.scalar("SELECT NUMES FROM Cereri").toText(), std::string(40, 'x'));
}

}  // namespace

namespace {

// A statement loads only the columns it uses; later statements that need
// more, or that write, must still see and keep whole rows.
TEST(StoreSql, NarrowReadsNeverLoseColumns) {
    Folder f;
    Store a(f.path()), b(f.path());
    a.exec("INSERT INTO Cereri (IDCERE, NUMES, PRENUMES, CNPS, TVENIT) VALUES (1, 'Pop', 'Ion', '1', 10.5)");
    // b first loads only NUMES, then updates through that narrow load; the rest of the row must
    // survive in the file.
    EXPECT_EQ(b.scalar("SELECT NUMES FROM Cereri").toText(), "Pop");
    EXPECT_EQ(b.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 1);
    b.exec("UPDATE Cereri SET NUMES = 'Popa' WHERE IDCERE = 1");
    auto row = a.queryOne("SELECT * FROM Cereri");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("NUMES"), "Popa");
    EXPECT_EQ(row->text("PRENUMES"), "Ion");
    // TVENIT 10.5 scaled by 10000 gives 105000, so the update made through the narrow read did not
    // blank the other fields.
    EXPECT_EQ(row->fixed("TVENIT"), 105000);
    a.exec("UPDATE Cereri SET CNPS = '2' WHERE IDCERE = 1");
    // The concatenation needs PRENUMES, which b had not loaded yet, and the CNPS that a has just
    // written.
    EXPECT_EQ(b.scalar("SELECT PRENUMES || CNPS FROM Cereri").toText(), "Ion2");
    EXPECT_EQ(b.scalar("SELECT TVENIT FROM Cereri").toDouble(), 10.5);
}

}  // namespace

// Long results: held in shared blocks by query(), handed one by one by
// queryEach(); both give the same rows.
TEST(StoreSql, LongResultsKeptOrHandedRowByRow) {
    Folder f;
    {
        Store w(f.path());
        inTransaction(w, [&] {
            // NRC is i * 2, so NRC >= 10 leaves out i = 1 to 4, giving 696 rows that start at
            // IDCERE 5; VenitAgr is null wherever i is divisible by 3, for example IDCERE 6.
            for (int i = 1; i <= 700; ++i)
                w.exec("INSERT INTO Cereri (IDCERE, NRC, NUMES, PRENUMES, DATAC, VenitAgr) VALUES (?, ?, ?, ?, ?, ?)",
                       {i, i * 2, "Ştefănescu " + std::to_string(i), "Ana-Maria Ţurcanu Ionescu", Date{2024, 3, i % 28 + 1},
                        i % 3 ? Value(i * 1.25) : Value()});
        });
    }
    Store s(f.path());  // loads the table from its file
    const std::string sql = "SELECT IDCERE, NRC, NUMES, PRENUMES, DATAC, VenitAgr FROM Cereri WHERE NRC >= ? ORDER BY rowid";
    Rows all = s.query(sql, {10});
    ASSERT_EQ(all.size(), 696u);
    std::vector<Row> kept;
    // queryEach calls the receiver once per row in result order and returns how many rows it gave;
    // kept.size() serves as the row's position in all.
    std::size_t n = s.queryEach(sql, {10}, [&](const Row& r) {
        const Row& q = all[kept.size()];
        ASSERT_EQ(r.size(), q.size());
        for (std::size_t c = 0; c < r.size(); ++c) EXPECT_EQ(r[c], q[c]) << kept.size() << ":" << c;
        // Every 100th row is copied and the others get empty placeholders, so kept stays indexed
        // by row number.
        if (kept.size() % 100 == 0) kept.push_back(r);  // a row kept past its call stays as it was
        else kept.emplace_back();
    });
    EXPECT_EQ(n, 696u);
    EXPECT_EQ(kept[100].text("NUMES"), all[100].text("NUMES"));
    EXPECT_EQ(kept[600].date("DATAC"), all[600].date("DATAC"));
    EXPECT_EQ(all[0].text("NUMES"), "Ştefănescu 5");
    EXPECT_TRUE(all[1].isNull("VenitAgr"));  // IDCERE 6
    EXPECT_THROW(all[0][6], std::out_of_range);

    // The receiver cannot use the store meanwhile; its exceptions end the statement.
    EXPECT_THROW(s.queryEach(sql, {10}, [&](const Row&) { s.scalar("SELECT COUNT(*) FROM Cereri"); }), StoreError);
    EXPECT_THROW(s.queryEach(sql, {10}, [](const Row&) { throw std::runtime_error("stop"); }), std::runtime_error);
    // After both statements were broken off, the store still counts all 700 rows and still accepts
    // writes.
    EXPECT_EQ(s.scalar("SELECT COUNT(*) FROM Cereri").toInt(), 700);
    s.exec("UPDATE Cereri SET NUMES = ? WHERE IDCERE = 5", {"Pop"});
    EXPECT_EQ(s.queryOne(sql, {10})->text("NUMES"), "Pop");
}
