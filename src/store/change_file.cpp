/*
 * Reads and writes the change log beside a table: a checksummed header, then length-prefixed,
 * checksummed entries with consecutive sequence numbers, each stamped later with the table's size
 * and mtime. A writer calls note before writing records and stamp after syncing the table. A
 * reader calls readAfter and hands the entries to planCatchUp, which chooses the records to
 * re-read. ChangeFile caches the parsed header and entries, and each load reads only the bytes
 * past the last good entry. It starts over from the header when the layout or base changes or the
 * file shrinks.
 */
#include "store/change_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "store/dbf_table.h"
#include "store/io_stats.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Q', 'O', 'R', 'C', 'H', 'G', '1', '\n'};
// 48 = length 4 + n 4 + seq 8 + before 24 (4+4+8+8) + after 8. kMinEntry is then 48 + 8 for the
// checksum + 24 for the stamp = 80 bytes, an entry that lists no record.
constexpr std::uint32_t kFixed = 48;   // length, n, seq, before, after
constexpr std::uint32_t kStamp = 24;   // size, mtime, checksum
constexpr std::uint32_t kMinEntry = kFixed + 8 + kStamp;

// Lowest byte first, giving the little-endian layout.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put64(std::string& s, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t get32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}
std::uint64_t get64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// A multiply-xor hash over the bytes. The seed is xored into the start, so a stamp's checksum
// depends on its entry's sequence number. The final shift folds high bits into the low ones.
std::uint64_t checksum(std::string_view s, std::uint64_t seed = 0) {
    std::uint64_t h = 1469598103934665603ULL ^ seed;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h ^ (h >> 29);
}

std::string stampBytes(std::uint64_t seq, std::uint64_t size, std::int64_t mtime) {
    std::string s;
    put64(s, size);
    put64(s, static_cast<std::uint64_t>(mtime));
    // Seeded with seq, so a stamp copied from another entry does not verify.
    put64(s, checksum(s, seq) | 1);  // never zero: zeros mean "not stamped"
    return s;
}

std::uint64_t freshLayout() {
    // Seeded once per process from random_device, the steady clock and the pid, so two processes
    // creating files at once are unlikely to draw the same layout value.
    static std::mt19937_64 gen([] {
        std::random_device rd;
        return (std::uint64_t(rd()) << 32) ^ rd() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (std::uint64_t(::getpid()) << 16);
    }());
    return gen();
}

// Returns false only on a read error. A short read at end of file returns true, with the byte
// count in *got; EINTR is retried.
bool preadFull(int fd, char* buf, std::size_t n, std::uint64_t off, std::size_t* got) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = io::pread(fd, buf + done, n - done, off + done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    *got = done;
    return true;
}

bool pwriteFull(int fd, std::string_view bytes, std::uint64_t off) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = io::pwrite(fd, bytes.data() + done, bytes.size() - done, off + done);
        if (r < 0 && errno == EINTR) continue;
        // A write of 0 bytes also fails, so a write that makes no progress cannot loop forever.
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

fs::path changeFileOf(const fs::path& table) {
    fs::path p = table;
    p.replace_extension(".qorchg");
    return p;
}

std::string encodeChangeHeader(const ChangeHeader& h) {
    std::string s(kMagic, sizeof kMagic);
    put64(s, h.layout);
    put64(s, h.base);
    // Covers bytes 0..23 (magic, layout, base); parseChangeHeader checks it against bytes 24..31.
    put64(s, checksum(s));
    return s;
}

