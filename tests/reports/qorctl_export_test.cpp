// qorctl export: the records list as qorctl cerere lista selects and orders
// it, with the totals and the rows it prints, and its refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "documents/xls/workbook.h"
#include "register/layouts.h"
#include "store/store.h"
#include "test_support.h"

namespace qor {
namespace {

using test::shellQuote;
using test::TempDir;

// Tab-separated cells; getline drops one trailing empty cell, and an empty line gives an empty
// vector.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) out.push_back(cell);
    return out;
}

// Three applications as an office's register holds them: an approved one
// whose holder works, one without a disposition, an approved one whose
// holder does not work.
class QorctlExport : public ::testing::Test {
protected:
    // Runs before each test into that test's own temporary folder; the aid sums per application
    // are TAJUT 1000, 300 and 600, and only application 1 has a holder marked DA.
    void SetUp() override {
        store::createMissingTables(d / "data");
        store::Store st(d / "data");
        st.exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, STARE, NrD, DataD, AjutIncl, AjutFam, TAJUT) "
                "VALUES (1, 12, '2024-01-10', 'POPESCU', 'ION', 1, 5, '2024-01-20', 1000, 0, 1000)");
        st.exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, STARE, AjutIncl, AjutFam, TAJUT) "
                "VALUES (2, 7, '2024-02-01', 'ANGHEL', 'MARIA', 0, 0, 300, 300)");
        st.exec("INSERT INTO Cereri (IDCERE, NRC, DATAC, NUMES, PRENUMES, STARE, NrD, DataD, AjutIncl, AjutFam, TAJUT) "
                "VALUES (3, 30, '2024-02-05', 'POPA', 'VASILE', 1, 9, '2024-02-15', 490, 110, 600)");
        st.exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRENUMEA, PRESTEAZA) "
                "VALUES (10, 1, 0, 'POPESCU', 'ION', 'DA')");
        st.exec("INSERT INTO Adulti (IDAD, IDCERE, TIPAD, NUMEA, PRENUMEA, PRESTEAZA) "
                "VALUES (30, 3, 0, 'POPA', 'VASILE', 'NU')");
    }
    std::string data() const { return shellQuote((d / "data").string()); }
    std::string out(const std::string& name) const { return shellQuote((d / name).string()); }
    // The IDCERE column of qorctl cerere lista under the same options.
    std::vector<std::string> listed(const std::string& options) {
        // The first line of cerere lista is its header and is skipped; each row's first cell is
        // its IDCERE.
        std::string text;
        EXPECT_EQ(test::runQorctl("cerere lista " + data() + options, &text), 0) << options;
        std::vector<std::string> ids;
        auto ls = test::textLines(text);
        for (std::size_t i = 1; i < ls.size(); ++i) ids.push_back(split(ls[i]).at(0));
        return ids;
    }
    // Each test has a folder of its own, filled again by SetUp.
    TempDir d;
};

