// qorctl init, sql, log, trim-log, demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "test_support.h"

using namespace qor::test;

namespace {

// Runs qorctl with stderr discarded and returns only its stdout. The exit code is handed back
// through rc when a pointer is given.
std::string ctl(const std::string& args, int* rc = nullptr) {
    std::string out;
    int r = runCommand(shellQuote(qorctlPath().string()) + " " + args + " 2>/dev/null", &out);
    if (rc) *rc = r;
    return out;
}

TEST(QorctlStore, InitSqlLogAndDemo) {
    TempDir dir;
    std::string d = shellQuote(dir.path().string());
    // init prints each table it created, one per line; on the second run nothing is missing, so it
    // prints nothing.
    EXPECT_EQ(ctl("init " + d), "Log\nCereri\nAdulti\nCopii\nFiseV\nCereriOld\nAdultiOld\nCopiiOld\nDispozitii\nAdeverinte\n");
    EXPECT_EQ(ctl("init " + d), "");
    // Each ? takes the next argument in order; the insert of one row prints 1.
    EXPECT_EQ(ctl("sql " + d + " " + shellQuote("INSERT INTO Cereri (IDCERE, NUMES, VenitAgr, DATAC) VALUES (?, ?, ?, ?)") +
                  " 1 " + shellQuote("Ţară \"x\";") + " 2.50 2024-01-05"),
              "1\n");
    // Output is a tab-separated header and rows. 2.50 prints as 2.5, unset DataD and CNPS print as
    // empty fields, and quotes and the semicolon pass through unchanged.
    EXPECT_EQ(ctl("sql " + d + " " + shellQuote("SELECT IDCERE, NUMES, VenitAgr, DATAC, DataD, CNPS FROM Cereri")),
              "IDCERE\tNUMES\tVenitAgr\tDATAC\tDataD\tCNPS\n1\tŢară \"x\";\t2.5\t2024-01-05\t\t\n");
    int rc = 0;
    // A value the statement cannot take ends with exit code 1.
    ctl("sql " + d + " " + shellQuote("UPDATE Cereri SET IDCERE = ?") + " 99999999999", &rc);
    EXPECT_EQ(rc, 1);
    // A missing statement is a usage error, exit code 2.
    ctl("sql " + d, &rc);
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(ctl("log " + d + " " + shellQuote("Pornire program")), "1\n");
    EXPECT_EQ(ctl("trim-log " + d), "0\n");

    TempDir demo;
    std::string dd = shellQuote(demo.path().string());
    // The seed makes demo deterministic: the same seed must give the same register.
    std::string first = ctl("demo " + dd + " --applications 30 --seed 5", &rc);
    EXPECT_EQ(rc, 0);
    std::string q = shellQuote("SELECT c.IDCERE, c.NUMES, c.CNPS, COUNT(a.IDAD) FROM Cereri c LEFT JOIN Adulti a ON "
                               "a.IDCERE = c.IDCERE GROUP BY c.IDCERE ORDER BY c.IDCERE");
    std::string rows = ctl("sql " + dd + " " + q);
    // A header line plus one line per application, 30 in all, gives 31.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 31);
    // Running demo again on a filled folder reproduces the same rows rather than adding to them.
    ctl("demo " + dd + " --applications 30 --seed 5");
    EXPECT_EQ(ctl("sql " + dd + " " + q), rows);  // the same seed, the same register
    // every CNP of the register is valid
    std::string cnps = ctl("sql " + dd + " " + shellQuote("SELECT CNPA FROM Adulti UNION SELECT CNPC FROM Copii"));
    std::istringstream in(cnps);
    std::string line;
    // Skips the column header.
    std::getline(in, line);
    int n = 0;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.size(), 13u) << line;
        // The check digit is the sum of the first 12 digits times these weights, taken modulo 11,
        // with a remainder of 10 giving 1.
        static const int w[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
        int sum = 0;
        for (int i = 0; i < 12; ++i) sum += (line[static_cast<size_t>(i)] - '0') * w[i];
        int c = sum % 11 == 10 ? 1 : sum % 11;
        EXPECT_EQ(line[12] - '0', c) << line;
        ++n;
    }
    // UNION removes duplicates, so more than 30 distinct CNPs must come out across adults and
    // children.
    EXPECT_GT(n, 30);
    // A non-numeric count is a usage error, exit code 2.
    ctl("demo " + dd + " --applications x", &rc);
    EXPECT_EQ(rc, 2);
}

// init and demo create the data folder and its parents; a folder that cannot
// be made is a clear failure.
TEST(QorctlStore, InitAndDemoCreateTheFolder) {
    TempDir dir;
    // A regular file here means any folder beneath it cannot be made.
    writeFile(dir / "fisier", "x");
    struct Case {
        std::string command;
        std::filesystem::path folder;
        int rc;
    };
    const Case cases[] = {
        {"init", dir / "a" / "b" / "Date", 0},
        {"demo", dir / "c" / "Date", 0},
        {"init", dir / "fisier" / "Date", 1},
        {"demo", dir / "fisier" / "Date", 1},
    };
    for (const auto& c : cases) {
        std::string err;
        // Shell redirections apply left to right: stderr is first pointed at the captured pipe and
        // only then is stdout discarded, so err holds just the error text. demo uses three
        // applications to stay small.
        int rc = runCommand(shellQuote(qorctlPath().string()) + " " + c.command + " " + shellQuote(c.folder.string()) +
                                (c.command == "demo" ? " --applications 3" : "") + " 2>&1 >/dev/null",
                            &err);
        EXPECT_EQ(rc, c.rc) << c.command << " " << c.folder << ": " << err;
        if (c.rc == 0) {
            for (const char* t : {"LOG.DBF", "Cereri.DBF", "Adeverinte.DBF"})
                EXPECT_TRUE(std::filesystem::is_regular_file(c.folder / t)) << c.folder / t;
        } else {
            // The failure must be reported on stderr with this message, not only through the exit
            // code.
            EXPECT_NE(err.find("Nu se poate crea directorul"), std::string::npos) << err;
        }
    }
}

// sql --statistici: what the statement cost, on the error output.
TEST(QorctlStore, SqlStatistics) {
    TempDir dir;
    std::string d = shellQuote(dir.path().string());
    ctl("init " + d);
    ctl("sql " + d + " " + shellQuote("INSERT INTO Cereri (IDCERE, NUMES) VALUES (1, 'a'), (2, 'b')"));
    std::string err;
    // The statistics go to stderr, captured by the same redirection order as above, while the
    // query's rows are discarded.
    int rc = runCommand(shellQuote(qorctlPath().string()) + " sql " + d + " " +
                            shellQuote("SELECT NUMES FROM Cereri WHERE IDCERE = ?") + " 2 --statistici 2>&1 >/dev/null",
                        &err);
    EXPECT_EQ(rc, 0);
    // rfind with position 0 matches only at the start, so the output must begin with this prefix.
    EXPECT_EQ(err.rfind("statistici: apeluri=", 0), 0u) << err;
    EXPECT_NE(err.find(" octeti_cititi="), std::string::npos) << err;
    // The flag may sit before the parameter. It is taken out of the parameter list, and stdout
    // still holds only the query's rows for IDCERE 2.
    EXPECT_EQ(ctl("sql " + d + " " + shellQuote("SELECT NUMES FROM Cereri WHERE IDCERE = ?") + " --statistici 2"),
              "NUMES\nb\n");
}

}  // namespace
