#pragma once
// The change file beside a table ("Cereri.qorchg" beside "Cereri.dbf"): how
// the other workstations learn which records our writers changed, so that
// they re-read those records instead of the whole table.
//
// A writer holding the table's write lock appends an entry, and syncs it,
// before it writes any record: a sequence number, the table's state before
// the write (record count, header generation, file size and modification
// time), the header counters it will leave, and the numbers of the records
// it changes in place (appended records follow from the counts). Once the
// table is synced it stamps the entry with the file's new size and
// modification time. A crash between the entry and the records leaves an
// entry for records that did not change, never a change without an entry.
//
// A reader holding the shared lock that finds a chain of stamped entries
// leading from the state it loaded to the state it sees now re-reads only
// those records and the appended ones. Anything else means a full reload: a
// missing or unreadable change file, an entry without its stamp (its writer
// died), a state no entry leads to (another program wrote the table, a
// restore), entries compacted away, a commit too large to list.
//
// Other programs ignore the file. It stays small: when it would grow past
// kCompactAt the writer keeps only its last entries, rewritten in place.
//
// Layout, integers little-endian:
//   header, 32 bytes: "QORCHG1\n"; layout (u64: new at creation, changed at
//   every compaction or reset); base (u64: the sequence number before the
//   first entry kept); checksum (u64) of the first 24 bytes.
//   entries, one after the other with consecutive sequence numbers: length
//   (u32); number n of records listed (u32; kAllRecords: too many to list);
//   sequence (u64); before: count (u32), generation (u32), size (u64),
//   mtime (i64, ns); after: count (u32), generation (u32); n record numbers
//   (u32, 1-based); checksum (u64) of all that; then the stamp: size (u64),
//   mtime (i64), checksum (u64), zeros until stamped.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::store {

inline constexpr std::uint32_t kAllRecords = 0xFFFFFFFFu;
inline constexpr std::size_t kMaxListed = 1024;          // more records in one commit: readers reload
inline constexpr std::uint64_t kChangeHeaderSize = 32;
inline constexpr std::uint64_t kCompactAt = 16 * 1024;   // the file is compacted before it grows past this
inline constexpr std::uint64_t kKeepOnCompact = 4 * 1024;  // about this much of the newest entries is kept

// What a table file looked like: its header counters, size and
// modification time.
struct TableState {
    std::uint32_t count = 0;
    std::uint32_t generation = 0;
    std::uint64_t size = 0;
    std::int64_t mtime = 0;  // nanoseconds
    bool operator==(const TableState&) const = default;
};

struct ChangeEntry {
    std::uint64_t seq = 0;
    TableState before;
    std::uint32_t afterCount = 0;
    std::uint32_t afterGeneration = 0;
    bool all = false;                    // too many records to list
    std::vector<std::uint32_t> records;  // changed in place, 1-based
    bool stamped = false;
    std::uint64_t afterSize = 0;
    std::int64_t afterMtime = 0;
    std::uint64_t offset = 0;            // where the entry starts in the file
    std::uint32_t length = 0;

    TableState after() const { return {afterCount, afterGeneration, afterSize, afterMtime}; }
};

// "…/Cereri.qorchg" for "…/Cereri.dbf".
std::filesystem::path changeFileOf(const std::filesystem::path& table);

// The bytes of one entry (unstamped), and the parse of the file's bytes.
std::string encodeChangeEntry(const ChangeEntry& e);
struct ChangeHeader {
    std::uint64_t layout = 0;
    std::uint64_t base = 0;
};
std::string encodeChangeHeader(const ChangeHeader& h);
std::optional<ChangeHeader> parseChangeHeader(std::string_view bytes);
// Parses entries from bytes found at file offset `offset`, stopping at the
// first one that is incomplete, damaged or out of sequence (expect: the
// sequence number the first must have, 0 for any). Gives the entries and
// sets *end to the offset after the last good one. Never throws.
std::vector<ChangeEntry> parseChangeEntries(std::string_view bytes, std::uint64_t offset, std::uint64_t expect,
                                            std::uint64_t* end);

// What a reader at `have` (its sequence cursor) must re-read to reach `now`,
// given the entries after its cursor: nothing when the chain of entries does
// not lead there (reload in full). The records are the listed ones plus the
// appended ones, sorted, each once.
struct CatchUp {
    std::vector<std::uint32_t> records;
    std::uint64_t lastSeq = 0;
};
std::optional<CatchUp> planCatchUp(const std::vector<ChangeEntry>& entries, std::uint64_t cursor,
                                   const TableState& have, const TableState& now);

// An open change file. Every method is called under the table's lock: the
// shared one for readAfter, the write lock for the others.
class ChangeFile {
public:
    explicit ChangeFile(std::filesystem::path p) : path_(std::move(p)) {}
    ~ChangeFile();
    ChangeFile(const ChangeFile&) = delete;
    ChangeFile& operator=(const ChangeFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The entries after cursor, and the last sequence number of the file.
    // ok is false when the file is missing or damaged, or when entries after
    // cursor were compacted away.
    struct Scan {
        bool ok = false;
        std::vector<ChangeEntry> entries;
        std::uint64_t last = 0;
    };
    Scan readAfter(std::uint64_t cursor);

    // Appends an entry and syncs it; creates, repairs or compacts the file
    // first when needed. Gives the entry's sequence number. Throws StoreError
    // when it cannot be written (the table must then not be written either).
    std::uint64_t note(const TableState& before, std::uint32_t afterCount, std::uint32_t afterGeneration,
                       const std::vector<std::uint32_t>& records);
    // Stamps the entry of seq (the last noted here) with the table's state
    // after the write. A failure is ignored: readers then reload in full.
    void stamp(std::uint64_t seq, std::uint64_t size, std::int64_t mtime);
    // Starts over after the table file was replaced (pack, restructuring):
    // no entry leads past this point. Failures are ignored.
    void reset();
    // Drops what was read: the next read takes the whole file again.
    void forget() { cached_ = false; }

private:
    bool openFile(bool create);
    void closeFile();
    bool load();  // header and new entries into the cache; false when missing or damaged
    void writeFresh(std::uint64_t base);

    std::filesystem::path path_;
    int fd_ = -1;
    bool writable_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    // what was read: valid while the header's layout stays the same
    bool cached_ = false;
    ChangeHeader header_;
    std::vector<ChangeEntry> entries_;
    std::uint64_t end_ = kChangeHeaderSize;  // after the last good entry
    std::uint64_t size_ = 0;                 // of the file as last read
};

}  // namespace qor::store
