// qorctl validate: the input checks of the screens, one value at a time.
#include <ostream>
#include <string>

#include "checks/cnp.h"
#include "checks/contact_checks.h"
#include "checks/fiscal_code.h"
#include "checks/iban.h"
#include "cli/command.h"
#include "core/dates.h"

namespace qor::cli {
namespace {

// Declared ahead so kValidate can name the runner, while runValidate can pass kValidate to usage.
int runValidate(const Args& args, Io& io);

const Command kValidate{
    "validate",
    "verifica un CNP, cod fiscal, IBAN, telefon sau e-mail",
    "Utilizare: qorctl validate TIP VALOARE\n"
    "\n"
    "Verifica o valoare asa cum o verifica ecranele programului.\n"
    "\n"
    "TIP poate fi:\n"
    "  cnp     codul numeric personal (13 cifre, cifra de control, data nasterii);\n"
    "          afiseaza si data nasterii (nascut=zz.ll.aaaa) si sexul (sex=masculin|feminin)\n"
    "  cif     codul fiscal (CIF/CUI), cu sau fara prefixul RO\n"
    "  iban    contul IBAN romanesc; afiseaza contul normalizat (iban=...) si banca (banca=...)\n"
    "  phone   numarul de telefon (10 cifre, incepand cu 07, 03, 02 sau 01)\n"
    "  email   adresa de e-mail\n"
    "\n"
    "Prima linie afisata este \"valid\" sau \"invalid\".\n"
    "Cod de iesire: 0 valid, 1 invalid, 2 utilizare gresita.\n"
    "\n"
    "Exemple:\n"
    "  qorctl validate cnp 1800101221144\n"
    "  qorctl validate iban \"ro49 aaaa 1b31 0075 9384 0000\"\n",
    runValidate,
};

QORCTL_COMMAND(kValidate);

// Prints the verdict that forms the first output line and maps it to exit code 0 or 1.
int verdict(bool ok, Io& io) {
    io.out << (ok ? "valid" : "invalid") << '\n';
    return ok ? kOk : kFailed;
}

int runValidate(const Args& args, Io& io) {
    if (args.size() != 2) return usage(kValidate, io);
    const std::string& kind = args[0];
    const std::string& value = args[1];
    if (kind == "cnp") {
        // The verdict is printed first so "valid" or "invalid" stays the first line. The birth
        // date and sex lines follow even for an invalid CNP, showing whatever NascutLa and Sex
        // return for it.
        int rc = verdict(cnp::Corect(value, false), io);
        io.out << "nascut=" << formatDate(cnp::NascutLa(value)) << '\n';
        io.out << "sex=" << cnp::Sex(value) << '\n';
        return rc;
    }
    if (kind == "cif") return verdict(FiscalCodeValid(value), io);
    if (kind == "phone") return verdict(PhoneValid(value), io);
    if (kind == "email") return verdict(EmailValid(value), io);
    if (kind == "iban") {
        // The value is copied because IbanValid takes it and the bank name as non-const arguments.
        // Both are printed after the call, whatever the verdict.
        std::string iban = value, bank;
        int rc = verdict(IbanValid(iban, bank), io);
        io.out << "iban=" << iban << '\n';
        io.out << "banca=" << bank << '\n';
        return rc;
    }
    // An unknown kind is named on err before the usage text, so the exit code is 2, not 1.
    io.err << "Tip necunoscut: " << kind << "\n\n";
    return usage(kValidate, io);
}

}  // namespace
}  // namespace qor::cli
