#pragma once
// The command table of qorctl. Each cmd_*.cpp file registers its commands with
// QORCTL_COMMAND; main() dispatches on the first argument.
#include <iosfwd>
#include <string>
#include <vector>

namespace qor::cli {

// Exit codes shared by every command.
constexpr int kOk = 0;       // success, or "valid"
constexpr int kFailed = 1;   // "invalid", or the operation failed
constexpr int kUsage = 2;    // wrong arguments

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

using Args = std::vector<std::string>;  // the arguments after the command name
using Runner = int (*)(const Args& args, Io& io);

struct Command {
    const char* name;     // "validate", "settings", ...
    const char* summary;  // one line, Romanian
    const char* help;     // full usage text, Romanian
    Runner run;
    // Works over the whole register (reports, recalculations): runs with its
    // heap in huge pages where the system offers them (huge_pages.h).
    bool wholeRegister = false;
};

bool registerCommand(const Command& c);
const std::vector<Command>& commands();

// Prints "Utilizare: ..." help of a command to err and returns kUsage.
int usage(const Command& c, Io& io);
// True when the arguments ask for help ("--help" or "-h" anywhere).
bool wantsHelp(const Args& args);

}  // namespace qor::cli

#define QORCTL_CAT2(a, b) a##b
#define QORCTL_CAT(a, b) QORCTL_CAT2(a, b)
#define QORCTL_COMMAND(...) \
    static const bool QORCTL_CAT(qorctl_registered_, __LINE__) = ::qor::cli::registerCommand(__VA_ARGS__)
