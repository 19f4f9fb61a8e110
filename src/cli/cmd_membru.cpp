// qorctl membru: the adult and child editors without their screens, on a
// working copy of an application's members.
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "applications/editor_encoding.h"
#include "applications/editor_fields.h"
#include "applications/household.h"
#include "applications/member_checks.h"
#include "applications/member_grids.h"
#include "applications/members.h"
#include "applications/session.h"
#include "cli/cmd_cerere_io.h"
#include "cli/command.h"
#include "core/settings.h"
#include "core/text.h"
#include "register/layouts.h"
#include "store/store.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using namespace qor::applications;

// Runs the adult and child member editors without screens. Arguments are parsed and every stdin
// key=value line is validated before anything changes. Then the application's page values are
// loaded or defaulted, the Adulti0 and Copii0 working copy is opened or created, and the chosen
// action runs on it. Lines prefixed cerere. set page values from the editor's field table; other
// lines are member controls, applied in order through adultUserEdit or childUserEdit, with each
// field change echoed as a camp line. arata computes household figures; sterge deletes after
// ScriptedPerson answers; adauga and modifica run the member checks and save, each printing the
// MemberOps log as istoric lines.
int runMembru(const Args& args, Io& io);

const Command kMembru{
    "membru",
    "adauga, modifica sau sterge un adult sau un copil al unei cereri",
    "Utilizare: qorctl membru ACTIUNE DATADIR LUCRU [ID] [--cerere IDCERE]\n"
    "           [--data \"zz.ll.aaaa hh:mm\"] [--raspunsuri da,nu,...] [--referinta zz.ll.aaaa] [--calc]\n"
    "\n"
    "ACTIUNE: adauga-adult, modifica-adult IDAD, sterge-adult IDAD, adauga-copil,\n"
    "         modifica-copil IDCOP, sterge-copil IDCOP, arata.\n"
    "LUCRU este copia de lucru, un dosar cu Adulti0.dbf si Copii0.dbf; daca lipseste se\n"
    "creeaza si se completeaza din cererea --cerere (implicit -1, cerere noua).\n"
    "\n"
    "Intrarea standard: linii cheie=valoare, aplicate in ordine ca de un utilizator:\n"
    "campurile editorului de adult sau de copil, si valorile paginilor cererii cu\n"
    "prefixul cerere. (NrC, DataC, NumeS, PrenumeS, NumeA, CNPA, VenitA, InCalcul,\n"
    "Presteaza, Nume3, CNP3, Venit3, InCalcul3, Presteaza3, VenitAlte, VenitAgri, VenitAgr).\n"
    "\n"
    "arata afiseaza grilele copiilor si adultilor, apoi ---, TipPers, NrAdulti, NrCopii,\n"
    "NrAdCalc, NrCopCalc, NrCopExcl, Vt si ZileTitular; cu --calc doar cele sapte\n"
    "valori citite de qorctl calc.\n"
    "\n"
    "Cod de iesire: 0 memorat, sters sau afisat; 1 oprit, renuntat, id necunoscut sau\n"
    "eroare de scriere; 2 utilizare gresita.\n",
    runMembru,
};
QORCTL_COMMAND(kMembru);

// The page fields that cerere. lines may set, also reset to 0 or empty when no stored application
// is loaded.
constexpr std::string_view kPageKeys[] = {"NrC",      "DataC",   "NumeS",      "PrenumeS",  "NumeA",    "CNPA",
                                          "VenitA",   "InCalcul", "Presteaza", "Nume3",     "CNP3",     "Venit3",
                                          "InCalcul3", "Presteaza3", "VenitAlte", "VenitAgri", "VenitAgr"};

// A validated input line: page tells whether control is a page field of editorFields or a member
// editor field, and value is the form checkInput returned.
struct Line {
    bool page = false;
    std::string control, value;
};

