#pragma once
// Safe file writes and OFD locks.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor {

// Thrown by file operations; what() is a Romanian message naming the file.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readWholeFile(const std::filesystem::path& p);  // throws FileError
// Writes a temporary file beside p, syncs it, and renames it over p; p is
// never left half-written. Throws FileError. With sync false the file and
// its folder are not synced (a throw-away file: a crash may lose it, an
// error still leaves p as it was).
void writeFileAtomic(const std::filesystem::path& p, std::string_view bytes, bool sync = true);
// Several files written as writeFileAtomic writes one, as a set: every
// temporary file is written and synced first, then all are renamed, then
// each folder is synced once. An error before the renames replaces nothing.
void writeFilesAtomic(const std::vector<std::pair<std::filesystem::path, std::string>>& files);

// An open-file-description lock (F_OFD_SETLK) on a byte range. Such locks
// belong to the descriptor, not the process, so two descriptors in one
// process exclude each other too, and closing another descriptor of the same
// file does not drop them.
bool ofdLock(int fd, long long start, long long length, bool exclusive, bool wait);
void ofdUnlock(int fd, long long start, long long length);

// A file opened and locked whole (exclusively or shared), for a
// read-modify-replace cycle. When the file is replaced by rename while we wait
// for the lock, the lock is taken again on the new file. The file is created
// (empty) when it does not exist. Throws FileError.
class LockedFile {
public:
    LockedFile(const std::filesystem::path& p, bool exclusive);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int fd() const { return fd_; }
    std::string readAll() const;                 // the current contents
    void replace(std::string_view bytes);        // writeFileAtomic, lock kept until destruction

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace qor
