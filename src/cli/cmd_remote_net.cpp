// qorctl remote login | confirm | remind | set-password | send | list |
// fetch | delete: exchanges with the remote-copy server.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <iostream>
#include <memory>

#include "admin/admin_values.h"
#include "backup/backup.h"
#include "backup/remote/exchange.h"
#include "checks/contact_checks.h"
#include "checks/sanitize.h"
#include "backup/remote/exchange_files.h"
#include "backup/remote/identity.h"
#include "backup/remote/kept_list.h"
#include "backup/remote/suggestion.h"
#include "net/https_get.h"
#include "net/suggestion_send.h"
#include "cli/cmd_update.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/text.h"
#include "net/remote_connection.h"
#include "net/remote_session.h"
#include "store/dbf_table.h"

namespace fs = std::filesystem;

namespace qor::cli {

namespace {

// Turns each newline into a literal backslash-n and drops CR characters, so a message stays on one
// tab-separated line. For example, "a\r\nb" becomes "a\nb" written with a literal backslash.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out;
}

// Writes one line: mesaj, caption, kind, escaped text and OK, separated by tabs.
void message(Io& io, std::string_view caption, std::string_view kind, std::string_view text) {
    io.out << "mesaj\t" << caption << '\t' << kind << '\t' << escaped(text) << "\tOK\n";
}

// One exchange through the session; the error shown as the window shows it.
// The backup's messages as qorctl prints them.
class PrintedBackupUi final : public backup::BackupUi {
public:
    explicit PrintedBackupUi(Io& io) : io_(io) {}
    // The kind is masked to its low two bits, so the label index stays within 0..3 for any value.
    void message(const std::string& caption, const std::string& text, backup::MessageKind kind) override {
        static const char* kinds[] = {"Atentie", "Eroare", "Informatie", "Confirmare"};
        qor::cli::message(io_, caption, kinds[static_cast<int>(kind) & 3], text);
    }

private:
    Io& io_;
};

// On failure, prints the session's error as an Eroare message and returns nullopt. On success,
// prints each server message as Informatie before returning the answer. The leading newline in
// each text shows as a leading \n after escaping.
std::optional<remote::Answer> exchange(net::RemoteSession& session, const std::vector<std::string>& commands,
                                       const std::vector<fs::path>& attachments, Io& io) {
    auto a = session.exchange(commands, attachments);
    if (!a) {
        message(io, "Transmitere date", "Eroare", "\n" + session.error());
        return std::nullopt;
    }
    for (const std::string& m : a->messages) message(io, "Mesaj de la Server", "Informatie", "\n" + m);
    return a;
}

}  // namespace

