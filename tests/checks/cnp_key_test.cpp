// The CNP field's key handling.
#include <gtest/gtest.h>

#include "checks/cnp.h"
#include "edit_notation.h"

namespace qor {
namespace {

using test::edit;
using test::keyOf;
using test::show;

struct KeyCase {
    const char* before;
    char key;
    KeyOutcome outcome;
    const char* after;  // the state shown afterwards (unchanged when not accepted)
};

TEST(CnpKey, Table) {
    const KeyCase cases[] = {
        {"|", '1', KeyOutcome::Accepted, "1|"},
        {"12|3", '9', KeyOutcome::Accepted, "129|3"},
        {"|123", '9', KeyOutcome::Accepted, "9|123"},
        // a field that shows only "0" is emptied first, wherever the cursor is
        {"0|", '7', KeyOutcome::Accepted, "7|"},
        {"|0", '7', KeyOutcome::Accepted, "7|"},
        {"[0]", '7', KeyOutcome::Accepted, "7|"},
        {"10|", '7', KeyOutcome::Accepted, "107|"},
        // 13 characters: nothing more is inserted
        {"1800101221144|", '5', KeyOutcome::Ignored, "1800101221144|"},
        {"|1800101221144", '5', KeyOutcome::Ignored, "|1800101221144"},
        // ... unless a selection makes room first
        {"18001012211[44]", '5', KeyOutcome::Accepted, "180010122115|"},
        {"[1800101221144]", '2', KeyOutcome::Accepted, "2|"},
        // Backspace and Delete
        {"12|3", '\b', KeyOutcome::Accepted, "1|3"},
        {"|123", '\b', KeyOutcome::Ignored, "|123"},
        {"12|3", '\x7f', KeyOutcome::Accepted, "12|"},
        {"123|", '\x7f', KeyOutcome::Ignored, "123|"},
        {"1[23]4", '\b', KeyOutcome::Accepted, "1|4"},
        {"1[23]4", '\x7f', KeyOutcome::Accepted, "1|4"},
        {"1[23]4", '9', KeyOutcome::Accepted, "19|4"},
        {"0|", '\b', KeyOutcome::Accepted, "|"},  // no "0" is put back here
        // other keys change nothing
        {"12|", 'a', KeyOutcome::Ignored, "12|"},
        {"12|", '-', KeyOutcome::Ignored, "12|"},
        {"12|", '.', KeyOutcome::Ignored, "12|"},
        {"1[2]", ' ', KeyOutcome::Ignored, "1[2]"},
    };
    for (const auto& c : cases) {
        KeyResult r = cnp::key(edit(c.before), keyOf(c.key));
        EXPECT_STREQ(test::outcomeName(r.outcome), test::outcomeName(c.outcome)) << c.before << " + " << int(c.key);
        EXPECT_EQ(show(r.state), c.after) << c.before << " + " << int(c.key);
    }
}

TEST(CnpKey, CursorOutsideTheTextIsClamped) {
    EditState s{"12", 99, 5};
    KeyResult r = cnp::key(s, keyOf('3'));
    EXPECT_EQ(r.outcome, KeyOutcome::Accepted);
    EXPECT_EQ(show(r.state), "123|");
}

TEST(CnpKey, TypingACodeDigitByDigitGivesAValidCode) {
    EditState s{"0", 0, 1};  // entering the field selects its text
    for (char c : std::string("1800101221144")) s = cnp::key(s, keyOf(c)).state;
    EXPECT_EQ(s.text, "1800101221144");
    EXPECT_TRUE(cnp::Corect(s.text, false));
}

}  // namespace
}  // namespace qor
