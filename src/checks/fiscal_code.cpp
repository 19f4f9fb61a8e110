/*
 * Validates Romanian fiscal codes with a weighted control-digit rule on the digits that follow any
 * letter prefix.
 */
#include "checks/fiscal_code.h"

#include <string>

namespace qor {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
}  // namespace

bool FiscalCodeValid(std::string_view text) {
    std::string t;
    for (char c : text)
        if (!isBlank(c)) t += c;  // upper case does not matter: letters only survive in the prefix
    // This length test counts the prefix, before it is dropped.
    if (t.size() < 3) return false;
    std::size_t first = 0;
    while (first < t.size() && !isDigit(t[first])) ++first;
    std::string digits = t.substr(first);
    for (char c : digits)
        if (!isDigit(c)) return false;
    if (digits.size() < 3 || digits.size() > 10) return false;
    digits.insert(0, 10 - digits.size(), '0');

    static constexpr int kWeights[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (digits[i] - '0') * kWeights[i];
    // A remainder of 10 counts as 0: a sum of 100 gives 1000 % 11 = 10, then 10 % 10 = 0.
    return (sum * 10) % 11 % 10 == digits[9] - '0';
}

}  // namespace qor
