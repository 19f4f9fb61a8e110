// qorctl sanitize: the cleaning applied to free text before it is stored.
#include <ostream>

#include "checks/sanitize.h"
#include "cli/command.h"

namespace qor::cli {
namespace {

// Exposes SanitizeText from the command line, so the cleaning applied before saving can be tried
// on any string. runSanitize is declared first because kSanitize takes it as its handler. Its
// definition comes after the registration because it refers back to kSanitize for the usage text.
// It accepts exactly one argument.
int runSanitize(const Args& args, Io& io);

const Command kSanitize{
    "sanitize",
    "curata un text liber asa cum este curatat inainte de salvare",
    "Utilizare: qorctl sanitize TEXT\n"
    "\n"
    "Afiseaza textul curatat asa cum il salveaza programul: fara spatiile de la\n"
    "inceput si sfarsit, ghilimelele duble inlocuite cu spatii, spatiile repetate\n"
    "reduse la unul singur, acoladele { } inlocuite cu parantezele ( ).\n"
    "\n"
    "Cod de iesire: 0 reusit, 2 utilizare gresita.\n"
    "\n"
    "Exemplu:\n"
    "  qorctl sanitize '  Popescu \"Ion\"  {str. Mare}'\n",
    runSanitize,
};

QORCTL_COMMAND(kSanitize);

int runSanitize(const Args& args, Io& io) {
    if (args.size() != 1) return usage(kSanitize, io);
    io.out << SanitizeText(args[0]) << '\n';
    return kOk;
}

}  // namespace
}  // namespace qor::cli
