#pragma once
// A compact notation for a field's editing state in test tables:
// "12|3" is the text "123" with the cursor after "12"; "1[23]" selects "23".
// A text without marks has the cursor at its end.
#include <string>
#include <string_view>

#include "checks/field_edit.h"

namespace qor::test {

inline EditState edit(std::string_view s) {
    EditState e;
    std::size_t open = s.find('['), bar = s.find('|');
    if (open != std::string_view::npos) {
        std::size_t close = s.find(']');
        e.text = std::string(s.substr(0, open)) + std::string(s.substr(open + 1, close - open - 1)) +
                 std::string(s.substr(close + 1));
        e.pos = open;
        e.selLength = close - open - 1;
    } else if (bar != std::string_view::npos) {
        e.text = std::string(s.substr(0, bar)) + std::string(s.substr(bar + 1));
        e.pos = bar;
    } else {
        e.text = s;
        e.pos = e.text.size();
    }
    return e;
}

inline std::string show(const EditState& e) {
    const std::string& t = e.text;
    if (e.selLength > 0)
        return t.substr(0, e.pos) + "[" + t.substr(e.pos, e.selLength) + "]" + t.substr(e.pos + e.selLength);
    return t.substr(0, e.pos) + "|" + t.substr(e.pos);
}

inline const char* outcomeName(KeyOutcome o) {
    switch (o) {
        case KeyOutcome::Accepted: return "accepted";
        case KeyOutcome::Refused: return "refused";
        case KeyOutcome::Ignored: return "ignored";
    }
    return "?";
}

// Keys in tables: a character as typed, '\b' Backspace, '\x7f' Delete.
inline FieldKey keyOf(char c) { return FieldKey::fromChar(static_cast<unsigned char>(c)); }

}  // namespace qor::test
