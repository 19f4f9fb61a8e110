#pragma once
// Helpers shared by the tests: scratch folders and whole-file reads/writes.
#include <filesystem>
#include <string>
#include <vector>

namespace qor::test {

// A fresh empty folder under the system temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

// The source tree (for fixtures) and the build tree (for qorctl).
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();
// Path of the built qorctl executable.
std::filesystem::path qorctlPath();

// Runs a shell command; returns its exit code and fills out with its stdout.
int runCommand(const std::string& cmd, std::string* out = nullptr);
// Quotes a text for a POSIX shell.
std::string shellQuote(const std::string& s);
// Runs the built qorctl with args (shell words, already quoted); returns its
// exit code and fills out with its stdout (stderr is dropped).
int runQorctl(const std::string& args, std::string* out = nullptr);
// The lines of a text, without their line ends.
std::vector<std::string> textLines(const std::string& text);

}  // namespace qor::test