// Strips --trace, parses the options and requires --email and either --server or --url. It makes
// sure a QCoreApplication exists, reads and checks the password, and builds the session setup.
// Then it runs the requested action in the working folder.
int remoteNetwork(const std::string& action, const Args& givenArgs, Io& io) {
    // --trace is a flag; every other option has a value.
    Args args;
    bool trace = false;
    for (const std::string& a : givenArgs) {
        if (a == "--trace") trace = true;
        else args.push_back(a);
    }
    update::Options o;
    std::string problem;
    if (!update::parseOptions(args, 1,
                              {"--email", "--server", "--url", "--port", "--ca", "--timeout", "--ping", "--dosar",
                               "--work", "--archive", "--obs"},
                              o, problem) ||
        !o.get("--email") || (!o.get("--server") && !o.get("--url"))) {
        io.err << (problem.empty() ? "lipsesc --email si --server sau --url" : problem) << '\n';
        return kUsage;
    }
    // app is declared after argc and argv, so it is destroyed before them and they outlive it as
    // Qt requires. An existing instance is reused.
    int argc = 1;
    char name[] = "qorctl";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    net::SessionSetup s;
    s.email = SanitizeText(*o.get("--email"));
    // The first line of standard input is the password. If reading fails, the password is left
    // empty, which the check below reports.
    if (!std::getline(io.in, s.password)) s.password.clear();
    if (!s.password.empty() && s.password.back() == '\r') s.password.pop_back();
    s.password = SanitizeText(s.password);
    // The login's checks, as the window makes them.
    if (!EmailValid(s.email)) {
        io.out << "balon\temail\tEmail incorect!!\n";
        return kFailed;
    }
    if (s.password.empty()) {
        io.out << "balon\tparola\tLipseste parola!!\n";
        return kFailed;
    }
    // Seconds become milliseconds with a floor of one second: --timeout 20 gives 20000, and text
    // that is not a number gives 1000.
    if (auto t = o.get("--timeout")) s.timings.waitMs = std::max(1, std::atoi(t->c_str())) * 1000;
    if (auto t = o.get("--ping")) s.timings.pingMs = std::max(1, std::atoi(t->c_str())) * 1000;
    if (auto c = o.get("--ca")) s.caFile = QString::fromStdString(*c);
    // --dosar supplies the locality and county from that folder's admin values.
    if (auto d = o.get("--dosar")) {
        AdminValues v;
        loadAdminValues(v, Settings(settingsPathsFor(*d)));
        s.locality = trim(v.localitate);
        s.county = v.judetName();
    }
    if (auto srv = o.get("--server")) {
        // The text is split at the last colon: "h:8080" gives host "h" and port 8080. With no
        // colon, the whole text is the host and the port is left as it was. atoi's result is cut
        // down to 16 bits.
        const auto colon = srv->rfind(':');
        s.server.host = QString::fromStdString(srv->substr(0, colon));
        if (colon != std::string::npos) s.server.port = static_cast<quint16>(std::atoi(srv->c_str() + colon + 1));
    } else {
        // Without --server, the URL is the address base and the port is --port or
        // remote::kDefaultPort.
        s.addressBase = QString::fromStdString(*o.get("--url"));
        s.server.port = static_cast<quint16>(o.get("--port") ? std::atoi(o.get("--port")->c_str()) : remote::kDefaultPort);
    }
    // A folder given with --work is created and kept. Otherwise a QTemporaryDir is used, and it is
    // removed when privateWork is destroyed at the end of the call.
    std::unique_ptr<QTemporaryDir> privateWork;
    if (auto w = o.get("--work")) {
        s.documentsDir = *w;
        fs::create_directories(s.documentsDir);
    } else {
        privateWork = std::make_unique<QTemporaryDir>();
        s.documentsDir = privateWork->path().toStdString();
    }
    const fs::path work = s.documentsDir;
    net::RemoteSession session(s);
    if (trace) {
        session.progress.text = [](const std::string& t) { std::cerr << "progres=" << t << '\n'; };
        session.progress.trace = [](char d, quint32 id, qsizetype len) {
            std::cerr << d << ' ' << id << ' ' << len << '\n';
        };
    }

    if (action == "login" || action == "confirm") {
        std::vector<std::string> commands;
        if (action == "confirm") {
            // The code must have at most six characters and is padded with leading zeros, so "123"
            // is sent as "000123".
            if (o.positional.size() != 1 || o.positional[0].size() > 6) {
                io.out << "balon\tCodConf\tCod incorect!\n";
                return kFailed;
            }
            std::string code = o.positional[0];
            code.insert(0, 6 - code.size(), '0');
            commands.push_back("/CHECKCOD " + code);
        }
        // /INFO always comes last, so confirm sends /CHECKCOD and then /INFO in one exchange.
        commands.push_back("/INFO");
        auto a = exchange(session, commands, {}, io);
        if (!a) return kFailed;
        if (a->wrongPassword) {
            message(io, "Conectare la server", "Eroare", "\nParola este incorecta!");
            return kFailed;
        }
        // An answer without a confirmation state counts as not confirmed.
        const bool confirmed = a->confirmed.value_or(false);
        io.out << "confirmat=" << (confirmed ? "da" : "nu") << "\ndata_crearii=" << a->createdOn << '\n';
        if (action == "confirm" && !confirmed) {
            message(io, "Verificare Cod", "Eroare", "\nCodul introdus este incorect!");
            return kFailed;
        }
        return kOk;
    }
    if (action == "remind") return exchange(session, {"/EMAIL_PASS"}, {}, io) ? kOk : kFailed;
    if (action == "set-password") {
        // The new password is the next line of standard input, after the login password's line.
        std::string fresh;
        std::getline(io.in, fresh);
        if (!fresh.empty() && fresh.back() == '\r') fresh.pop_back();
        if (fresh.empty()) return kUsage;
        return exchange(session, {"/SET_PASS " + fresh}, {}, io) ? kOk : kFailed;
    }
    if (action == "send") {
        auto archive = o.get("--archive");
        auto dosar = o.get("--dosar");
        if (!archive && !dosar) {
            io.err << "send --archive ARHIVA | --dosar DOSAR_DATE [--obs TEXT]\n";
            return kUsage;
        }
        // The file to upload is built as "Srv" in the working folder and removed after the
        // exchange, whatever its outcome.
        const fs::path srv = work / "Srv";
        std::error_code ec;
        std::string remark = "Salvare la inchiderea programului.";
        bool made = false;
        // An --archive file is copied as it is and keeps the default remark, so --obs is ignored
        // with it. Otherwise a backup of the data folder is made with the --obs remark.
        if (archive) {
            fs::copy_file(*archive, srv, fs::copy_options::overwrite_existing, ec);
            made = !ec;
        } else {
            // The remark, cleaned; "***" when empty; at most 120 characters.
            remark = SanitizeText(o.get("--obs").value_or(""));
            if (remark.empty()) remark = "***";
            remark = utf8Left(remark, 120);
            PrintedBackupUi ui(io);
            made = backup::MakeBackup(srv, *dosar, work, &ui).ok;
        }
        if (!made) {
            message(io, "Salvare pe server", "Eroare", "\nSalvarea nu s-a facut!");
            return kFailed;
        }
        auto a = exchange(session, {"/PUT_FILE " + remark}, {srv}, io);
        fs::remove(srv, ec);
        if (!a) {
            message(io, "Salvare pe server", "Eroare", "\nSalvarea nu s-a facut!");
            return kFailed;
        }
        if (trace) std::cerr << "progres=" << remote::kTextDone << '\n';
        return kOk;
    }
    // The id must be all digits. The server's file arrives in the working folder under that id,
    // and its absence means nothing came back.
    if (action == "load") {
        if (o.positional.size() != 2) return kUsage;
        const std::string id = o.positional[0];
        for (char c : id)
            if (c < '0' || c > '9') return kUsage;
        auto a = exchange(session, {"/GET_FILE " + id}, {}, io);
        if (!a) return kFailed;
        const fs::path dataDir = fs::absolute(o.positional[1]);
        std::error_code ec;
        fs::remove(work / "Stoc.dbf", ec);
        if (!fs::exists(work / id, ec)) {
            io.err << "Salvarea " << id << " nu a venit de la server.\n";
            return kFailed;
        }
        PrintedBackupUi ui(io);
        // The previous files are kept in DataBAK beside the data folder.
        const backup::BackupResult r =
            backup::RestoreBackup(work / id, backup::BackupPaths{dataDir, dataDir, work, dataDir.parent_path()}, &ui);
        // The downloaded file is removed whether or not the restore succeeded.
        fs::remove(work / id, ec);
        // Prints the error only when the restore failed and had not already reported it through
        // the printed UI.
        if (!r.ok && !r.reported && !r.error.empty()) io.err << r.error << '\n';
        return r.ok ? kOk : kFailed;
    }
    if (action == "list") {
        // The answer leaves Stoc.dbf in the working folder. Each row with at least three values
        // prints as id, date, time and trimmed remark; shorter rows are skipped, and a file that
        // cannot be read means exit 1.
        auto a = exchange(session, {"/GET_STOC"}, {}, io);
        if (!a) return kFailed;
        const fs::path stoc = work / "Stoc.dbf";
        try {
            store::DbfFile f = store::DbfFile::open(stoc, true);
            for (const auto& r : f.readAll()) {
                if (r.values.size() < 3) continue;
                const DateTime t = remote::keptMoment(r.values[1].toDouble());
                io.out << r.values[0].toFixed() / 10000 << '\t' << formatDate(t.date) << '\t' << formatTime(t) << '\t'
                       << trim(r.values[2].toText()) << '\n';
            }
        } catch (const std::exception& e) {
            io.err << e.what() << '\n';
            return kFailed;
        }
        return kOk;
    }
    if (action == "fetch" || action == "delete") {
        // fetch needs the id and a destination; delete needs only the id, which must be all
        // digits.
        const std::size_t need = action == "fetch" ? 2 : 1;
        if (o.positional.size() != need) return kUsage;
        const std::string id = o.positional[0];
        for (char c : id)
            if (c < '0' || c > '9') return kUsage;
        auto a = exchange(session, {(action == "fetch" ? "/GET_FILE " : "/DEL ") + id}, {}, io);
        if (!a) return kFailed;
        if (action == "fetch") {
            std::error_code ec;
            // A file that did not arrive shows up as a copy error.
            fs::copy_file(work / id, o.positional[1], fs::copy_options::overwrite_existing, ec);
            if (ec) {
                io.err << "Salvarea " << id << " nu a venit de la server.\n";
                return kFailed;
            }
        }
        return kOk;
    }
    // Reached by an action word that none of the branches above handles.
    io.err << "Actiunea " << action << " nu este inca disponibila in qorctl.\n";
    return kFailed;
}

