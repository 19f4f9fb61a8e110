// qorctl remote: the remote copy's files, packets, identity, account and
// address, offline; and qorctl suggest query.
#include <filesystem>
#include <iostream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "admin/admin_values.h"
#include "backup/remote/exchange_files.h"
#include "backup/remote/identity.h"
#include "backup/remote/packets.h"
#include "backup/remote/suggestion.h"
#include "cli/cmd_update.h"
#include "cli/network_part.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/text.h"

namespace fs = std::filesystem;

namespace qor::cli {
// Declared outside the anonymous namespace so it links to its definition with the network code. It
// is called only in builds with QOR_CLI_NET.
int remoteNetwork(const std::string& action, const Args& args, Io& io);
int suggestionSend(const remote::SuggestionFields& fields, const std::string& url, const std::string& ca,
                   int timeoutSeconds, Io& io);
namespace {

// Declared ahead because the Command tables below name them.
int runRemote(const Args& args, Io& io);
int runSuggest(const Args& args, Io& io);

const Command kRemote{
    "remote",
    "copia la distanta: cerere, raspuns, pachete, identitate, cont, adresa",
    "Utilizare:\n"
    "  qorctl remote request IESIRE [--attach FISIER]... < COMENZI\n"
    "  qorctl remote answer FISIER DOSAR\n"
    "  qorctl remote packets [--chunks N,N,...] < OCTETI\n"
    "  qorctl remote identity --email E --locality L --county C < PAROLA\n"
    "  qorctl remote account encode|decode TEXT\n"
    "  qorctl remote address < FISIER\n"
    "\n"
    "request scrie fisierul cererii (liniile de comanda de pe intrare, #ATTACH, /END,\n"
    "apoi fisierele atasate). answer citeste un raspuns cu DOSAR ca dosar de documente:\n"
    "pass=, confirmat=, data_crearii=, mesaj=, atasament=NUME<TAB>MARIME; un raspuns\n"
    "respins afiseaza eroare=Eroare la transmisie. si nu atinge nimic. packets taie\n"
    "pachetele din citiri de marimile date: CITIRE<TAB>ID<TAB>LUNGIME, apoi rest=N.\n"
    "identity afiseaza pachetul 11 in hexazecimal. account codifica sau decodifica EM.\n"
    "address afiseaza adresa serverului din fisierul de adresa.\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 esuat, 2 utilizare gresita.\n",
    runRemote,
};
const Command kSuggest{
    "suggest",
    "sugestia catre producator: verificari si cererea",
    "Utilizare: qorctl suggest query [--nume T] [--telefon T] [--mail T] [--comuna T]\n"
    "                                [--dosar DOSAR_DATE] < TEXT\n"
    "           qorctl suggest send --url BAZA [--ca PEM] [--timeout S] (optiunile lui query) < TEXT\n"
    "\n"
    "Campurile ca in fereastra (optiunile lipsa din cheile calculatorului, ca la\n"
    "deschidere), verificarile, apoi o linie balon (iesire 1) sau cerere=/sugestii.php?...\n"
    "send o si trimite (https): cerere=, mesajele, cheile calculatorului scrise ca in\n"
    "fereastra; iesire 0 doar cand sugestia a ajuns.\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 oprit de o verificare, 2 utilizare gresita.\n",
    runSuggest,
};
QORCTL_COMMAND(kRemote);
QORCTL_COMMAND(kSuggest);

// Reads the stream to its end, byte for byte, with no line handling.
std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

// Prints the problem on the error stream, then the command's usage, and returns usage()'s code.
int usageError(const Command& c, Io& io, const std::string& problem) {
    io.err << problem << '\n';
    return usage(c, io);
}

// Each line of standard input becomes one command. A trailing CR is stripped and empty lines are
// dropped. Every value in o.named becomes an attachment, since --attach is the only named option
// allowed.
int runRequest(const Args& args, Io& io) {
    update::Options o;
    std::string problem;
    // Parsing starts at index 1, past the action word; exactly one positional argument (IESIRE)
    // must remain.
    if (!update::parseOptions(args, 1, {"--attach"}, o, problem) || o.positional.size() != 1)
        return usageError(kRemote, io, problem.empty() ? "request IESIRE" : problem);
    std::vector<std::string> commands;
    std::string line;
    while (std::getline(io.in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) commands.push_back(line);
    }
    std::vector<fs::path> attachments;
    for (const auto& [k, v] : o.named) attachments.emplace_back(v);
    remote::writeRequest(o.positional[0], commands, attachments);
    return kOk;
}

int runAnswer(const Args& args, Io& io) {
    // args[0] is "answer", args[1] is the file and args[2] is the documents folder.
    if (args.size() != 3) return usageError(kRemote, io, "answer FISIER DOSAR");
    const remote::Answer a = remote::readAnswer(args[1], args[2]);
    if (a.refused) {
        io.out << "eroare=" << remote::kTransferError << '\n';
        return kFailed;
    }
    io.out << "pass=" << (a.wrongPassword ? "nu" : "da") << '\n';
    // Prints an empty value when the answer carried no confirmation state at all.
    io.out << "confirmat=" << (a.confirmed ? (*a.confirmed ? "da" : "nu") : "") << '\n';
    io.out << "data_crearii=" << a.createdOn << '\n';
    for (const std::string& m : a.messages) io.out << "mesaj=" << m << '\n';
    for (const remote::Attachment& t : a.attachments) io.out << "atasament=" << t.name << '\t' << t.size << '\n';
    return kOk;
}

// Imitates network reads by cutting standard input into the given sizes. For example, 10 bytes
// with --chunks 3,4 are fed as reads 1, 2 and 3 of 3, 4 and the remaining 3 bytes. Sizes are
// clipped to what is left, and sizes given after the input runs out are ignored.
int runPackets(const Args& args, Io& io) {
    update::Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--chunks"}, o, problem) || !o.positional.empty())
        return usageError(kRemote, io, problem.empty() ? "packets [--chunks N,N,...]" : problem);
    const std::string bytes = readAll(io.in);
    std::vector<std::size_t> sizes;
    if (auto c = o.get("--chunks")) {
        std::stringstream ss(*c);
        std::string part;
        while (std::getline(ss, part, ',')) {
            try {
                // A part that is empty (as in "3,,4") or not a number makes stoull throw, which
                // becomes a usage error.
                sizes.push_back(static_cast<std::size_t>(std::stoull(part)));
            } catch (const std::exception&) {
                return usageError(kRemote, io, "marime de citire gresita: " + part);
            }
        }
    }
    remote::PacketCutter cutter;
    std::size_t pos = 0;
    int read = 0;
    // The read number goes up before feeding, so output lines are numbered from 1. pos advances
    // even when the cutter rejects the bytes.
    auto feed = [&](std::size_t n) {
        ++read;
        auto packets = cutter.feed(std::string_view(bytes).substr(pos, n));
        pos += n;
        if (!packets) return false;
        for (const remote::Packet& p : *packets) io.out << read << '\t' << p.id << '\t' << p.payload.size() << '\n';
        return true;
    };
    for (std::size_t s : sizes) {
        if (pos >= bytes.size()) break;
        if (!feed(std::min(s, bytes.size() - pos))) {
            io.out << "eroare=pachet gresit\n";
            return kFailed;
        }
    }
    // Anything past the listed sizes, or all of the input when --chunks is absent, goes in as one
    // final read.
    if (pos < bytes.size() && !feed(bytes.size() - pos)) {
        io.out << "eroare=pachet gresit\n";
        return kFailed;
    }
    // Prints what the cutter still holds after the last read.
    io.out << "rest=" << cutter.rest() << '\n';
    return kOk;
}

// Takes the password from the first line of standard input, with a trailing CR removed. Locality
// and county are empty when not given.
int runIdentity(const Args& args, Io& io) {
    update::Options o;
    std::string problem;
    if (!update::parseOptions(args, 1, {"--email", "--locality", "--county"}, o, problem) || !o.get("--email"))
        return usageError(kRemote, io, problem.empty() ? "lipseste --email" : problem);
    std::string password;
    std::getline(io.in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    const std::string p = remote::identityPacket(*o.get("--email"), password, o.get("--locality").value_or(""),
                                                 o.get("--county").value_or(""));
    // Each byte is written as two lowercase hex digits, high nibble first; the byte 0x3A prints
    // "3a". The cast to unsigned char keeps bytes of 0x80 and above from indexing negatively.
    static const char* hex = "0123456789abcdef";
    for (char ch : p) {
        const auto c = static_cast<unsigned char>(ch);
        io.out << hex[c >> 4] << hex[c & 15];
    }
    io.out << '\n';
    return kOk;
}

// args[1] picks the direction and args[2] is the text. Decoding fails with exit 1 when
// decodeAccount finds no valid text.
int runAccount(const Args& args, Io& io) {
    if (args.size() != 3 || (args[1] != "encode" && args[1] != "decode"))
        return usageError(kRemote, io, "account encode|decode TEXT");
    if (args[1] == "encode") {
        io.out << remote::encodeAccount(args[2]) << '\n';
        return kOk;
    }
    auto d = remote::decodeAccount(args[2]);
    if (!d) {
        io.err << "Text codificat gresit.\n";
        return kFailed;
    }
    io.out << *d << '\n';
    return kOk;
}

int runAddress(const Args&, Io& io) {
    std::string text = readAll(io.in);
    if (text.size() > 4096) text.clear();  // the address file is capped
    // When no address can be read from the text, prints the no-internet error and exits with 1.
    auto a = remote::serverAddress(text);
    if (!a) {
        io.out << "eroare=Nu aveti internet!\n";
        return kFailed;
    }
    io.out << *a << '\n';
    return kOk;
}

// Dispatches on the action word. The network actions go to remoteNetwork only when built with
// QOR_CLI_NET, and otherwise to runInNetworkPart.
int runRemote(const Args& args, Io& io) {
    if (args.empty()) return usage(kRemote, io);
    const std::string& a = args[0];
    if (a == "request") return runRequest(args, io);
    if (a == "answer") return runAnswer(args, io);
    if (a == "packets") return runPackets(args, io);
    if (a == "identity") return runIdentity(args, io);
    if (a == "account") return runAccount(args, io);
    if (a == "address") return runAddress(args, io);
    if (a == "login" || a == "confirm" || a == "remind" || a == "set-password" || a == "send" || a == "list" ||
        a == "fetch" || a == "load" || a == "delete") {
#ifdef QOR_CLI_NET
        return remoteNetwork(a, args, io);
#else
        return runInNetworkPart(io);
#endif
    }
    return usageError(kRemote, io, "actiune necunoscuta: " + a);
}

// Builds the suggestion fields from options, falling back to machine settings. It normalizes and
// checks them, prints the query line, and for send also delivers it.
int runSuggest(const Args& args, Io& io) {
    if (args.empty() || (args[0] != "query" && args[0] != "send")) return usageError(kSuggest, io, "suggest query|send");
    const bool send = args[0] == "send";
    if (send && !hasNetworkPart()) return runInNetworkPart(io);  // before reading or writing anything
    update::Options o;
    std::string problem;
    std::vector<std::string> known{"--nume", "--telefon", "--mail", "--comuna", "--dosar"};
    // The sending options are known only for send, so passing them to query is a usage error.
    if (send) known.insert(known.end(), {"--url", "--ca", "--timeout"});
    if (!update::parseOptions(args, 1, known, o, problem) || !o.positional.empty())
        return usageError(kSuggest, io, problem);
    SettingsPaths paths;
    // --dosar chooses that data folder's settings; the machine settings file is always the default
    // one.
    if (auto d = o.get("--dosar")) paths = settingsPathsFor(*d);
    paths.machineFile = defaultMachineSettingsFile();
    const Settings s(paths);
    // A failed read gives an empty string, so a missing key does not stop the command. value_or
    // takes its argument already evaluated, so each machine key is read even when its option is
    // given.
    auto machine = [&](const char* key) {
        try {
            return s.readMachineSetting(key);
        } catch (const std::exception&) {
            return std::string();
        }
    };
    remote::SuggestionFields f;
    f.nume = o.get("--nume").value_or(machine("SugestieNume"));
    f.telefon = o.get("--telefon").value_or(machine("Telefon_fax"));
    f.mail = o.get("--mail").value_or(machine("Mail"));
    if (auto c = o.get("--comuna")) {
        f.comuna = *c;
    } else {
        f.comuna = machine("SugestieComuna");
        // Only when the saved locality is blank and --dosar is given is the locality derived from
        // that folder's admin values.
        if (trimView(f.comuna).empty() && o.get("--dosar")) {
            AdminValues v;
            loadAdminValues(v, s);
            f.comuna = remote::defaultComuna(trim(v.localitate), v.judetName());
        }
    }
    f.produs = readAll(io.in);
    // Normalizes the fields before the checks and the query, so both see the fields as the window
    // would hold them.
    f = remote::asTheWindowHoldsThem(f);
    // The first failing check prints a balon line with its control and text, and the exit code is
    // 1.
    if (auto b = remote::checkSuggestion(f)) {
        io.out << "balon\t" << b->control << '\t' << b->text << '\n';
        return kFailed;
    }
    io.out << "cerere=" << remote::suggestionQuery(f) << '\n';
    if (!send) return kOk;
#ifdef QOR_CLI_NET
    std::string url = o.get("--url").value_or(machine("ADRESA_PRODUCATOR"));
    return suggestionSend(f, url, o.get("--ca").value_or(machine("CA_SUPLIMENTAR")),
                          o.get("--timeout") ? std::atoi(o.get("--timeout")->c_str()) : 30, io);
#else
    return runInNetworkPart(io);
#endif
}

}  // namespace
}  // namespace qor::cli