// The working copy: created and filled from the application when missing.
void openWorkingCopy(store::Store& st, const fs::path& dir, long long idCere) {
    const fs::path a = dir / "Adulti0.dbf", c = dir / "Copii0.dbf";
    std::error_code ec;
    // The copy is rebuilt when either file is missing. Otherwise both existing files are attached,
    // so edits from earlier runs on the same LUCRU are kept.
    const bool fresh = !fs::exists(a, ec) || !fs::exists(c, ec);
    fs::create_directories(dir, ec);
    if (fresh) {
        st.createTable("Adulti0", a, store::layoutOf("Adulti"), true, store::Durability::Scratch);
        st.createTable("Copii0", c, store::layoutOf("Copii"), true, store::Durability::Scratch);
        // With idCere -1 the new tables stay empty. Otherwise adults with TipAD 2 or more and all
        // children are copied; TipAD 0 and 1 rows are read onto the pages in runMembru instead.
        if (idCere >= 0) {
            std::string ac, cc;
            // Builds "A, B, C" from the layout and uses the same list on both sides of INSERT ...
            // SELECT, so columns match by name, not by position in the source table.
            for (const auto& f : store::layoutOf("Adulti")) ac += (ac.empty() ? "" : ", ") + f.name;
            for (const auto& f : store::layoutOf("Copii")) cc += (cc.empty() ? "" : ", ") + f.name;
            st.exec("INSERT INTO Adulti0 (" + ac + ") SELECT " + ac + " FROM Adulti WHERE IDCERE = ? AND TipAD >= 2",
                    {store::Value(idCere)});
            st.exec("INSERT INTO Copii0 (" + cc + ") SELECT " + cc + " FROM Copii WHERE IDCERE = ?",
                    {store::Value(idCere)});
        }
    } else {
        st.attach("Adulti0", a, store::Durability::Scratch);
        st.attach("Copii0", c, store::Durability::Scratch);
    }
}

void printGrid(std::ostream& out, const Grid& g) {
    out << g.countLabel << '\n';
    for (std::size_t i = 0; i < g.header.size(); ++i) out << (i ? "\t" : "") << g.header[i];
    out << '\n';
    for (const auto& r : g.rows) {
        // oneLine keeps each grid row on a single output line even when a cell holds a line break.
        for (std::size_t i = 0; i < r.size(); ++i) out << (i ? "\t" : "") << oneLine(r[i]);
        out << '\n';
    }
}

