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
#include "core/text.h"
#include "register/data_check.h"

namespace qor::cli {
namespace {

// Messages go to the error stream, one per line: caption, a tab, the text
// without its leading line break; every question is answered OK.
class StreamMessages final : public Messages {
public:
    explicit StreamMessages(std::ostream& os) : os_(os) {}
    int ask(std::string_view caption, std::string_view text, MessageKind, unsigned) override {
        // Only one leading line break is dropped, so a text that starts with two line breaks still
        // prints one empty line.
        if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        os_ << caption << '\t' << text << '\n';
        return kAnswerOk;
    }

private:
    std::ostream& os_;
};

// The data folder without a trailing separator or "." parts, so that
// "Data/" names the folder Data.
std::filesystem::path normalisedFolder(const std::string& arg) {
    std::filesystem::path p = std::filesystem::path(arg).lexically_normal();
    while (p.has_parent_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

std::string thisWorkstation() {
    // The buffer starts zeroed and gethostname gets one byte less than its size, so the name
    // always ends in a null byte. A failed call leaves an empty host name, and a missing USER
    // gives an empty user.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

const Command kUpgrade{
    "upgrade", "pregateste un dosar de date ca la pornirea programului",
    "Utilizare: qorctl upgrade DATADIR [--program DIR]\n\n"
    "Face cu dosarul de date ce face programul la pornire, fara ferestre:\n"
    "citeste datele de administrare, creeaza tabelele lipsa, curata istoricul,\n"
    "scrie modelele lipsa, aduce tabelele la structura curenta, compacteaza\n"
    "tabelele daca s-a schimbat saptamana si reface contoarele. Afiseaza cate\n"
    "un rand pentru fiecare pas facut, apoi calea raportului de actualizare\n"
    "cand s-a scris unul.\n\n"
    "Dosarul programului (ico1.ico, raportul de actualizare) este DIR dat cu\n"
    "--program; fara el, dosarul care contine DATADIR cand DATADIR se numeste\n"
    "Data, altfel niciunul: atunci raportul se afiseaza, fara sa fie scris.\n"
    "Iesire 0: gata; 1: pregatirea s-a oprit (mesajul spune de ce).\n",
    [](const Args& a, Io& io) -> int {
        if (wantsHelp(a)) return usage(kUpgrade, io);
        std::string dataArg, programArg;
        bool haveProgram = false;
        // Only the first "--program" that has a following argument takes it as the program folder.
        // The first non-empty argument not starting with "--" is the data folder. Anything else
        // prints usage: a second folder, a repeated or trailing --program, or any other option.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == "--program" && i + 1 < a.size() && !haveProgram) {
                programArg = a[++i];
                haveProgram = true;
            } else if (dataArg.empty() && !a[i].empty() && a[i].rfind("--", 0) != 0) {
                dataArg = a[i];
            } else {
                return usage(kUpgrade, io);
            }
        }
        // An explicit empty program folder ("--program ''") is refused like a missing data folder.
        if (dataArg.empty() || (haveProgram && programArg.empty())) return usage(kUpgrade, io);

        SettingsPaths paths = settingsPathsFor(normalisedFolder(dataArg));
        if (haveProgram) {
            paths.programDir = normalisedFolder(programArg);
        } else if (iequalsAscii(paths.dataDir.filename().string(), startup::kDataFolder)) {
            paths.programDir = paths.dataDir.parent_path();
            if (paths.programDir.empty()) paths.programDir = ".";
        } else {
            // Whatever settingsPathsFor put in programDir is dropped, so preparation has no
            // program folder and the report can only be printed.
            paths.programDir.clear();
        }
        // Messages go to io.err, so io.out carries only the step lines and the report.
        StreamMessages messages(io.err);
        RecordingOpener opener;
        DataPreparationServices services = standardPreparationServices(startup::userHome());
        // The standard services keep their other members; only the message sink and the opener are
        // replaced.
        services.messages = &messages;
        services.opener = &opener;
        const DataPreparationResult r = prepareDataFolder(paths, thisWorkstation(), localNow(), services);
        for (const std::string& line : r.lines) io.out << line << '\n';
        // A written report prints only its path. The report lines are printed, indented, only when
        // there are lines but no path.
        if (!r.upgrade.report.empty()) {
            io.out << "Raport: " << r.upgrade.report.string() << '\n';
        } else if (!r.upgrade.reportLines.empty()) {
            io.out << "Raport nescris (fara dosarul programului, vezi --program):\n";
            for (const std::string& line : r.upgrade.reportLines) io.out << "  " << line << '\n';
        }
        if (paths.programDir.empty())
            io.out << "Fara dosarul programului: ico1.ico si raportul de actualizare nu se scriu.\n";
        // Exit code 1 only when preparation says it must stop; steps that were done and printed do
        // not change the code.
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
            // Unlike upgrade, check writes its messages to io.out, because the report is the
            // command's output.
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
