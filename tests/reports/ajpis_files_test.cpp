// The AJPIS status files over a small register: bytes as the agency reads
// them, the empty statuses and the day folder that already exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "admin/admin_values.h"
#include "core/opener.h"
#include "documents/reports/ajpis_files.h"
#include "recorded_person.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::RecordedPerson;
using test::TempDir;

// Each test gets an empty data folder with its tables, an output folder, a unit name that contains
// a comma, and 7 March 2024 as today. Messages and opened paths are recorded rather than shown.
class AjpisFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "d");
        fs::create_directories(dir / "out");
        store::createMissingTables(dir / "d");
        store = std::make_unique<store::Store>(dir / "d");
        admin.unitate = "Primaria, Adjud";
        env.admin = &admin;
        // Today's date names the day folder and appears in every file name, as day() and file()
        // spell out.
        env.today = Date{2024, 3, 7};
        env.messages = &person;
        env.opener = &opener;
    }
    // Inserts one application. NRC equals its id, stare is its status, and incl and fam may be
    // null Values.
    void application(int id, int stare, const char* numes, const char* prenumes, const char* cnp,
                     store::Value datac, int adults, int children, store::Value incl, store::Value fam) {
        store->exec("INSERT INTO Cereri (IDCERE, NRC, STARE, DATAC, NUMES, PRENUMES, CNPS, NrAdulti, NrCopii, "
                    "AjutIncl, AjutFam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {id, id, stare, datac, std::string(numes), std::string(prenumes), std::string(cnp), adults,
                     children, incl, fam});
    }
    fs::path day() const { return dir / "out" / "Raport AJPIS_VN_07032024"; }
    std::string file(const char* name) const { return test::readFile(day() / (std::string(name) + " 07.03.2024.csv")); }

    TempDir dir;
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    RecordedPerson person;
    RecordingOpener opener;
    reports::ReportEnv env;
};

constexpr const char* kHeader9 = "nr.crt,uat,nr.membri,data cererii,NUME,PRENUME,cnp,cuantum VMG,cuantum ASF\r\n";
constexpr const char* kHeader7 = "nr.crt,uat,nr.membri,data cererii,NUME,PRENUME,cnp\r\n";

TEST_F(AjpisFilesTest, FilesByteForByte) {
    application(1, 1, "Popescu, Ionescu", "Ana\r\nMaria", "2800229123453", store::Value("2024-02-29"), 2, 3,
                store::Value(), store::Value());
    application(2, 1, "Popa", "Vasile", "1750101123455", store::Value("2023-11-20"), 2, 2, 512, 120);
    application(3, 1, "Muşat", "Ștefan", "1850101123450", store::Value("2024-03-05"), 1, 0, 300, 0);
    application(4, 1, "Popa", "Andrei", "1790101123451", store::Value("2024-01-02"), 1, 0, 250, 0);
    application(5, 2, "Radu", "Elena\tIoana", "2,3", store::Value("2022-12-31"), 1, 1, 0, 0);
    application(6, 6, "Ene", "Dan", "", store::Value(), 1, 0, 0, 0);
    application(7, 0, "Nou", "Nou", "", store::Value("2024-03-01"), 1, 0, 0, 0);

    // Status 1 goes to the approved file, 2 to the rejected one and 6 to the terminated one, while
    // the status 0 application appears in none of the seven.
    const reports::AjpisOutcome o = reports::AjpisFiles(*store, env, dir / "out");
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(person.shown.empty());
    EXPECT_EQ(o.folder, day());

    // Rows are ordered by surname, then first name, not by date, and numbered from 1 in each file.
    // nr.membri is adults plus children (2 + 3 = 5 for Popescu), dates get T08:00:00 and a null
    // aid becomes 0. Commas, CR and LF each turn into one space, so the unit becomes Primaria
    // Adjud. The Romanian letters are written one byte each.
    EXPECT_EQ(file("centralizator dosare aprobate"),
              std::string(kHeader9) +
                  "1,Primaria  Adjud,1,2024-03-05T08:00:00,Mu\xBA" "at,\xAA" "tefan,1850101123450,300,0\r\n"
                  "2,Primaria  Adjud,1,2024-01-02T08:00:00,Popa,Andrei,1790101123451,250,0\r\n"
                  "3,Primaria  Adjud,4,2023-11-20T08:00:00,Popa,Vasile,1750101123455,512,120\r\n"
                  "4,Primaria  Adjud,5,2024-02-29T08:00:00,Popescu  Ionescu,Ana  Maria,2800229123453,0,0\r\n");
    EXPECT_EQ(file("centralizator dosare respinse"),
              std::string(kHeader7) + "1,Primaria  Adjud,2,2022-12-31T08:00:00,Radu,Elena Ioana,2 3\r\n");
    // A null application date leaves its field empty.
    EXPECT_EQ(file("centralizator dosare incetate"), std::string(kHeader7) + "1,Primaria  Adjud,1,,Ene,Dan,\r\n");
    // Statuses without applications still get their header.
    EXPECT_EQ(file("centralizator dosare modificate"), kHeader9);
    EXPECT_EQ(file("centralizator dosare mentinute"), kHeader9);
    EXPECT_EQ(file("centralizator dosare prelungite"), kHeader9);
    EXPECT_EQ(file("centralizator dosare suspendate"), kHeader7);

    ASSERT_EQ(o.files.size(), 7u);
    // Row counts for statuses 1 to 7, matching the files checked above.
    const long long rows[] = {4, 1, 0, 0, 0, 1, 0};
    for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(o.files[s - 1].status, s);
        EXPECT_EQ(o.files[s - 1].rows, rows[s - 1]) << s;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(day()), fs::directory_iterator()), 7);  // no temporary left
    // A successful run opens the day folder, once.
    EXPECT_EQ(opener.opened, std::vector<fs::path>{day()});
}

