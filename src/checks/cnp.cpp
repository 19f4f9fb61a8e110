/*
 * Checks personal numeric codes digit by digit, reads the birth date and sex from them, and
 * applies the field's key rules to an EditState. readBirthDigits is shared by Corect and NascutLa.
 * key uses field_edit's clamping and selection helpers, so every edit starts from a cursor inside
 * the text.
 */
#include "checks/cnp.h"

namespace qor::cnp {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitAt(std::string_view t, std::size_t i) { return t[i] - '0'; }

// Only 5 and 6 give 2000; 1, 2 and 7 to 9 all give 1900.
int centuryFor(char first) { return (first == '5' || first == '6') ? 2000 : 1900; }

struct BirthDigits {
    int year, month, day;
};

// Year, month and day from digits 2-7; nothing when one of them is not a digit.
bool readBirthDigits(std::string_view t, BirthDigits& out) {
    if (t.size() < 7) return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!isDigit(t[i])) return false;
    // Example: "1850315..." gives year 1985, month 3, day 15.
    out.year = centuryFor(t[0]) + digitAt(t, 1) * 10 + digitAt(t, 2);
    out.month = digitAt(t, 3) * 10 + digitAt(t, 4);
    out.day = digitAt(t, 5) * 10 + digitAt(t, 6);
    return true;
}

}  // namespace

int controlDigit(std::string_view text) {
    static constexpr int kWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    if (text.size() < 12) return -1;
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        if (!isDigit(text[i])) return -1;
        sum += digitAt(text, i) * kWeights[i];
    }
    // A sum such as 21 leaves 10, which counts as 1; any other remainder is the digit itself.
    int c = sum % 11;
    return c == 10 ? 1 : c;
}

bool Corect(std::string_view text, bool acceptGol) {
    if (text.empty()) return acceptGol;
    if (text.size() != kLength) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    // First digits 0, 3 and 4 are refused here, whatever date follows.
    switch (text[0]) {
        case '1': case '2': case '5': case '6': case '7': case '8': case '9': break;
        default: return false;
    }
    BirthDigits b{};
    if (!readBirthDigits(text, b) || !isValidDate(b.year, b.month, b.day)) return false;
    return controlDigit(text) == digitAt(text, 12);
}

Date NascutLa(std::string_view text) {
    BirthDigits b{};
    if (text.size() <= 6 || !readBirthDigits(text, b)) return Date{};
    // Digits that read but form no real date, such as month 13, give 1 January 1900 instead of the
    // empty date.
    if (!isValidDate(b.year, b.month, b.day)) return Date{1900, 1, 1};
    return Date{b.year, b.month, b.day};
}

std::string Sex(std::string_view text) {
    if (text.empty()) return "masculin";
    switch (text[0]) {
        // Any other first character, including a non-digit, gives feminin.
        case '1': case '5': case '7': case '9': return "masculin";
        default: return "feminin";
    }
}

KeyResult key(const EditState& state, FieldKey k) {
    // Clamped first, so a cursor or selection past the end cannot reach outside the text.
    EditState s = detail::clampEdit(state);
    const EditState before = s;
    switch (k.kind) {
        case KeyKind::Digit:
            if (k.digit < '0' || k.digit > '9') return {KeyOutcome::Ignored, before};
            // A field holding just "0" is reset before the digit, so typing 5 there gives "5" with
            // the cursor after it.
            if (s.text == "0") s = EditState{};
            else s = detail::eraseSelection(std::move(s));
            // The digit is dropped once the text, after its selection is removed, has 13
            // characters. A full field with nothing selected is therefore unchanged, and the key
            // is Ignored.
            if (s.text.size() < kLength) {
                s.text.insert(s.pos, 1, k.digit);
                ++s.pos;
            }
            break;
        case KeyKind::Backspace:
            if (s.selLength > 0) s = detail::eraseSelection(std::move(s));
            else if (s.pos > 0) s.text.erase(--s.pos, 1);
            break;
        case KeyKind::Delete:
            if (s.selLength > 0) s = detail::eraseSelection(std::move(s));
            else if (s.pos < s.text.size()) s.text.erase(s.pos, 1);
            break;
        default:
            return {KeyOutcome::Ignored, before};
    }
    // Any key that changed nothing is Ignored; this function never returns Refused.
    if (s == before) return {KeyOutcome::Ignored, before};
    return {KeyOutcome::Accepted, s};
}

}  // namespace qor::cnp
