/*
 * Trims the text, turns double quotes into blanks and braces into parentheses, then drops any
 * blank that follows another, so blanks left by replaced quotes collapse too.
 */
#include "checks/sanitize.h"

#include "core/text.h"

namespace qor {

std::string SanitizeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : trimView(text)) {
        switch (c) {
            case '"': c = ' '; break;
            case '{': c = '('; break;
            case '}': c = ')'; break;
            default: break;
        }
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

}  // namespace qor
