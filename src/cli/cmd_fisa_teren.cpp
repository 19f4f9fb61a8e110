// qorctl fisa-teren: the field verification sheets of an application, through
// the same core functions as the records screen and the sheet editor.
#include <iostream>
#include <iterator>
#include <sstream>

#include "admin/admin_values.h"
#include "cli/action_io.h"
#include "core/opener.h"
#include "core/settings.h"
#include "decisions/field_sheet.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using namespace qor::decisions;
using store::Params;
using store::Value;

// Runs the seven field verification sheet verbs. list and choices read through fieldSheetRows and
// fieldSheetChoices. show, add and edit drive a FieldSheetEditor the way the sheet editor does,
// and delete and print call deleteFieldSheet and printFieldSheet. Arguments are checked before any
// store is opened: the number of positional words for the verb, the data directory, and a
// non-negative numeric id for every verb except choices. An ActionContext bundles store, settings,
// admin values, scripted answers and a recording opener for the writing verbs. add and edit apply
// key=value edits from stdin, run checkFieldSheet, save, then print the stored row and the log
// entries the save wrote.
int runFisa(const Args& args, Io& io);

const Command kFisa{
    "fisa-teren",
    "fisele de verificare in teren ale unei cereri: lista, alegeri, arata, adauga, modifica, sterge, listeaza",
    "Utilizare: qorctl fisa-teren list DATADIR IDCERE\n"
    "           qorctl fisa-teren choices DATADIR CAMP\n"
    "           qorctl fisa-teren show DATADIR IDFISA\n"
    "           qorctl fisa-teren add DATADIR IDCERE < editari\n"
    "           qorctl fisa-teren edit DATADIR IDFISA < editari\n"
    "           qorctl fisa-teren delete DATADIR IDFISA [--raspunsuri Da|Nu]\n"
    "           qorctl fisa-teren print DATADIR IDFISA DOCUMENT\n"
    "\n"
    "list: fisele cererii, cele mai noi primele (idFisa, Expirat, Suspiciuni, NrF, DataF,\n"
    "  Perioada, Operator). choices: textele folosite pana acum intr-un camp Obs...\n"
    "show: editorul incarcat, cate o linie cheie=valoare (NrF, DataF, DataExp, Per0, Per1,\n"
    "  FaraSuspiciuni, C1...C8, Obs12...Obs83, Concluzii).\n"
    "add, edit: citesc de la intrarea standard linii cheie=valoare cu cheile lui show,\n"
    "  aplicate in ordine ca editari (Cn=X sau Cn= bifeaza un capitol, FaraSuspiciuni=X\n"
    "  sau = bifeaza caseta, DataF muta DataExp), apoi \"&Memoreaza\".\n"
    "delete: intreaba \"Stergere Fisa\" (fara --raspunsuri: Esc).\n"
    "print: scrie fisa pe modelul Anexa10.rtf in DOCUMENT (care nu trebuie sa existe).\n"
    "\n"
    "  --data \"zz.ll.aaaa hh:mm\"  ceasul: azi si ora din istoric\n"
    "  --operator NUME       operatorul scris pe fisa si in istoric (implicit CONST/OPERATOR)\n"
    "  --raspunsuri Da,Nu    raspunsurile la intrebari, in ordine\n"
    "  --model FISIER        alt model decat cel din DATADIR (print)\n"
    "Cod de iesire: 0 gata, 1 oprit, refuzat sau negasit, 2 utilizare gresita.\n",
    runFisa,
};
QORCTL_COMMAND(kFisa);

// Only an id that stoll consumes to the end and that is not negative is accepted: "12" gives 12,
// "12a" stops with used at 2 and gives nullopt, "-3" is refused, and a non-numeric or out-of-range
// string throws inside stoll and also gives nullopt.
std::optional<long long> idArg(const std::string& s) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size() || v < 0) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A set box prints as X and a clear one as an empty value, the two forms the flag lambda in
// applyEdits accepts back.
std::string mark(bool b) { return b ? "X" : ""; }

// Prints the editor as key=value lines using the same keys applyEdits reads, so the output of show
// can be edited and fed to edit.
void printEditor(std::ostream& out, const FieldSheetEditor& e) {
    out << "NrF=" << e.nrF << '\n'
        << "DataF=" << formatDate(e.dataF) << '\n'
        << "DataExp=" << formatDate(e.dataExp) << '\n'
        << "Per0=" << formatDate(e.per0) << '\n'
        << "Per1=" << formatDate(e.per1) << '\n'
        << "FaraSuspiciuni=" << mark(e.faraSuspiciuni) << '\n';
    // The 0-based marks array is printed as C1 to C8.
    for (int c = 0; c < 8; ++c) out << 'C' << c + 1 << '=' << mark(e.marks[static_cast<std::size_t>(c)]) << '\n';
    for (std::size_t i = 0; i < kObservationFields.size(); ++i)
        out << kObservationFields[i] << '=' << e.observations[i] << '\n';
    out << "Concluzii=" << e.concluzii << '\n';
}

