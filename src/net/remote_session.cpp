/*
 * Carries out one account operation as a full file round trip. It finds the server host when none
 * is set, writes the request file, runs a RemoteConnection exchange, and reads the answer file.
 * The temporary files are removed on every path out.
 */
#include "net/remote_session.h"

#include "backup/remote/exchange.h"
#include "backup/remote/identity.h"
#include "core/files.h"

namespace qor::net {

namespace fs = std::filesystem;

std::optional<remote::Answer> RemoteSession::exchange(const std::vector<std::string>& commands,
                                                      const std::vector<fs::path>& attachments) {
    error_.clear();
    if (progress.text) progress.text(std::string(remote::kTextChecking));
    RemoteServer server = s_.server;
    if (server.host.isEmpty()) {
        // The lookup waits as long as an exchange does. Failing to find a host is reported as no
        // internet.
        server.host = fetchServerAddress(s_.addressBase, s_.caFile, s_.timings.waitMs);
        if (server.host.isEmpty()) {
            error_ = std::string(remote::kErrorNoInternet);
            return std::nullopt;
        }
    }
    // The serial keeps names apart within the session. For example, n=3 gives Comanda3.tmp and
    // TmpSrv3/Primit.cmd.
    const int n = ++serial_;
    std::error_code ec;
    fs::create_directories(s_.documentsDir, ec);
    const fs::path request = s_.documentsDir / ("Comanda" + std::to_string(n) + ".tmp");
    const fs::path answerDir = s_.documentsDir / ("TmpSrv" + std::to_string(n));
    const fs::path answer = answerDir / "Primit.cmd";
    try {
        fs::create_directories(answerDir);
        // Only the owner may access the answer folder.
        fs::permissions(answerDir, fs::perms::owner_all);
        remote::writeRequest(request, commands, attachments);
    } catch (const std::exception&) {
        fs::remove(request, ec);
        fs::remove_all(answerDir, ec);
        error_ = std::string(remote::kTransferError);
        return std::nullopt;
    }
    remote::ExchangeSetup setup{remote::identityPacket(s_.email, s_.password, s_.locality, s_.county), request,
                                answer};
    error_ = connection_.run(server, setup, s_.timings, progress);
    // The request and answer hold the password and the backup: never left behind.
    fs::remove(request, ec);
    if (!error_.empty()) {
        fs::remove_all(answerDir, ec);
        return std::nullopt;
    }
    std::optional<remote::Answer> a;
    try {
        // A read error counts the same as a missing answer.
        a = remote::readAnswer(answer, s_.documentsDir);
    } catch (const std::exception&) {
        a.reset();
    }
    fs::remove_all(answerDir, ec);
    // An answer that marks the request as refused is reported as a transfer error.
    if (!a || a->refused) {
        error_ = std::string(remote::kTransferError);
        return std::nullopt;
    }
    return a;
}

}  // namespace qor::net
