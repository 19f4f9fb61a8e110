// qorctl settings get|set, qorctl next-id
#include <ostream>

#include "core/settings.h"
#include "cli/command.h"

namespace qor::cli {
namespace {

// Registers two commands over the QOR.set file of a data folder. settings reads or writes one
// value, and next-id takes the next number from a counter in the INDEX section. Each call builds a
// fresh Settings from settingsPathsFor on the folder, so nothing is kept between invocations.
const Command kSettings{
    "settings", "citeste sau scrie o valoare din DATADIR/QOR.set",
    "Utilizare: qorctl settings get DATADIR SECTIUNE CHEIE\n"
    "           qorctl settings set DATADIR SECTIUNE CHEIE VALOARE\n\n"
    "Citeste sau scrie o valoare in fisierul de setari DATADIR/QOR.set.\n"
    "Sectiunile si cheile nu tin cont de litere mari sau mici.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() == 4 && a[0] == "get") {
            Settings s(settingsPathsFor(a[1]));
            // Prints whatever readSetting returns, followed by a newline.
            io.out << s.readSetting(a[2], a[3]) << '\n';
            return kOk;
        }
        if (a.size() == 5 && a[0] == "set") {
            Settings s(settingsPathsFor(a[1]));
            // set writes the value and prints nothing on success.
            s.writeSetting(a[2], a[3], a[4]);
            return kOk;
        }
        return usage(kSettings, io);
    }};
QORCTL_COMMAND(kSettings);

const Command kNextId{
    "next-id", "ia urmatorul numar dintr-un contor INDEX",
    "Utilizare: qorctl next-id DATADIR CHEIE\n\n"
    "Ia urmatorul identificator din contorul CHEIE (sectiunea INDEX din\n"
    "DATADIR/QOR.set), il afiseaza si lasa in contor valoarea urmatoare.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 2) return usage(kNextId, io);
        // The argument count is checked first. a[0] is the data folder and a[1] the counter key.
        Settings s(settingsPathsFor(a[0]));
        io.out << s.nextIdText(a[1]) << '\n';
        return kOk;
    }};
QORCTL_COMMAND(kNextId);

}  // namespace
}  // namespace qor::cli
