// qorctl upgrade, qorctl check
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "app/data_preparation.h"
#include "core/messages.h"
#include "core/opener.h"
#include "app/startup.h"
#include "cli/command.h"
#include "register/data_check.h"

namespace qor::cli {
namespace {

// Messages go to the error stream, one per line: caption, a tab, the text
// without its leading line break; every question is answered OK.
class StreamMessages final : public Messages {
public:
    explicit StreamMessages(std::ostream& os) : os_(os) {}
    int ask(std::string_view caption, std::string_view text, MessageKind, unsigned) override {
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        os_ << caption << '\t' << text << '\n';
        return kAnswerOk;
    }

private:
    std::ostream& os_;
};

std::string thisWorkstation() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

const Command kUpgrade{
    "upgrade", "pregateste un dosar de date ca la pornirea programului",
    "Utilizare: qorctl upgrade DATADIR\n\n"
    "Face cu dosarul de date ce face programul la pornire, fara ferestre:\n"
    "creeaza tabelele lipsa, curata istoricul, scrie modelele lipsa, aduce\n"
    "tabelele la structura curenta, compacteaza tabelele daca s-a schimbat\n"
    "saptamana si reface contoarele. Afiseaza cate un rand pentru fiecare pas\n"
    "facut, apoi calea raportului de actualizare cand s-a scris unul.\n"
    "Iesire 0: gata; 1: pregatirea s-a oprit (mesajul spune de ce).\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 1 || wantsHelp(a)) return usage(kUpgrade, io);
        StreamMessages messages(io.err);
        RecordingOpener opener;
        DataPreparationServices services = standardPreparationServices();
        services.messages = &messages;
        services.opener = &opener;
        const DataPreparationResult r = prepareDataFolder(settingsPathsFor(a[0]), thisWorkstation(), localNow(),
                                                          services);
        for (const std::string& line : r.lines) io.out << line << '\n';
        if (!r.upgrade.report.empty()) io.out << "Raport: " << r.upgrade.report.string() << '\n';
        return r.mustStop ? kFailed : kOk;
    }};
QORCTL_COMMAND(kUpgrade);

const Command kCheck{
    "check", "verifica si repara datele (Verificare baza)",
    "Utilizare: qorctl check DATADIR\n\n"
    "Repara cererile incetate fara stare si legaturile persoanelor din\n"
    "instantanee, apoi afiseaza fiecare mesaj al raportului pe un rand:\n"
    "titlul, un tab, mesajul.\n",
    [](const Args& a, Io& io) -> int {
        if (a.size() != 1 || wantsHelp(a)) return usage(kCheck, io);
        try {
            store::Store st(a[0]);
            Settings settings(settingsPathsFor(a[0]));
            StreamMessages messages(io.out);
            store::runDataCheck(st, settings, thisWorkstation(), messages);
        } catch (const std::exception& e) {
            io.err << e.what() << '\n';
            return kFailed;
        }
        return kOk;
    }};
QORCTL_COMMAND(kCheck);

}  // namespace
}  // namespace qor::cli
