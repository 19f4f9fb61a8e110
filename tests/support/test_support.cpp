/*
 * Gives tests scratch folders, whole-file reads and writes, the source and build tree paths, and a
 * way to run shell commands, the built qorctl in particular. Each command's exit code and stdout
 * are captured. The two tree paths come from QOR_SOURCE_DIR and QOR_BINARY_DIR when those are set,
 * else from compiled-in defaults. runQorctl chains qorctlPath, shellQuote and runCommand.
 */
#include "test_support.h"

#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace qor::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // Tries up to 100 random names. create_directory returns false when the name already exists,
    // so a clash just moves on to the next number, and the pid keeps parallel test processes
    // apart.
    for (int i = 0; i < 100; ++i) {
        auto p = base / ("qortest-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing inside a destructor, so a folder that
    // cannot be removed is left behind silently.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses stop the line parsing as a function declaration. A file that cannot be
    // opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::filesystem::path sourceDir() {
    const char* s = std::getenv("QOR_SOURCE_DIR");
    return s ? s : QOR_TEST_SOURCE_DIR;
}

std::filesystem::path binaryDir() {
    const char* s = std::getenv("QOR_BINARY_DIR");
    return s ? s : QOR_TEST_BINARY_DIR;
}

std::filesystem::path qorctlPath() { return binaryDir() / "src" / "cli" / "qorctl"; }

int runCommand(const std::string& cmd, std::string* out) {
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int st = ::pclose(p);
    if (out) *out = text;
    // Gives the 0-255 exit code only when the command exited normally; a command ended by a signal
    // gives -1, as does a failed popen.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string shellQuote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        // Each quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
        // 'it'\''s'.
        if (c == '\'') r += "'\\''";
        else r += c;
    }
    return r + "'";
}

int runQorctl(const std::string& args, std::string* out) {
    // Only the program path is quoted; args are pasted as given, so callers quote their own words.
    // Stderr is discarded, so out holds stdout alone.
    return runCommand(shellQuote(qorctlPath().string()) + " " + args + " 2>/dev/null", out);
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

}  // namespace qor::test
