/*
 * Implements crash-safe file replacement and whole-file locking on POSIX calls. Each write goes to
 * a uniquely named temporary beside its target, is fsynced when asked, is renamed over the target,
 * and then the folder is synced, so a reader sees either the old or the new contents.
 * writeFilesAtomic stages every temporary before it renames any of them. LockedFile opens the
 * file, takes an OFD lock on it, and retries until the locked descriptor is the file the path
 * names now; this is how it cooperates with the rename done by replace.
 */
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qor {

namespace fs = std::filesystem;

namespace {

std::string errnoText() { return std::strerror(errno); }

void writeAll(int fd, std::string_view bytes, const fs::path& p) {
    size_t done = 0;
    while (done < bytes.size()) {
        // pwrite at offset done resumes where a partial write stopped, without relying on the file
        // offset; EINTR retries the same chunk.
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Nu se poate scrie fisierul " + p.string() + ": " + errnoText());
        }
        done += static_cast<size_t>(n);
    }
}

std::string readFd(int fd) {
    // Read straight into a string sized from the file; go on past that size
    // in case the file grew meanwhile.
    struct stat st{};
    // One byte beyond the known size lets a read reach end of file without a resize; an unknown or
    // zero size starts at 64 KiB.
    size_t cap = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
    std::string out(cap, '\0');
    size_t len = 0;
    for (;;) {
        // The buffer doubles when full, so a file that grew is read until pread returns 0.
        if (len == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::pread(fd, out.data() + len, out.size() - len, static_cast<off_t>(len));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Eroare la citire: " + errnoText());
        }
        if (n == 0) break;
        len += static_cast<size_t>(n);
    }
    out.resize(len);
    return out;
}

void syncDir(const fs::path& dir) {
    // An empty parent path means the current directory; failures to open or sync the folder are
    // not reported.
    int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

}  // namespace

std::string readWholeFile(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("Nu se poate deschide fisierul " + p.string() + ": " + errnoText());
    try {
        std::string s = readFd(fd);
        ::close(fd);
        return s;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

namespace {

// Writes bytes to a fresh temporary file beside p (synced when asked) and
// gives its name; nothing is left behind on an error.
fs::path writeTemporary(const fs::path& p, std::string_view bytes, bool sync) {
    // One generator per thread, so concurrent threads need no locking.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path dir = p.parent_path();
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 50 && fd < 0; ++attempt) {
        std::string name = p.filename().string();
        name.insert(name.begin(), '.');
        name += '.';
        // Target "a.ini" gives a name such as ".a.ini.123456789.tmp" in the same folder, which
        // keeps the later rename within one file system.
        name += std::to_string(rng() % 1000000000);
        name += ".tmp";
        tmp = dir / name;
        // O_EXCL makes creation fail on a name clash. Only EEXIST tries another name, up to 50
        // names; any other error stops at once.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw FileError("Nu se poate crea un fisier temporar langa " + p.string() + ": " + errnoText());
    struct stat st{};
    // Copies the permission bits of an existing target so that replacing it keeps its mode; a new
    // target gets 0644 less the umask.
    if (::stat(p.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    try {
        writeAll(fd, bytes, tmp);
        if (sync && ::fsync(fd) != 0)
            throw FileError("Nu se poate salva fisierul " + p.string() + ": " + errnoText());
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    ::close(fd);
    return tmp;
}

void renameOver(const fs::path& tmp, const fs::path& p) {
    if (::rename(tmp.c_str(), p.c_str()) != 0) {
        // errno is saved first because unlink may overwrite it.
        std::string why = errnoText();
        ::unlink(tmp.c_str());
        throw FileError("Nu se poate inlocui fisierul " + p.string() + ": " + why);
    }
}

}  // namespace

void writeFileAtomic(const fs::path& p, std::string_view bytes, bool sync) {
    renameOver(writeTemporary(p, bytes, sync), p);
    // Syncing the folder makes the rename itself durable.
    if (sync) syncDir(p.parent_path());
}

void writeFilesAtomic(const std::vector<std::pair<fs::path, std::string>>& files) {
    std::vector<fs::path> temps;
    try {
        // Every temporary is written and synced before any rename; if one fails, those already
        // written are removed.
        for (const auto& [p, bytes] : files) temps.push_back(writeTemporary(p, bytes, true));
    } catch (...) {
        for (const fs::path& t : temps) ::unlink(t.c_str());
        throw;
    }
    std::vector<fs::path> dirs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            renameOver(temps[i], files[i].first);
        } catch (...) {
            // A failed rename removes the temporaries not yet renamed; earlier targets are already
            // replaced and stay so.
            for (std::size_t j = i + 1; j < temps.size(); ++j) ::unlink(temps[j].c_str());
            throw;
        }
        const fs::path dir = files[i].first.parent_path();
        // Each distinct folder is kept once, so several files in one folder cost a single sync.
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    for (const fs::path& d : dirs) syncDir(d);
}

bool ofdLock(int fd, long long start, long long length, bool exclusive, bool wait) {
    struct flock fl{};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;
    for (;;) {
        // F_OFD_SETLKW blocks until the lock is granted; a signal that interrupts the wait retries
        // it.
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

void ofdUnlock(int fd, long long start, long long length) {
    struct flock fl{};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    fl.l_pid = 0;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

LockedFile::LockedFile(const fs::path& p, bool exclusive) : path_(p) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A shared lock can still be taken on a file opened read-only, whereas an exclusive lock
        // needs write access.
        if (fd < 0 && !exclusive) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw FileError("Nu se poate deschide fisierul " + p.string() + ": " + errnoText());
        // Start 0 and length 0 lock from the start to the end of the file, including bytes added
        // later.
        if (!ofdLock(fd, 0, 0, exclusive, true)) {
            std::string why = errnoText();
            ::close(fd);
            throw FileError("Nu se poate bloca fisierul " + p.string() + ": " + why);
        }
        // The file may have been replaced by rename while we waited: the lock
        // must be on the file that the path names now.
        struct stat a{}, b{};
        // Inode and device must both match; otherwise the lock sits on a file that was replaced,
        // so the descriptor is closed and the loop retries, up to 1000 times.
        if (::fstat(fd, &a) == 0 && ::stat(p.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
    throw FileError("Fisierul " + p.string() + " este inlocuit continuu; nu se poate bloca");
}

LockedFile::~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string LockedFile::readAll() const { return readFd(fd_); }

// After the rename, the kept lock is on the old descriptor; another LockedFile waiting for it sees
// the inode change and locks the new file.
void LockedFile::replace(std::string_view bytes) { writeFileAtomic(path_, bytes); }

}  // namespace qor
