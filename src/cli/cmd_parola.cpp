// qorctl parola stare|sterge|seteaza: the administration password of a data folder.
#include <iostream>
#include <ostream>

#include "admin/password/password.h"
#include "core/settings.h"
#include "cli/command.h"

namespace qor::cli {
namespace {

const Command kParola{
    "parola", "parola de administrare a unui dosar de date",
    "Utilizare: qorctl parola stare DATADIR\n"
    "           qorctl parola sterge DATADIR\n"
    "           qorctl parola seteaza DATADIR   (parola se citeste de la intrare)\n\n"
    "stare   : arata daca exista o parola: \"fara parola\", \"parola\" sau\n"
    "          \"parola veche\" (forma veche, care nu mai poate fi verificata).\n"
    "sterge  : sterge parola (INIT/WIN din DATADIR/QOR.set); programul porneste\n"
    "          fara parola si se poate pune una noua la Administrare.\n"
    "seteaza : pune o parola noua, citita din primul rand al intrarii.\n",
    [](const Args& a, Io& io) -> int {
        // Each action takes exactly two words: the action and DATADIR. Any other count prints the
        // usage text.
        if (a.size() != 2) return usage(kParola, io);
        // The settings come from the paths derived from DATADIR, and all three actions read or
        // write the password through this one object.
        Settings s(settingsPathsFor(a[1]));
        if (a[0] == "stare") {
            const std::string stored = password::storedPassword(s);
            // There are three outcomes. An empty stored value means no password, a value that
            // isHash accepts is a current password, and any other non-empty value is reported as
            // the old form.
            io.out << (stored.empty() ? "fara parola" : password::isHash(stored) ? "parola" : "parola veche") << '\n';
            return kOk;
        }
        if (a[0] == "sterge") {
            password::clearPassword(s);
            return kOk;
        }
        if (a[0] == "seteaza") {
            std::string line;
            // Only the first input line is read; anything after it is ignored.
            std::getline(io.in, line);
            // A line ending in CR LF would keep its CR after getline, so the CR is dropped before
            // storing.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // An empty line, or input that ends before any text, is refused with kFailed and
            // nothing is stored.
            if (line.empty()) {
                io.err << "Nu ati scris nicio parola!\n";
                return kFailed;
            }
            password::storePassword(s, line);
            return kOk;
        }
        // An unknown action word falls back to the usage text.
        return usage(kParola, io);
    }};
QORCTL_COMMAND(kParola);

}  // namespace
}  // namespace qor::cli
