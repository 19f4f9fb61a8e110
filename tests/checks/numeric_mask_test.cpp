// The numeric field: key acceptance under the masks and the value it reads.
#include <gtest/gtest.h>

#include "checks/numeric_mask.h"
#include "edit_notation.h"

namespace qor {
namespace {

using test::edit;
using test::keyOf;
using test::show;

// One row of the key table: the field before the key in the test notation, where "|" marks the
// cursor and "[...]" a selection, the key, the mask in force, the outcome expected and the field
// afterwards; why is printed with any failure.
struct KeyCase {
    const char* before;
    char key;
    numeric::Mask mask;
    KeyOutcome outcome;
    const char* after;  // unchanged unless accepted
    const char* why;
};

// The first number caps the digits before the separator and the second the digits after it, so
// 1234.56 fits kAmount and 12345 does not.
constexpr numeric::Mask kAmount{4, 2};  // 4 digits, 2 decimals
constexpr numeric::Mask kCount{3, 0};   // whole numbers up to 999

TEST(NumericKey, Table) {
    using enum KeyOutcome;
    // Rows are grouped by rule, and each row is checked on its own from its before text, so their
    // order does not matter. Refused and Ignored rows both expect the field unchanged, and a
    // selection is removed before the key is weighed, as with "[-1]2" plus a minus giving "-|2".
    const KeyCase cases[] = {
        // the "0" the field shows by default
        {"[0]", '5', kAmount, Accepted, "5|", "entering selects the 0"},
        {"0|", '5', kAmount, Accepted, "5|", "a digit replaces the 0"},
        {"|0", '5', kAmount, Accepted, "5|", "wherever the cursor is"},
        {"0|", '-', kAmount, Accepted, "-|", "a minus replaces the 0"},
        {"0|", '.', kAmount, Accepted, "0.|", "the separator keeps the 0"},
        {"[0]", '.', kAmount, Accepted, ".|", "the separator over the selected 0"},
        // digits within the masks
        {"12|", '3', kAmount, Accepted, "123|", ""},
        {"1234|", '5', kAmount, Refused, "1234|", "five digits before the separator"},
        {"12.3|", '4', kAmount, Accepted, "12.34|", ""},
        {"12.34|", '5', kAmount, Refused, "12.34|", "three decimals"},
        {"|12.34", '9', kAmount, Accepted, "9|12.34", "digits before the separator counted apart"},
        {"12[3]", '4', kCount, Accepted, "124|", "the selection is replaced"},
        {"999|", '9', kCount, Refused, "999|", ""},
        // "00" at the start
        {"|0.5", '0', kAmount, Refused, "|0.5", "would begin with 00"},
        {"|5", '0', kAmount, Accepted, "0|5", "a single leading 0 is allowed"},
        {"-0|", '0', kAmount, Refused, "-0|", "00 after the sign"},
        // the sign
        {"|12", '-', kAmount, Accepted, "-|12", ""},
        {"12|", '-', kAmount, Refused, "12|", "a minus only at the start"},
        {"|-12", '-', kAmount, Refused, "|-12", "only one minus"},
        {"|-12", '3', kAmount, Refused, "|-12", "no digit before the sign"},
        {"|-12", '.', kAmount, Refused, "|-12", "no separator before the sign"},
        {"[-1]2", '-', kAmount, Accepted, "-|2", "the selection goes first"},
        // the separator
        {"12|", '.', kCount, Refused, "12|", "whole numbers"},
        {"1.2|", '.', kAmount, Refused, "1.2|", "only once"},
        {"1[.]2", '.', kAmount, Accepted, "1.|2", "a selected separator is replaced"},
        {"|12", '.', kAmount, Accepted, ".|12", ""},
        {"|123", '.', {4, 2}, Refused, "|123", "three decimals"},
        // at most 10 characters
        {"123456789|", '1', {12, 0}, Accepted, "1234567891|", ""},
        {"1234567891|", '1', {12, 0}, Refused, "1234567891|", "eleven characters"},
        {"-123456.12|", '3', {8, 3}, Refused, "-123456.12|", "eleven with the sign"},
        // other keys
        {"12|", 'a', kAmount, Refused, "12|", ""},
        {"12|", ',', kAmount, Refused, "12|", "the separator is ."},
        {"12|", ' ', kAmount, Refused, "12|", ""},
        {"1|2", '\x7f', kAmount, Ignored, "1|2", "Delete is ignored"},
        {"1[2]", '\x7f', kAmount, Ignored, "1[2]", "also with a selection"},
        // Backspace
        {"12|", '\b', kAmount, Accepted, "1|", ""},
        {"5|", '\b', kAmount, Accepted, "0|", "removing the last character leaves 0"},
        {"-|", '\b', kAmount, Accepted, "0|", ""},
        {"[12.5]", '\b', kAmount, Accepted, "0|", ""},
        {"|12", '\b', kAmount, Ignored, "|12", "nothing before the cursor"},
        {"1.|5", '\b', kAmount, Accepted, "1|5", ""},
        {"123.|45", '\b', {4, 2}, Refused, "123.|45", "12345 exceeds the digits before the separator"},
        {"1|005", '\b', {4, 0}, Refused, "1|005", "would begin with 00"},
        {"12345|", '\b', kCount, Accepted, "1234|", "a text that already breaks the mask can shrink"},
    };
    // Each case parses its before text, applies one key, and checks outcome and resulting state
    // separately so that both mismatches are reported.
    for (const auto& c : cases) {
        KeyResult r = numeric::key(edit(c.before), keyOf(c.key), c.mask);
        // Comparing the outcome names, rather than the enum values, makes a failure print readable
        // outcome names.
        EXPECT_STREQ(test::outcomeName(r.outcome), test::outcomeName(c.outcome))
            << c.before << " + '" << c.key << "' (" << c.why << ")";
        // show renders the state back into the same notation as after, so cursor position and
        // selection are compared along with the text.
        EXPECT_EQ(show(r.state), c.after) << c.before << " + '" << c.key << "' (" << c.why << ")";
    }
}

// Feeds keys one at a time, each to the state the previous key left, so refused keys leave the
// state as it was and later keys act on it.
TEST(NumericKey, EveryAcceptedTextIsWellFormedAndReadable) {
    // Type a long run of mixed keys; every state the field passes through stays
    // within the masks.
    const numeric::Mask mask{5, 3};
    // Starts from the text "0", the field's default text.
    EditState s{"0", 0, 1};
    // Mixes keys that must be refused (a second minus, a second separator, a fourth decimal, a
    // sixth whole digit, leading zeros) with Backspace runs long enough to empty the field, so
    // both growth and shrinking pass through the checks.
    const std::string keys = "-.5..12-3\b\b99999.1234\b\b\b\b\b\b\b\b\b\b\b\b0007.05";
    for (char k : keys) {
        // Only the state is kept; the outcome is not checked here, since this test is about what
        // the text may become.
        s = numeric::key(s, keyOf(k), mask).state;
        EXPECT_TRUE(numeric::wellFormed(s.text, mask)) << s.text;
        // Backspace over the last character leaves "0" instead of an empty text, so the field
        // never goes empty even though wellFormed accepts "".
        EXPECT_FALSE(s.text.empty());
    }
}

// value scales by 10000: "-3.5" reads as -35000 and "0.05" as 500. Texts that are not a number,
// including the partial texts "-", "." and "-." that the field allows while typing, read as 0.
TEST(NumericValue, Reading) {
    const std::pair<const char*, Fixed> cases[] = {
        {"0", 0},           {"12", 120000},     {"-3.5", -35000},  {".5", 5000},   {"-.5", -5000},
        {"7.", 70000},      {"1.2345", 12345},  {"0.05", 500},     {"-", 0},       {".", 0},
        {"-.", 0},          {"", 0},            {"abc", 0},        {"1,5", 0},     {"1.2.3", 0},
        {"9999999999", 99999999990000},
    };
    // The text is streamed with a failure so the failing row can be told apart.
    for (const auto& [text, v] : cases) EXPECT_EQ(numeric::value(text), v) << text;
}

// wellFormed judges a text, not a key, so partial texts a user passes through while typing, such
// as "" and "-", count as well formed.
TEST(NumericMask, WellFormed) {
    EXPECT_TRUE(numeric::wellFormed("", kAmount));
    EXPECT_TRUE(numeric::wellFormed("-", kAmount));
    EXPECT_TRUE(numeric::wellFormed("-.5", kAmount));
    EXPECT_FALSE(numeric::wellFormed("1-", kAmount));
    EXPECT_FALSE(numeric::wellFormed("--1", kAmount));
    EXPECT_FALSE(numeric::wellFormed("1.5", kCount));
    // A lone "0" passes but "00" does not, the same leading-zero rule the key table applies.
    EXPECT_FALSE(numeric::wellFormed("00", kAmount));
    EXPECT_TRUE(numeric::wellFormed("0", kAmount));
}

}  // namespace
}  // namespace qor
