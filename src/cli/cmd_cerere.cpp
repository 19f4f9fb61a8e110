// qorctl cerere: the application editor without its screen. arata opens an
// application as the editor does; verifica also applies the edits read from
// stdin and runs the save checks; salveaza then closes as saved.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "applications/application_save.h"
#include "applications/editor_checks.h"
#include "applications/editor_fields.h"
#include "applications/editor_rules.h"
#include "applications/members.h"
#include "applications/session.h"
#include "cli/cmd_cerere_io.h"
#include "cli/cmd_cerere_records.h"
#include "cli/command.h"
#include "core/settings.h"
#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using namespace qor::applications;

// Declared ahead of kCerere, which names it as its handler.
int runCerere(const Args& args, Io& io);

// Registered below. runCerere sends lista, butoane, scrie, sterge and formular on to
// runCerereRecords and handles arata, verifica and salveaza itself.
const Command kCerere{
    "cerere",
    "deschide, verifica si memoreaza o cerere ca editorul de cereri",
    "Utilizare: qorctl cerere arata DATADIR IDCERE|nou [optiuni]\n"
    "           qorctl cerere verifica DATADIR [--id IDCERE] [optiuni]\n"
    "           qorctl cerere salveaza DATADIR [--id IDCERE] [--program DIR] [optiuni]\n"
    "           qorctl cerere lista DATADIR [--nume TEXT] [--stare STARE] [--ordine COLOANA]\n"
    "           qorctl cerere butoane DATADIR [--nume TEXT] [--stare STARE] [IDCERE]\n"
    "           qorctl cerere scrie DATADIR [--operator NUME] [--data \"zz.ll.aaaa HH:mm\"]\n"
    "           qorctl cerere sterge DATADIR IDCERE [--raspunsuri Da] [--operator NUME] [--data ...]\n"
    "           qorctl cerere formular DATADIR IDCERE DOCUMENT [--alti-copii DOC2] [--perechi]\n"
    "(lista, butoane, scrie, sterge, formular: ecranul Evidenta; scrie citeste COLOANA=valoare\n"
    "din Cereri, apoi randuri incepute cu [Adulti] sau [Copii])\n"
    "\n"
    "arata deschide cererea ca \"Modifica Cerere\" (\"Adauga Cerere\" cu nou) si afiseaza\n"
    "campurile; verifica deschide la fel, aplica editarile de la intrarea standard si\n"
    "ruleaza verificarile de la \"Memoreaza\"; salveaza, daca verificarile trec, inchide\n"
    "editorul ca memorat: scrie contoarele NRC si IDAD si completeaza tabelele temporare\n"
    "(in DIR/Temp cu --program, altfel intr-un dosar de lucru care se sterge) si memoreaza\n"
    "cererea cu membrii ei, ca \"Memoreaza\" din Evidenta.\n"
    "\n"
    "Intrarea standard, o editare pe linie, in ordine:\n"
    "  Control=valoare     un camp al editorului (pagina 2 cu sufixul 3)\n"
    "  pagina=N            utilizatorul aduce in fata pagina N (0-6)\n"
    "  adult: COL=val; ... un rand in tabela temporara a adultilor\n"
    "  copil: COL=val; ... un rand in tabela temporara a copiilor\n"
    "\n"
    "Optiuni:\n"
    "  --data zz.ll.aaaa        data zilei (implicit: azi)\n"
    "  --referinta zz.ll.aaaa   data de referinta pentru tipul familiei\n"
    "  --raspunsuri Da,Nu,...   raspunsurile la intrebari, in ordine; apoi Esc\n"
    "\n"
    "Cod de iesire: 0 afisat, trecut sau memorat; 1 oprit de o verificare, cerere\n"
    "inexistenta sau eroare de scriere; 2 utilizare gresita.\n",
    runCerere,
};
QORCTL_COMMAND(kCerere);

// One parsed line of stdin. kind decides which members count: control and value for Field, page
// for Page, and columns for Adult and Child rows.
struct Edit {
    enum Kind { Field, Page, Adult, Child } kind = Field;
    std::string control, value;
    int page = 0;
    // Column names in the layout's own spelling, each with a value already typed for its column.
    std::vector<std::pair<std::string, store::Value>> columns;
};

