/*
 * Validates Romanian IBANs and names the bank they belong to. IbanValid normalises the text and
 * checks its length, country and check digits. It then runs the mod-97 checksum in ibanChecksumOk
 * and looks up the four-letter code after the check digits in a fixed bank table through bankName.
 */
#include "checks/iban.h"

#include <array>

namespace qor {

namespace {

// Codes are compared exactly, so they must be upper case, as IbanValid produces them.
constexpr std::array<Bank, 37> kBanks{{
    {"NBOR", "BANCA NATIONALA A ROMANIEI (BNR)"},
    {"ABNA", "ABN AMRO BANK ROMANIA"},
    {"BUCU", "ALPHA BANK ROMANIA SA"},
    {"ARBL", "ANGLO ROMANIAN BANK LTD"},
    {"MIND", "ATE BANK ROMANIA SA"},
    {"BPOS", "BANCPOST SA"},
    {"CARP", "BANCA COMERCIALA CARPATICA SA"},
    {"RNCB", "BANCA COMERCIALA ROMANA SA (BCR)"},
    {"DARO", "BANCA CR FIRENZE ROMANIA SA"},
    {"BROM", "BANCA DI ROMA SPA ITALIA - SUCURSALA BUCURESTI"},
    {"BITR", "BANCA ITALO ROMENA SPA"},
    {"BRDE", "BANCA ROMANA PENTRU DEZVOLTARE (BRD)"},
    {"BRMA", "EXIM BANCA ROMANEASCA"},
    {"BTRL", "BANCA TRANSILVANIA SA"},
    {"DAFB", "BANK LEUMI ROMANIA SA"},
    {"MIRB", "BLOM BANK EGYPT SAE EGYPT - SUCURSALA ROMANIA"},
    {"CECE", "CASA DE ECONOMII SI CONSEMNATIUNI CEC SA"},
    {"CITI", "CITIBANK SA"},
    {"FNNB", "CREDIT EUROPE BANK SA"},
    {"BSEA", "EMPORIKI BANK SA"},
    {"EXIM", "EXIM BANCA ROMANEASCA"},
    {"UGBI", "GARANTIBANK INTERNATIONAL NV"},
    {"HVBL", "HVB BANCA PENTRU LOCUINTE"},
    {"INGB", "ING BANK NV"},
    {"BREL", "LIBRA BANK SA"},
    {"CRDZ", "MKB ROMEXTERRA BANK SA"},
    {"OTPV", "OTP BANK ROMANIA SA"},
    {"PIRB", "PIRAEUS BANK ROMANIA SA"},
    {"PORL", "PORSCHE BANK ROMANIA SA"},
    {"MIRO", "PROCREDIT BANK"},
    {"RZBL", "RAIFFEISEN BANCA PT LOCUINTE SA"},
    {"RZBR", "RAIFFEISEN BANK SA"},
    {"ROIN", "ROMANIAN INTERNATIONAL BANK SA"},
    {"WBAN", "SANPAOLO IMI BANK ROMANIA SA"},
    {"TREZ", "TREZORERIA STATULUI"},
    {"BACX", "UNICREDIT TIRIAC BANK SA"},
    {"VBBU", "VOLKSBANK ROMANIA SA"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::span<const Bank> BankList() { return kBanks; }

std::string_view bankName(std::string_view code) {
    for (const Bank& b : kBanks)
        if (b.code == code) return b.name;
    // An unknown code gives an empty name.
    return {};
}

bool ibanChecksumOk(std::string_view iban) {
    if (iban.size() < 4) return false;
    int rem = 0;
    // Letters map to 10..35 and are fed as two decimal digits. Keeping only the remainder modulo
    // 97 means the running value never exceeds 96 * 100 + 35.
    auto feed = [&rem](int v) {  // v is 0..35: one digit or two
        rem = (rem * (v >= 10 ? 100 : 10) + v) % 97;
    };
    for (std::size_t k = 0; k < iban.size(); ++k) {
        // Reading from index 4 and wrapping around moves the country code and check digits to the
        // end without copying the string.
        char c = iban[(k + 4) % iban.size()];
        if (isDigit(c)) feed(c - '0');
        else if (isUpper(c)) feed(c - 'A' + 10);
        else return false;
    }
    // Any character other than a digit or an upper-case letter has already returned false.
    return rem == 1;
}

bool IbanValid(std::string& iban, std::string& bank) {
    std::string n;
    for (char c : iban) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (isDigit(c) || isUpper(c)) n += c;
    }
    // The argument is replaced with the normalised form, even when the checks then fail: letters
    // are upper-cased and everything but digits and letters is dropped.
    iban = n;
    // Cleared before any test, so a failed check leaves the bank empty.
    bank.clear();
    if (n.size() != 24 || n.compare(0, 2, "RO") != 0 || !isDigit(n[2]) || !isDigit(n[3])) return false;
    if (!ibanChecksumOk(n)) return false;
    // A valid IBAN whose bank code is not in the table still passes, with an empty bank name.
    bank = std::string(bankName(std::string_view(n).substr(4, 4)));
    return true;
}

}  // namespace qor
