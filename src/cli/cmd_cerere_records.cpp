// qorctl cerere lista, butoane, scrie and sterge: the records screen's list
// and controls, and the save and delete of whole applications.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "applications/application_form_print.h"
#include "applications/application_save.h"
#include "applications/records_list.h"
#include "cli/cmd_cerere_io.h"
#include "cli/cmd_cerere_records.h"
#include "cli/command.h"
#include "core/settings.h"
#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::cli {

namespace fs = std::filesystem;
using namespace qor::applications;

// Fills f from --nume, --stare and --ordine; an absent option leaves that filter member as it was.
// A state name that stateItemOf maps to a negative item, or an order column with no sort field, is
// reported on stderr and gives false. Presteaza is refused by name as well.
bool recordsFilterOf(const std::map<std::string, std::string>& opts, RecordsFilter& f, Io& io) {
    auto opt = [&opts](const char* k) {
        auto it = opts.find(k);
        return it == opts.end() ? std::string() : it->second;
    };
    f.name = opt("--nume");
    if (opts.count("--stare")) {
        f.stateItem = stateItemOf(opt("--stare"));
        if (f.stateItem < 0) {
            io.err << "Stare necunoscuta: " << opt("--stare") << '\n';
            return false;
        }
    }
    if (opts.count("--ordine")) {
        f.orderBy = opt("--ordine");
        if (recordSortField(f.orderBy).empty() || f.orderBy == "Presteaza") {
            io.err << "Coloana necunoscuta pentru ordonare: " << f.orderBy << '\n';
            return false;
        }
    }
    return true;
}

namespace {

// Parsed arguments of a records action: the data folder, the bare arguments in order, and the last
// value given for each option.
struct Options {
    fs::path dataDir;
    std::vector<std::string> positional;
    std::map<std::string, std::string> opts;
};

// DATADIR, then positionals and --key value options among the allowed ones.
bool parseArgs(const Args& args, const std::vector<std::string>& allowed, Options& o, Io& io) {
    // args[0] is the action and args[1] the data folder. Anything starting with -- must be an
    // allowed option followed by a value, and that value is taken as is even when it starts with
    // --. A repeated option keeps its last value. The folder is checked last.
    if (args.size() < 2) return false;
    o.dataDir = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            if (std::find(allowed.begin(), allowed.end(), a) == allowed.end() || i + 1 >= args.size()) {
                io.err << "Optiune necunoscuta sau fara valoare: " << a << '\n';
                return false;
            }
            o.opts[a] = args[++i];
        } else {
            o.positional.push_back(a);
        }
    }
    std::error_code ec;
    if (!fs::is_directory(o.dataDir, ec)) {
        io.err << "Dosarul de date " << o.dataDir.string() << " nu exista.\n";
        return false;
    }
    return true;
}

// Empty when the option is absent; callers that must tell absence from an empty value use
// opts.count.
std::string opt(const Options& o, const char* k) {
    auto it = o.opts.find(k);
    return it == o.opts.end() ? std::string() : it->second;
}

bool filterOf(const Options& o, RecordsFilter& f, Io& io) { return recordsFilterOf(o.opts, f, io); }

// Dates are shown as dd.mm.yyyy, and other values as one-line text.
std::string shown(const store::Value& v) {
    if (v.isDate()) return formatDate(*v.toDate());
    return oneLine(v.toText());
}

// Takes no positionals. Prints a header of IDCERE and the record columns, then one tab-separated
// line for each record that passes the filter, in recordRows' order.
int runLista(const Args& args, Io& io) {
    Options o;
    if (!parseArgs(args, {"--nume", "--stare", "--ordine"}, o, io) || !o.positional.empty()) return kUsage;
    RecordsFilter f;
    if (!filterOf(o, f, io)) return kUsage;
    Settings settings(settingsPathsFor(o.dataDir));
    CalcParameters params;
    params.load(settings);
    store::Store st(o.dataDir);
    const auto& cols = recordColumnNames();
    std::vector<std::string> header{"IDCERE"};
    header.insert(header.end(), cols.begin(), cols.end());
    for (std::size_t i = 0; i < header.size(); ++i) io.out << (i ? "\t" : "") << header[i];
    io.out << '\n';
    for (const RecordRow& r : recordRows(st, params, f)) {
        io.out << r.id();
        for (const std::string& c : cols) io.out << '\t' << oneLine(recordCell(r, c));
        io.out << '\n';
    }
    return kOk;
}

