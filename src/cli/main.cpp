// qorctl: the command-line entry to the QOR core.
#include <iostream>
#include <string>

#include "command.h"
#include "huge_pages.h"
#include "cli/network_part.h"

using namespace qor::cli;

static void printOverview(std::ostream& os) {
    os << "qorctl - acces din linia de comanda la nucleul QOR\n\n"
          "Utilizare: qorctl COMANDA [ARGUMENTE...]\n"
          "           qorctl COMANDA --help\n\nComenzi:\n";
    // The name is padded to column 14: "xls" gets 11 spaces, and names of 13 or more characters
    // get one space.
    for (const auto& c : commands()) os << "  " << c.name << std::string(c.name ? 14 - std::min<size_t>(13, std::string(c.name).size()) : 1, ' ') << c.summary << '\n';
}

int main(int argc, char** argv) {
    // argv is kept so runInNetworkPart can hand the same command line to qorctl-net.
    keepCommandLine(argv);
    std::ios::sync_with_stdio(false);
    Io io{std::cin, std::cout, std::cerr};
    if (argc < 2) {
        printOverview(std::cerr);
        return kUsage;
    }
    std::string name = argv[1];
    // Asked-for help goes to stdout with code 0; a missing command prints the overview on stderr
    // with code 2.
    if (name == "--help" || name == "-h" || name == "help") {
        printOverview(std::cout);
        return kOk;
    }
    Args args(argv + 2, argv + argc);
    for (const auto& c : commands()) {
        if (name == c.name) {
            // Help anywhere in the arguments prints the command's help to stdout with code 0,
            // unlike usage, which prints to err with code 2.
            if (wantsHelp(args)) {
                std::cout << c.help;
                return kOk;
            }
            // The heap is set up before the command allocates anything; its result is not checked.
            if (c.wholeRegister) useHugePagesForHeap();
            try {
                int rc = c.run(args, io);
                std::cout.flush();
                return rc;
            } catch (const std::exception& e) {
                // An exception from any command ends with its message on err and code 1.
                std::cerr << "Eroare: " << e.what() << '\n';
                return kFailed;
            }
        }
    }
    std::cerr << "Comanda necunoscuta: " << name << "\n\n";
    printOverview(std::cerr);
    return kUsage;
}
