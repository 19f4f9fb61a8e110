/*
 * Maps typed characters to field keys, and keeps an edit state's cursor and selection within its
 * text.
 */
#include "checks/field_edit.h"

#include <algorithm>

namespace qor {

FieldKey FieldKey::fromChar(char32_t c) {
    if (c >= U'0' && c <= U'9') return {KeyKind::Digit, static_cast<char>(c)};
    if (c == U'-') return {KeyKind::Minus, 0};
    if (c == U'.') return {KeyKind::Separator, 0};
    // 8 and 127 are the Backspace and Delete character codes.
    if (c == 8) return backspace();
    if (c == 127) return del();
    return {};
}

namespace detail {

EditState clampEdit(EditState s) {
    s.pos = std::min(s.pos, s.text.size());
    // Computed after pos is clamped, so text.size() - pos cannot wrap around.
    s.selLength = std::min(s.selLength, s.text.size() - s.pos);
    return s;
}

EditState eraseSelection(EditState s) {
    s = clampEdit(std::move(s));
    s.text.erase(s.pos, s.selLength);
    s.selLength = 0;
    return s;
}

}  // namespace detail
}  // namespace qor