// Applies the key=value edits of stdin; false (after naming the line on
// err) for an unknown key or a value the control cannot hold.
bool applyEdits(std::istream& in, FieldSheetEditor& e, std::ostream& err) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A trailing CR is dropped, so files with CRLF line ends parse the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view t = trimView(line);
        // Blank and # lines are skipped but still counted in n, so error messages name the real
        // line of the input.
        if (t.empty() || t.front() == '#') continue;
        // The first '=' splits the line, so a value may itself contain '='.
        const std::size_t eq = line.find('=');
        auto bad = [&](std::string_view why) {
            err << "Linia " << n << ": " << why << ": " << line << '\n';
            return false;
        };
        if (eq == std::string::npos) return bad("lipseste =");
        const std::string key = trim(line.substr(0, eq));
        // The untrimmed value is kept for the free text fields, while the trimmed v is used for
        // numbers, dates and boxes.
        const std::string value = line.substr(eq + 1);
        const std::string v = trim(value);
        auto date = [&]() { return parseDate(v); };
        // X or x sets the box, an empty value clears it, and anything else is refused without
        // changing out.
        auto flag = [&](bool& out) {
            if (v == "X" || v == "x") out = true;
            else if (v.empty()) out = false;
            else return false;
            return true;
        };
        if (iequalsAscii(key, "NrF")) {
            // The limit is counted in bytes with size(), not in UTF-8 characters.
            if (v.size() > 10) return bad("numar prea lung");
            e.nrF = v;
        } else if (iequalsAscii(key, "DataF") || iequalsAscii(key, "DataExp") || iequalsAscii(key, "Per0") ||
                   iequalsAscii(key, "Per1")) {
            auto d = date();
            if (!d) return bad("data trebuie scrisa zz.ll.aaaa");
            // Only DataF goes through a setter instead of direct assignment. Because edits apply
            // in line order, a later line overrides whatever an earlier one set.
            if (iequalsAscii(key, "DataF")) setDataF(e, *d);
            else if (iequalsAscii(key, "DataExp")) e.dataExp = *d;
            else if (iequalsAscii(key, "Per0")) e.per0 = *d;
            else e.per1 = *d;
        } else if (iequalsAscii(key, "FaraSuspiciuni")) {
            bool on = false;
            if (!flag(on)) return bad("caseta primeste X sau nimic");
            setFaraSuspiciuni(e, on);
        } else if (key.size() == 2 && (key[0] == 'C' || key[0] == 'c') && key[1] >= '1' && key[1] <= '8') {
            bool on = false;
            if (!flag(on)) return bad("capitolul primeste X sau nimic");
            setMark(e, key[1] - '0', on);
        } else if (int i = observationIndex(key); i >= 0 || iequalsAscii(key, "Concluzii")) {
            if (utf8Length(value) > 250) return bad("textul are mai mult de 250 de caractere");
            (i >= 0 ? e.observations[static_cast<std::size_t>(i)] : e.concluzii) = value;
        } else {
            return bad("cheie necunoscuta");
        }
    }
    // Empty input is reached here too, leaving the editor as loaded.
    return true;
}

