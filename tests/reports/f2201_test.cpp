// The F2201 form over small registers: the split into files, the request
// numbers, the attributes and their order, the schema, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "checks/cnp.h"
#include "documents/reports/f2201.h"
#include "recorded_person.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using test::RecordedPerson;
using test::TempDir;

// A valid CNP of a man born 01.01.1980, serial n.
std::string cnpOf(int n) {
    // Twelve digits plus the terminator fit in sixteen bytes. For n = 1234 the digits after
    // 1800101 are 11 and then 234. The two-digit field stays two digits while n is below 90000,
    // and in that range each n gives a different twelve-digit prefix.
    char twelve[16];
    std::snprintf(twelve, sizeof twelve, "1800101%02d%03d", 10 + n / 1000, n % 1000);
    // The control digit computed over those twelve digits is appended, so every result is thirteen
    // characters and passes the CNP check.
    return twelve + std::to_string(cnp::controlDigit(twelve));
}

// Each test gets a fresh temporary folder holding a store "d" and an output folder. The report
// environment points at the fixture's own admin values and recorded person, so every message and
// progress call lands in person.
class F2201Test : public ::testing::Test {
protected:
    // The tables are created before the Store is opened on the same folder. The administration
    // values set here are the ones AdministrationDataFirst expects to be accepted.
    void SetUp() override {
        fs::create_directories(dir / "d");
        fs::create_directories(out);
        store::createMissingTables(dir / "d");
        store = std::make_unique<store::Store>(dir / "d");
        admin.unitate = "Primaria Adjud";
        admin.localitate = "Adjud";
        admin.judet = 39;
        admin.codFiscal = "4201813";
        env.admin = &admin;
        env.today = now.date;
        env.messages = &person;
        env.progress = &person;
    }
    // NUMES is fixed. Passing an empty store::Value as datac leaves DATAC null, which is how the
    // refusal cases get an application with no date.
    void application(int id, int nrc, int stare, store::Value datac) {
        store->exec("INSERT INTO Cereri (IDCERE, NRC, STARE, DATAC, NUMES) VALUES (?, ?, ?, ?, 'X')",
                    {id, nrc, stare, datac});
    }
    void adult(int idad, int idCere, int tip, const std::string& cnp) {
        store->exec("INSERT INTO Adulti (IDAD, IDCERE, TipAD, CNPA) VALUES (?, ?, ?, ?)", {idad, idCere, tip, cnp});
    }
    void child(int id, int idCere, const std::string& cnp) {
        store->exec("INSERT INTO Copii (IDCOP, IDCERE, CNPC) VALUES (?, ?, ?)", {id, idCere, cnp});
    }
    // The picker records each title it is asked with and answers with out as it stands at call
    // time. A test that reassigns out before run therefore gets its files there.
    reports::F2201Outcome run() {
        return reports::F2201Form(*store, env, now, [this](const char* title) -> std::optional<fs::path> {
            pickerTitles.push_back(title);
            return out;
        });
    }
    // The names are sorted because directory_iterator yields entries in no set order.
    std::vector<std::string> filesInOut() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    // This initializer reads dir, so dir must stay declared above out.
    fs::path out = dir / "iesire";
    std::unique_ptr<store::Store> store;
    AdminValues admin;
    RecordedPerson person;
    reports::ReportEnv env;
    // The clock stands at noon, so the request base for these tests is 443'445'000'000, as in
    // BaseFromTheClock.
    DateTime now{{2026, 12, 13}, 12, 0, 0};
    std::vector<std::string> pickerTitles;
};