// Makes sure a QCoreApplication exists and sends the suggestion through a temporary folder,
// waiting at least one second. After delivery, it saves the fields to the machine settings and
// shows the thank-you message. A failure to save is only printed and still exits with 0.
int suggestionSend(const remote::SuggestionFields& f, const std::string& url, const std::string& ca,
                   int timeoutSeconds, Io& io) {
    int argc = 1;
    char name[] = "qorctl";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    QTemporaryDir dir;
    const bool delivered = net::sendSuggestion(f, QString::fromStdString(trim(url)), QString::fromStdString(ca),
                                               std::max(1, timeoutSeconds) * 1000, dir.path().toStdString());
    if (!delivered) {
        message(io, "Transmitere Sugestie", "Eroare",
                "Mesajul nu poate fi transmis!\nVerificati daca aveti internet sau daca nu ati restrictionat accesul "
                "la internet al programului!");
        return kFailed;
    }
    try {
        SettingsPaths paths;
        paths.machineFile = defaultMachineSettingsFile();
        const Settings s(paths);
        s.writeMachineSetting("SugestieNume", f.nume);
        s.writeMachineSetting("telefon_fax", f.telefon);
        s.writeMachineSetting("mail", f.mail);
        s.writeMachineSetting("SugestieComuna", f.comuna);
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
    }
    message(io, "Transmitere Sugestie", "Informatie",
            "Mesajul a fost transmis!\nRaspunsul il veti primi in curand in emailul dvs. sau la telefon.\nVa multumim!");
    return kOk;
}

}  // namespace qor::cli
