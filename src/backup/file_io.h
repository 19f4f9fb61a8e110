#pragma once
// Small POSIX file helpers of the backup code: whole reads and writes on
// descriptors with Romanian errors, and moves that work across file systems.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace qor::backup {

struct BackupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An open descriptor closed on destruction.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset();
    // close() with its error checked (a late write error on a network share
    // shows up here). Throws BackupError naming `what`.
    void closeChecked(const std::filesystem::path& what);

private:
    int fd_ = -1;
};

Fd openForRead(const std::filesystem::path& p);                 // throws BackupError
Fd createForWrite(const std::filesystem::path& p);              // O_TRUNC, no following a link; throws
std::size_t readSome(int fd, void* buf, std::size_t n, const std::filesystem::path& what);  // 0 at end
void readExact(int fd, void* buf, std::size_t n, const std::filesystem::path& what);       // throws when short
void writeAll(int fd, const void* buf, std::size_t n, const std::filesystem::path& what);
void syncFd(int fd, const std::filesystem::path& what);

// Copies a file (replacing the target, never following a link there), and
// syncs the copy when asked. Throws BackupError.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to, bool sync);
// Renames, or copies and deletes the source when the two are on different
// file systems. Throws BackupError.
void moveFile(const std::filesystem::path& from, const std::filesystem::path& to);

// "Nu pot scrie fisierul X" etc., for messages.
std::string ioMessage(const char* what, const std::filesystem::path& p, int err);

}  // namespace qor::backup
