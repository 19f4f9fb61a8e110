/*
 * Keeps argv from main so that a network command can replace this process with qorctl-net from the
 * same folder, passing the command line unchanged. hasNetworkPart reports at build time whether
 * that hand-over is needed.
 */
#include "cli/network_part.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace qor::cli {
namespace {

char** commandLine = nullptr;

}  // namespace

void keepCommandLine(char** argv) { commandLine = argv; }

bool hasNetworkPart() {
#ifdef QOR_CLI_NET
    return true;
#else
    return false;
#endif
}

int runInNetworkPart(Io& io) {
#if defined(__linux__)
    std::error_code ec;
    // The program beside this one (its own folder, not a search path).
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && commandLine && commandLine[0]) {
        const std::filesystem::path net = self.parent_path() / "qorctl-net";
        // execv replaces the process, so output still in these buffers would be lost if not
        // flushed first.
        io.out.flush();
        io.err.flush();
        std::cout.flush();
        std::cerr.flush();
        ::execv(net.c_str(), commandLine);
    }
#endif
    // Reached only when execv fails, the executable's path is unknown, no command line was kept,
    // or the system is not Linux.
    io.err << "Aceasta versiune a qorctl nu are partea de retea.\n";
    return kFailed;
}

}  // namespace qor::cli
