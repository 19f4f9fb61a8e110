// qorctl raport anexa6 and anexa6-init: the lines printed, the refusals, and
// the data folder's workbook left as it was whenever the run stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace qor {
namespace {

using test::shellQuote;
using test::TempDir;

TEST(QorctlAnexa6, CellsInOrderAndRefusals) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 20", &out), 0);
    const std::string data = shellQuote((d / "data").string());
    // The data folder's own Anexa 6 workbook, which the report fills in place.
    const auto annex = d / "data" / "Anexa6.xls";

    // Usage and a period the other way round.
    EXPECT_EQ(test::runQorctl("raport anexa6 " + data + " --de-la 01.01.2026", &out), 2);
    out.clear();
    // A period ending before it starts is refused with code 1 and a balloon message.
    EXPECT_EQ(test::runQorctl("raport anexa6 " + data + " --de-la 02.01.2026 --pana-la 01.01.2026", &out), 1);
    EXPECT_EQ(out, "balon\tPerioada\tPerioada incorecta!\n");

    out.clear();
    ASSERT_EQ(test::runQorctl("raport anexa6 " + data + " --de-la 01.01.2026 --pana-la 31.12.2026 --data 13.12.2026", &out), 0);
    std::vector<std::string> l = test::textLines(out);
    // One Document line and then 21 Celula lines, one for each cell in refs, in that order.
    ASSERT_EQ(l.size(), 22u) << out;
    EXPECT_EQ(l[0], "Document\t" + annex.string());
    const char* refs[] = {"C7",  "C9",  "C10", "C21", "E21", "G21", "I21", "C22", "D22", "E22", "F22",
                          "G22", "H22", "I22", "C39", "D39", "E39", "F39", "G39", "H39", "I39"};
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(l[i + 1].rfind(std::string("Celula\t") + refs[i] + "\t", 0), 0u) << l[i + 1];
    // Snapshot of the filled workbook that the refused runs below must leave unchanged.
    const std::string written = test::readFile(annex);

    // Held open: refused, the workbook byte for byte as it was.
    test::writeFile(d / "data" / ".~lock.Anexa6.xls#", ",x,host,13.12.2026 10:00,file:///x;");
    out.clear();
    EXPECT_EQ(test::runQorctl("raport anexa6 " + data + " --de-la 01.01.2025 --pana-la 31.12.2026", &out), 1);
    EXPECT_EQ(out, "mesaj\tEROARE\tEroare\t\\nAnexa 6 este deschisa in Excel!\\nInchideti-o si reincercati!\tOK\n");
    out.clear();
    // Even a confirmed reset is refused while the lock is there, and no OLD backup is written.
    EXPECT_EQ(test::runQorctl("raport anexa6-init " + data + " --raspunsuri Da", &out), 1);
    EXPECT_EQ(test::readFile(annex), written);
    EXPECT_FALSE(std::filesystem::exists(d / "data" / "Anexa6OLD.xls"));
    std::filesystem::remove(d / "data" / ".~lock.Anexa6.xls#");

    // The reset: anything but Da changes nothing.
    for (const char* answer : {"", " --raspunsuri Nu"}) {
        out.clear();
        EXPECT_EQ(test::runQorctl("raport anexa6-init " + data + answer, &out), 1) << answer;
        EXPECT_EQ(out.rfind("mesaj\tATENTIE!\tAtentie !\t\\nStergem toate valorile intriduse in Anexa 6 ?\t", 0), 0u) << out;
        EXPECT_EQ(test::readFile(annex), written);
        EXPECT_FALSE(std::filesystem::exists(d / "data" / "Anexa6OLD.xls"));
    }
    out.clear();
    // Da moves the previous content into Anexa6OLD.xls and rewrites the workbook.
    EXPECT_EQ(test::runQorctl("raport anexa6-init " + data + " --raspunsuri Da", &out), 0);
    EXPECT_NE(out.find("mesaj\tAnexa 6\tInformatie\t\\nAnexa 6 a fost initializata.\tOK\n"), std::string::npos) << out;
    EXPECT_EQ(test::readFile(d / "data" / "Anexa6OLD.xls"), written);
    EXPECT_NE(test::readFile(annex), written);
}

}  // namespace
}  // namespace qor
