/*
 * Keeps a commit's rollback journal. The constructor encodes the tables' original bytes, writes
 * and syncs them under a temporary name, locks the file and renames it into place; finish removes
 * it as the commit point, or rollbackNow first writes the saved bytes back. The file holds magic,
 * table count, for each table its path, size, header and pieces, then a checksum and an end mark.
 * recoverJournals plays back each journal whose lock it can take and that decodes whole, then
 * deletes it.
 */
#include "store/journal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files.h"
#include "store/dbf_table.h"
#include "store/io_stats.h"

namespace qor::store {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'Q', 'O', 'R', 'J', 'N', 'L', '1', '\n'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};

int g_crashCounter = 0;

// Eight bytes, least significant first, so the file reads the same on any host.
void putU64(std::string& s, std::uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    s.append(b, 8);
}
bool getU64(const std::string& s, size_t& pos, std::uint64_t& v) {
    if (pos + 8 > s.size()) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(static_cast<unsigned char>(s[pos + static_cast<size_t>(i)])) << (8 * i);
    pos += 8;
    return true;
}
void putStr(std::string& s, const std::string& v) {
    putU64(s, v.size());
    s += v;
}
bool getStr(const std::string& s, size_t& pos, std::string& v) {
    std::uint64_t n;
    // Compared against what remains, not as pos + n, so a huge length read from a damaged file
    // cannot wrap around.
    if (!getU64(s, pos, n) || n > s.size() - pos) return false;
    v = s.substr(pos, n);
    pos += n;
    return true;
}
std::uint64_t checksum(std::string_view s) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Syncs the folder so that a create, rename or unlink in it reaches the disk; a folder that cannot
// be opened is skipped silently.
void syncDir(const fs::path& dir) {
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

// Uses the raw pwrite, so journal writes stay out of IoStats; a short write continues at the next
// offset and EINTR retries.
void pwriteAll(int fd, const char* p, size_t n, std::uint64_t off) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd, p + done, n - done, static_cast<off_t>(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw StoreError(std::string("Nu se poate scrie jurnalul tranzactiei: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(r);
    }
}

std::string encode(const std::vector<JournalTable>& tables) {
    // Exact size: magic, count, checksum and end mark, plus per table four 8-byte fields, and per
    // piece two.
    size_t size = sizeof kMagic + 8 + 8 + sizeof kEnd;
    for (const auto& t : tables) {
        size += 8 + t.path.size() + 8 + 8 + t.originalHeader.size() + 8;
        for (const auto& p : t.pieces) size += 8 + 8 + p.bytes.size();
    }
    std::string s;
    s.reserve(size);  // one allocation: a journal can hold every record of a table
    s.append(kMagic, sizeof kMagic);
    putU64(s, tables.size());
    for (const auto& t : tables) {
        putStr(s, t.path);
        putU64(s, t.originalSize);
        putStr(s, t.originalHeader);
        putU64(s, t.pieces.size());
        for (const auto& p : t.pieces) {
            putU64(s, p.offset);
            putStr(s, p.bytes);
        }
    }
    putU64(s, checksum(s));
    s.append(kEnd, sizeof kEnd);
    return s;
}

bool decode(const std::string& s, std::vector<JournalTable>& out) {
    // A journal cut short while being written lacks the end mark or fails the checksum, and is
    // refused as a whole.
    if (s.size() < sizeof kMagic + 8 + 4 || std::memcmp(s.data(), kMagic, sizeof kMagic) != 0) return false;
    if (std::memcmp(s.data() + s.size() - 4, kEnd, 4) != 0) return false;
    // The last 12 bytes are the checksum and the end mark; body is everything the checksum covers.
    size_t body = s.size() - 12;
    size_t cpos = body;
    std::uint64_t sum;
    if (!getU64(s, cpos, sum) || sum != checksum(std::string_view(s.data(), body))) return false;
    size_t pos = sizeof kMagic;
    std::uint64_t n;
    if (!getU64(s, pos, n)) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
        JournalTable t;
        std::uint64_t np;
        if (!getStr(s, pos, t.path) || !getU64(s, pos, t.originalSize) || !getStr(s, pos, t.originalHeader) ||
            !getU64(s, pos, np))
            return false;
        for (std::uint64_t k = 0; k < np; ++k) {
            JournalTable::Piece p;
            if (!getU64(s, pos, p.offset) || !getStr(s, pos, p.bytes)) return false;
            t.pieces.push_back(std::move(p));
        }
        out.push_back(std::move(t));
    }
    // Every byte before the checksum must be consumed; tables are appended to out, which is not
    // cleared.
    return pos == body;
}

// Per table: pieces first, then the saved header at offset 0, then the size cut back so bytes a
// commit appended are dropped; sync is off only for a journal that is not durable.
void playBack(const std::vector<JournalTable>& tables, bool sync = true) {
    for (const auto& t : tables) {
        int fd = ::open(t.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;  // the table is gone: nothing to restore
        ofdLock(fd, kWriteByte, 1, true, true);
        for (const auto& p : t.pieces) pwriteAll(fd, p.bytes.data(), p.bytes.size(), p.offset);
        if (!t.originalHeader.empty()) pwriteAll(fd, t.originalHeader.data(), t.originalHeader.size(), 0);
        if (::ftruncate(fd, static_cast<off_t>(t.originalSize)) != 0) {
            // a failure here leaves bytes beyond the count, which readers ignore
        }
        if (sync) ::fdatasync(fd);
        ofdUnlock(fd, kWriteByte, 1);
        ::close(fd);
    }
}

}  // namespace

void crashPoint() {
    const char* env = std::getenv("QOR_STORE_CRASH_AT");
    if (!env) return;
    int at = std::atoi(env);
    // _exit skips destructors, so a live Journal leaves its file behind as a real crash would;
    // without the variable nothing fires.
    if (++g_crashCounter == at) ::_exit(86);
}
void resetCrashPoints() { g_crashCounter = 0; }

void namedCrashPoint(const char* name) {
    const char* env = std::getenv("QOR_STORE_CRASH_NAMED");
    if (env && std::strcmp(env, name) == 0) ::_exit(86);
}

Journal::Journal(const fs::path& dir, std::vector<JournalTable> tables, bool durable)
    : dir_(dir), tables_(std::move(tables)), durable_(durable) {
    // With durable false, fd_ stays -1, so no file exists and finish and the destructor do
    // nothing.
    if (!durable_) return;
    // Written under a temporary name, locked, and renamed into place: a
    // journal visible under its real name is whole and its owner's lock is on it.
    std::random_device rd;
    fs::path tmp;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        // Pid plus a random number; a name whose final file exists is skipped and O_EXCL refuses
        // one in use, for up to 100 tries.
        std::string base = "qor-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000);
        path_ = dir / (base + ".qorjnl");
        tmp = dir / (base + ".qorjnl-new");
        if (fs::exists(path_)) continue;
        fd_ = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0)
        throw StoreError("Nu se poate crea jurnalul tranzactiei in " + dir.string() + ": " + std::strerror(errno));
    // The whole file is locked before it gets its real name, so recovery never finds an unlocked
    // live journal.
    ofdLock(fd_, 0, 0, true, true);
    std::string bytes = encode(tables_);
    // On any failure both names are removed and the file closed, leaving nothing for recovery, and
    // the error goes on.
    try {
        pwriteAll(fd_, bytes.data(), bytes.size(), 0);
        if (::fsync(fd_) != 0) throw StoreError("Nu se poate salva jurnalul tranzactiei");
        if (::rename(tmp.c_str(), path_.c_str()) != 0)
            throw StoreError("Nu se poate crea jurnalul tranzactiei in " + dir.string());
        syncDir(dir);
        io::countSyncs(2);
    } catch (...) {
        ::unlink(tmp.c_str());
        ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
        throw;
    }
}