// "COL=val; COL=val" of a member row, checked against the table's layout.
bool parseRowLine(const std::string& body, const store::FieldList& layout, Edit& e, std::string& error) {
    // Parts are split on ';', so a value cannot contain one; empty parts are skipped, which allows
    // a trailing ';'.
    for (const std::string& part : split(body, ';')) {
        const std::string p = trim(part);
        if (p.empty()) continue;
        const auto eq = p.find('=');
        if (eq == std::string::npos) {
            error = "lipseste '=' in " + p;
            return false;
        }
        const std::string col = trim(p.substr(0, eq)), val = trim(p.substr(eq + 1));
        const store::FieldDef* def = nullptr;
        // Matches the layout case-insensitively; the layout's spelling is what gets stored.
        for (const auto& fd : layout)
            if (iequalsAscii(fd.name, col)) def = &fd;
        if (!def) {
            error = "coloana necunoscuta " + col;
            return false;
        }
        store::Value v;
        // Numeric columns: an empty value becomes 0, and anything else must parse as a fixed-point
        // number.
        if (def->type == 'N') {
            auto n = parseFixed(val);
            if (!val.empty() && !n) {
                error = col + ": nu este un numar";
                return false;
            }
            v = n ? store::Value::fixed(*n) : store::Value(0);
        } else if (def->type == 'D') {
            // Date columns try dd.mm.yyyy first, then ISO form; an empty value stores an empty
            // date.
            auto d = parseDate(val);
            if (!d) d = parseIsoDate(val);
            if (!val.empty() && !d) {
                error = col + ": data trebuie scrisa zz.ll.aaaa";
                return false;
            }
            v = store::Value::date(d);
        } else {
            // The width counts UTF-8 characters, not bytes. With width 3, a three-letter word with
            // one diacritic (four bytes) still fits.
            if (utf8Length(val) > static_cast<std::size_t>(def->width)) {
                error = col + ": textul are mai mult de " + std::to_string(def->width) + " caractere";
                return false;
            }
            v = store::Value(val);
        }
        // A repeated column is appended again; the map built in runCerere keeps the last one.
        e.columns.emplace_back(def->name, v);
    }
    return true;
}

// Turns stdin into edits and stops at the first bad line, with "Linia N: " before the reason. n
// counts every line, blank and comment lines too, so N matches the input.
bool parseEdits(std::istream& in, std::vector<Edit>& edits, std::string& error) {
    std::string line;
    int n = 0;
    const FieldTable& t = editorFields();
    while (std::getline(in, line)) {
        ++n;
        // Drops the CR of CRLF input so it does not end up in values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimView(line).empty() || trimView(line)[0] == '#') continue;
        const std::string where = "Linia " + std::to_string(n) + ": ";
        Edit e;
        const std::string lower = asciiLower(trimView(line));
        // The prefix is matched on the lowered, trimmed line. Both prefixes are six characters, so
        // the body is cut from the trimmed original and keeps its case.
        if (startsWith(lower, "adult:") || startsWith(lower, "copil:")) {
            const bool adult = startsWith(lower, "adult:");
            e.kind = adult ? Edit::Adult : Edit::Child;
            const std::string body = trim(line).substr(6);
            if (!parseRowLine(body, store::layoutOf(adult ? "Adulti" : "Copii"), e, error)) {
                error = where + error;
                return false;
            }
            edits.push_back(std::move(e));
            continue;
        }
        // Field lines split at the first '='. The value is not trimmed, so leading blanks and any
        // later '=' reach checkInput as written.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = where + "lipseste '='.";
            return false;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = line.substr(eq + 1);
        if (iequalsAscii(key, "pagina")) {
            const std::string v = trim(value);
            // Only a single digit from 0 to 6 is accepted: "07" is refused for its length and "7"
            // for its range.
            if (v.size() != 1 || v[0] < '0' || v[0] > '6') {
                error = where + "pagina trebuie sa fie intre 0 si 6.";
                return false;
            }
            e.kind = Edit::Page;
            e.page = v[0] - '0';
            edits.push_back(std::move(e));
            continue;
        }
        // Negative when no editor field has this control name.
        const int i = t.find(key);
        if (i < 0) {
            error = where + "camp necunoscut " + key + ".";
            return false;
        }
        // checkInput may rewrite the value. The edit carries the rewritten value, and any error
        // text is prefixed with the control name.
        const InputCheck c = checkInput(t.at(i), value);
        if (!c.error.empty()) {
            error = where + std::string(t.at(i).control) + ": " + c.error + ".";
            return false;
        }
        e.control = std::string(t.at(i).control);
        e.value = c.value;
        edits.push_back(std::move(e));
    }
    return true;
}

