#pragma once
// The rollback journal of a commit: the original bytes of everything a
// commit overwrites, written and synced beside the tables before the first
// table byte changes, and deleted once every change is synced. A journal
// found by the next open, with no live owner, is played back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::store {

struct JournalTable {
    std::string path;                 // absolute path of the table file
    std::uint64_t originalSize = 0;   // the file is cut back to this size
    std::string originalHeader;       // the first 32 bytes
    struct Piece {
        std::uint64_t offset;
        std::string bytes;
    };
    std::vector<Piece> pieces;        // original bytes overwritten in place
};

// Writes, syncs and keeps locked a journal file in dir; the lock tells other
// processes that its owner is alive. A journal that is not durable (a commit
// to scratch tables only) is kept in memory: no file, no sync; it can still
// undo a failed commit in this process.
class Journal {
public:
    Journal(const std::filesystem::path& dir, std::vector<JournalTable> tables, bool durable = true);
    ~Journal();  // removes the file (the commit point when called after the changes)
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Removes the file and syncs the folder: the commit is done.
    void finish();
    // Plays the journal back now (a failed commit in this process).
    void rollbackNow();

private:
    std::filesystem::path path_;
    std::filesystem::path dir_;
    std::vector<JournalTable> tables_;
    int fd_ = -1;
    bool durable_ = true;
};

// Plays back and removes every journal of dir whose owner is gone. Returns
// the number of journals rolled back.
int recoverJournals(const std::filesystem::path& dir);

// Test support: when the environment variable QOR_STORE_CRASH_AT holds n,
// the n-th crash point of a commit ends the process at once (_exit(86)).
void crashPoint();
// The same for one named point: when QOR_STORE_CRASH_NAMED holds its name.
void namedCrashPoint(const char* name);
void resetCrashPoints();

}  // namespace qor::store
