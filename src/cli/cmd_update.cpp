// qorctl update: the update list, signed statements, the maker's keys and the
// hand-over at start-up.
#include "cli/cmd_update.h"
#include "cli/network_part.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "app/startup.h"
#include "app/startup_sequence.h"
#include "core/files.h"
#include "updater/package.h"
#include "updater/statement.h"

namespace fs = std::filesystem;

namespace qor::cli {
namespace update {

// Implements the offline actions of the update command and the option parsing they share with the
// network actions. run dispatches on the first argument. Each action parses its options with
// parseOptions after the action name, checks the ones it requires, then calls the updater library
// to read a list, verify or sign a package, make keys or decide the start-up hand-over. Keys and
// statements go to new files through writeNew, which never overwrites, and secret material is
// wiped with sodium_memzero after use. get returns the last value given for a name.
std::optional<std::string> Options::get(const std::string& name) const {
    std::optional<std::string> v;
    for (const auto& [k, val] : named)
        if (k == name) v = val;
    return v;
}

// Scans args from index from onward. A token longer than two characters that starts with -- must
// be in known, and it takes the next argument as its value: in --installed --product, --product
// becomes the value of --installed. A bare -- counts as positional. On failure, problem holds the
// message and out may be partly filled.
bool parseOptions(const Args& args, std::size_t from, const std::vector<std::string>& known, Options& out,
                  std::string& problem) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            bool ok = false;
            for (const auto& k : known) ok = ok || k == a;
            if (!ok) {
                problem = "optiune necunoscuta: " + a;
                return false;
            }
            if (i + 1 >= args.size()) {
                problem = "lipseste valoarea optiunii " + a;
                return false;
            }
            // Repeated options are all kept in order, and Options::get picks the last one.
            out.named.emplace_back(a, args[++i]);
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

void printList(std::ostream& out, const updater::UpdateList& l) {
    out << "cod=" << l.code << '\n'
        << "stare=" << updater::statusText(l.code) << '\n'
        << "instalata=" << updater::formatVersion(l.installed) << '\n'
        << "noua=" << updater::formatVersion(l.newest) << '\n';
    // Each note gets its own nota= line. nume_local= comes from localNameOf applied to the file
    // name.
    for (const std::string& n : l.notes) out << "nota=" << n << '\n';
    out << "fisier=" << l.file << '\n'
        << "marime_kb=" << l.sizeKb << '\n'
        << "nume_local=" << updater::localNameOf(l.file) << '\n';
}

#ifndef QOR_CLI_NET
// In a build without the network part, check and fetch are answered by runInNetworkPart.
int runNetwork(const std::string&, const Args&, Io& io) { return runInNetworkPart(io); }
#endif

}  // namespace update

namespace {

using namespace qor::updater;
using update::Options;

int run(const Args& args, Io& io);

const Command kUpdate{
    "update",
    "actualizarea programului: lista, semnaturi, chei, preluare",
    "Utilizare:\n"
    "  qorctl update parse --installed V [--product N] < LISTA\n"
    "  qorctl update check --url BAZA --installed V [--county N] [--locality T] [--obs T]\n"
    "                      [--product N] [--ca PEM] [--timeout S]\n"
    "  qorctl update fetch --dir DOSAR --key PUB (optiunile lui check)\n"
    "  qorctl update verify --key PUB --installed V [--product N] [--name NUME] PACHET SEMNATURA\n"
    "  qorctl update keygen PUB SEC\n"
    "  qorctl update sign --key SEC --product N --version V [--name NUME] PACHET SEMNATURA\n"
    "  qorctl update handover DOSAR_PROGRAM --installed V --key PUB\n"
    "\n"
    "parse citeste lista de actualizari si afiseaza cod=, stare=, instalata=, noua=,\n"
    "nota= (cate una), fisier=, marime_kb=, nume_local=.\n"
    "check cere lista de la server (https) si o afiseaza, precedata de cerere=.\n"
    "fetch face verificarea, apoi preia semnatura si pachetul ca dupa acceptare:\n"
    "kb=, cod=, stare= si pachet=CALE cand pachetul este pus la locul lui.\n"
    "verify: valid sau invalid: format|semnatura|produs|versiune|nume|marime|continut.\n"
    "keygen scrie o pereche noua de chei (SEC doar pentru proprietar; nu suprascrie).\n"
    "sign scrie declaratia semnata a unui pachet (partea producatorului).\n"
    "handover: ce face pornirea cu pachetul UpQOR din DOSAR_PROGRAM: porneste=CALE,\n"
    "niciun pachet, in folosinta sau respins=MOTIV (pachetul respins este sters).\n"
    "\n"
    "Cod de iesire: 0 reusit (sau valid), 1 esuat (sau invalid), 2 utilizare gresita.\n",
    run,
};
QORCTL_COMMAND(kUpdate);

// Prints the specific problem first, then returns whatever usage returns for the general text.
int usageError(Io& io, const std::string& problem) {
    io.err << problem << '\n';
    return usage(kUpdate, io);
}

// Returns nullopt both when the file cannot be read and when its text is not a valid key, after
// reporting the reason on stderr. Exceptions other than FileError propagate.
std::optional<PublicKey> readPublicKey(const std::string& path, Io& io) {
    try {
        auto k = parsePublicKey(readWholeFile(path));
        if (!k) io.err << "Cheia publica din " << path << " nu este valida.\n";
        return k;
    } catch (const FileError& e) {
        io.err << e.what() << '\n';
        return std::nullopt;
    }
}

std::optional<Fixed> versionOption(const Options& o, const char* name) {
    auto v = o.get(name);
    // Gives nullopt only when the option is absent. Otherwise the text goes to parseVersion
    // unchanged.
    if (!v) return std::nullopt;
    return parseVersion(*v);
}

int runParse(const Args& args, Io& io) {
    Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--installed", "--product"}, o, problem)) return usageError(io, problem);
    // A positional argument is refused with the same message as a missing --installed.
    if (!o.get("--installed") || !o.positional.empty()) return usageError(io, "lipseste --installed");
    // Standard input is read only after the options are accepted, and its whole text is passed
    // unchanged as the list.
    const std::string text((std::istreambuf_iterator<char>(io.in)), std::istreambuf_iterator<char>());
    // The product number comes from atoi on --product, or from kProduct when the option is absent.
    const int product = o.get("--product") ? std::atoi(o.get("--product")->c_str()) : kProduct;
    update::printList(io.out, parseUpdateList(text, *versionOption(o, "--installed"), product));
    return kOk;
}

int runVerify(const Args& args, Io& io) {
    Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--key", "--installed", "--product", "--name"}, o, problem))
        return usageError(io, problem);
    if (!o.get("--key") || !o.get("--installed") || o.positional.size() != 2)
        return usageError(io, "lipsesc --key, --installed, PACHET sau SEMNATURA");
    auto key = readPublicKey(*o.get("--key"), io);
    if (!key) return kFailed;
    Expectation e;
    e.key = *key;
    e.installed = *versionOption(o, "--installed");
    e.product = o.get("--product") ? std::atoi(o.get("--product")->c_str()) : kProduct;
    // Without --name, the expected name is the package file's own name, and nameLessExe is set for
    // verifyPackage.
    if (auto n = o.get("--name")) {
        e.name = *n;
    } else {
        e.name = fs::path(o.positional[0]).filename().string();
        e.nameLessExe = true;
    }
    // Any refusal prints invalid: followed by its word and gives exit 1, as the usage text states.
    const Refusal r = verifyPackage(o.positional[0], o.positional[1], e);
    if (r == Refusal::None) {
        io.out << "valid\n";
        return kOk;
    }
    io.out << "invalid: " << refusalWord(r) << '\n';
    return kFailed;
}

// Writes a new file (never over an existing one) with the given mode.
bool writeNew(const fs::path& p, const std::string& text, mode_t mode, Io& io) {
    // O_EXCL makes creation fail when anything already exists at p, and O_NOFOLLOW refuses a
    // symbolic link as the last component, so an existing file is never truncated. The mode
    // applies only to the newly created file and is subject to the umask.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        io.err << "Nu pot scrie " << p.string() << " (exista deja sau dosarul nu permite).\n";
        return false;
    }
    // A short write counts as failure, and fsync makes the content reach storage before success is
    // reported. On failure, the partly written file is removed.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        std::error_code ec;
        fs::remove(p, ec);
        io.err << "Nu pot scrie " << p.string() << ".\n";
    }
    return ok;
}