// Prints every field as Control=value in table order, then ascunse= with the hidden controls
// joined by commas, with nothing after '=' when none is hidden.
void printFields(std::ostream& out, const Form& form) {
    const auto& fields = form.table().fields();
    for (std::size_t i = 0; i < fields.size(); ++i) out << fields[i].control << '=' << form.values()[i] << '\n';
    std::string hidden;
    for (std::string_view c : editorHidden(form)) hidden += (hidden.empty() ? "" : ",") + std::string(c);
    out << "ascunse=" << hidden << '\n';
}

// A scratch program folder, removed at the end.
struct ScratchDir {
    // Made unique per run from a random number followed by the process id.
    fs::path path;
    ScratchDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("qorctl-cerere-" + std::to_string(rd()) + std::to_string(::getpid()));
        // std::filesystem::create_directories throws filesystem_error if the folder cannot be
        // made.
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path, ec);
    }
};

// Shared flow of arata, verifica and salveaza: parse the arguments, check the data folder, read
// the edits and open the editor session. It then either lists the opened application, or applies
// the edits and runs the save checks; salveaza also closes as saved and stores the application. id
// stays -1 for a new application.
int runCerere(const Args& args, Io& io) {
    if (args.size() < 2) return usage(kCerere, io);
    const std::string action = args[0];
    if (isCerereRecordsAction(action)) return runCerereRecords(args, io);
    if (action != "arata" && action != "verifica" && action != "salveaza") return usage(kCerere, io);
    const fs::path dataDir = args[1];
    std::size_t i = 2;
    long long id = -1;
    // arata names the application as its third argument, a number or nou; verifica and salveaza
    // use --id instead. The used check refuses trailing characters such as 12x, and stoll's
    // exceptions for non-numbers or overflow become usage.
    if (action == "arata") {
        if (args.size() < 3) return usage(kCerere, io);
        if (args[2] != "nou") {
            try {
                std::size_t used = 0;
                id = std::stoll(args[2], &used);
                if (used != args[2].size() || id < 0) return usage(kCerere, io);
            } catch (...) {
                return usage(kCerere, io);
            }
        }
        i = 3;
    }
    std::optional<DateTime> clock;
    std::optional<Date> referinta;
    std::deque<int> answers;
    std::optional<fs::path> program;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value.
        if (i + 1 >= args.size()) return usage(kCerere, io);
        const std::string& v = args[++i];
        // --id is refused for arata and --program is accepted only for salveaza; otherwise both
        // fall through to usage.
        if (a == "--id" && action != "arata") {
            try {
                std::size_t used = 0;
                id = std::stoll(v, &used);
                if (used != v.size() || id < 0) return usage(kCerere, io);
            } catch (...) {
                return usage(kCerere, io);
            }
        } else if (a == "--data") {
            clock = parseClock(v);
            if (!clock) {
                io.err << "Data trebuie scrisa zz.ll.aaaa: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--referinta") {
            referinta = parseDate(v);
            if (!referinta) {
                io.err << "Data de referinta trebuie scrisa zz.ll.aaaa: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--raspunsuri") {
            if (!parseAnswers(v, answers)) {
                io.err << "Raspunsurile sunt Da, Nu, Renunt sau OK: " << v << '\n';
                return kUsage;
            }
        } else if (a == "--program" && action == "salveaza") {
            program = fs::path(v);
        } else {
            return usage(kCerere, io);
        }
    }
    std::error_code ec;
    // The folder is checked after the options, so a usage error is reported first.
    if (!fs::is_directory(dataDir, ec)) {
        io.err << "Dosarul de date " << dataDir.string() << " nu exista.\n";
        return kUsage;
    }
    std::vector<Edit> edits;
    // Only verifica and salveaza read stdin, and a bad edit line stops the run before anything is
    // opened.
    if (action != "arata") {
        std::string error;
        if (!parseEdits(io.in, edits, error)) {
            io.err << error << '\n';
            return kUsage;
        }
    }
    const DateTime now = clock ? *clock : localNow();
    const Date today = now.date;

    Settings settings(settingsPathsFor(dataDir));
    AdminValues admin;
    // A local AdminValues, loaded for this folder, supplies the locality and county of the form
    // context.
    loadAdminValues(admin, settings);
    store::Store st(dataDir);
    // Without --program the temporary tables go into a scratch folder. It is declared before the
    // session, so it is removed after the session is destroyed when runCerere returns.
    std::optional<ScratchDir> scratch;
    if (!program) {
        scratch.emplace();
        program = scratch->path;
    }

    // NRC is only peeked for the form context; the salveaza path advances counters through
    // nextIdText and closeAsSaved.
    FormContext ctx{today, settings.peekIdText("NRC"), admin.localitate, admin.judetName()};
    Form form(editorFields());
    form.reset(ctx, true);
    // The reference date is --referinta if given, else the loaded application's own, and none for
    // a new application without the option.
    std::optional<Date> reference = referinta;
    if (id >= 0) {
        const LoadedApplication l = loadApplication(st, id, form, ctx);
        // An unknown IDCERE gives exit 1, not a usage error.
        if (!l.found) {
            io.err << "Cererea cu IDCERE " << id << " nu exista.\n";
            return kFailed;
        }
        if (!referinta) reference = l.reference;
    }
    // Prints every message, balloon, page and progress event to stdout and answers questions from
    // --raspunsuri in order.
    ScriptedPerson person(io.out);
    person.answers = answers;
    EditorSession session(st, settings, *program);
    try {
        // Opening creates the temporary tables. A failure is shown as a message through the
        // scripted person and repeated on stderr.
        session.open(form, id, reference, ctx);
    } catch (const OpenError& e) {
        reportOpenFailure(person, e.what());
        io.err << "Nu se pot crea tabelele temporare ale cererii: " << e.what() << '\n';
        return kFailed;
    }

    // arata stops here, before any check runs. It prints the fields, the suggestion lists joined
    // with '|', and then both temporary tables.
    if (action == "arata") {
        printFields(io.out, form);
        for (const auto& [control, list] : session.suggestions()) {
            std::string joined;
            for (const std::string& s : list) joined += (joined.empty() ? "" : "|") + s;
            io.out << "sugestii." << control << '=' << joined << '\n';
        }
        io.out << "[Adulti]\n";
        printTable(io.out, st, session.adultsTable());
        io.out << "[Copii]\n";
        printTable(io.out, st, session.childrenTable());
        return kOk;
    }

    // Echoes each field change made by the edits and checks as a camp line. It is cleared before
    // the final listing and before closeAsSaved.
    form.onChange = [&](const FieldSpec& f, const std::string& v) { io.out << "camp\t" << f.control << '=' << v << '\n'; };
    const bool saving = action == "salveaza";
    // The current IDAD and IDCOP values, counted up locally by verifica so that new member ids do
    // not advance the stored counters.
    long long localAd = std::stoll(settings.peekIdText("IDAD")), localCop = std::stoll(settings.peekIdText("IDCOP"));
    for (Edit& e : edits) {
        switch (e.kind) {
        // Edits run in input order, as a user would make them, so a later edit sees the effects of
        // earlier ones.
        case Edit::Field: editorUserEdit(form, e.control, e.value); break;
        case Edit::Page: editorUserShowsPage(form, e.page); break;
        case Edit::Adult:
        case Edit::Child: {
            const bool adult = e.kind == Edit::Adult;
            const store::FieldList& layout = store::layoutOf(adult ? "Adulti" : "Copii");
            std::map<std::string, store::Value> given;
            // Keys are lowered so the layout lookup below is case-insensitive; a repeated column
            // keeps its last value.
            for (auto& [c, v] : e.columns) given[asciiLower(c)] = v;
            const std::string idCol = adult ? "idad" : "idcop";
            // A row given without its id gets one. salveaza draws the next counter value for each
            // row, while verifica counts up from the peeked value: IDAD 40 gives 40, then 41 for
            // the next adult.
            if (!given.count(idCol)) {
                long long newId = saving ? std::stoll(settings.nextIdText(adult ? "IDAD" : "IDCOP"))
                                         : (adult ? localAd++ : localCop++);
                given[idCol] = store::Value(newId);
            }
            // Rows default to the session's application, and adults default to tipad 2.
            if (!given.count("idcere")) given["idcere"] = store::Value(session.idCere());
            if (adult && !given.count("tipad")) given["tipad"] = store::Value(2);
            ColumnValues row;
            // The row follows the layout's column order. A missing column is '' for text, 0 for
            // numbers, and an empty value for other types such as dates.
            for (const auto& fd : layout) {
                auto it = given.find(asciiLower(fd.name));
                row.push_back({fd.name, it != given.end() ? it->second
                                        : fd.type == 'C'  ? store::Value("")
                                        : fd.type == 'N'  ? store::Value(0)
                                                          : store::Value()});
            }
            insertColumns(st, adult ? session.adultsTable() : session.childrenTable(), row);
            break;
        }
        }
    }

    // The scripted person serves both as the message box and as the editor's screen.
    const bool passed = session.runChecks(form, today, person, person);
    // When a check stops the save, the fields are listed as the checks left them and the exit code
    // is 1.
    if (!passed) {
        io.out << "rezultat=oprit\n---\n";
        form.onChange = nullptr;
        printFields(io.out, form);
        return kFailed;
    }
    // verifica ends here with the same rezultat=salvat line a save would print, although nothing
    // is written.
    if (!saving) {
        io.out << "rezultat=salvat\n---\n";
        form.onChange = nullptr;
        printFields(io.out, form);
        return kOk;
    }
    form.onChange = nullptr;
    EditorResult r;
    try {
        // Writes the counters and fills the temporary tables; any exception ends with exit 1.
        r = session.closeAsSaved(form);
    } catch (const std::exception& e) {
        io.err << "Cererea nu s-a memorat: " << e.what() << '\n';
        return kFailed;
    }
    io.out << "rezultat=salvat\n---\n";
    printFields(io.out, form);
    io.out << "[Cereri]\n";
    for (const ColumnValue& c : r.cereri) io.out << c.column << '=' << oneLine(c.value.toText()) << '\n';
    io.out << "[Calcul]\n";
    printEntitlementInput(io.out, r.input);
    io.out << "[Adulti]\n";
    printTable(io.out, st, r.adultsTable);
    io.out << "[Copii]\n";
    printTable(io.out, st, r.childrenTable);
    // NRC is read back as a number and IDAD is peeked, to show the counters after closing.
    io.out << "[Contoare]\nNRC=" << counterText(settings.readNumber("INDEX", "NRC"))
           << "\nIDAD=" << settings.peekIdText("IDAD") << '\n';
    // The table paths are printed only with --program, because scratch files are deleted on
    // return.
    if (!scratch) io.out << "[Tabele]\nadulti=" << r.adultsFile.string() << "\ncopii=" << r.childrenFile.string() << '\n';

    // The records' save stores what the editor handed over, as "Memoreaza"
    // on the records screen does.
    CalcParameters params;
    // The parameters come from the settings file, not from the admin values loaded above.
    params.load(settings);
    const ApplicationValues values = applicationValuesOf(st, r.cereri, r.adultsTable, r.childrenTable);
    // Both a new application (id -1) and id 0 are passed as 0; the change-log user is this
    // workstation's and the time is now.
    const SaveOutcome saved = saveApplication(st, settings, params, id > 0 ? id : 0, values, workstationUser(), now);
    io.out << "[Memorare]\n";
    // A failed store is reported on stdout under [Memorare], with exit 1.
    if (!saved.ok) {
        io.out << "Eroare=" << oneLine(saved.error) << '\n';
        return kFailed;
    }
    io.out << "IDCERE=" << saved.idCere << "\nIstoric=" << saved.logText << '\n';
    return kOk;
}

}  // namespace
}  // namespace qor::cli