// Reports, as Caption=1 or 0, which records-screen controls are enabled. The current record is the
// first row shown unless an id is given, and that id must be one of the filtered rows. With no
// rows the id is -1, and sheets and dispositions are looked up for that id.
int runButoane(const Args& args, Io& io) {
    Options o;
    if (!parseArgs(args, {"--nume", "--stare"}, o, io) || o.positional.size() > 1) return kUsage;
    RecordsFilter f;
    if (!filterOf(o, f, io)) return kUsage;
    Settings settings(settingsPathsFor(o.dataDir));
    CalcParameters params;
    params.load(settings);
    store::Store st(o.dataDir);
    const std::vector<RecordRow> rows = recordRows(st, params, f);
    const RecordRow* current = rows.empty() ? nullptr : &rows.front();
    if (!o.positional.empty()) {
        long long id = 0;
        try {
            id = std::stoll(o.positional[0]);
        } catch (const std::exception&) {
            return kUsage;
        }
        current = nullptr;
        for (const RecordRow& r : rows)
            if (r.id() == id) current = &r;
        if (!current) {
            io.err << "Cererea " << id << " nu este afisata.\n";
            return kFailed;
        }
    }
    const long long id = current ? current->id() : -1;
    const RecordsState s =
        recordsStateOf(rows, current, !recordSheets(st, id).empty(), !recordDispositions(st, id).empty());
    for (const std::string& c : recordControlCaptions())
        io.out << c << '=' << (recordControlEnabled(c, s) ? 1 : 0) << '\n';
    return kOk;
}

// "COLUMN=value" as the column holds it; false (with the reason) on a bad value.
bool valueOf(const store::FieldDef& f, const std::string& text, store::Value& v, std::string& why) {
    // Date columns: a blank value stores an empty value; otherwise dd.mm.yyyy is required.
    if (f.type == 'D') {
        if (trim(text).empty()) {
            v = store::Value();
            return true;
        }
        auto d = parseDate(trim(text));
        if (!d) {
            why = "data trebuie scrisa zz.ll.aaaa";
            return false;
        }
        v = store::Value(*d);
        return true;
    }
    // Number columns: a blank value is 0. A whole number is stored as an integer, so 3 parses to
    // 3*kFixedOne, leaves no remainder and is stored as 3; a fraction stays fixed-point.
    if (f.type == 'N') {
        if (trim(text).empty()) {
            v = store::Value(std::int64_t{0});
            return true;
        }
        auto n = parseFixed(text);
        if (!n) {
            why = "nu este un numar";
            return false;
        }
        if (*n % kFixedOne == 0)
            v = store::Value(static_cast<std::int64_t>(*n / kFixedOne));
        else
            v = store::Value::fixed(*n);
        return true;
    }
    // Other columns keep the text as written, blanks included.
    v = store::Value(text);
    return true;
}

// Matches case-insensitively; returns null when the layout has no such column.
const store::FieldDef* fieldOf(const store::FieldList& layout, const std::string& name) {
    for (const store::FieldDef& f : layout)
        if (asciiLower(f.name) == asciiLower(name)) return &f;
    return nullptr;
}

