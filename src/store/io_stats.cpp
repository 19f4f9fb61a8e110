/*
 * Counts, per thread, the file-system calls made through thin wrappers around the POSIX calls, and
 * formats the totals as one line of text. Each wrapper bumps `calls`, and also the read, write or
 * sync figures where they apply, then returns the system call's result unchanged, errors included.
 */
#include "store/io_stats.h"

#include <fcntl.h>
#include <unistd.h>

namespace qor::store {

IoStats& ioCounters() {
    // thread_local: each thread has its own zeroed counters, so no locking is needed, and one
    // thread's snapshot taken before and after a statement holds only that thread's calls.
    thread_local IoStats s;
    return s;
}

std::string describe(const IoStats& s) {
    return "apeluri=" + std::to_string(s.calls) + " citiri=" + std::to_string(s.reads) +
           " octeti_cititi=" + std::to_string(s.bytesRead) + " scrieri=" + std::to_string(s.writes) +
           " octeti_scrisi=" + std::to_string(s.bytesWritten);
}

namespace io {

ssize_t pread(int fd, void* buf, std::size_t n, std::uint64_t off) {
    IoStats& c = ioCounters();
    ++c.calls;
    ++c.reads;
    ssize_t r = ::pread(fd, buf, n, static_cast<off_t>(off));
    // A failed (-1) or end-of-file (0) read adds no bytes, though the call and the read were
    // already counted.
    if (r > 0) c.bytesRead += r;
    return r;
}

ssize_t pwrite(int fd, const void* buf, std::size_t n, std::uint64_t off) {
    IoStats& c = ioCounters();
    ++c.calls;
    ++c.writes;
    ssize_t r = ::pwrite(fd, buf, n, static_cast<off_t>(off));
    if (r > 0) c.bytesWritten += r;
    return r;
}

int stat(const char* path, struct ::stat* st) {
    ++ioCounters().calls;
    return ::stat(path, st);
}

int fstat(int fd, struct ::stat* st) {
    ++ioCounters().calls;
    return ::fstat(fd, st);
}

int open(const char* path, int flags, int mode) {
    ++ioCounters().calls;
    return ::open(path, flags, mode);
}

int close(int fd) {
    ++ioCounters().calls;
    return ::close(fd);
}

int fdatasync(int fd) {
    ++ioCounters().calls;
    ++ioCounters().syncs;
    return ::fdatasync(fd);
}

int ftruncate(int fd, std::uint64_t size) {
    ++ioCounters().calls;
    return ::ftruncate(fd, static_cast<off_t>(size));
}

void count() { ++ioCounters().calls; }

void countSyncs(int n) { ioCounters().syncs += n; }

}  // namespace io
}  // namespace qor::store
