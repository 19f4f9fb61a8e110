#pragma once
// The Romanian IBAN check and the list of banks by their 4-letter code.
#include <span>
#include <string>
#include <string_view>

namespace qor {

struct Bank {
    std::string_view code;  // characters 5-8 of the IBAN
    std::string_view name;
};

// The 37 banks, in the order the lists show them.
std::span<const Bank> BankList();

// The bank's name for a 4-letter code; empty when the code is unknown.
std::string_view bankName(std::string_view code);

// iban is normalised in place: upper case, letters and digits only. Valid when
// it then has 24 characters, begins with "RO" followed by two digits and passes
// the ISO 13616 check (modulo 97). bank receives the name of the bank of
// characters 5-8 (empty when the code is unknown, which does not make the IBAN
// invalid) and is empty for an invalid IBAN.
bool IbanValid(std::string& iban, std::string& bank);

// The ISO 13616 check alone on an upper-case text of letters and digits of at
// least 4 characters: first four moved to the end, letters as 10..35, the
// number modulo 97 must be 1.
bool ibanChecksumOk(std::string_view iban);

}  // namespace qor
