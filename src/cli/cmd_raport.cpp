// qorctl raport: the work-hours schedules, the payment statement and the
// beneficiary lists of the reports menu.
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "admin/admin_values.h"
#include "cli/cmd_cerere_io.h"
#include "cli/command.h"
#include "core/settings.h"
#include "documents/reports/reports.h"
#include "documents/temp_file_name.h"
#include "embedded.h"
#include "core/files.h"
#include "store/store.h"
#include "store/value.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;

int runRaport(const Args& args, Io& io);

const Command kRaport{
    "raport",
    "scrie un raport XLS din meniul de rapoarte",
    "Utilizare: qorctl raport TIP DATADIR IESIRE [--luna LL.AAAA] [--data \"zz.ll.aaaa[ HH:mm]\"]\n"
    "                [--operator NUME] [--raspunsuri Da|Nu] [--randuri]\n"
    "\n"
    "TIP:\n"
    "  ore-plata    Borderou ore de munca pentru cererile aflate in plata (--luna)\n"
    "  ore-cereri   Borderou ore de munca pentru situatia actualizata in Cereri\n"
    "  stat         Stat de plata (--luna), din Stat.xls al dosarului de date\n"
    "  membri       Lista persoanelor beneficiare de Q.O.R.\n"
    "  tichete      Lista copiilor beneficiari de tichete prescolari, din Tichete.xls\n"
    "  scutiti      Scutiti de munca\n"
    "\n"
    "Scrie raportul in IESIRE (care nu trebuie sa existe) si afiseaza Document, Randuri\n"
    "si cate o linie Total pentru fiecare camp insumat; cu --randuri, apoi ---, numele\n"
    "campurilor si cate o linie pentru fiecare inregistrare.\n"
    "--raspunsuri Da raspunde la \"Includem si cererile Suspendate?\" (implicit Nu).\n"
    "\n"
    "Cod de iesire: 0 reusit, 1 refuzat sau esuat, 2 utilizare gresita.\n",
    runRaport,
};
QORCTL_COMMAND(kRaport);

// A program folder for the model copies, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "qorctl-raport-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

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

// A model of the data folder; a missing one is first written from the built-in copy.
fs::path dataModel(const fs::path& dataDir, const char* file, const char* builtin) {
    fs::path model = dataDir / file;
    std::error_code ec;
    if (!fs::exists(model, ec))
        if (const embedded::File* f = embedded::find(std::string("xls/") + builtin + ".xls")) writeFileAtomic(model, f->data);
    return model;
}

std::string number(double v) { return store::Value(v).toText(); }

int runRaport(const Args& args, Io& io) {
    if (args.size() < 3 || wantsHelp(args)) return usage(kRaport, io);
    const std::string kind = args[0];
    const fs::path dataDir = args[1], out = args[2];
    std::optional<DateTime> clock;
    std::optional<reports::ReportMonth> month;
    std::string operatorName;
    bool operatorSet = false, keepRows = false;
    std::deque<int> answers;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--randuri") {
            keepRows = true;
            continue;
        }
        if (i + 1 >= args.size()) return usage(kRaport, io);
        const std::string& v = args[++i];
        if (a == "--data") {
            clock = parseClock(v);
            if (!clock) {
                io.err << "Data trebuie scrisa zz.ll.aaaa: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--luna") {
            month = parseMonth(v);
            if (!month) {
                io.err << "Luna trebuie scrisa LL.AAAA: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--operator") {
            operatorName = v;
            operatorSet = true;
        } else if (a == "--raspunsuri") {
            if (!parseAnswers(v, answers)) {
                io.err << "Raspunsurile sunt Da, Nu, Renunt sau OK: " << v << '\n';
                return kUsage;
            }
        } else {
            return usage(kRaport, io);
        }
    }
    const bool monthly = kind == "ore-plata" || kind == "stat";
    if (kind != "ore-plata" && kind != "ore-cereri" && kind != "stat" && kind != "membri" && kind != "scutiti" &&
        kind != "tichete")
        return usage(kRaport, io);
    if (monthly && !month) {
        io.err << "Raportul " << kind << " cere --luna LL.AAAA.\n";
        return kUsage;
    }
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        io.err << "Dosarul de date " << dataDir.string() << " nu exista.\n";
        return kUsage;
    }
    if (fs::exists(out, ec)) {
        io.err << "Fisierul " << out.string() << " exista deja.\n";
        return kFailed;
    }
    if (!clock) clock = localNow();
    if (month) {
        std::string why = reports::checkMonth(*month, clock->date);
        if (!why.empty()) {
            io.out << "balon\tLuna\t" << why << '\n';
            return kFailed;
        }
    }
    Settings settings(settingsPathsFor(dataDir));
    AdminValues admin;
    loadAdminValues(admin, settings);
    if (operatorSet) admin.operatorName = operatorName;
    store::Store store(dataDir);
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        io.err << "Nu pot crea un folder temporar!\n";
        return kFailed;
    }
    ScriptedPerson person(io.out);
    person.answers = answers;
    reports::ReportEnv env;
    env.programDir = scratch.path();
    env.admin = &admin;
    env.today = clock->date;
    env.messages = &person;
    env.progress = &person;
    env.output = fs::absolute(out);
    env.keepRows = keepRows;
    reports::ReportOutcome o;
    try {
        if (kind == "ore-plata") {
            o = reports::ScheduleForMonth(store, env, *month);
        } else if (kind == "ore-cereri") {
            o = reports::ScheduleCurrent(store, env);
        } else if (kind == "stat") {
            o = reports::PaymentStatement(store, env, *month, dataModel(dataDir, "Stat.xls", "STAT"));
        } else if (kind == "tichete") {
            o = reports::TicketsList(store, env, dataModel(dataDir, "Tichete.xls", "TICHETE"));
        } else if (kind == "membri") {
            o = reports::MembersList(store, env);
        } else {
            o = reports::ExemptList(store, env);
        }
    } catch (const std::exception& e) {
        fs::remove(out, ec);
        io.err << e.what() << '\n';
        return kFailed;
    }
    if (!o.ok) {
        fs::remove(out, ec);
        io.err << o.error << '\n';
        return kFailed;
    }
    io.out << "Document\t" << o.document.string() << '\n';
    io.out << "Randuri\t" << o.records << '\n';
    for (const auto& [name, sum] : o.totals) io.out << "Total\t" << name << '=' << number(sum) << '\n';
    if (keepRows) {
        io.out << "---\n";
        for (std::size_t i = 0; i < o.fieldNames.size(); ++i) io.out << (i ? "\t" : "") << o.fieldNames[i];
        io.out << '\n';
        for (const auto& row : o.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) io.out << (i ? "\t" : "") << row[i];
            io.out << '\n';
        }
    }
    return kOk;
}

}  // namespace
}  // namespace qor::cli
