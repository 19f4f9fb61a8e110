#pragma once
// Counters of the file-system calls the store makes, kept per thread, so
// that tests and benchmarks can see what one statement cost: on a network
// share each call is a round trip and each byte read crosses the wire.
//
// The tables' and change files' access goes through the small wrappers
// below, which count as they go (the rollback journal of a commit, written
// only for multi-record commits, is not counted).
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace qor::store {

struct IoStats {
    long long calls = 0;         // every call: open, close, stat, read, write, sync, lock, truncate, rename
    long long reads = 0;         // of which reads
    long long bytesRead = 0;
    long long writes = 0;        // of which writes
    long long bytesWritten = 0;
    // Syncs asked of the disk (fsync, fdatasync), the journal's and those
    // of a new table's file and folder included; not part of `calls`'s
    // figure for those.
    long long syncs = 0;

    IoStats operator-(const IoStats& o) const {
        return {calls - o.calls, reads - o.reads, bytesRead - o.bytesRead, writes - o.writes,
                bytesWritten - o.bytesWritten, syncs - o.syncs};
    }
    IoStats& operator+=(const IoStats& o) {
        calls += o.calls;
        reads += o.reads;
        bytesRead += o.bytesRead;
        writes += o.writes;
        bytesWritten += o.bytesWritten;
        syncs += o.syncs;
        return *this;
    }
    bool operator==(const IoStats&) const = default;
};

// This thread's running totals.
IoStats& ioCounters();

// "apeluri=N citiri=N octeti_cititi=N scrieri=N octeti_scrisi=N"
std::string describe(const IoStats& s);

namespace io {
// The same as the system calls, counted. pread and pwrite report what one
// call did (no loop); the *All forms loop and count every call.
ssize_t pread(int fd, void* buf, std::size_t n, std::uint64_t off);
ssize_t pwrite(int fd, const void* buf, std::size_t n, std::uint64_t off);
int stat(const char* path, struct ::stat* st);
int fstat(int fd, struct ::stat* st);
int open(const char* path, int flags, int mode = 0);
int close(int fd);
int fdatasync(int fd);
int ftruncate(int fd, std::uint64_t size);
// Any other call (a lock, a rename): counted only.
void count();
// Syncs made outside the wrappers: added to `syncs` only.
void countSyncs(int n);
}  // namespace io

}  // namespace qor::store
