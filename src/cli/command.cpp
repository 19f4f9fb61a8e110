/*
 * Holds the command table that QORCTL_COMMAND fills during static initialisation, re-sorted by
 * name after each addition, plus the shared usage and help helpers.
 */
#include "command.h"

#include <algorithm>
#include <ostream>

namespace qor::cli {

// A function-local static exists before the first registration calls it, whichever file's
// initialisers run first.
static std::vector<Command>& table() {
    static std::vector<Command> t;
    return t;
}

bool registerCommand(const Command& c) {
    auto& t = table();
    t.push_back(c);
    std::sort(t.begin(), t.end(), [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
    return true;
}

const std::vector<Command>& commands() { return table(); }

int usage(const Command& c, Io& io) {
    io.err << c.help;
    // A trailing line break is added only when the help text lacks one.
    if (std::string(c.help).empty() || std::string(c.help).back() != '\n') io.err << '\n';
    return kUsage;
}

bool wantsHelp(const Args& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace qor::cli
