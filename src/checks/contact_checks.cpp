/*
 * Validates telephone numbers and e-mail addresses with plain character tests on the text as
 * given.
 */
#include "checks/contact_checks.h"

#include <string>

namespace qor {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAddressChar(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_'; }
bool allAddressChars(std::string_view s) {
    for (char c : s)
        if (!isAddressChar(c)) return false;
    return true;
}
}  // namespace

bool PhoneValid(std::string_view text) {
    // Every non-digit is dropped first. So "0721 234 567" passes, but "+40 721 234 567" gives
    // digits starting with 4 and fails.
    std::string d;
    for (char c : text)
        if (isDigit(c)) d += c;
    if (d.size() != 10 || d[0] != '0') return false;
    return d[1] == '7' || d[1] == '3' || d[1] == '2' || d[1] == '1';
}

bool EmailValid(std::string_view text) {
    std::size_t at = text.find('@');
    if (at == std::string_view::npos || at < 3) return false;
    std::string_view local = text.substr(0, at);
    std::string_view domain = text.substr(at + 1);
    if (domain.size() < 5) return false;
    // A second "@" lands in domain and fails this character test.
    if (!allAddressChars(local) || !allAddressChars(domain)) return false;
    std::size_t dot = domain.find('.');
    if (dot == std::string_view::npos) return false;
    // Only the first dot counts: in "mail.domeniu.ro", ten characters follow it.
    std::size_t after = domain.size() - dot - 1;
    return after == 2 || after == 3;
}

}  // namespace qor
