// qorctl rtf fill | repeat-row: the RTF template engine from the command line.
#include <ostream>
#include <string>

#include "cli/command.h"
#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"

namespace qor::cli {
namespace {

// Registers the rtf command, which splits into two actions: fill builds an RTF document from a
// model through TRTFReplace, and repeat-row copies a table row in an existing file through
// RepeatRow. fill checks every trailing argument before StartDoc, so a bad argument never leaves a
// half-written document. It then replays the arguments in their given order, so replacements,
// bodies and page breaks follow the command line. kRtf is declared ahead because both run
// functions pass it to usage before its definition.
extern const Command kRtf;

// The dispatcher guarantees at least three entries: a[0] is the action, a[1] the model and a[2]
// the output.
int runFill(const Args& a, Io& io) {
    // a: fill MODEL OUT ARG...
    TRTFReplace rtf;
    rtf.RTFSursa = a[1];
    rtf.RTFDest = a[2];
    for (std::size_t i = 3; i < a.size(); ++i) {
        const std::string& arg = a[i];
        // This first pass only checks the arguments. The two flags are accepted here and acted on
        // in the second pass.
        if (arg == "--body" || arg == "--page") continue;
        // An argument that is neither a flag nor NAME=VALUE stops with the usage text before any
        // output is opened.
        if (arg.find('=') == std::string::npos) {
            io.err << "Argument necunoscut: " << arg << "\n";
            return usage(kRtf, io);
        }
    }
    if (!rtf.StartDoc()) {
        io.err << "Nu pot crea documentul " << a[2] << " din modelul " << a[1] << " !\n";
        return kFailed;
    }
    for (std::size_t i = 3; i < a.size(); ++i) {
        const std::string& arg = a[i];
        if (arg == "--body") {
            rtf.AppendBody();
        } else if (arg == "--page") {
            rtf.NewPage();
        } else {
            // Splits at the first '=', so a value may contain '=' itself. For a=b=c the name is a
            // and the value is b=c.
            std::size_t eq = arg.find('=');
            rtf.AddReplace(arg.substr(0, eq), arg.substr(eq + 1));
        }
    }
    // Replacements that no --body consumed are flushed as one last body before the document is
    // closed.
    if (rtf.hasPending()) rtf.AppendBody();
    rtf.EndDoc();
    io.out << rtf.RTFDest.string() << '\n';
    return kOk;
}

int runRepeatRow(const Args& a, Io& io) {
    // a: repeat-row FILE MARKER EXTRA
    int extra = 0;
    try {
        std::size_t used = 0;
        // stoi alone accepts trailing text such as 3x, and it accepts negative numbers. The check
        // on used and the sign rejects both, and its throw lands in the same catch as stoi's own
        // invalid_argument and out_of_range.
        extra = std::stoi(a[3], &used);
        if (used != a[3].size() || extra < 0) throw std::invalid_argument("extra");
    } catch (const std::exception&) {
        io.err << "Numar de copii incorect: " << a[3] << "\n";
        return usage(kRtf, io);
    }
    if (!RepeatRow(a[1], a[2], extra)) {
        io.err << "Nu am gasit randul cu " << a[2] << " in " << a[1] << " !\n";
        return kFailed;
    }
    return kOk;
}

const Command kRtf{
    "rtf", "completeaza un model RTF; repeta un rand de tabel",
    "Utilizare: qorctl rtf fill MODEL DOCUMENT [NUME=VALOARE | --body | --page]...\n"
    "           qorctl rtf repeat-row FISIER MARCAJ COPII\n\n"
    "fill: scrie DOCUMENT din MODEL. NUME=VALOARE adauga o inlocuire (de exemplu\n"
    "  [NumeS]=Popescu; un nume dat de mai multe ori are mai multe valori),\n"
    "  --body adauga corpul completat, --page o pagina noua. La sfarsit adauga\n"
    "  corpul daca mai sunt inlocuiri nefolosite, apoi inchide documentul.\n"
    "  Valorile sunt UTF-8; documentul este scris in Windows-1250.\n"
    "repeat-row: repeta in FISIER randul de tabel care contine MARCAJ (de exemplu\n"
    "  [N*]) de inca COPII ori; in rand '*' devine 1, in copii 2, 3, ...\n"
    "Iesire 1 cand modelul nu poate fi citit sau randul nu este gasit.\n",
    [](const Args& a, Io& io) -> int {
        // fill needs at least the model and the output. repeat-row takes exactly its three
        // operands. Anything else prints the usage.
        if (a.size() >= 3 && a[0] == "fill") return runFill(a, io);
        if (a.size() == 4 && a[0] == "repeat-row") return runRepeatRow(a, io);
        return usage(kRtf, io);
    }};
QORCTL_COMMAND(kRtf);

}  // namespace
}  // namespace qor::cli
