// qorctl update check / fetch: the update list and the package from the
// maker's server, over HTTPS.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <ostream>

#include "cli/cmd_update.h"
#include "core/files.h"
#include "net/update_client.h"
#include "updater/statement.h"

namespace qor::cli::update {

namespace {

int networkAction(const std::string& action, const Args& args, Io& io) {
    const bool fetch = action == "fetch";
    Options o;
    std::string problem;
    std::vector<std::string> known{"--url", "--installed", "--county", "--locality", "--obs", "--product", "--ca",
                                   "--timeout"};
    // fetch accepts every check option plus --dir and --key, and then requires both.
    if (fetch) known.insert(known.end(), {"--dir", "--key"});
    if (!parseOptions(args, 1, known, o, problem) || !o.positional.empty() || !o.get("--url") ||
        !o.get("--installed") || (fetch && (!o.get("--dir") || !o.get("--key")))) {
        // problem is empty when parsing succeeded but a required option is missing or a positional
        // was given, so a general message is printed instead.
        io.err << (problem.empty() ? "lipsesc optiuni obligatorii" : problem) << '\n';
        io.err << "Utilizare: qorctl update " << action << " --url BAZA --installed V"
               << (fetch ? " --dir DOSAR --key PUB" : "") << " [...]; vezi qorctl update --help\n";
        return kUsage;
    }
    int argc = 1;
    char name[] = "qorctl";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Qt's event loop needs an application object. One is created only when the process has none,
    // and it is destroyed on return. argc and argv are declared before app, so they outlive it.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    net::UpdateConfig config;
    config.base = QString::fromStdString(*o.get("--url"));
    if (auto ca = o.get("--ca")) config.caFile = QString::fromStdString(*ca);
    // The timeout is given in seconds, raised to at least 1 and turned into milliseconds, so
    // --timeout 0 or non-numeric text gives 1000.
    if (auto t = o.get("--timeout")) config.idleTimeoutMs = std::max(1, std::atoi(t->c_str())) * 1000;
    QTemporaryDir scratch;
    // check gets a QTemporaryDir as its folder, which is removed when scratch is destroyed. fetch
    // uses --dir.
    config.dir = fetch ? std::filesystem::path(*o.get("--dir")) : std::filesystem::path(scratch.path().toStdString());
    if (fetch) {
        try {
            config.key = updater::parsePublicKey(readWholeFile(*o.get("--key")));
        } catch (const FileError& e) {
            io.err << e.what() << '\n';
            return kFailed;
        }
        if (!config.key) {
            io.err << "Cheia publica nu este valida.\n";
            return kFailed;
        }
    }
    net::UpdateArguments a;
    a.version = QString::fromStdString(*o.get("--installed"));
    if (auto v = o.get("--product")) a.product = QString::fromStdString(*v);
    if (auto v = o.get("--county")) a.county = QString::fromStdString(*v);
    if (auto v = o.get("--locality")) a.locality = QString::fromStdString(*v);
    if (auto v = o.get("--obs")) a.obs = QString::fromStdString(*v);

    net::UpdateClient client(config, a);
    io.out << "cerere=" << client.requestPath().toStdString() << '\n';
    QEventLoop loop;
    int code = 0;
    // Both signals store their code and quit the same loop, so each exec returns after one of them
    // fires.
    QObject::connect(&client, &net::UpdateClient::checked, &loop, [&](int c) {
        code = c;
        loop.quit();
    });
    QObject::connect(&client, &net::UpdateClient::downloaded, &loop, [&](int c) {
        code = c;
        loop.quit();
    });
    client.check();
    loop.exec();
    // kCodeUpToDate counts as success and the list is printed. Because only kCodeOk leads to
    // download, fetch stops at that point with exit 0.
    if (code != updater::kCodeOk && code != updater::kCodeUpToDate) {
        if (!client.lastError().isEmpty()) io.err << "eroare=" << client.lastError().toStdString() << '\n';
        io.out << "cod=" << code << "\nstare=" << updater::statusText(code) << '\n';
        return kFailed;
    }
    printList(io.out, client.list());
    if (!fetch || code != updater::kCodeOk) return kOk;
    client.download();
    loop.exec();
    // code now holds the result of download, which replaced the check code.
    io.out << "kb=" << client.receivedBytes() / 1024 << '\n'
           << "cod=" << code << '\n'
           << "stare=" << updater::statusText(code) << '\n';
    if (code != updater::kCodeOk && !client.lastError().isEmpty())
        io.err << "eroare=" << client.lastError().toStdString() << '\n';
    // The refusal word is added only when the package was rejected.
    if (code == updater::kCodeRejected)
        io.err << "motiv=" << updater::refusalWord(client.refusal()) << '\n';
    if (code != updater::kCodeOk) return kFailed;
    io.out << "pachet=" << client.packagePath().string() << '\n';
    return kOk;
}

}  // namespace

int runNetwork(const std::string& action, const Args& args, Io& io) { return networkAction(action, args, io); }

}  // namespace qor::cli::update
