// qorctl raport pontaj-plata / pontaj-cereri: the kept month file, the hours
// per day written back, the deletion, the refusals.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor {
namespace {

using test::shellQuote;
using test::TempDir;

// Checks for a substring anywhere in the output, not a whole line, so the expected texts end in
// "\n" wherever a full line is meant.
bool holds(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

// The steps build on each other: the refusals must leave no month file, the first accepted run
// creates it, the second must find it unchanged, and the deletion run ends with the file made
// again.
TEST(QorctlPontaj, MonthFileKeptHoursWrittenBackDeletedOnRequest) {
    TempDir d;
    std::string out;
    // A demonstration register of 30 applications is written into d/data, which every command
    // below reads.
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 30", &out), 0);
    const std::string data = shellQuote((d / "data").string());
    // The month file the pontaj-plata run for 12.2026 is expected to keep inside the data folder
    // itself, not at a path the caller names.
    const std::string kept = (d / "data" / "Pontaj122026.xls").string();
    // --data fixes today at 13.12.2026, so 12.2026 is the current month and 01.2027 is refused as
    // a future month.
    const std::string month = "raport pontaj-plata " + data + " --luna 12.2026 --data 13.12.2026";

    // Zero hours a day is refused with exit code 1 and the NrOre balloon, while "abc" and 100 are
    // refused earlier as bad usage with exit code 2.
    EXPECT_EQ(test::runQorctl(month + " --ore-zi 0", &out), 1);
    EXPECT_EQ(out, "balon\tNrOre\tNumar ore maxim incorect!\n");
    EXPECT_EQ(test::runQorctl(month + " --ore-zi abc", &out), 2);
    EXPECT_EQ(test::runQorctl(month + " --ore-zi 100", &out), 2);
    EXPECT_EQ(test::runQorctl("raport pontaj-plata " + data + " --luna 01.2027 --data 13.12.2026", &out), 1);
    EXPECT_TRUE(holds(out, "balon\tLuna\tLuna alesa este in viitor!\n"));
    EXPECT_FALSE(std::filesystem::exists(kept));

    // --raspunsuri Da answers the confirmation about suspended applications, whose text is then
    // printed as a "mesaj" line.
    ASSERT_EQ(test::runQorctl(month + " --ore-zi 6 --raspunsuri Da", &out), 0) << out;
    EXPECT_TRUE(holds(out, "mesaj\tBorderou ore de munca\tConfirmare\tIncludem si cererile Suspendate?\tDa\n"));
    EXPECT_TRUE(holds(out, "Existent\tnu\nDocument\t" + kept + "\nRanduri\t"));
    EXPECT_TRUE(holds(out, "Total\tOREM="));
    // The accepted --ore-zi value is written back into QOR.set as NrOreMax.
    EXPECT_TRUE(holds(test::readFile(d / "data" / "QOR.set"), "NrOreMax=6"));
    const std::string bytes = test::readFile(kept);

    // Without --ore-zi or answers, the run finds the kept file, prints only "Existent da" and its
    // path, and leaves its bytes untouched.
    ASSERT_EQ(test::runQorctl(month, &out), 0);
    EXPECT_EQ(out, "Existent\tda\nDocument\t" + kept + "\n");
    EXPECT_EQ(test::readFile(kept), bytes);

    // --sterge-fisa asks, reports the deletion, then builds the month again ("Existent nu"), so
    // the file exists once more afterwards.
    ASSERT_EQ(test::runQorctl(month + " --sterge-fisa", &out), 0) << out;
    EXPECT_TRUE(holds(out, "mesaj\tStergere Fisa Pontaj\tConfirmare\tStergem Fisa de pontaj anterioara?\tDa\n"
                           "mesaj\tStergere Fisa Pontaj\tConfirmare\tFisa a fost stearsa.\tDa\n"));
    EXPECT_TRUE(holds(out, "Existent\tnu\n"));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// pontaj-cereri writes to the output it is given instead of a kept month file.
TEST(QorctlPontaj, CurrentTimesheetToAFreshOutput) {
    TempDir d;
    std::string out;
    ASSERT_EQ(test::runQorctl("demo " + shellQuote((d / "data").string()) + " --applications 30", &out), 0);
    const std::string data = shellQuote((d / "data").string());
    const std::string file = (d / "curent.xls").string();
    ASSERT_EQ(test::runQorctl("raport pontaj-cereri " + data + " " + shellQuote(file) + " --ore-zi 4 --data 13.12.2026", &out),
              0);
    EXPECT_TRUE(holds(out, "Document\t" + file + "\nRanduri\t"));
    EXPECT_TRUE(holds(out, "Total\tOREM="));
    // Unlike pontaj-plata, this report does not write its --ore-zi value back into QOR.set.
    EXPECT_FALSE(holds(test::readFile(d / "data" / "QOR.set"), "NrOreMax=4"));
    // The same output again is refused with 1 because the file now exists, and a missing output
    // argument is a usage error, 2.
    EXPECT_EQ(test::runQorctl("raport pontaj-cereri " + data + " " + shellQuote(file), &out), 1);
    EXPECT_EQ(test::runQorctl("raport pontaj-cereri " + data, &out), 2);
}

}  // namespace
}  // namespace qor
