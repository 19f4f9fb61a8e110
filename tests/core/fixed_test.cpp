/*
 * Checks fixed-point numbers, which hold a value times 10000, so 2.5 is 25000: parsing decimal
 * text, printing the shortest text, and rounding, multiplying and dividing. Formatting and parsing
 * are also checked against each other so the printed text reads back to the same value.
 */
#include <gtest/gtest.h>

#include "core/fixed.h"

using namespace qor;

// Surrounding blanks and a leading plus are accepted. A fifth decimal rounds half away from zero,
// so 0.00005 gives 1 and -0.00005 gives -1. Commas, exponents, inner blanks, a bare sign or point,
// and values too large to hold give nullopt.
TEST(Fixed, ParsesDecimalText) {
    struct Case {
        const char* text;
        std::optional<Fixed> want;
    } cases[] = {
        {"2.5", 25000},        {"3", 30000},          {" 165.334 ", 1653340}, {"-3.5", -35000},
        {".5", 5000},          {"-.5", -5000},        {"7.", 70000},          {"+4", 40000},
        {"0.00005", 1},        {"0.00004", 0},        {"-0.00005", -1},       {"65.0099", 650099},
        {"", std::nullopt},    {"1,5", std::nullopt}, {"abc", std::nullopt},  {"1e3", std::nullopt},
        {".", std::nullopt},   {"-", std::nullopt},   {"1 2", std::nullopt},  {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseFixed(c.text), c.want) << c.text;
    // parseFixedOr0 turns every text parseFixed refuses into 0.
    EXPECT_EQ(parseFixedOr0("not a number"), 0);
}

// Trailing zeros and a trailing point are dropped: 30000 prints "3" and 453450000 prints "45345".
TEST(Fixed, FormatsShortest) {
    struct Case {
        Fixed v;
        const char* text;
    } cases[] = {{25000, "2.5"}, {1653340, "165.334"}, {30000, "3"}, {0, "0"}, {-1, "-0.0001"},
                 {10167, "1.0167"}, {-35000, "-3.5"}, {453450000, "45345"}};
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.v), c.text);
    for (const auto& c : cases) EXPECT_EQ(parseFixed(formatFixed(c.v)), c.v);
}

TEST(Fixed, Rounding) {
    // fixedRound, fixedFloor and fixedCeil return whole units, not scaled values: 650100 is 65.01
    // and rounds to 65, and 655000 is 65.5 and rounds away from zero to 66.
    EXPECT_EQ(fixedRound(650100), 65);
    EXPECT_EQ(fixedRound(655000), 66);
    EXPECT_EQ(fixedRound(-655000), -66);
    EXPECT_EQ(fixedFloor(659999), 65);
    EXPECT_EQ(fixedFloor(-650001), -66);
    EXPECT_EQ(fixedCeil(650001), 66);
    EXPECT_EQ(fixedCeil(650000), 65);
    EXPECT_EQ(fixedCeil(-650001), -65);
    // fixedRoundTo keeps a scaled result: 165.335 to two decimals is 165.34, stored as 1653400.
    EXPECT_EQ(fixedRoundTo(1653350, 2), 1653400);
    EXPECT_EQ(fixedRoundTo(-1653350, 2), -1653400);
    EXPECT_EQ(fixedMul(25000, 25000), 62500);
    // Division rounds to the fourth decimal, so 1/3 gives 3333 and 2/3 gives 6667; a zero divisor
    // gives nullopt instead of throwing.
    EXPECT_EQ(fixedDiv(10000, 30000), 3333);
    EXPECT_EQ(fixedDiv(20000, 30000), 6667);
    EXPECT_EQ(fixedDiv(-20000, 30000), -6667);
    EXPECT_EQ(fixedDiv(1, 0), std::nullopt);
}
