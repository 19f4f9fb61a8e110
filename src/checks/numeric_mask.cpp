/*
 * Checks and applies keystrokes for the masked numeric field. wellFormed holds every text rule.
 * key first clamps the incoming edit state. It answers Delete, Backspace and unsupported keys at
 * once. For a digit, "-" or "." it builds the new text and then runs wellFormed on it, so an
 * accepted typed key always leaves a text that fits the mask. value passes the text to
 * parseFixedOr0.
 */
#include "checks/numeric_mask.h"

#include <string>

namespace qor::numeric {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool wellFormed(std::string_view text, const Mask& mask) {
    // The limit counts the sign and the separator too, so "-123456789" (10 characters) passes the
    // length test but "-1234567890" does not.
    if (text.size() > kMaxLength) return false;
    std::string_view t = text;
    // Only one leading "-" is skipped, so the digit counts below ignore the sign and a second "-"
    // falls into the refusal branch.
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    int intDigits = 0, decDigits = 0;
    bool separator = false;
    for (char c : t) {
        if (isDigit(c)) {
            (separator ? decDigits : intDigits)++;
        } else if (c == '.' && !separator && mask.MaskZec > 0) {
            separator = true;
        } else {
            return false;
        }
    }
    // With MaskInt 3 and MaskZec 2, "1234" fails on its 4 integer digits and "12.345" fails on its
    // 3 decimals. "-12.34" passes.
    if (intDigits > mask.MaskInt || decDigits > mask.MaskZec) return false;
    // This runs after the sign is stripped, so "-00" is refused as well as "00". "0", "05" and
    // "0.5" still pass.
    if (t.size() >= 2 && t[0] == '0' && t[1] == '0') return false;
    return true;
}

KeyResult key(const EditState& state, FieldKey k, const Mask& mask) {
    // Every refused or ignored result returns this clamped state, not the raw one.
    const EditState before = detail::clampEdit(state);
    const KeyResult refused{KeyOutcome::Refused, before};

    switch (k.kind) {
        case KeyKind::Delete:
            return {KeyOutcome::Ignored, before};
        case KeyKind::Other:
            return refused;
        case KeyKind::Backspace: {
            EditState s = before;
            // A selection takes priority: Backspace removes it instead of the character before the
            // caret.
            if (s.selLength > 0) s = detail::eraseSelection(std::move(s));
            else if (s.pos > 0) s.text.erase(--s.pos, 1);
            else return {KeyOutcome::Ignored, before};
            // An emptied field falls back to "0", so Backspace on "7" gives "0".
            if (s.text.empty()) s = EditState{"0", 1, 0};
            // Backspace is refused only when it would turn a well-formed text into an ill-formed
            // one. A text that was already ill-formed can always be shortened.
            if (!wellFormed(s.text, mask) && wellFormed(before.text, mask)) return refused;
            return {KeyOutcome::Accepted, s};
        }
        case KeyKind::Digit:
        case KeyKind::Minus:
        case KeyKind::Separator:
            break;
    }

    // Maps the key to the character to insert. Only Digit, Minus and Separator reach this point.
    char ch = k.kind == KeyKind::Digit ? k.digit : k.kind == KeyKind::Minus ? '-' : '.';
    if (k.kind == KeyKind::Digit && !isDigit(ch)) return refused;
    if (k.kind == KeyKind::Separator && mask.MaskZec <= 0) return refused;

    EditState s;
    // On a field showing "0", a digit or "-" starts from an empty state, so typing 5 gives "5". A
    // separator keeps the "0" and yields "0." when the caret is after it.
    if (before.text == "0" && k.kind != KeyKind::Separator) s = EditState{};
    else s = detail::eraseSelection(before);

    const bool signed_ = !s.text.empty() && s.text.front() == '-';
    // "-" is allowed only at position 0 and only when no sign is present yet.
    if (k.kind == KeyKind::Minus && (s.pos != 0 || signed_)) return refused;
    // Nothing may be inserted before an existing sign.
    if (k.kind != KeyKind::Minus && signed_ && s.pos == 0) return refused;
    if (k.kind == KeyKind::Separator && s.text.find('.') != std::string::npos) return refused;

    // The character goes in at the caret, and the caret moves past it.
    s.text.insert(s.pos, 1, ch);
    ++s.pos;
    // Catches digit counts, length and a leading "00" in the finished text.
    if (!wellFormed(s.text, mask)) return refused;
    return {KeyOutcome::Accepted, s};
}

Fixed value(std::string_view text) { return parseFixedOr0(text); }

}  // namespace qor::numeric
