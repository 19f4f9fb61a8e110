// Fiscal code, IBAN, telephone and e-mail checks, and the cleaning of free text.
#include <gtest/gtest.h>

#include <string>

#include "checks/contact_checks.h"
#include "checks/fiscal_code.h"
#include "checks/iban.h"
#include "checks/sanitize.h"

namespace qor {
namespace {

// Leading non-digits and blanks are dropped, blanks among the digits too. What remains must be 3
// to 10 digits with a correct control digit. Shorter codes are padded with leading zeros to ten,
// so "124" is checked as 0000000124.
TEST(FiscalCode, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"18547290", true},
        {"RO18547290", true},
        {"ro18547290", true},
        {" RO 1854 7290 ", true},       // prefix and blanks
        {"R O\t18547290", true},
        {"RO-18547290", true},          // every leading non-digit goes
        {"18547291", false},            // wrong control digit
        {"RO18547291", false},
        {"124", true},                  // three digits, padded to 0000000124
        {"100000", true},               // control digit 0
        {"9999999994", true},           // ten digits
        {"19999999994", false},         // eleven digits
        {"12", false},                  // fewer than 3 characters
        {"RO12", false},                // fewer than 3 digits
        {"RO 1 2", false},
        {"", false},
        {"ROR", false},
        {"RO1854X7290", false},         // a letter among the digits
        {"18547290RO", false},
    };
    // The quoted text makes leading and trailing blanks visible in failure output.
    for (const auto& [text, valid] : cases) EXPECT_EQ(FiscalCodeValid(text), valid) << '"' << text << '"';
}

