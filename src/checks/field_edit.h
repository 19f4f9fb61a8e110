#pragma once
// The editing state of a one-line input field and the keys the special fields
// (the CNP field and the numeric field) react to. The screens translate their
// key events into FieldKey, call the field's key function and show the new
// state; the rules themselves stay here, free of any toolkit.
#include <cstddef>
#include <string>

namespace qor {

// Text and cursor of a field. Positions count characters; the fields that use
// this hold ASCII text only (digits, '-', '.').
struct EditState {
    std::string text;
    std::size_t pos = 0;        // the cursor, or the start of the selection when selLength > 0
    std::size_t selLength = 0;  // length of the selection, 0 when nothing is selected

    bool operator==(const EditState&) const = default;
};

enum class KeyKind {
    Digit,      // '0'..'9', main row or numeric keypad
    Minus,      // '-'
    Separator,  // the decimal separator '.' (the keypad's decimal key too)
    Backspace,
    Delete,
    Other,
};

struct FieldKey {
    KeyKind kind = KeyKind::Other;
    char digit = 0;  // '0'..'9' for KeyKind::Digit

    static FieldKey fromChar(char32_t c);  // '0'..'9', '-', '.', 8 (Backspace), 127 (Delete), else Other
    static FieldKey backspace() { return {KeyKind::Backspace, 0}; }
    static FieldKey del() { return {KeyKind::Delete, 0}; }
};

enum class KeyOutcome {
    Accepted,  // the key is taken; show the new state
    Refused,   // the key is refused; the field beeps and stays as it was
    Ignored,   // the key does nothing, silently
};

struct KeyResult {
    KeyOutcome outcome = KeyOutcome::Ignored;
    EditState state;
};

namespace detail {
// The state with its cursor and selection clamped to the text.
EditState clampEdit(EditState s);
// The state with the selection removed; the cursor stands where it began.
EditState eraseSelection(EditState s);
}  // namespace detail

}  // namespace qor
