#pragma once
// The network commands (remote copy, suggestions, updates) live in their own
// program, qorctl-net, beside qorctl: they need the Qt network stack, whose
// libraries would otherwise be loaded by every qorctl command at start.
#include "cli/command.h"

namespace qor::cli {

// Kept by main for a later hand-over: the whole command line.
void keepCommandLine(char** argv);

// Whether this program has the network part itself.
bool hasNetworkPart();

// Hands the whole command line over to qorctl-net beside this program (its
// output and exit code are the command's); before anything was read or
// written. Returns only when that cannot be done: says so and gives kFailed.
int runInNetworkPart(Io& io);

}  // namespace qor::cli
