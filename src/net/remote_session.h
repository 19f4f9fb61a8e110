#pragma once
// The remote copy's account session: each operation is one exchange (a
// request file out, an answer file back) over its own connection, read
// into the documents folder. Used by the window and by qorctl.
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backup/remote/exchange_files.h"
#include "net/remote_connection.h"

namespace qor::net {

struct SessionSetup {
    RemoteServer server;            // host empty: looked up from addressBase
    QString addressBase;            // https base of the address file
    QString caFile;
    RemoteTimings timings;
    std::filesystem::path documentsDir;  // DocumentsDir: answers and attachments
    std::string email, password, locality, county;
};

class RemoteSession {
public:
    explicit RemoteSession(SessionSetup setup) : s_(std::move(setup)) {}

    // One exchange; the answer read, or nothing with error() set.
    std::optional<qor::remote::Answer> exchange(const std::vector<std::string>& commands,
                                                const std::vector<std::filesystem::path>& attachments = {});
    const std::string& error() const { return error_; }
    // The stop mark (the window was closed); cleared at login.
    void stop() { connection_.stop(); }
    void clearStop() { connection_.clearStop(); }
    RemoteProgress progress;
    SessionSetup& setup() { return s_; }

private:
    SessionSetup s_;
    RemoteConnection connection_;
    std::string error_;
    int serial_ = 0;
};

}  // namespace qor::net