// IbanValid normalises the text in place: upper case, with blanks, hyphens, line breaks and the
// non-ASCII letter removed. It also writes the bank name for the four-letter code. bank starts as
// "stale" to prove it is always overwritten, and left empty for an invalid IBAN or an unknown
// code.
TEST(Iban, Table) {
    struct Case {
        const char* typed;
        bool valid;
        const char* normalised;
        const char* bank;
    };
    const Case cases[] = {
        {"RO17BTRL01301205M12345XX", true, "RO17BTRL01301205M12345XX", "BANCA TRANSILVANIA SA"},
        {"ro17 btrl 0130 1205 m123 45xx", true, "RO17BTRL01301205M12345XX", "BANCA TRANSILVANIA SA"},
        {" RO17-BTRL-0130-1205-M123-45XX\n", true, "RO17BTRL01301205M12345XX", "BANCA TRANSILVANIA SA"},
        {"RO16RNCB0082044236330001", true, "RO16RNCB0082044236330001", "BANCA COMERCIALA ROMANA SA (BCR)"},
        {"RO67TREZ7005069XXX000123", true, "RO67TREZ7005069XXX000123", "TREZORERIA STATULUI"},
        {"RO49AAAA1B31007593840000", true, "RO49AAAA1B31007593840000", ""},  // unknown bank, still valid
        {"RO18BTRL01301205M12345XX", false, "RO18BTRL01301205M12345XX", ""},  // check digits
        {"RO17BTRL01301205M12345XY", false, "RO17BTRL01301205M12345XY", ""},
        {"RO17BTRL01301205M12345X", false, "RO17BTRL01301205M12345X", ""},    // 23 characters
        {"DE89370400440532013000", false, "DE89370400440532013000", ""},     // not Romanian
        {"ROABBTRL01301205M12345XX", false, "ROABBTRL01301205M12345XX", ""}, // no check digits
        {"RO17BTRLÂ01301205M12345XX", true, "RO17BTRL01301205M12345XX", "BANCA TRANSILVANIA SA"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string iban = c.typed, bank = "stale";
        EXPECT_EQ(IbanValid(iban, bank), c.valid) << c.typed;
        EXPECT_EQ(iban, c.normalised) << c.typed;
        EXPECT_EQ(bank, c.bank) << c.typed;
    }
}

// The list has 37 entries and each code is unique, since bankName finds each entry's own name.
// Lookup is case-sensitive, so "btrl" is not found, and two codes may share a name.
TEST(Iban, BankList) {
    auto banks = BankList();
    ASSERT_EQ(banks.size(), 37u);
    EXPECT_EQ(banks.front().code, "NBOR");
    EXPECT_EQ(banks.front().name, "BANCA NATIONALA A ROMANIEI (BNR)");
    EXPECT_EQ(banks[12].code, "BRMA");
    EXPECT_EQ(banks[20].code, "EXIM");
    EXPECT_EQ(banks[12].name, banks[20].name);  // two codes, one name
    EXPECT_EQ(banks.back().code, "VBBU");
    EXPECT_EQ(banks.back().name, "VOLKSBANK ROMANIA SA");
    for (const Bank& b : banks) {
        EXPECT_EQ(b.code.size(), 4u) << b.code;
        EXPECT_EQ(bankName(b.code), b.name) << b.code;  // codes are unique
    }
    EXPECT_EQ(bankName("XXXX"), "");
    EXPECT_EQ(bankName("btrl"), "");
}

// Blanks, hyphens and brackets are ignored, and exactly ten digits starting with 0 remain. In
// these cases a second digit of 1, 2, 3 or 7 passes, while 4 and 8 do not, and neither does an
// international "+40" prefix.
TEST(Phone, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"0721123456", true},      {"0721 123 456", true},   {"0721-123-456", true}, {"(0264) 123 456", true},
        {"0312345678", true},      {"0212345678", true},     {"0112345678", true},   {"0412345678", false},
        {"0812345678", false},     {"1721123456", false},    {"+40721123456", false}, {"072112345", false},
        {"07211234567", false},    {"", false},              {"telefon", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(PhoneValid(text), valid) << '"' << text << '"';
}

// Reading the cases: at least three characters before a single "@", and at least five after it.
// Exactly one dot after the "@", followed by two or three characters. Only letters, digits, dots,
// hyphens and underscores are allowed, so "+", blanks and non-ASCII letters fail.
TEST(Email, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"ion@mail.ro", true},
        {"ion@gmail.com", true},
        {"i.o-n_1@primaria-x.ro", true},
        {"ION@MAIL.RO", true},
        {"ion@ab.ro", true},              // five characters after the "@"
        {"ion@a.ro", false},              // four
        {"io@mail.ro", false},            // "@" at position 3
        {"@mail.ro", false},
        {"ion@mail.yahoo.com", false},    // two dots: more than 3 after the first
        {"ion@x.co.uk", false},
        {"ion@primaria.cluj.ro", false},
        {"ion@mail.romania", false},      // 7 characters after the dot
        {"ion@mailr.o", false},           // 1
        {"ion@mailro", false},            // no dot
        {"ion@@mail.ro", false},
        {"ion+tag@mail.ro", false},
        {"ion popescu@mail.ro", false},
        {"ion@mail.ro ", false},
        {"ionică@mail.ro", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(EmailValid(text), valid) << '"' << text << '"';
}

// Braces become parentheses and double quotes become blanks, then runs of blanks collapse to one.
// Quotes at the ends turn into blanks only after trimming, so "\"Ion\"" keeps one blank on each
// side. Tabs and apostrophes are kept, and an all-blank text becomes empty.
TEST(Sanitize, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"Popescu Ion", "Popescu Ion"},
        {"  Popescu   Ion  ", "Popescu Ion"},
        {"Asociatia \"{Speranta}\"  Cluj", "Asociatia (Speranta) Cluj"},
        {"{a}{b}", "(a)(b)"},
        {"Str. \"Mare\" nr. 5", "Str. Mare nr. 5"},
        // quotes at the ends become blanks after the trim and stay (one each)
        {"\"Ion\"", " Ion "},
        {"a\"\"\"b", "a b"},
        {"O'Neil", "O'Neil"},
        {"Ştefan    Ţuţea", "Ştefan Ţuţea"},
        {"a\tb", "a\tb"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [text, clean] : cases) EXPECT_EQ(SanitizeText(text), clean) << '"' << text << '"';
}

}  // namespace
}  // namespace qor