int runFisa(const Args& args, Io& io) {
    if (wantsHelp(args) || args.empty()) return usage(kFisa, io);
    action::Options o;
    // No extra valued options are declared here. At least the verb, DATADIR and the id or field
    // name must be present.
    if (!action::parseOptions(args, {}, o, io.err) || o.positional.size() < 3) return usage(kFisa, io);
    const std::string& verb = o.positional[0];
    const fs::path dataDir = o.positional[1];
    // print takes DOCUMENT as a fourth positional word; every other verb takes exactly three.
    const std::size_t want = verb == "print" ? 4 : 3;
    if (o.positional.size() != want) return usage(kFisa, io);
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        io.err << "Dosarul de date " << dataDir.string() << " nu exista.\n";
        return kUsage;
    }
    std::optional<long long> id;
    // choices takes a field name in the third position, so only for it id stays empty; every later
    // branch that dereferences *id is reached only by other verbs.
    if (verb != "choices") {
        id = idArg(o.positional[2]);
        if (!id) {
            io.err << "Numar gresit: " << o.positional[2] << '\n';
            return kUsage;
        }
    }
    try {
        Settings settings(settingsPathsFor(dataDir));
        AdminValues admin;
        loadAdminValues(admin, settings);
        store::Store store(dataDir);
        action::Answers messages(io.out, o.answers);
        action::PrintedProgress progress(io.out);
        RecordingOpener opener;
        ActionContext ctx{store, settings, admin, messages, opener, progress, dataDir, dataDir, o.user(), o.now,
                          {},    o.model};
        // --operator overrides the operator from the admin values for both the sheet and the log.
        const std::string operatorName = o.operatorName ? *o.operatorName : admin.operatorName;

        if (verb == "list") {
            io.out << "idFisa\tExpirat\tSuspiciuni\tNrF\tDataF\tPerioada\tOperator\n";
            // The clock date is passed along with the application id, so the listing is computed
            // for the day given by --data, if any.
            for (const FieldSheetListRow& r : fieldSheetRows(store, *id, o.now.date))
                io.out << r.idFisa << '\t' << r.expirat << '\t' << r.suspiciuni << '\t' << r.nrF << '\t'
                       << (r.dataF ? formatIsoDate(*r.dataF) : "") << '\t' << r.perioada << '\t' << r.operatorName
                       << '\n';
            return kOk;
        }
        if (verb == "choices") {
            // The field name is checked against the observation fields before anything is read.
            if (observationIndex(o.positional[2]) < 0) {
                io.err << "Campul " << o.positional[2] << " nu este unul din Obs12 ... Obs83.\n";
                return kUsage;
            }
            for (const std::string& c : fieldSheetChoices(store, o.positional[2])) io.out << c << '\n';
            return kOk;
        }
        std::optional<store::Row> fisa;
        // For add the id names the application; for every other verb it names a sheet, which must
        // exist in FiseV, otherwise the command exits 1.
        if (verb != "add") {
            fisa = store.queryOne("SELECT * FROM FiseV WHERE idFisa = ?", Params{Value(*id)});
            if (!fisa) {
                io.err << "Fisa " << *id << " nu exista.\n";
                return kFailed;
            }
        }
        if (verb == "show" || verb == "add" || verb == "edit") {
            FieldSheetEditor e;
            // The editor is prepared for today first, and for show and edit loadFieldSheet then
            // fills it from the stored row.
            prepareFieldSheet(e, store, settings, o.now.date);
            if (fisa) {
                e.header = "Modificare Fisa";
                loadFieldSheet(e, *fisa);
            } else {
                e.header = "Adaugare Fisa";
                auto c = store.queryOne("SELECT STARE FROM Cereri WHERE IDCERE = ?", Params{Value(*id)});
                if (!c) {
                    io.err << "Cererea " << *id << " nu exista.\n";
                    return kFailed;
                }
                // Before any edit is read, add is refused for an application whose STARE
                // fieldSheetAddAllowed rejects.
                if (!fieldSheetAddAllowed(c->int32("STARE"))) {
                    io.err << "Cererea " << *id << " este respinsa sau incetata: nu se adauga fise.\n";
                    return kFailed;
                }
            }
            if (verb == "show") {
                printEditor(io.out, e);
                return kOk;
            }
            // Malformed edits exit 2 before anything is written.
            if (!applyEdits(io.in, e, io.err)) return kUsage;
            // A problem from checkFieldSheet is printed as a balloon line naming the field, and
            // nothing is saved.
            if (auto p = checkFieldSheet(e)) {
                io.out << "balon\t" << p->field << '\t' << p->text << "\nrezultat=oprit\n";
                return kFailed;
            }
            // The last log id is taken before saving, so printLogSince prints only the entries
            // this save wrote.
            const long long logBefore = action::lastLogId(store);
            long long idFisa = *id;
            // add returns the new sheet id; edit keeps the id that was given.
            if (verb == "add") idFisa = addFieldSheet(ctx, e, *id, operatorName);
            else editFieldSheet(ctx, e, idFisa, operatorName);
            // The row is read back from FiseV after saving, so the output shows what was stored.
            action::printRow(io.out, "FiseV",
                             *store.queryOne("SELECT * FROM FiseV WHERE idFisa = ?", Params{Value(idFisa)}));
            action::printLogSince(io.out, store, logBefore);
            // After add, the NrF counter is printed as peekId reports it once the save is done.
            if (verb == "add") io.out << "contor\tNrF=" << counterText(settings.peekId("NrF")) << '\n';
            io.out << "rezultat=salvat\n";
            return kOk;
        }
        if (verb == "delete") {
            const long long logBefore = action::lastLogId(store);
            // A false result means the "Stergere Fisa" question was not confirmed; nothing is
            // printed from the log then.
            if (!deleteFieldSheet(ctx, *id)) {
                io.out << "rezultat=renuntat\n";
                return kFailed;
            }
            action::printLogSince(io.out, store, logBefore);
            io.out << "sters\tFiseV\t1\nrezultat=sters\n";
            return kOk;
        }
        if (verb == "print") {
            const fs::path document = o.positional[3];
            // An existing document is never overwritten; the check runs before any model is
            // copied.
            if (fs::exists(document, ec)) {
                io.err << "Documentul " << document.string() << " exista deja.\n";
                return kFailed;
            }
            ctx.document = document;
            // The default model is ensured in DATADIR only when --model was not given.
            if (o.model.empty()) action::ensureModel(dataDir, "Anexa10.rtf");
            const fs::path written = printFieldSheet(ctx, *id);
            // An empty path means printing stopped without writing a file.
            if (written.empty()) {
                io.out << "rezultat=oprit\n";
                return kFailed;
            }
            io.out << "fisier\t" << written.string() << "\nrezultat=listat\n";
            return kOk;
        }
        // An unknown verb that passed the earlier checks ends here with the usage text.
        return usage(kFisa, io);
    } catch (const std::exception& e) {
        // Any exception while opening the data or running a verb exits 1 with its message.
        io.err << "Operatia nu s-a facut: " << e.what() << '\n';
        return kFailed;
    }
}

}  // namespace
}  // namespace qor::cli