// The cases show a whole day is worth 10 000 000 and the part of the day is truncated, not
// rounded. 23:59:59 is 86 399 s, and 86 399 × 10 000 000 / 86 400 = 9 999 884.26, kept as 884.
TEST(F2201RequestNumber, BaseFromTheClock) {
    // 13.12.2026 is day 46369 since 30.12.1899.
    struct Case {
        DateTime at;
        std::int64_t base;
    } cases[] = {
        {{{2026, 12, 13}, 0, 0, 0}, 443'440'000'000},
        {{{2026, 12, 13}, 0, 0, 1}, 443'440'000'115},    // 10 000 000 / 86 400 = 115.74
        {{{2026, 12, 13}, 12, 0, 0}, 443'445'000'000},
        {{{2026, 12, 13}, 23, 59, 59}, 443'449'999'884},
        {{{2025, 1, 1}, 6, 0, 0}, 436'332'500'000},      // day 45658
    };
    for (const Case& c : cases) EXPECT_EQ(reports::f2201RequestBase(c.at), c.base) << c.at.hour << ":" << c.at.second;
    // The message time is year, month, day, hour and minute; the seconds are dropped.
    EXPECT_EQ(reports::f2201MessageTime({{2026, 3, 4}, 5, 6, 7}), "202603040506");
}

TEST_F(F2201Test, TwelveHundredPersonsInThreeFiles) {
    // All 1600 rows go in as one transaction.
    store::inTransaction(*store, [&] {
        for (int a = 0; a < 400; ++a) {
            const int id = a + 1;
            // The states cycle through 1, 3, 4, 5 and 7, and the test expects every one of them to
            // be listed.
            application(id, id, (a % 5 == 0) ? 1 : (a % 5 == 1) ? 3 : (a % 5 == 2) ? 4 : (a % 5 == 3) ? 5 : 7,
                        store::Value("2024-02-29"));
            // Members entered out of order: the holder (TipAD 0) goes first.
            adult(3 * a + 3, id, 2, cnpOf(3 * a + 2));
            adult(3 * a + 2, id, 1, cnpOf(3 * a + 1));
            // The holder is inserted last but has the smallest IDAD of its application.
            adult(3 * a + 1, id, 0, cnpOf(3 * a));
            // Children are not expected in the form. cifs holds exactly 400 × 3 = 1200 adult CNPs,
            // so the child serials from 5000 up must not appear.
            child(a + 1, id, cnpOf(5000 + a));
        }
        // Rejected and terminated applications are not listed.
        application(901, 901, 2, store::Value("2024-01-01"));
        adult(9001, 901, 0, cnpOf(6001));
        application(902, 902, 6, store::Value("2024-01-01"));
        adult(9002, 902, 0, cnpOf(6002));
    });

    const reports::F2201Outcome o = run();
    ASSERT_TRUE(o.ok);
    // The picker is asked once for all three files.
    EXPECT_EQ(pickerTitles, std::vector<std::string>{"Alegeti directorul unde punem Raportul"});
    ASSERT_EQ(o.files.size(), 3u);
    const std::int64_t base = 443'445'000'000;
    // The person counts per file are 500 + 501 + 199 = 1200.
    const long long persons[] = {500, 501, 199};
    std::vector<std::string> cifs;
    for (int n = 1; n <= 3; ++n) {
        const reports::F2201File& f = o.files[n - 1];
        EXPECT_EQ(f.path, out / ("F2201_" + std::to_string(n) + ".xml"));
        EXPECT_EQ(f.persons, persons[n - 1]);
        // Each file's request number is the shared base plus its 1-based index, so the three files
        // get base + 1, base + 2 and base + 3.
        EXPECT_EQ(f.reqId, base + n);
        const std::string xml = test::readFile(f.path);
        EXPECT_NE(xml.find("Req_id=\"" + std::to_string(base + n) + "\""), std::string::npos);
        static const std::regex cif("cif=\"([0-9]+)\"");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cif); it != std::sregex_iterator(); ++it)
            cifs.push_back((*it)[1]);
    }
    ASSERT_EQ(cifs.size(), 1200u);
    // cnpOf(3a), cnpOf(3a + 1) and cnpOf(3a + 2) are TipAD 0, 1 and 2 of application a + 1. The
    // expected ascending run across all files therefore means ordering by NRC first, then member
    // type.
    for (int i = 0; i < 1200; ++i) ASSERT_EQ(cifs[i], cnpOf(i)) << i;  // by NRC, TipAD, IDAD
    EXPECT_EQ(filesInOut(), (std::vector<std::string>{"F2201_1.xml", "F2201_2.xml", "F2201_3.xml"}));

    EXPECT_EQ(person.progressText, "Generez XML-ul...");
    // The progress bar is sized and stepped to the same count and finished once.
    EXPECT_EQ(person.progressMaximum, 120);
    EXPECT_EQ(person.steps, 120);
    EXPECT_EQ(person.finishes, 1);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].caption, "ANAF F2201");
    EXPECT_EQ(person.shown[0].text, "\nXML a fost creat!\nIncarcati-l in DuckIntegrator!");
    EXPECT_EQ(person.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(person.shown[0].buttons, kButtonOk);
}

// The whole document is compared byte for byte, so any change in attribute order, quoting,
// indentation or final newline fails here.
TEST_F(F2201Test, DocumentBytesAndAttributeOrder) {
    application(1, 17, 1, store::Value("2024-03-05"));
    adult(1, 1, 0, "1800101390017");
    // 9:05 is 32 700 s, and 32 700 × 10 000 000 / 86 400 = 3 784 722.2, truncated to 443 443 784
    // 722. File 1 adds 1, giving the Req_id expected below.
    now = {{2026, 12, 13}, 9, 5, 0};
    const reports::F2201Outcome o = run();
    ASSERT_TRUE(o.ok) << (person.shown.empty() ? "" : person.shown[0].text);
    // The schema location names an .xsd beside the XML, named after the XML file.
    const std::string uri = "file://" + out.string() + "/F2201_1.xsd";
    EXPECT_EQ(test::readFile(out / "F2201_1.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<F2201 xmlns=\"mfp:anaf:dgti:primarii:formulare:v1\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"mfp:anaf:dgti:primarii:formulare:v1 " + uri + "\" "
              "Req_id=\"443443784723\" Cui_primarie=\"4201813\" Data_creare_mesaj=\"202612130905\">\n"
              "  <persoane cif=\"1800101390017\" motiv=\"2\" nr_dosar=\"17\" data_dosar=\"05.03.2024\" banci=\"0\" "
              "venituri_cu_sume=\"1\" venituri_fara_sume=\"0\" bunuri=\"1\"/>\n"
              "</F2201>\n");
}

TEST_F(F2201Test, FolderWithMarkupCharactersReadsBack) {
    // The folder name holds a space, an ampersand, a less-than sign, a double quote and a
    // non-ASCII letter, each of which needs escaping in XML or in a URI.
    out = dir / "F2201 a&b<c\"d ş";
    fs::create_directories(out);
    application(1, 1, 4, store::Value("2023-12-31"));
    adult(1, 1, 0, cnpOf(1));
    adult(2, 1, 1, cnpOf(2));
    ASSERT_TRUE(run().ok);
    const fs::path xml = out / "F2201_1.xml";
    const std::string xsd = (test::sourceDir() / "tests/reports/data/F2201_test.xsd").string();
    // The written file must validate against the schema kept with the test sources, so the escaped
    // attribute still parses.
    EXPECT_EQ(test::runCommand("xmllint --noout --schema " + test::shellQuote(xsd) + " " +
                               test::shellQuote(xml.string()) + " 2>/dev/null"),
              0);
    std::string location;
    ASSERT_EQ(test::runCommand("xmllint --xpath 'string(/*/@*[local-name()=\"schemaLocation\"])' " +
                                   test::shellQuote(xml.string()),
                               &location),
              0);
    // The expected encoding is a space as %20, < as %3C, " as %22 and ş as its UTF-8 bytes %C5%9F,
    // while & is left as it is.
    EXPECT_EQ(location, "mfp:anaf:dgti:primarii:formulare:v1 file://" + dir.path().string() +
                            "/F2201%20a&b%3Cc%22d%20%C5%9F/F2201_1.xsd\n");  // xmllint ends the line
    EXPECT_EQ(test::readFile(xml).substr(0, 3), "<?x");  // no byte order mark
}

TEST_F(F2201Test, RowsTheFormCannotHoldAreListedAndNothingIsWritten) {
    std::string bad = cnpOf(3);
    // The last digit is moved up by one, modulo 10, so the control digit no longer matches.
    bad.back() = static_cast<char>('0' + (bad.back() - '0' + 1) % 10);
    struct Case {
        std::string cnp;
        int nrc;
        store::Value datac;
        std::vector<std::string> lines;
    } cases[] = {
        {bad, 5, store::Value("2024-01-01"), {"Cererea nr. 5: CNP incorect " + bad}},
        {"3800101100015", 5, store::Value("2024-01-01"), {"Cererea nr. 5: CNP incorect 3800101100015"}},
        {"", 6, store::Value("2024-01-01"), {"Cererea nr. 6: o persoana nu are CNP"}},
        {cnpOf(4), 0, store::Value("2024-01-01"), {"Cererea nr. 0: cererea nu are numar"}},
        {cnpOf(4), 8, store::Value(), {"Cererea nr. 8: cererea nu are data"}},
        {"", 0, store::Value(),
         {"Cererea nr. 0: o persoana nu are CNP", "Cererea nr. 0: cererea nu are numar",
          "Cererea nr. 0: cererea nu are data"}},
    };
    // Each case rebuilds both tables, so the rows of one case never reach the next.
    for (const Case& c : cases) {
        store->exec("DELETE FROM Cereri");
        store->exec("DELETE FROM Adulti");
        person.shown.clear();
        pickerTitles.clear();
        // Application 1 is valid and stays in every case, so the refusal lines come from
        // application 2 alone.
        application(1, 3, 1, store::Value("2024-01-01"));
        adult(1, 1, 0, cnpOf(1));
        application(2, c.nrc, 7, c.datac);
        adult(2, 2, 0, c.cnp);
        EXPECT_FALSE(run().ok);
        std::string expected = "Date incorecte pentru F2201:";
        // The last case shows the order of the lines for one person: missing CNP, then missing
        // number, then missing date.
        for (const std::string& l : c.lines) expected += "\n" + l;
        ASSERT_EQ(person.shown.size(), 1u) << c.cnp;
        EXPECT_EQ(person.shown[0].caption, "F 2201");
        EXPECT_EQ(person.shown[0].text, expected);
        EXPECT_EQ(person.shown[0].kind, MessageKind::Error);
        EXPECT_EQ(person.shown[0].buttons, kButtonOk);
        EXPECT_TRUE(pickerTitles.empty());
        EXPECT_TRUE(filesInOut().empty());
    }
}

TEST_F(F2201Test, AdministrationDataFirst) {
    application(1, 1, 1, store::Value("2024-01-01"));
    adult(1, 1, 0, cnpOf(1));
    const std::string fiscal = "\nCompletati la Administrare Codul Fiscal";
    struct Case {
        std::string localitate;
        int judet;
        std::string codFiscal;
        std::string message;  // empty: the form is written
    } cases[] = {
        {"", 39, "4201813", "\nCompletati la Administrare Denumire U.A.T.!"},
        {"Adjud", 999, "4201813", "\nAlegeti la Administrare Judetul!"},
        {"Adjud", 39, "", fiscal},
        {"Adjud", 39, "0", fiscal},
        {"Adjud", 39, "4201814", fiscal},
        {"Adjud", 39, "4201813", ""},
    };
    // The accepted case must come last. Once it writes a file, filesInOut is no longer empty for
    // any case after it.
    for (const Case& c : cases) {
        admin.localitate = c.localitate;
        admin.judet = c.judet;
        admin.codFiscal = c.codFiscal;
        person.shown.clear();
        pickerTitles.clear();
        const bool ok = run().ok;
        EXPECT_EQ(ok, c.message.empty()) << c.codFiscal;
        if (c.message.empty()) continue;
        ASSERT_EQ(person.shown.size(), 1u);
        EXPECT_EQ(person.shown[0].caption, "Raport AJPIS");
        EXPECT_EQ(person.shown[0].text, c.message);
        EXPECT_EQ(person.shown[0].kind, MessageKind::Error);
        EXPECT_TRUE(pickerTitles.empty());
        EXPECT_TRUE(filesInOut().empty());
    }
}

TEST_F(F2201Test, NothingToListAndPickerCancelled) {
    application(1, 1, 2, store::Value("2024-01-01"));  // rejected: not listed
    adult(1, 1, 0, cnpOf(1));
    EXPECT_FALSE(run().ok);
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].caption, "F 2201");
    EXPECT_EQ(person.shown[0].text, "\nNu aveti nicio cerere introdusa!");
    EXPECT_TRUE(pickerTitles.empty());

    // State 5 is listed, so the form now gets as far as the picker.
    store->exec("UPDATE Cereri SET STARE = 5");
    person.shown.clear();
    // Cancelling the picker shows nothing and never starts the progress bar.
    const reports::F2201Outcome o =
        reports::F2201Form(*store, env, now, [](const char*) { return std::optional<fs::path>(); });
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(person.shown.empty());
    EXPECT_EQ(person.starts, 0);
    EXPECT_TRUE(filesInOut().empty());
}

TEST_F(F2201Test, WriteErrorAfterTheProgressIsHidden) {
    application(1, 1, 1, store::Value("2024-01-01"));
    adult(1, 1, 0, cnpOf(1));
    // This folder is never created, so opening the first file fails.
    const fs::path gone = dir / "sters";
    const reports::F2201Outcome o =
        reports::F2201Form(*store, env, now, [&](const char*) { return std::optional<fs::path>(gone); });
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.files.empty());
    ASSERT_EQ(person.shown.size(), 1u);
    EXPECT_EQ(person.shown[0].caption, "F 2201");
    EXPECT_EQ(person.shown[0].kind, MessageKind::Error);
    EXPECT_NE(person.shown[0].text.find((gone / "F2201_1.xml").string()), std::string::npos) << person.shown[0].text;
    // The progress bar was finished once before the error was shown.
    EXPECT_EQ(person.shown[0].finishesBefore, 1);
    // The form does not create the folder the picker returned.
    EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
}  // namespace qor
