#pragma once
// The package as it arrives: streamed into "<name>.part" beside the program,
// hashed on the way and cut off as soon as it passes the size its statement
// gives; then checked and renamed into place with its statement beside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "updater/statement.h"

namespace qor::updater {

class PackageSink {
public:
    // dir: the program folder; installedName: the local name less ".exe";
    // statementText: the checked statement, kept as "<name>.sig".
    PackageSink(std::filesystem::path dir, std::string installedName, Statement statement,
                std::string statementText);
    ~PackageSink();  // an unfinished transfer leaves nothing behind
    PackageSink(const PackageSink&) = delete;
    PackageSink& operator=(const PackageSink&) = delete;

    // Creates the partial file (owner only); false when it cannot be written.
    bool open();
    // Appends a block; false when it passes the announced size or cannot be
    // written (the transfer must stop).
    bool write(const char* data, std::size_t n);
    std::uint64_t received() const { return received_; }

    // The end of the transfer: the web-page test (code 2), then size and hash
    // (code 5), then the rename (code 3 on failure). 0: the package is in place.
    int finish();
    // Stops: the partial file is deleted.
    void abort();

    Refusal refusal() const { return refusal_; }
    std::filesystem::path partPath() const { return dir_ / (name_ + ".part"); }
    std::filesystem::path packagePath() const { return dir_ / name_; }
    std::filesystem::path statementPath() const { return dir_ / (name_ + ".sig"); }

private:
    std::filesystem::path dir_;
    std::string name_;
    Statement statement_;
    std::string statementText_;
    int fd_ = -1;
    bool over_ = false, failed_ = false, done_ = false;
    std::uint64_t received_ = 0;
    char head_[2] = {0, 0};
    Hasher hasher_;
    Refusal refusal_ = Refusal::None;
};

// What the start-up does with a package waiting in the program folder.
enum class HandoverAction {
    NoPackage,  // nothing there
    InUse,      // locked or busy: left alone, the start goes on
    Start,      // verified: start it and end
    Rejected,   // failed its verification: deleted with its statement, the start goes on
};

struct Handover {
    HandoverAction action = HandoverAction::NoPackage;
    std::filesystem::path package;
    Refusal reason = Refusal::None;
};

// The pending package "UpQOR" (with "UpQOR.sig") in programDir, checked
// against the running version and the key. isFree tells whether the file is
// not in use. A rejected package and its statement are deleted.
Handover decideHandover(const std::filesystem::path& programDir, Fixed running, const PublicKey& key,
                        bool (*isFree)(const std::filesystem::path&, void*), void* ctx);

// The updater written out of the program: the old file deleted, the new one
// written beside it and renamed into place, owner-only and executable.
// Nothing is written when the updater runs (running: its lock is held).
enum class WriteOutResult { Written, Running, Failed };
WriteOutResult writeOutUpdater(const std::filesystem::path& target, std::string_view bytes, bool running);

}  // namespace qor::updater
