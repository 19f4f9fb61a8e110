// qorctl validate and qorctl sanitize, run as a user would.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace qor::test {
namespace {

// One invocation: the shell arguments pasted after the program path, the exit status expected and
// the exact standard output expected.
struct CliCase {
    std::string args;
    int exitCode;
    std::string out;
};

TEST(QorctlValidate, OutputAndExitCodes) {
    // Exit status 0 means valid, 1 invalid and 2 a usage error with nothing on standard output.
    // The extra output lines are still printed for invalid input, and iban prints its input
    // uppercased with the blanks dropped, with an empty banca line when no name is printed.
    const CliCase cases[] = {
        {"validate cnp 1800101221144", 0, "valid\nnascut=01.01.1980\nsex=masculin\n"},
        {"validate cnp 2950229400011", 1, "invalid\nnascut=01.01.1900\nsex=feminin\n"},
        {"validate cnp 6000229123455", 0, "valid\nnascut=29.02.2000\nsex=feminin\n"},
        {"validate cnp ''", 1, "invalid\nnascut=30.12.1899\nsex=masculin\n"},
        {"validate cif 'RO 1854 7290'", 0, "valid\n"},
        {"validate cif 18547291", 1, "invalid\n"},
        {"validate iban 'ro17 btrl 0130 1205 m123 45xx'", 0,
         "valid\niban=RO17BTRL01301205M12345XX\nbanca=BANCA TRANSILVANIA SA\n"},
        {"validate iban RO49AAAA1B31007593840000", 0, "valid\niban=RO49AAAA1B31007593840000\nbanca=\n"},
        {"validate iban RO18BTRL01301205M12345XX", 1, "invalid\niban=RO18BTRL01301205M12345XX\nbanca=\n"},
        {"validate phone '0721 123 456'", 0, "valid\n"},
        {"validate phone 0821123456", 1, "invalid\n"},
        {"validate email ion@mail.ro", 0, "valid\n"},
        {"validate email ion@mail.yahoo.com", 1, "invalid\n"},
        {"sanitize '  Asociatia \"{Speranta}\"   Cluj '", 0, "Asociatia (Speranta) Cluj\n"},
        {"validate", 2, ""},
        {"validate cnp", 2, ""},
        {"validate cnp 1 2", 2, ""},
        {"validate pasaport 123", 2, ""},
        {"sanitize", 2, ""},
        {"validate --help", 0, ""},
    };
    // Each case runs a fresh process, so no state carries from one row to the next.
    for (const auto& c : cases) {
        std::string out;
        // Only the program path is quoted; args goes to the shell as written, so single quotes
        // inside it group text with blanks into one argument. Standard error is discarded so out
        // holds standard output alone.
        int rc = runCommand(shellQuote(qorctlPath().string()) + " " + c.args + " 2>/dev/null", &out);
        EXPECT_EQ(rc, c.exitCode) << c.args;
        // Help text is only checked for its first words, so its wording can change without
        // touching this table.
        if (c.args.find("--help") != std::string::npos) EXPECT_NE(out.find("Utilizare: qorctl validate"), std::string::npos);
        else EXPECT_EQ(out, c.out) << c.args;
    }
}

}  // namespace
}  // namespace qor::test