std::optional<ChangeHeader> parseChangeHeader(std::string_view b) {
    if (b.size() < kChangeHeaderSize || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (get64(b.data() + 24) != checksum(b.substr(0, 24))) return std::nullopt;
    return ChangeHeader{get64(b.data() + 8), get64(b.data() + 16)};
}

std::string encodeChangeEntry(const ChangeEntry& e) {
    // For a commit marked all, n is kAllRecords, no numbers follow and len stays kMinEntry. For
    // example, 3 records give len 80 + 12 = 92.
    std::uint32_t n = e.all ? kAllRecords : static_cast<std::uint32_t>(e.records.size());
    std::uint32_t len = kMinEntry + (e.all ? 0 : 4 * n);
    std::string s;
    s.reserve(len);
    put32(s, len);
    put32(s, n);
    put64(s, e.seq);
    put32(s, e.before.count);
    put32(s, e.before.generation);
    put64(s, e.before.size);
    put64(s, static_cast<std::uint64_t>(e.before.mtime));
    put32(s, e.afterCount);
    put32(s, e.afterGeneration);
    if (!e.all)
        for (std::uint32_t r : e.records) put32(s, r);
    // The checksum covers the body only, not the stamp, so a later stamp leaves it valid.
    put64(s, checksum(s));
    if (e.stamped) s += stampBytes(e.seq, e.afterSize, e.afterMtime);
    else s.append(kStamp, '\0');
    return s;
}

std::vector<ChangeEntry> parseChangeEntries(std::string_view b, std::uint64_t offset, std::uint64_t expect,
                                            std::uint64_t* end) {
    std::vector<ChangeEntry> out;
    std::size_t pos = 0;
    *end = offset;
    while (b.size() - pos >= kMinEntry) {
        const char* p = b.data() + pos;
        std::uint32_t len = get32(p);
        std::uint32_t n = get32(p + 4);
        std::uint64_t listed = n == kAllRecords ? 0 : n;
        // len must match the listed count exactly and fit in the bytes left, so a damaged length
        // or count cannot read past the buffer.
        if (listed > kMaxListed || len != kMinEntry + 4 * listed || len > b.size() - pos) break;
        std::size_t body = kFixed + 4 * listed;
        if (get64(p + body) != checksum(std::string_view(p, body))) break;
        ChangeEntry e;
        e.seq = get64(p + 8);
        // With expect 0 the first entry may carry any number; after it, each entry must be the
        // previous one + 1.
        if (expect != 0 && e.seq != expect) break;
        e.before.count = get32(p + 16);
        e.before.generation = get32(p + 20);
        e.before.size = get64(p + 24);
        e.before.mtime = static_cast<std::int64_t>(get64(p + 32));
        e.afterCount = get32(p + 40);
        e.afterGeneration = get32(p + 44);
        e.all = n == kAllRecords;
        for (std::uint64_t i = 0; i < listed; ++i) e.records.push_back(get32(p + kFixed + 4 * i));
        const char* st = p + body + 8;
        std::uint64_t sum = get64(st + 16);
        // A stamp whose checksum fails is treated as absent: the entry is kept, unstamped, and
        // readers then reload in full.
        if (sum != 0) {
            std::uint64_t size = get64(st);
            auto mtime = static_cast<std::int64_t>(get64(st + 8));
            if (stampBytes(e.seq, size, mtime) == std::string_view(st, kStamp)) {
                e.stamped = true;
                e.afterSize = size;
                e.afterMtime = mtime;
            }
        }
        e.offset = offset + pos;
        e.length = len;
        expect = e.seq + 1;
        out.push_back(std::move(e));
        pos += len;
        *end = offset + pos;
    }
    return out;
}

std::optional<CatchUp> planCatchUp(const std::vector<ChangeEntry>& entries, std::uint64_t cursor,
                                   const TableState& have, const TableState& now) {
    CatchUp c;
    c.lastSeq = cursor;
    TableState at = have;
    for (const ChangeEntry& e : entries) {
        if (e.seq <= cursor) continue;
        // Only the first entry used may follow a gap after the cursor; it must still start from
        // have, which the state check below requires.
        if (e.seq != c.lastSeq + 1 && c.lastSeq != cursor) return std::nullopt;
        // A full reload follows any entry too large to list, any entry without its stamp, or any
        // entry that does not start from the state reached so far.
        if (e.all || !e.stamped || !(e.before == at)) return std::nullopt;
        for (std::uint32_t r : e.records) {
            // Record 0, or one beyond the count its write left, is out of range.
            if (r == 0 || r > e.afterCount) return std::nullopt;
            c.records.push_back(r);
        }
        at = e.after();
        c.lastSeq = e.seq;
    }
    // The chain must end exactly at the state seen now. For example, have count 10, one entry
    // listing record 3 and leaving count 12, and now count 12 give records 3, 11 and 12.
    if (!(at == now)) return std::nullopt;
    for (std::uint32_t r = have.count + 1; r <= now.count; ++r) c.records.push_back(r);
    // An earlier entry may list a record that a later write dropped by lowering the count; such a
    // plan is refused.
    for (std::uint32_t r : c.records)
        if (r > now.count) return std::nullopt;
    std::sort(c.records.begin(), c.records.end());
    // Listed and appended records may overlap, so duplicates are removed after sorting.
    c.records.erase(std::unique(c.records.begin(), c.records.end()), c.records.end());
    return c;
}

// ---- ChangeFile

ChangeFile::~ChangeFile() { closeFile(); }

void ChangeFile::closeFile() {
    if (fd_ >= 0) io::close(fd_);
    fd_ = -1;
    writable_ = false;
    // Clears the cache, so the next load parses again from the header.
    cached_ = false;
}

bool ChangeFile::openFile(bool create) {
    // An open descriptor is reused unless writing is needed and it was opened read-only.
    if (fd_ >= 0 && (writable_ || !create)) return true;
    closeFile();
    int fd = io::open(path_.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    bool w = fd >= 0;
    // Falls back to read-only only when not creating, so a reader can still read a file it cannot
    // write, while a writer never gets a read-only descriptor.
    if (fd < 0 && !create) fd = io::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    if (io::fstat(fd, &st) != 0) {
        io::close(fd);
        return false;
    }
    fd_ = fd;
    writable_ = w;
    // Device and inode are kept so that load can notice the path now names another file.
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    cached_ = false;
    return true;
}

bool ChangeFile::load() {
    struct stat st{};
    if (io::stat(path_.c_str(), &st) != 0) {
        closeFile();
        return false;
    }
    if (fd_ >= 0 && (st.st_dev != dev_ || st.st_ino != ino_)) closeFile();  // replaced (a restore)
    if (fd_ < 0 && !openFile(false)) return false;
    char hb[kChangeHeaderSize];
    std::size_t got = 0;
    if (!preadFull(fd_, hb, sizeof hb, 0, &got)) return false;
    auto h = parseChangeHeader(std::string_view(hb, got));
    // A bad or short header fails the load; note then rewrites the file fresh, and readers reload
    // in full.
    if (!h) {
        cached_ = false;
        size_ = got;
        return false;
    }
    // Parsing restarts after the header when nothing is cached, when the layout or base changed (a
    // compaction or reset by another writer), or when the file is now shorter than the end already
    // parsed.
    if (!cached_ || h->layout != header_.layout || h->base != header_.base ||
        static_cast<std::uint64_t>(st.st_size) < end_) {
        cached_ = true;
        header_ = *h;
        entries_.clear();
        end_ = kChangeHeaderSize;
    }
    // The new tail, in pieces of 4 KiB.
    std::string tail;
    for (;;) {
        std::size_t old = tail.size();
        tail.resize(old + 4096);
        if (!preadFull(fd_, tail.data() + old, 4096, end_ + old, &got)) {
            cached_ = false;
            return false;
        }
        tail.resize(old + got);
        if (got < 4096) break;
    }
    // The first new entry must follow the last cached one, or base + 1 when none is cached.
    std::uint64_t expect = entries_.empty() ? header_.base + 1 : entries_.back().seq + 1;
    std::uint64_t end = end_;
    auto fresh = parseChangeEntries(tail, end_, expect, &end);
    // size_ counts everything on disk, including a damaged or unfinished tail past end_, which
    // note truncates.
    size_ = end_ + tail.size();
    end_ = end;
    for (auto& e : fresh) entries_.push_back(std::move(e));
    return true;
}

ChangeFile::Scan ChangeFile::readAfter(std::uint64_t cursor) {
    Scan s;
    if (!load()) return s;
    s.last = entries_.empty() ? header_.base : entries_.back().seq;
    // A cursor below base means the entries it needs were compacted away, so ok stays false,
    // although last is set.
    if (cursor < header_.base) return s;
    for (const auto& e : entries_)
        if (e.seq > cursor) s.entries.push_back(e);
    s.ok = true;
    return s;
}

void ChangeFile::writeFresh(std::uint64_t base) {
    // A new random layout makes every reader's cached header differ, so readers drop the entries
    // they parsed from the old content.
    ChangeHeader h{freshLayout(), base};
    std::string b = encodeChangeHeader(h);
    if (!pwriteFull(fd_, b, 0) || io::ftruncate(fd_, b.size()) != 0)
        throw StoreError("Nu se poate scrie fisierul de modificari " + path_.string() + ": " + std::strerror(errno));
    cached_ = true;
    header_ = h;
    entries_.clear();
    end_ = size_ = b.size();
}

std::uint64_t ChangeFile::note(const TableState& before, std::uint32_t afterCount, std::uint32_t afterGeneration,
                               const std::vector<std::uint32_t>& records) {
    auto fail = [&] {
        return StoreError("Nu se poate scrie fisierul de modificari " + path_.string() + ": " + std::strerror(errno));
    };
    if (!openFile(true)) throw fail();
    // A missing file or a bad header starts a fresh file with base 0.
    if (!load()) writeFresh(0);  // new, or damaged: start over (readers reload)
    if (size_ > end_ && io::ftruncate(fd_, end_) != 0) throw fail();  // a writer died while noting
    size_ = end_;

    ChangeEntry e;
    // Follows the last entry, or base when the file holds none, so numbering continues across
    // compactions and resets.
    e.seq = (entries_.empty() ? header_.base : entries_.back().seq) + 1;
    e.before = before;
    e.afterCount = afterCount;
    e.afterGeneration = afterGeneration;
    // More than kMaxListed records: the entry is marked all and readers reload in full.
    e.all = records.size() > kMaxListed;
    if (!e.all) {
        e.records = records;
        std::sort(e.records.begin(), e.records.end());
        e.records.erase(std::unique(e.records.begin(), e.records.end()), e.records.end());
    }
    std::string bytes = encodeChangeEntry(e);
    e.length = static_cast<std::uint32_t>(bytes.size());

    if (end_ + bytes.size() > kCompactAt) {
        // Keep the newest entries, rewritten in place after a new header.
        std::size_t keepFrom = entries_.size();
        std::uint64_t kept = 0;
        while (keepFrom > 0 && kept + entries_[keepFrom - 1].length <= kKeepOnCompact) kept += entries_[--keepFrom].length;
        // Layout + 1 makes readers' caches start over. base is the number before the first kept
        // entry (or before the new one when none is kept), so sequence numbers stay consecutive.
        ChangeHeader h{header_.layout + 1, keepFrom < entries_.size() ? entries_[keepFrom].seq - 1 : e.seq - 1};
        std::string all = encodeChangeHeader(h);
        std::vector<ChangeEntry> keep(entries_.begin() + static_cast<std::ptrdiff_t>(keepFrom), entries_.end());
        for (auto& k : keep) {
            k.offset = all.size();
            // Each kept entry is re-encoded at its new offset, and its stamp is kept because
            // encodeChangeEntry writes the stamp of a stamped entry.
            all += encodeChangeEntry(k);
        }
        if (!pwriteFull(fd_, all, 0) || io::ftruncate(fd_, all.size()) != 0) {
            cached_ = false;
            throw fail();
        }
        header_ = h;
        entries_ = std::move(keep);
        end_ = size_ = all.size();
    }
    e.offset = end_;
    // Synced before returning, so the entry is on disk before any record of the table is written.
    if (!pwriteFull(fd_, bytes, end_) || io::fdatasync(fd_) != 0) {
        cached_ = false;
        throw fail();
    }
    end_ += bytes.size();
    size_ = end_;
    entries_.push_back(std::move(e));
    return entries_.back().seq;
}

void ChangeFile::stamp(std::uint64_t seq, std::uint64_t size, std::int64_t mtime) {
    // Only the last entry noted through this object can be stamped; any other seq does nothing.
    if (fd_ < 0 || entries_.empty() || entries_.back().seq != seq) return;
    ChangeEntry& e = entries_.back();
    // The stamp takes the entry's last kStamp bytes. It is not synced here, and a failed write
    // leaves the entry unstamped on disk.
    if (!pwriteFull(fd_, stampBytes(seq, size, mtime), e.offset + e.length - kStamp)) {
        cached_ = false;
        return;
    }
    e.stamped = true;
    e.afterSize = size;
    e.afterMtime = mtime;
}

void ChangeFile::reset() {
    try {
        if (!openFile(true)) return;
        std::uint64_t last = 0;
        if (load()) last = entries_.empty() ? header_.base : entries_.back().seq;
        // base becomes the last sequence number, so numbering continues. The new layout stops any
        // reader from chaining entries across the replaced table.
        writeFresh(last);
        // The sync's result is not checked; a lost reset only leads readers to reload.
        io::fdatasync(fd_);
    } catch (const StoreError&) {
        cached_ = false;
    }
}

}  // namespace qor::store
