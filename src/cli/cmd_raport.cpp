// qorctl raport: the reports of the reports menu. This file parses the shared
// options and dispatches on the kind; each kind registers itself (here for the
// work-hours schedules, the payment statement and the beneficiary lists, in
// their own cmd_raport_*.cpp files for the others).
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "cli/raport_kinds.h"
#include "documents/reports/data_model.h"
#include "core/files.h"
#include "documents/temp_file_name.h"
#include "embedded.h"
#include "store/value.h"

namespace qor::cli {

namespace fs = std::filesystem;

namespace {

// Declared here so that kRaport below can name it as its runner.
int runRaport(const Args& args, Io& io);

const Command kRaport{
    "raport",
    "scrie un raport din meniul de rapoarte",
    "Utilizare: qorctl raport TIP DATADIR [IESIRE|DOSAR] [optiuni]\n"
    "(qorctl raport fara argumente listeaza tipurile de rapoarte)\n",
    runRaport,
    true,  // the whole register
};
QORCTL_COMMAND(kRaport);

// As a function-local static, the table is built on first call. Registrations made while other
// files' globals are initialised therefore find it ready, whatever order those files run in.
std::vector<RaportKind>& kindTable() {
    static std::vector<RaportKind> t;
    return t;
}

// This is a linear search by exact name. The first match wins, so a kind registered later under
// the same name is never found.
const RaportKind* findKind(const std::string& name) {
    for (const RaportKind& k : kindTable())
        if (name == k.name) return &k;
    return nullptr;
}

// The list holds space-separated words, and a null list matches nothing. For example, "--de-la
// --pana-la" contains "--pana-la" but not "--luna".
bool listed(const char* list, const std::string& word) {
    if (!list) return false;
    std::istringstream in(list);
    std::string w;
    while (in >> w)
        if (w == word) return true;
    return false;
}

// The text must be exactly two characters, a dot and four characters, like "MM.YYYY". The month
// must be 1 to 12 and the year at least 1900. Any failure inside stoi is turned into nullopt.
std::optional<reports::ReportMonth> parseMonth(const std::string& s) {
    if (s.size() != 7 || s[2] != '.') return std::nullopt;
    try {
        int m = std::stoi(s.substr(0, 2)), y = std::stoi(s.substr(3));
        if (m < 1 || m > 12 || y < 1900) return std::nullopt;
        return reports::ReportMonth{m, y};
    } catch (...) {
        return std::nullopt;
    }
}

// A program folder for the model copies.
fs::path makeScratchFolder() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so tmpl then holds the
    // real name. On failure an empty path comes back, and RaportSession treats that as an error.
    std::string tmpl = (fs::temp_directory_path() / "qorctl-raport-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) return tmpl;
    return {};
}

int runRaport(const Args& args, Io& io) {
    // At least the kind and DATADIR are needed. Fewer, or a help request, prints the list of
    // kinds.
    if (args.size() < 2 || wantsHelp(args)) return raportUsage(io);
    RaportArgs ra;
    ra.kind = args[0];
    const RaportKind* kind = findKind(ra.kind);
    if (!kind) return raportUsage(io);
    // Words not starting with "--" are kept as positionals in the order given, so DATADIR comes
    // before IESIRE or DOSAR wherever the options appear.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            ra.positional.push_back(a);
            continue;
        }
        if (a == "--randuri") {
            ra.keepRows = true;
            continue;
        }
        // Words in the kind's flag list take no value and are recorded by name only.
        if (listed(kind->flags, a)) {
            ra.flags.insert(a);
            continue;
        }
        // Every other option takes the next word as its value. A trailing option with no value is
        // a usage error, and ++i consumes the value so it is not read as a positional.
        if (i + 1 >= args.size()) return raportUsage(io);
        const std::string& v = args[++i];
        // --data, --operator and --raspunsuri are accepted for every kind. --luna is accepted only
        // if the kind lists it, and otherwise it falls through to usage. Other listed options are
        // kept as raw text in ra.options for the kind to parse later, for example through
        // dateOption.
        if (a == "--data") {
            ra.clock = parseClock(v);
            if (!ra.clock) {
                io.err << "Data trebuie scrisa zz.ll.aaaa: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--luna" && listed(kind->options, a)) {
            ra.month = parseMonth(v);
            if (!ra.month) {
                io.err << "Luna trebuie scrisa LL.AAAA: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--operator") {
            ra.operatorName = v;
        } else if (a == "--raspunsuri") {
            if (!parseAnswers(v, ra.answers)) {
                io.err << "Raspunsurile sunt Da, Nu, Renunt sau OK: " << v << '\n';
                return kUsage;
            }
        } else if (listed(kind->options, a)) {
            ra.options[a] = v;
        } else {
            return raportUsage(io);
        }
    }
    // At least DATADIR must be present. Each kind's runner then checks the exact count it needs.
    if (ra.positional.empty()) return raportUsage(io);
    return kind->run(ra, io);
}

// The six reports of this file: a model filled into OUT.
int runSimple(RaportArgs& args, Io& io) {
    if (args.positional.size() != 2) return raportUsage(io);
    // Only these two kinds need a month. It is checked before the output file and before the
    // session, so a bad month creates nothing.
    const bool monthly = args.kind == "ore-plata" || args.kind == "stat";
    if (monthly)
        if (int c = checkMonthOption(args, io); c != kOk) return c;
    if (int c = checkNewOutput(args, 1, io); c != kOk) return c;
    // The session is opened only after the arguments pass. It creates a scratch folder, which its
    // destructor removes when this function returns.
    RaportSession s(args, io);
    if (!s.ok()) return s.failureCode();
    reports::ReportOutcome o;
    try {
        if (args.kind == "ore-plata") {
            // args.month is set here because checkMonthOption returned kOk for this kind.
            o = reports::ScheduleForMonth(s.store(), s.env(), *args.month);
        } else if (args.kind == "ore-cereri") {
            o = reports::ScheduleCurrent(s.store(), s.env());
        } else if (args.kind == "stat") {
            o = reports::PaymentStatement(s.store(), s.env(), *args.month, reports::dataFolderModel(s.dataDir(), "STAT"));
        } else if (args.kind == "tichete") {
            o = reports::TicketsList(s.store(), s.env(), reports::dataFolderModel(s.dataDir(), "TICHETE"));
        } else if (args.kind == "membri") {
            o = reports::MembersList(s.store(), s.env());
        } else {
            // Any other kind reaching runSimple is run as the exempt list. Of the six kinds
            // registered below, scutiti is the only one that lands here.
            o = reports::ExemptList(s.store(), s.env());
        }
    } catch (const std::exception& e) {
        // An exception resets the outcome and puts its message in error, so printOutcome handles
        // it like any other outcome.
        o = {};
        o.error = e.what();
    }
    return printOutcome(o, args, io);
}

// Kinds whose list contains "--luna" accept that option in runRaport. runSimple then requires it
// for ore-plata and stat.
QORCTL_RAPORT_KIND({"ore-plata", "ore-plata DATADIR IESIRE --luna LL.AAAA   Borderou ore de munca, cererile aflate in plata",
                    "--luna", nullptr, runSimple});
QORCTL_RAPORT_KIND({"ore-cereri", "ore-cereri DATADIR IESIRE   Borderou ore de munca, situatia actualizata in Cereri",
                    nullptr, nullptr, runSimple});
QORCTL_RAPORT_KIND({"stat", "stat DATADIR IESIRE --luna LL.AAAA   Stat de plata, din Stat.xls al dosarului de date",
                    "--luna", nullptr, runSimple});
QORCTL_RAPORT_KIND({"membri", "membri DATADIR IESIRE   Lista persoanelor beneficiare de Q.O.R.", nullptr, nullptr,
                    runSimple});
QORCTL_RAPORT_KIND({"tichete", "tichete DATADIR IESIRE   Lista copiilor beneficiari de tichete prescolari (Tichete.xls)",
                    nullptr, nullptr, runSimple});
QORCTL_RAPORT_KIND({"scutiti", "scutiti DATADIR IESIRE   Scutiti de munca", nullptr, nullptr, runSimple});

}  // namespace

// Appends without checking for duplicates, so findKind only ever sees the first of two kinds with
// the same name.
bool registerRaportKind(const RaportKind& k) {
    kindTable().push_back(k);
    return true;
}

const std::vector<RaportKind>& raportKinds() { return kindTable(); }

// Prints each registered kind's help line in registration order. It always returns kUsage, so
// callers can return its result directly as the exit code.
int raportUsage(Io& io) {
    io.err << "Utilizare: qorctl raport TIP DATADIR [IESIRE|DOSAR] [optiuni]\n"
              "          [--data \"zz.ll.aaaa[ HH:mm]\"] [--operator NUME] [--raspunsuri Da|Nu] [--randuri]\n"
              "\nTIP:\n";
    for (const RaportKind& k : kindTable()) io.err << "  " << k.help << '\n';
    io.err << "\nUn raport scris in IESIRE (care nu trebuie sa existe) afiseaza Document, Randuri si cate o\n"
              "linie Total pentru fiecare camp insumat; cu --randuri, apoi ---, numele campurilor si cate o\n"
              "linie pentru fiecare inregistrare. --raspunsuri raspunde, in ordine, la intrebarile raportului\n"
              "(implicit Nu).\n"
              "\nCod de iesire: 0 reusit, 1 refuzat sau esuat, 2 utilizare gresita.\n";
    return kUsage;
}

// person_ is bound to io.out before the body runs. If a check fails, failure_ holds the exit code
// and the later members stay unset, so callers must test ok() before using store() or env().
RaportSession::RaportSession(RaportArgs& args, Io& io) : person_(io.out) {
    dataDir_ = args.positional.at(0);
    std::error_code ec;
    if (!fs::is_directory(dataDir_, ec)) {
        io.err << "Dosarul de date " << dataDir_.string() << " nu exista.\n";
        failure_ = kUsage;
        return;
    }
    scratch_ = makeScratchFolder();
    if (scratch_.empty()) {
        io.err << "Nu pot crea un folder temporar!\n";
        failure_ = kFailed;
        return;
    }
    // --data fixes the moment the report runs at; without it, the local clock is used.
    now_ = args.clock ? *args.clock : localNow();
    settings_ = std::make_unique<Settings>(settingsPathsFor(dataDir_));
    loadAdminValues(admin_, *settings_);
    // --operator replaces only the operator name loaded from the settings; the other admin values
    // stay as stored.
    if (args.operatorName) admin_.operatorName = *args.operatorName;
    store_ = std::make_unique<store::Store>(dataDir_);
    person_.answers = args.answers;
    env_.programDir = scratch_;
    env_.admin = &admin_;
    env_.today = now_.date;
    env_.messages = &person_;
    env_.progress = &person_;
    env_.keepRows = args.keepRows;
    // The anexa6 kinds pass only DATADIR, which leaves env_.output unset.
    if (args.positional.size() > 1) env_.output = fs::absolute(args.positional[1]);
}

RaportSession::~RaportSession() {
    store_.reset();
    std::error_code ec;
    // Removes the scratch folder with everything in it. Errors are captured in ec and ignored.
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
}

// index selects the positional that names the output, and a missing positional is a usage error.
// Any existing path, file or folder, is refused with kFailed, so a report never overwrites.
int checkNewOutput(const RaportArgs& args, std::size_t index, Io& io) {
    if (args.positional.size() <= index) return raportUsage(io);
    std::error_code ec;
    if (fs::exists(args.positional[index], ec)) {
        io.err << "Fisierul " << args.positional[index] << " exista deja.\n";
        return kFailed;
    }
    return kOk;
}

int checkMonthOption(const RaportArgs& args, Io& io) {
    if (!args.month) {
        io.err << "Raportul " << args.kind << " cere --luna LL.AAAA.\n";
        return kUsage;
    }
    // When --data is given, its date is used as today, so the month check gives the same answer on
    // every run.
    const Date today = args.clock ? args.clock->date : localNow().date;
    std::string why = reports::checkMonth(*args.month, today);
    if (!why.empty()) {
        // A refused month is reported on standard output as a "balon" line tagged Luna with the
        // reason. It exits with kFailed, not kUsage.
        io.out << "balon\tLuna\t" << why << '\n';
        return kFailed;
    }
    return kOk;
}

// Value options are stored as raw text. parseClock reads the same form as --data, and only the
// date part is kept.
std::optional<Date> dateOption(const RaportArgs& args, const std::string& name, Io& io) {
    auto it = args.options.find(name);
    if (it == args.options.end()) {
        io.err << "Raportul " << args.kind << " cere " << name << " zz.ll.aaaa.\n";
        return std::nullopt;
    }
    std::optional<DateTime> d = parseClock(it->second);
    if (!d) {
        io.err << "Data trebuie scrisa zz.ll.aaaa: " << it->second << '\n';
        return std::nullopt;
    }
    return d->date;
}

std::string raportNumber(double v) { return store::Value(v).toText(); }

// On failure, any output path given (positional 1) is removed so no partial file remains. The
// removal error is ignored.
int printOutcome(const reports::ReportOutcome& o, const RaportArgs& args, Io& io) {
    if (!o.ok) {
        std::error_code ec;
        if (args.positional.size() > 1) fs::remove(args.positional[1], ec);
        io.err << o.error << '\n';
        return kFailed;
    }
    io.out << "Document\t" << o.document.string() << '\n';
    io.out << "Randuri\t" << o.records << '\n';
    for (const auto& [name, sum] : o.totals) io.out << "Total\t" << name << '=' << raportNumber(sum) << '\n';
    if (args.keepRows) {
        io.out << "---\n";
        // The header lists the field names separated by tabs, with no leading tab; each row below
        // uses the same form.
        for (std::size_t i = 0; i < o.fieldNames.size(); ++i) io.out << (i ? "\t" : "") << o.fieldNames[i];
        io.out << '\n';
        for (const auto& row : o.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) io.out << (i ? "\t" : "") << row[i];
            io.out << '\n';
        }
    }
    return kOk;
}

}  // namespace qor::cli