int runMembru(const Args& args, Io& io) {
    if (args.size() < 3) return usage(kMembru, io);
    const std::string action = args[0];
    static const std::set<std::string> kActions{"adauga-adult", "modifica-adult", "sterge-adult", "adauga-copil",
                                                "modifica-copil", "sterge-copil", "arata"};
    if (!kActions.count(action)) return usage(kMembru, io);
    // modifica and sterge take the ID as the fourth word; adauga and arata do not, and id stays
    // -1, which later means a new member.
    const bool needsId = startsWith(action, "modifica") || startsWith(action, "sterge");
    const bool adult = action.find("adult") != std::string::npos;
    const fs::path dataDir = args[1], work = args[2];
    std::size_t i = 3;
    long long id = -1;
    if (needsId) {
        if (args.size() < 4) return usage(kMembru, io);
        try {
            std::size_t used = 0;
            id = std::stoll(args[3], &used);
            // The id must be consumed whole by stoll, so "12x" is a usage error.
            if (used != args[3].size()) return usage(kMembru, io);
        } catch (...) {
            return usage(kMembru, io);
        }
        i = 4;
    }
    long long idCere = -1;
    std::optional<DateTime> clock;
    std::optional<Date> referinta;
    std::deque<int> answers;
    bool calcOnly = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--calc") {
            calcOnly = true;
            continue;
        }
        if (i + 1 >= args.size()) return usage(kMembru, io);
        const std::string& v = args[++i];
        if (a == "--cerere") {
            try {
                std::size_t used = 0;
                idCere = std::stoll(v, &used);
                if (used != v.size()) return usage(kMembru, io);
            } catch (...) {
                return usage(kMembru, io);
            }
        } else if (a == "--data") {
            clock = parseClock(v);
            if (!clock) {
                io.err << "Data trebuie scrisa \"zz.ll.aaaa hh:mm\": " << v << '\n';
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
                io.err << "Raspunsurile sunt da, nu sau renunt: " << v << '\n';
                return kUsage;
            }
        } else {
            return usage(kMembru, io);
        }
    }
    // Any negative --cerere becomes -1, the value meaning a new application.
    if (idCere < 0) idCere = -1;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        io.err << "Dosarul de date " << dataDir.string() << " nu exista.\n";
        return kUsage;
    }
    // The input, checked whole before anything changes.
    const FieldTable& member = adult ? adultFields() : childFields();
    const FieldTable& editor = editorFields();
    std::vector<Line> lines;
    {
        std::set<std::string> seen;
        std::string line;
        int n = 0;
        while (std::getline(io.in, line)) {
            ++n;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (trimView(line).empty() || trimView(line)[0] == '#') continue;
            const std::string where = "Linia " + std::to_string(n) + ": ";
            const auto eq = line.find('=');
            if (eq == std::string::npos) {
                io.err << where << "lipseste '='.\n";
                return kUsage;
            }
            std::string key = trim(line.substr(0, eq));
            const std::string value = line.substr(eq + 1);
            Line l;
            const FieldSpec* spec = nullptr;
            // The cerere. prefix matches in any case, and the rest must be one of kPageKeys,
            // compared without case.
            if (startsWith(asciiLower(key), "cerere.")) {
                const std::string k = key.substr(7);
                for (std::string_view pk : kPageKeys)
                    if (iequalsAscii(pk, k)) spec = &editor.at(editor.find(pk));
                l.page = true;
            } else if (action != "arata" && !startsWith(action, "sterge")) {
                const int j = member.find(key);
                if (j >= 0) spec = &member.at(j);
            }
            if (!spec) {
                io.err << where << "cheie necunoscuta " << key << ".\n";
                return kUsage;
            }
            // Duplicates are found by the canonical control name, so "cerere.CNPA" and
            // "cerere.cnpa" clash, while a page field and a member field never do.
            const std::string norm = (l.page ? "cerere." : "") + asciiLower(spec->control);
            if (!seen.insert(norm).second) {
                io.err << where << "cheia " << key << " apare de doua ori.\n";
                return kUsage;
            }
            const InputCheck c = checkInput(*spec, value);
            if (!c.error.empty()) {
                io.err << where << spec->control << ": " << c.error << ".\n";
                return kUsage;
            }
            l.control = std::string(spec->control);
            l.value = c.value;
            lines.push_back(std::move(l));
        }
    }
    // The clock comes from --data or local time; its date drives defaults, grids and checks.
    const DateTime now = clock ? *clock : localNow();
    const Date today = now.date;
    try {
        Settings settings(settingsPathsFor(dataDir));
        store::Store st(dataDir);
        // The page values: the stored application, else empty.
        Form pages(editor);
        FormContext ctx{today, "0", "", ""};
        // The pages are reset first; loadApplication's found flag decides whether the defaults
        // below replace them.
        pages.reset(ctx, true);
        bool loaded = false;
        if (idCere >= 0) {
            loaded = loadApplication(st, idCere, pages, ctx).found;
            // TipAD 0 and 1 are the two person rows kept on the pages; loadPersonRow is told which
            // one through tip == 1.
            for (int tip : {0, 1}) {
                auto r = st.queryOne("SELECT * FROM Adulti WHERE IDCERE = ? AND TipAD = ?",
                                     {store::Value(idCere), store::Value(tip)});
                if (r) loadPersonRow(pages, *r, tip == 1);
            }
        }
        // Defaults for a new or missing application: number fields 0, others empty, VenitAgri 1
        // and DataC today.
        if (!loaded) {
            for (std::string_view k : kPageKeys) {
                const FieldSpec& f = editor.at(editor.find(k));
                pages.set(k, f.kind == FieldKind::Number ? "0" : "");
            }
            pages.set("VenitAgri", "1");
            pages.setDate("DataC", today);
        }
        // cerere. lines are applied with set after loading, so they override stored values without
        // going through user edits.
        for (const Line& l : lines)
            if (l.page) pages.set(l.control, l.value);

        // The working copy is touched only after the input and pages are ready, so rejected input
        // never creates it.
        openWorkingCopy(st, work, idCere);
        const MemberHost host = memberHostOf(pages, idCere, "Adulti0", "Copii0");

        if (action == "arata") {
            HouseholdInput in;
            in.pages = householdPagesOf(pages);
            in.reference = referinta;
            // The figures are computed from the working copy tables, not from the stored Adulti
            // and Copii.
            readWorkingCopy(st, "Adulti0", "Copii0", in);
            const HouseholdFigures f = householdFigures(in);
            if (!calcOnly) {
                printGrid(io.out, childrenGrid(st, "Copii0", today));
                printGrid(io.out, adultsGrid(st, "Adulti0", today));
                io.out << "---\n";
            }
            // With --calc only these seven values are printed; the grids and ZileTitular are left
            // out.
            io.out << "TipPers=" << f.tipPers << "\nNrAdulti=" << f.nrAdulti << "\nNrCopii=" << f.nrCopii
                   << "\nNrAdCalc=" << f.nrAdCalc << "\nNrCopCalc=" << formatFixed(f.nrCopCalc)
                   << "\nNrCopExcl=" << f.nrCopExcl << "\nVt=" << formatFixed(f.tvenit) << '\n';
            if (!calcOnly) io.out << "ZileTitular=" << f.zileTitular << '\n';
            return kOk;
        }

        ScriptedPerson person(io.out);
        // Answers from --raspunsuri are consumed in order by the questions ScriptedPerson is
        // asked.
        person.answers = answers;
        MemberOps ops(st, settings, host, workstationUser(), now);
        auto printLog = [&] {
            for (const std::string& l : ops.logged()) io.out << "istoric\t" << l << '\n';
        };
        if (startsWith(action, "sterge")) {
            // Existence is checked first, so an unknown id exits 1 without asking any question.
            const bool exists = adult ? ops.adultRow(id).has_value() : ops.childRow(id).has_value();
            if (!exists) {
                io.err << (adult ? "Adultul cu IDAD " : "Copilul cu IDCOP ") << id << " nu exista in copia de lucru.\n";
                return kFailed;
            }
            // A false result means a question was declined, printed as renuntat with exit 1.
            const bool gone = adult ? ops.deleteAdult(id, person) : ops.deleteChild(id, person);
            io.out << "rezultat=" << (gone ? "sters" : "renuntat") << '\n';
            if (gone) io.out << "sters\t" << (adult ? "Adulti0" : "Copii0") << "\t1\n";
            printLog();
            return gone ? kOk : kFailed;
        }

        Form form(member);
        // The form is reset for the member kind; for modifica the stored row then replaces the
        // defaults, while adauga keeps them.
        if (adult) resetAdult(form, today, host);
        else resetChild(form, today, host);
        if (id >= 0) {
            auto row = adult ? ops.adultRow(id) : ops.childRow(id);
            if (!row) {
                io.err << (adult ? "Adultul cu IDAD " : "Copilul cu IDCOP ") << id << " nu exista in copia de lucru.\n";
                return kFailed;
            }
            if (adult) loadAdult(form, *row);
            else loadChild(form, *row);
        }
        // Every field change during the edits and the checks is echoed; the handler is removed
        // before saving.
        form.onChange = [&](const FieldSpec& f, const std::string& v) {
            io.out << "camp\t" << f.control << '=' << v << '\n';
        };
        for (const Line& l : lines) {
            if (l.page) continue;
            if (adult) adultUserEdit(form, l.control, l.value);
            else childUserEdit(form, l.control, l.value);
        }
        MemberCheckContext mc{&st, &host, today, id};
        // The same ScriptedPerson serves all three interaction parameters of the checks, drawing
        // on one answer list.
        const bool ok = adult ? runAdultChecks(form, mc, person, person, person)
                              : runChildChecks(form, mc, person, person, person);
        form.onChange = nullptr;
        if (!ok) {
            io.out << "rezultat=oprit\n";
            return kFailed;
        }
        // The save returns the row id (new for adauga), used to print the saved row from the
        // working copy.
        const long long saved = adult ? ops.saveAdult(form, id) : ops.saveChild(form, id);
        io.out << "rezultat=salvat\n";
        printRowLine(io.out, st, adult ? "Adulti0" : "Copii0", adult ? "Adulti0" : "Copii0", adult ? "IDAD" : "IDCOP",
                     saved);
        printLog();
        return kOk;
    } catch (const std::exception& e) {
        io.err << "Eroare: " << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace qor::cli