Journal::~Journal() {
    if (fd_ >= 0) finish();
}

void Journal::finish() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    // The unlink reaching the disk is the commit point; the lock is kept until close.
    syncDir(dir_);
    io::countSyncs(1);
    ::close(fd_);
    fd_ = -1;
}

void Journal::rollbackNow() {
    playBack(tables_, durable_);
    finish();
}

int recoverJournals(const fs::path& dir) {
    int count = 0;
    std::error_code ec;
    std::vector<fs::path> found;
    // Names are gathered before any file is removed; with ec a missing folder yields none, and
    // .qorjnl-new files do not match.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".qorjnl") found.push_back(e.path());
    for (const auto& p : found) {
        int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        if (!ofdLock(fd, 0, 0, true, false)) {  // its owner is committing right now
            ::close(fd);
            continue;
        }
        std::string bytes;
        try {
            bytes = readWholeFile(p);
        } catch (...) {
            ::close(fd);
            continue;
        }
        std::vector<JournalTable> tables;
        // An incomplete journal was being written: no table was touched yet.
        if (decode(bytes, tables)) {
            playBack(tables);
            // Only journals played back are counted; an undecodable one is still deleted below.
            ++count;
        }
        ::unlink(p.c_str());
        syncDir(dir);
        ::close(fd);
    }
    return count;
}

}  // namespace qor::store