TEST_F(QorctlExport, TheListAsCerereListaSelectsAndOrdersIt) {
    struct Case {
        std::string options;
        std::vector<std::string> ids;
        std::vector<std::string> hours;  // NrOre as filled
        std::string totals;
    } cases[] = {
        {"", {"2", "3", "1"}, {"0", "0", "40"}, "Total\tAjutIncl=1490\nTotal\tAjutFam=410\nTotal\tTAjut=1900\n"},
        {" --nume po", {"3", "1"}, {"0", "40"}, "Total\tAjutIncl=1490\nTotal\tAjutFam=110\nTotal\tTAjut=1600\n"},
        {" --stare Aprobata --ordine NRC", {"1", "3"}, {"40", "0"},
         "Total\tAjutIncl=1490\nTotal\tAjutFam=110\nTotal\tTAjut=1600\n"},
        {" --ordine TAJUT", {"2", "3", "1"}, {"0", "0", "40"},
         "Total\tAjutIncl=1490\nTotal\tAjutFam=410\nTotal\tTAjut=1900\n"},
    };
    // Numbers the output files, lista1.xls to lista4.xls.
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = "lista" + std::to_string(++n) + ".xls";
        std::string text;
        // --randuri makes export print its rows after the totals, below a "---" line.
        ASSERT_EQ(test::runQorctl("export " + data() + " " + out(file) + c.options + " --data 20.03.2024 --randuri", &text), 0)
            << c.options;
        EXPECT_EQ(listed(c.options), c.ids) << c.options;
        // The totals follow the filter: all three give AjutIncl 1000+0+490=1490, AjutFam
        // 0+300+110=410, TAjut 1900; "--nume po" leaves applications 3 and 1, so AjutFam 110 and
        // TAjut 1600.
        const std::string head = "progres\tExport in Excel...\t" + std::to_string(c.ids.size()) + "\nDocument\t" + (d / file).string() + "\nRanduri\t" + std::to_string(c.ids.size()) +
                                 "\n" + c.totals + "---\n";
        ASSERT_EQ(text.substr(0, head.size()), head) << text;
        auto ls = test::textLines(text.substr(head.size()));
        auto fields = split(ls.at(0));
        // Column index by header name; a missing name gives fields.size(), and row.at then throws.
        const auto at = [&](const char* name) {
            return std::find(fields.begin(), fields.end(), name) - fields.begin();
        };
        // One header line plus one line for each listed application.
        ASSERT_EQ(ls.size(), c.ids.size() + 1);
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            auto row = split(ls[i + 1]);
            EXPECT_EQ(row.at(at("IDCERE")), c.ids[i]) << c.options;
            // Only application 1, whose holder is marked DA, has 40 hours; the others show 0.
            EXPECT_EQ(row.at(at("NrOre")), c.hours[i]) << c.options;
        }
        // The sheet holds the same rows, numbered in the order shown.
        xls::Workbook wb = xls::Workbook::open(d / file);
        // The date given with --data is written into the sheet's heading.
        EXPECT_EQ(wb.cellText(0, 1, 0), "la data de 20.03.2024");
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // Data rows start at row 5, numbered from 1 in the listed order.
            EXPECT_EQ(wb.cellText(0, 5 + static_cast<int>(i), 0), std::to_string(i + 1));
            // NrC by IDCERE as inserted in SetUp: 1 has 12, 2 has 7, 3 has 30.
            EXPECT_EQ(wb.cellText(0, 5 + static_cast<int>(i), 3),
                      c.ids[i] == "1" ? "12" : c.ids[i] == "2" ? "7" : "30");  // NrC
        }
    }
}

TEST_F(QorctlExport, AnEmptyListKeepsHeadersAndTotals) {
    std::string text;
    // "--nume ZZ" matches no application, so the list is empty and every total is 0.
    ASSERT_EQ(test::runQorctl("export " + data() + " " + out("gol.xls") + " --nume ZZ --data 20.03.2024", &text), 0);
    EXPECT_EQ(text, "progres\tExport in Excel...\t0\nDocument\t" + (d / "gol.xls").string() +
                        "\nRanduri\t0\nTotal\tAjutIncl=0\nTotal\tAjutFam=0\nTotal\tTAjut=0\n");
    xls::Workbook wb = xls::Workbook::open(d / "gol.xls");
    // With no rows the totals row comes at row 5, right after the headers on row 4.
    EXPECT_EQ(wb.cellText(0, 5, 6), "TOTAL");  // the totals row right under the headers
    EXPECT_EQ(wb.cellText(0, 4, 9), "Nume");
}

// Unknown state, order or option values, a missing output argument and a missing data folder are
// usage errors (2); an existing output file is refused with 1.
TEST_F(QorctlExport, Refusals) {
    test::writeFile(d / "exista.xls", "x");
    struct Case {
        std::string args;
        int rc;
    } cases[] = {
        {data() + " " + out("a.xls") + " --stare Necunoscuta", 2},
        {data() + " " + out("b.xls") + " --ordine Presteaza", 2},
        {data() + " " + out("c.xls") + " --necunoscuta 1", 2},
        {data(), 2},
        {data() + " " + out("exista.xls"), 1},
        {out("nu-exista") + " " + out("d.xls"), 2},
    };
    // nullptr: the output of these runs is not captured.
    for (const Case& c : cases) EXPECT_EQ(test::runQorctl("export " + c.args, nullptr), c.rc) << c.args;
    // The existing file stays as it was, and no refused run created its output file.
    EXPECT_EQ(test::readFile(d / "exista.xls"), "x");
    for (const char* f : {"a.xls", "b.xls", "c.xls", "d.xls"}) EXPECT_FALSE(std::filesystem::exists(d / f)) << f;
}

}  // namespace
}  // namespace qor