int runKeygen(const Args& args, Io& io) {
    if (args.size() != 3) return usageError(io, "keygen PUB SEC");
    std::error_code ec;
    // symlink_status looks at both paths without following links, so a dangling link also counts
    // as existing. This gives a clear message before writeNew would refuse anyway.
    if (fs::exists(fs::symlink_status(args[1], ec)) || fs::exists(fs::symlink_status(args[2], ec))) {
        io.err << "Fisierele cheilor exista deja; nu sunt suprascrise.\n";
        return kFailed;
    }
    PublicKey pk{};
    SecretKey sk{};
    generateKeyPair(pk, sk);
    std::string secret = secretKeyText(sk);
    // The secret key is written first, with mode 0600. The public key is written only if that
    // write succeeded.
    const bool ok = writeNew(args[2], secret, 0600, io) && writeNew(args[1], publicKeyText(pk), 0644, io);
    // Both the key array and its text form are wiped whether or not the writes succeeded.
    sodium_memzero(sk.data(), sk.size());
    sodium_memzero(secret.data(), secret.size());
    if (!ok) {
        // On any failure the secret key file is removed, so no secret is left without its public
        // half.
        fs::remove(args[2], ec);
        return kFailed;
    }
    return kOk;
}

int runSign(const Args& args, Io& io) {
    Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--key", "--product", "--version", "--name"}, o, problem))
        return usageError(io, problem);
    if (!o.get("--key") || !o.get("--product") || !o.get("--version") || o.positional.size() != 2)
        return usageError(io, "lipsesc --key, --product, --version, PACHET sau SEMNATURA");
    std::optional<SecretKey> sk;
    try {
        std::string text = readWholeFile(*o.get("--key"));
        sk = parseSecretKey(text);
        // The key file text is wiped as soon as it has been parsed.
        sodium_memzero(text.data(), text.size());
    } catch (const FileError& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
    if (!sk) {
        io.err << "Cheia secreta nu este valida.\n";
        return kFailed;
    }
    // The name defaults to the package's file name. It must pass plainFileName before anything is
    // hashed.
    const std::string name = o.get("--name") ? *o.get("--name") : fs::path(o.positional[0]).filename().string();
    if (!plainFileName(name)) return usageError(io, "numele pachetului nu este un nume simplu de fisier");
    std::uint64_t size = 0;
    // hashFile also reports the byte size, which the statement carries along with the hash.
    auto hash = hashFile(o.positional[0], &size);
    if (!hash) {
        io.err << "Nu pot citi " << o.positional[0] << ".\n";
        return kFailed;
    }
    const Fixed version = parseVersion(*o.get("--version"));
    // A version that parses to zero or less is rejected as a usage error.
    if (version <= 0) return usageError(io, "versiune gresita");
    const std::string text =
        signStatement(*sk, std::atoi(o.get("--product")->c_str()), version, name, size, *hash);
    // The secret key is wiped once the statement exists, before the statement file is written.
    sodium_memzero(sk->data(), sk->size());
    return writeNew(o.positional[1], text, 0644, io) ? kOk : kFailed;
}

int runHandover(const Args& args, Io& io) {
    Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--installed", "--key"}, o, problem)) return usageError(io, problem);
    if (!o.get("--installed") || !o.get("--key") || o.positional.size() != 1)
        return usageError(io, "lipsesc DOSAR_PROGRAM, --installed sau --key");
    auto key = readPublicKey(*o.get("--key"), io);
    if (!key) return kFailed;
    startup::StartupHooks hooks;
    // The lambda lets decideHandover ask the StartupHooks passed as ctx whether the installer at a
    // path is free. hooks lives on this frame, so it outlives the call.
    const Handover h = decideHandover(
        o.positional[0], *versionOption(o, "--installed"), *key,
        [](const fs::path& p, void* ctx) { return static_cast<startup::StartupHooks*>(ctx)->installerFree(p); },
        &hooks);
    switch (h.action) {
    case HandoverAction::NoPackage: io.out << "niciun pachet\n"; break;
    case HandoverAction::InUse: io.out << "in folosinta\n"; break;
    case HandoverAction::Start: io.out << "porneste=" << h.package.string() << '\n'; break;
    case HandoverAction::Rejected: io.out << "respins=" << refusalWord(h.reason) << '\n'; break;
    }
    // Every hand-over decision, a rejection included, exits with 0. The outcome appears only in
    // the printed line.
    return kOk;
}

int run(const Args& args, Io& io) {
    if (args.empty()) return usage(kUpdate, io);
    const std::string& a = args[0];
    if (a == "parse") return runParse(args, io);
    if (a == "verify") return runVerify(args, io);
    if (a == "keygen") return runKeygen(args, io);
    if (a == "sign") return runSign(args, io);
    if (a == "handover") return runHandover(args, io);
    // Both network actions share one handler, which receives the action name and tells them apart.
    if (a == "check" || a == "fetch") return update::runNetwork(a, args, io);
    return usageError(io, "actiune necunoscuta: " + a);
}

}  // namespace
}  // namespace qor::cli
