/*
 * Writes a downloaded package to disk and puts the updater's own file in place. PackageSink is
 * used in this order: open, then write for each block, then finish or abort. It copies each block
 * to a partial file, hashes it and keeps the first two bytes. finish then uses those bytes, the
 * byte count and the hash to decide whether the file and its statement move into place; otherwise
 * abort or the destructor deletes the partial file. decideHandover verifies a package already
 * waiting in the program folder, and writeOutUpdater replaces a file through a temporary file
 * beside it.
 */
#include "updater/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/files.h"
#include "updater/update_list.h"

namespace qor::updater {

namespace fs = std::filesystem;

namespace {

// One ::write call may take only part of the block, so it repeats until every byte is out; an
// interrupted call is retried, and any other error ends with false.
bool writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

PackageSink::PackageSink(fs::path dir, std::string installedName, Statement statement, std::string statementText)
    : dir_(std::move(dir)), name_(std::move(installedName)), statement_(std::move(statement)),
      statementText_(std::move(statementText)) {}

PackageSink::~PackageSink() {
    if (!done_) abort();
}

bool PackageSink::open() {
    std::error_code ec;
    // A partial file left by an earlier run is removed first, because O_EXCL makes the open fail
    // while the name exists.
    fs::remove(partPath(), ec);
    fd_ = ::open(partPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd_ >= 0;
}

bool PackageSink::write(const char* data, std::size_t n) {
    if (fd_ < 0 || over_ || failed_) return false;
    // The first two bytes are kept even across blocks: a block holding only "<" followed by one
    // starting with "!" fills both.
    for (std::size_t i = 0; i < n && received_ + i < 2; ++i) head_[received_ + i] = data[i];
    // Past the announced size nothing more is written, but received_ still grows, so finish
    // refuses on size.
    if (received_ + n > statement_.size) {
        over_ = true;
        received_ += n;
        return false;
    }
    if (!writeAll(fd_, data, n)) {
        failed_ = true;
        return false;
    }
    hasher_.update(data, n);
    received_ += n;
    return true;
}

int PackageSink::finish() {
    done_ = true;
    std::error_code ec;
    const bool synced = fd_ >= 0 && ::fsync(fd_) == 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    auto fail = [&](int code) {
        fs::remove(partPath(), ec);
        return code;
    };
    // A failed fsync counts as a write error only when the size was not exceeded; an oversized
    // transfer goes on to be reported by the checks below.
    if (failed_ || (!synced && !over_)) return fail(kCodeWrite);
    // This test comes before the size test, so an HTML page longer than the announced size still
    // gives code 2.
    if (received_ >= 2 && head_[0] == '<' && head_[1] == '!') return fail(2);
    if (over_ || received_ != statement_.size) {
        refusal_ = Refusal::Size;
        return fail(5);
    }
    const auto h = hasher_.final();
    if (sodium_memcmp(h.data(), statement_.hash.data(), h.size()) != 0) {
        refusal_ = Refusal::Content;
        return fail(5);
    }
    try {
        // The statement is written before the rename, so the package never stands under its final
        // name without it; if chmod or the rename fails, the statement is removed again.
        writeFileAtomic(statementPath(), statementText_);
    } catch (const FileError&) {
        return fail(kCodeWrite);
    }
    ::chmod(statementPath().c_str(), 0600);
    if (::chmod(partPath().c_str(), 0700) != 0 || ::rename(partPath().c_str(), packagePath().c_str()) != 0) {
        fs::remove(statementPath(), ec);
        return fail(kCodeWrite);
    }
    return 0;
}

void PackageSink::abort() {
    done_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    fs::remove(partPath(), ec);
}

Handover decideHandover(const fs::path& programDir, Fixed running, const PublicKey& key,
                        bool (*isFree)(const fs::path&, void*), void* ctx) {
    Handover h;
    h.package = programDir / "UpQOR";
    const fs::path sig = programDir / "UpQOR.sig";
    std::error_code ec;
    // symlink_status makes a link named UpQOR count as present even when its target is missing.
    if (!fs::exists(fs::symlink_status(h.package, ec))) return h;
    if (!isFree(h.package, ctx)) {
        h.action = HandoverAction::InUse;
        return h;
    }
    Expectation e;
    e.key = key;
    e.installed = running;
    e.name = "UpQOR";
    e.nameLessExe = true;
    // nameLessExe lets a statement naming "UpQOR.exe" match the local name "UpQOR".
    h.reason = verifyPackage(h.package, sig, e);
    if (h.reason == Refusal::None) {
        h.action = HandoverAction::Start;
        return h;
    }
    h.action = HandoverAction::Rejected;
    fs::remove(h.package, ec);
    fs::remove(sig, ec);
    return h;
}

WriteOutResult writeOutUpdater(const fs::path& target, std::string_view bytes, bool running) {
    if (running) return WriteOutResult::Running;
    std::error_code ec;
    // A missing target is no error; any other failure to delete stops before anything is written.
    fs::remove(target, ec);
    if (ec) return WriteOutResult::Failed;
    std::random_device rd;
    // For a target ".../VuRedir" the temporary name is ".../.VuRedir.<random number>", in the same
    // folder, so the rename below replaces the target in one step.
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + "." + std::to_string(rd()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
    if (fd < 0) return WriteOutResult::Failed;
    const bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::chmod(temp.c_str(), 0700) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        fs::remove(temp, ec);
        return WriteOutResult::Failed;
    }
    return WriteOutResult::Written;
}

}  // namespace qor::updater