// Reads Cereri columns until the first [Adulti] or [Copii] line; each such line starts a new
// member row that takes the lines after it. It stops with usage at the first bad line. Only after
// all input is read are the settings and store opened and the application saved.
int runScrie(const Args& args, Io& io) {
    Options o;
    if (!parseArgs(args, {"--operator", "--data"}, o, io) || !o.positional.empty()) return kUsage;
    std::optional<DateTime> clock;
    if (o.opts.count("--data")) {
        clock = parseClock(opt(o, "--data"));
        if (!clock) {
            io.err << "Data trebuie scrisa zz.ll.aaaa HH:mm: " << opt(o, "--data") << '\n';
            return kUsage;
        }
    }
    ApplicationValues values;
    long long id = 0;
    ColumnValues* target = &values.cereri;
    const store::FieldList* layout = &store::layoutOf("Cereri");
    std::string line;
    int lineNo = 0;
    while (std::getline(io.in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment must start in the first column; an indented # is read as data.
        if (trim(line).empty() || line[0] == '#') continue;
        if (trim(line) == "[Adulti]" || trim(line) == "[Copii]") {
            const bool adult = trim(line) == "[Adulti]";
            auto& list = adult ? values.adults : values.children;
            list.emplace_back();
            target = &list.back();
            layout = &store::layoutOf(adult ? "Adulti" : "Copii");
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            io.err << "Linia " << lineNo << ": se astepta COLOANA=valoare: " << line << '\n';
            return kUsage;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string val = line.substr(eq + 1);
        const store::FieldDef* f = fieldOf(*layout, key);
        if (!f) {
            io.err << "Linia " << lineNo << ": coloana necunoscuta: " << key << '\n';
            return kUsage;
        }
        // Columns that saveApplication sets itself may not be given in the Cereri part.
        if (target == &values.cereri) {
            for (const std::string& s : savedByTheSave())
                if (asciiLower(s) == asciiLower(key)) {
                    io.err << "Linia " << lineNo << ": coloana " << key << " o stabileste memorarea\n";
                    return kUsage;
                }
        }
        store::Value v;
        std::string why;
        if (!valueOf(*f, val, v, why)) {
            io.err << "Linia " << lineNo << ": " << key << ": " << why << ": " << val << '\n';
            return kUsage;
        }
        // IDCERE selects the application to save instead of being stored as a column; without it,
        // id stays 0.
        if (target == &values.cereri && asciiLower(key) == "idcere") {
            id = v.toInt();
            continue;
        }
        target->push_back({f->name, v});
    }
    Settings settings(settingsPathsFor(o.dataDir));
    CalcParameters params;
    params.load(settings);
    store::Store st(o.dataDir);
    const std::string user = o.opts.count("--operator") ? opt(o, "--operator") : workstationUser();
    // Without --operator the workstation user is written to the change log; without --data the
    // time is now.
    const SaveOutcome r = saveApplication(st, settings, params, id, values, user, clock ? *clock : localNow());
    if (!r.ok) {
        io.out << "Eroare=" << oneLine(r.error) << '\n';
        return kFailed;
    }
    // Reads back and prints the stored row, then the member counts of the saved application.
    auto row = st.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", {store::Value(r.idCere)});
    if (row)
        for (std::size_t i = 0; i < row->size(); ++i)
            io.out << row->columns().names[i] << '=' << shown((*row)[i]) << '\n';
    io.out << "Adulti=" << st.scalar("SELECT count(*) FROM Adulti WHERE IDCERE = ?", {store::Value(r.idCere)}).toText()
           << "\nCopii=" << st.scalar("SELECT count(*) FROM Copii WHERE IDCERE = ?", {store::Value(r.idCere)}).toText()
           << "\nIstoric=" << r.logText << '\n';
    return kOk;
}

// Deletes one application by id. Questions from deleteApplication are answered from --raspunsuri,
// or with Renunt when none are given. A bad --data is a usage error with no message. On success it
// prints the rows removed per table and the change-log text.
int runSterge(const Args& args, Io& io) {
    Options o;
    if (!parseArgs(args, {"--raspunsuri", "--operator", "--data"}, o, io) || o.positional.size() != 1)
        return kUsage;
    long long id = 0;
    try {
        id = std::stoll(o.positional[0]);
    } catch (const std::exception&) {
        return kUsage;
    }
    std::optional<DateTime> clock;
    if (o.opts.count("--data")) {
        clock = parseClock(opt(o, "--data"));
        if (!clock) return kUsage;
    }
    ScriptedPerson person(io.out);
    if (o.opts.count("--raspunsuri") && !parseAnswers(opt(o, "--raspunsuri"), person.answers)) {
        io.err << "Raspunsurile sunt Da, Nu, Renunt sau OK: " << opt(o, "--raspunsuri") << '\n';
        return kUsage;
    }
    Settings settings(settingsPathsFor(o.dataDir));
    store::Store st(o.dataDir);
    const std::string user = o.opts.count("--operator") ? opt(o, "--operator") : workstationUser();
    const DeleteOutcome r = deleteApplication(st, settings, id, person, user, clock ? *clock : localNow());
    if (!r.ok) {
        // A failure may come with no message, in which case only the exit code reports it.
        if (!r.error.empty()) io.err << r.error << '\n';
        return kFailed;
    }
    for (const auto& [table, n] : r.deleted) io.out << table << '\t' << n << '\n';
    io.out << "Istoric\t" << r.logText << "\nCererea a fost stearsa!\n";
    return kOk;
}

// Lists the form calls for one document: a # line with its path, [name]=value for pairs, and
// --body or --page for the other calls.
void printCalls(std::ostream& out, const fs::path& doc, const std::vector<FormCall>& calls) {
    out << "# " << doc.string() << '\n';
    for (const FormCall& c : calls) {
        if (c.kind == FormCall::Pair)
            out << '[' << c.name << "]=" << oneLine(c.value) << '\n';
        else
            out << (c.kind == FormCall::Body ? "--body" : "--page") << '\n';
    }
}

// --perechi is a flag with no value, so it is taken out before parseArgs, which wants a value
// after every option.
int runFormular(const Args& argsIn, Io& io) {
    Args args;
    bool pairs = false;
    for (const std::string& a : argsIn) {
        if (a == "--perechi")
            pairs = true;
        else
            args.push_back(a);
    }
    Options o;
    if (!parseArgs(args, {"--alti-copii"}, o, io) || o.positional.size() != 2) return kUsage;
    long long id = 0;
    try {
        id = std::stoll(o.positional[0]);
    } catch (const std::exception&) {
        return kUsage;
    }
    const fs::path doc = o.positional[1];
    // Without --alti-copii the second document sits beside the first: out/F.rtf gives
    // out/F-AltiCopii.rtf.
    fs::path alti = o.opts.count("--alti-copii") ? fs::path(opt(o, "--alti-copii"))
                                                 : doc.parent_path() / (doc.stem().string() + "-AltiCopii.rtf");
    std::error_code ec;
    // Neither file may exist yet, so an existing file refuses the run before anything is opened.
    for (const fs::path& p : {doc, alti})
        if (fs::exists(p, ec)) {
            io.err << "Fisierul exista deja: " << p.string() << '\n';
            return kFailed;
        }
    Settings settings(settingsPathsFor(o.dataDir));
    store::Store st(o.dataDir);
    std::vector<FormCall> c1, c2;
    const FormOutcome r = writeApplicationForm(st, settings, id, doc, alti, &c1, &c2);
    if (!r.ok) {
        io.err << r.error << '\n';
        return kFailed;
    }
    io.out << r.cerere.string() << '\n';
    // The second path is printed only when writeApplicationForm returned one.
    if (!r.altiCopii.empty()) io.out << r.altiCopii.string() << '\n';
    if (pairs) {
        printCalls(io.out, r.cerere, c1);
        if (!r.altiCopii.empty()) printCalls(io.out, r.altiCopii, c2);
    }
    return kOk;
}

}  // namespace

// Must name the same actions that runCerereRecords dispatches; any other action stays with
// runCerere.
bool isCerereRecordsAction(const std::string& action) {
    return action == "lista" || action == "butoane" || action == "scrie" || action == "sterge" ||
           action == "formular";
}

// Any exception from an action becomes its message on stderr and exit 1. An action that matches
// none returns kUsage without printing help.
int runCerereRecords(const Args& args, Io& io) {
    const std::string& a = args[0];
    try {
        if (a == "lista") return runLista(args, io);
        if (a == "butoane") return runButoane(args, io);
        if (a == "scrie") return runScrie(args, io);
        if (a == "sterge") return runSterge(args, io);
        if (a == "formular") return runFormular(args, io);
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
    return kUsage;
}

}  // namespace qor::cli
