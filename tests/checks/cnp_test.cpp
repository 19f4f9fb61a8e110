// The CNP checks: validity, date of birth, sex.
#include <gtest/gtest.h>

#include "checks/cnp.h"

namespace qor {
namespace {

// acceptGol decides whether an empty text counts as valid. A non-empty text is judged on its own
// either way.
struct CorectCase {
    const char* text;
    bool acceptGol;
    bool valid;
    const char* why;
};

// Besides length, digits only and the control digit, the table shows three more rules. A computed
// control of 10 must be written as 1. A first digit of 0, 3 or 4 is refused even with a correct
// control digit. The date must exist in the century the first digit selects, so 29.02 passes for
// 2000 but fails for 1900.
TEST(Cnp, Corect) {
    const CorectCase cases[] = {
        {"1800101221144", false, true, "ordinary, 01.01.1980"},
        {"1800101221145", false, false, "wrong control digit"},
        {"1800101100081", false, true, "control computes to 10, written as 1"},
        {"1800101100080", false, false, "control computes to 10, 0 is not accepted"},
        {"9701011234561", false, true, "resident, 11.10.1970, control 10 -> 1"},
        {"3800101221148", false, false, "first digit 3 with the right control digit"},
        {"4800101221141", false, false, "first digit 4 with the right control digit"},
        {"0800101221144", false, false, "first digit 0"},
        {"5001010123457", false, true, "first digit 5, born 10.10.2000"},
        {"6000229123455", false, true, "first digit 6, 29.02.2000 (leap year)"},
        {"2000229123458", false, false, "first digit 2, 29.02.1900 (not a leap year)"},
        {"2950229400011", false, false, "29.02.1995 does not exist"},
        {"7001011234561", false, true, "first digit 7, 11.10.1900"},
        {"8801011234564", false, true, "first digit 8"},
        {"1801322211448", false, false, "month 13"},
        {"1800100221141", false, false, "day 00"},
        {"1800132211445", false, false, "day 32"},
        {"180010122114", false, false, "12 digits"},
        {"18001012211440", false, false, "14 digits"},
        {"18001012211a4", false, false, "a letter"},
        {" 800101221144", false, false, "a blank"},
        {"", true, true, "empty, empty accepted"},
        {"", false, false, "empty, empty refused"},
        {"1800101221144", true, true, "a valid code stays valid when empty is accepted"},
        {"0", true, false, "the field's initial 0"},
    };
    // The reason text is printed with each failing case.
    for (const auto& c : cases) EXPECT_EQ(cnp::Corect(c.text, c.acceptGol), c.valid) << c.text << ": " << c.why;
}

// Only the first seven characters matter. An impossible date gives 1900-01-01. Fewer than seven
// characters, or a non-digit among the date digits, gives the zero date 1899-12-30. The first
// character only selects the century: 5 and 6 give 2000, and any other character, even 3 or a
// letter, gives 1900.
TEST(Cnp, NascutLa) {
    struct Case {
        const char* text;
        Date born;
    };
    const Case cases[] = {
        {"1800101221144", {1980, 1, 1}},
        {"2991231", {1999, 12, 31}},          // 7 characters are enough
        {"5001010123457", {2000, 10, 10}},    // 5: century 2000
        {"6150705", {2015, 7, 5}},            // 6: century 2000
        {"3800101221148", {1980, 1, 1}},      // 3: century 1900 like the others
        {"9701011234561", {1970, 10, 11}},
        {"6000229123455", {2000, 2, 29}},
        {"2000229123458", {1900, 1, 1}},      // 29.02.1900 did not exist
        {"2950229400011", {1900, 1, 1}},      // impossible date
        {"1801322211448", {1900, 1, 1}},      // month 13
        {"1800100", {1900, 1, 1}},            // day 00
        {"180010", {1899, 12, 30}},           // too short: the zero date
        {"", {1899, 12, 30}},
        {"1a00101221144", {1899, 12, 30}},    // non-digit in the date digits
        {"180010x221144", {1899, 12, 30}},
        {"x800101", {1980, 1, 1}},            // the first character only picks the century
    };
    // Date must support == for these comparisons.
    for (const auto& c : cases) EXPECT_EQ(cnp::NascutLa(c.text), c.born) << c.text;
}

// Only the first character is used. An empty text and the digits 1, 5, 7 and 9 give masculin, and
// anything else, including 0, 3 or a letter, gives feminin.
TEST(Cnp, Sex) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "masculin"},        {"1800101221144", "masculin"}, {"5", "masculin"}, {"7", "masculin"},
        {"9", "masculin"},       {"2800101221144", "feminin"},  {"6", "feminin"},  {"8", "feminin"},
        {"3", "feminin"},        {"4", "feminin"},              {"0", "feminin"},  {"x", "feminin"},
    };
    for (const auto& [text, sex] : cases) EXPECT_EQ(cnp::Sex(text), sex) << text;
}

// Takes exactly the first twelve digits and returns -1 for a wrong length or a non-digit. A
// computed value of 10 comes back as 1.
TEST(Cnp, ControlDigit) {
    EXPECT_EQ(cnp::controlDigit("180010122114"), 4);
    EXPECT_EQ(cnp::controlDigit("180010110008"), 1);  // 10 counts as 1
    EXPECT_EQ(cnp::controlDigit("18001012211"), -1);
    EXPECT_EQ(cnp::controlDigit("1800101x2114"), -1);
}

}  // namespace
}  // namespace qor