TEST_F(AjpisFilesTest, FieldsLoseCommasAndControlCharacters) {
    // Each comma, CR, LF, tab, control byte and DEL becomes a single space, and so does the
    // two-byte sequence C2 85, which gives one space, not two.
    EXPECT_EQ(reports::ajpisField("a,b\rc\nd\te\x01" "f\x7fg\xC2\x85h"), "a b c d e f g h");
    // Letters outside ASCII pass through unchanged.
    EXPECT_EQ(reports::ajpisField("Şerban ţ"), "Şerban ţ");
}

TEST_F(AjpisFilesTest, ExistingDayFolderIsReplacedOnlyOnDa) {
    application(1, 1, "Popa", "Ion", "1", store::Value("2024-03-05"), 1, 0, 100, 0);
    ASSERT_TRUE(reports::AjpisFiles(*store, env, dir / "out").ok);
    const fs::path approved = day() / "centralizator dosare aprobate 07.03.2024.csv";
    // A hand-edited file and an unrelated file show whether a refusal leaves the folder untouched.
    test::writeFile(approved, "lucrat de mana");
    test::writeFile(day() / "altceva.txt", "x");
    opener.opened.clear();

    // Both Nu and Renunt refuse the replacement: no file is listed, the folder and its extra file
    // stay, and nothing is opened.
    for (int answer : {kAnswerNu, kAnswerRenunt}) {
        person.shown.clear();
        person.answers = {answer};
        const reports::AjpisOutcome o = reports::AjpisFiles(*store, env, dir / "out");
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.files.empty());
        ASSERT_EQ(person.shown.size(), 1u);
        EXPECT_EQ(person.shown[0].caption, "Alegere Director");
        EXPECT_EQ(person.shown[0].text, "\nDirectorul " + day().string() + " exista!\nIl stergem?");
        EXPECT_EQ(person.shown[0].kind, MessageKind::Warning);
        EXPECT_EQ(person.shown[0].buttons, kButtonDa | kButtonNu);
        EXPECT_EQ(test::readFile(approved), "lucrat de mana");
        EXPECT_TRUE(fs::exists(day() / "altceva.txt"));
        EXPECT_TRUE(opener.opened.empty());
    }

    // Da removes the whole folder, the unrelated file included, and writes it again from the
    // register.
    person.answers = {kAnswerDa};
    ASSERT_TRUE(reports::AjpisFiles(*store, env, dir / "out").ok);
    EXPECT_FALSE(fs::exists(day() / "altceva.txt"));
    EXPECT_EQ(test::readFile(approved), std::string(kHeader9) + "1,Primaria  Adjud,1,2024-03-05T08:00:00,Popa,Ion,1,100,0\r\n");
}

}  // namespace
}  // namespace qor
