/*
 * Provides the POSIX descriptor helpers for the backup code; each turns a failed call into a
 * BackupError whose Romanian text comes from ioMessage. Calls interrupted by a signal (EINTR) are
 * retried rather than reported. copyFile chains openForRead, createForWrite, readSome, writeAll,
 * an optional syncFd and Fd::closeChecked. moveFile falls back to copyFile plus unlink when
 * rename() cannot cross file systems.
 */
#include "backup/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qor::backup {

std::string ioMessage(const char* what, const fs::path& p, int err) {
    std::string m = std::string(what) + " " + p.string();
    // An err of 0 leaves the system text out.
    if (err) m += " (" + std::string(std::strerror(err)) + ")";
    return m;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void Fd::closeChecked(const fs::path& what) {
    // The descriptor is released before close(), so the destructor never closes it a second time,
    // even when close() fails.
    int f = release();
    if (f >= 0 && ::close(f) != 0) throw BackupError(ioMessage("Nu pot scrie fisierul", what, errno));
}

Fd openForRead(const fs::path& p) {
    int f;
    do f = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    while (f < 0 && errno == EINTR);
    if (f < 0) throw BackupError(ioMessage("Nu pot citi fisierul", p, errno));
    return Fd(f);
}

Fd createForWrite(const fs::path& p) {
    int f;
    // O_NOFOLLOW makes the open fail when the last path part is a symbolic link; 0644 applies only
    // to a newly created file, reduced by the umask.
    do f = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    while (f < 0 && errno == EINTR);
    if (f < 0) throw BackupError(ioMessage("Nu pot crea fisierul", p, errno));
    return Fd(f);
}

std::size_t readSome(int fd, void* buf, std::size_t n, const fs::path& what) {
    for (;;) {
        ssize_t r = ::read(fd, buf, n);
        // It may return fewer bytes than asked; 0 means end of file.
        if (r >= 0) return static_cast<std::size_t>(r);
        if (errno != EINTR) throw BackupError(ioMessage("Nu pot citi fisierul", what, errno));
    }
}

void readExact(int fd, void* buf, std::size_t n, const fs::path& what) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        std::size_t r = readSome(fd, p, n, what);
        // End of file before n bytes have arrived means the file shrank while it was being read.
        if (r == 0) throw BackupError("Fisierul " + what.string() + " s-a scurtat in timpul citirii");
        p += r;
        n -= r;
    }
}

void writeAll(int fd, const void* buf, std::size_t n, const fs::path& what) {
    const auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        // Partial writes are continued from where they stopped until all n bytes are out.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw BackupError(ioMessage("Nu pot scrie fisierul", what, errno));
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void syncFd(int fd, const fs::path& what) {
    // EINVAL and EROFS are ignored, since they mean the descriptor cannot be synced rather than
    // that data was lost.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        throw BackupError(ioMessage("Nu pot scrie fisierul", what, errno));
}

void copyFile(const fs::path& from, const fs::path& to, bool sync) {
    Fd in = openForRead(from);
    // Remove whatever is there first (a link is removed, not followed).
    std::error_code ec;
    // Removing first means an existing link at the target is deleted rather than written through;
    // a missing target is not an error.
    fs::remove(to, ec);
    Fd out = createForWrite(to);
    // The copy goes through a 1 MiB buffer.
    std::vector<char> buf(1 << 20);
    for (;;) {
        std::size_t r = readSome(in.get(), buf.data(), buf.size(), from);
        if (r == 0) break;
        writeAll(out.get(), buf.data(), r, to);
    }
    if (sync) syncFd(out.get(), to);
    out.closeChecked(to);
}

void moveFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // Only EXDEV, which means a different file system, leads to the copy; every other rename error
    // is reported.
    if (errno != EXDEV) throw BackupError(ioMessage("Nu pot muta fisierul", from, errno));
    try {
        copyFile(from, to, true);
    } catch (...) {
        std::error_code ec;
        fs::remove(to, ec);  // no half copy is left behind
        throw;
    }
    // When the source cannot be deleted the copy is removed, so the file still exists only once,
    // at its source.
    if (::unlink(from.c_str()) != 0) {
        int err = errno;
        std::error_code ec;
        fs::remove(to, ec);
        throw BackupError(ioMessage("Nu pot muta fisierul", from, err));
    }
}

}  // namespace qor::backup
