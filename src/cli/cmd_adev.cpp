// qorctl adev: certificates and notifications of an application.
#include <istream>
#include <ostream>
#include <string>

#include "cli/forms_io.h"
#include "decisions/certificate.h"

namespace qor::cli {
namespace {

namespace f = decisions::forms;
using forms::Options;
using forms::Session;

// Declared ahead so the handlers below can pass it to usage before the command table is defined.
extern const Command kAdev;

// A missing --tip means 1. Only the exact texts "1" and "2" are accepted; anything else prints a
// message and gives nullopt.
std::optional<int> tipOption(const Options& o, Io& io) {
    auto t = o.get("--tip");
    if (!t) return 1;
    if (*t == "1" || *t == "2") return std::stoi(*t);
    io.err << "--tip este 1 (adeverinta) sau 2 (notificare): " << *t << '\n';
    return std::nullopt;
}

// Builds the key that stdin lines use to name a person: tipAD 3 gives "C" followed by idOm, e.g.
// "C12", and any other tipAD gives "A", e.g. "A7".
std::string personKey(const f::CertificatePerson& p) {
    return (p.tipAD == 3 ? "C" : "A") + std::to_string(p.idOm);
}

// The editor's input from stdin; false (after the message) on a bad line.
bool readInput(std::istream& in, const f::CertificateEditor& e, f::CertificateInput& input, Io& io) {
    // The input starts from the editor's current values, so any key missing from stdin keeps what
    // the editor holds.
    input.nrA = e.nrA;
    input.dataA = e.dataA;
    input.serveste = e.serveste;
    input.common = e.common;
    input.person = e.selected;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string t = trim(line);
        // Blank lines and lines starting with "#" are skipped but still counted in n, so error
        // line numbers match the input.
        if (t.empty() || t[0] == '#') continue;
        // The split is at the first "=", so a value may contain "=" itself.
        std::size_t eq = t.find('=');
        if (eq == std::string::npos) {
            io.err << "Linia " << n << ": lipseste '=': " << t << '\n';
            return false;
        }
        std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        if (iequalsAscii(key, "NrA")) {
            auto v = forms::wholeNumber(value);
            // An empty NrA value is allowed and stores 0. Only non-empty text that is not a number
            // is rejected.
            if (!v && !value.empty()) {
                io.err << "Linia " << n << ": numar incorect: " << value << '\n';
                return false;
            }
            input.nrA = v.value_or(0);
        } else if (iequalsAscii(key, "DataA")) {
            auto d = parseDate(value);
            if (!d) {
                io.err << "Linia " << n << ": data incorecta: " << value << '\n';
                return false;
            }
            input.dataA = *d;
        } else if (iequalsAscii(key, "Serveste")) {
            input.serveste = value;
        } else if (iequalsAscii(key, "TipA")) {
            if (iequalsAscii(value, "comuna")) {
                // When the editor fixes the type, only "individuala" is accepted.
                if (e.typeFixed) {
                    io.err << "Linia " << n << ": pentru o persoana singura documentul este individual\n";
                    return false;
                }
                input.common = true;
            } else if (iequalsAscii(value, "individuala")) {
                input.common = false;
            } else {
                io.err << "Linia " << n << ": TipA este comuna sau individuala: " << value << '\n';
                return false;
            }
        } else if (iequalsAscii(key, "Persoana")) {
            // Compared without case, e.g. "a7" matches "A7". If several persons share a key, the
            // last one wins.
            int found = -1;
            for (std::size_t i = 0; i < e.persons.size(); ++i)
                if (iequalsAscii(personKey(e.persons[i]), value)) found = static_cast<int>(i);
            if (found < 0) {
                io.err << "Linia " << n << ": persoana necunoscuta: " << value << '\n';
                return false;
            }
            input.person = found;
        } else {
            io.err << "Linia " << n << ": cheie necunoscuta: " << key << '\n';
            return false;
        }
    }
    return true;
}

void printAdev(Io& io, store::Store& s, long long id) {
    if (auto r = s.queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", store::Params{store::Value(id)}))
        forms::printRow(io.out, "Adeverinte", *r);
}

// Expects exactly: action, DATADIR, IDCERE. Prints the header line, then one tab-separated row per
// document of the given tip.
int runList(const Options& o, int tip, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 3 || !id) return usage(kAdev, io);
    // The session is opened only after the arguments are checked, so a usage error touches no data
    // folder.
    Session s(o.positional[1], o, io);
    io.out << "Antet\t" << f::certificateHeader(s.store, *id) << '\n';
    io.out << "idAdev\tNrA\tDataA\tPentru\tin calitate de\tServeste la\n";
    for (const f::CertificateListRow& r : f::certificateList(s.store, *id, tip))
        io.out << r.idAdev << '\t' << r.nrA << '\t' << (r.dataA ? formatIsoDate(*r.dataA) : "") << '\t' << r.pentru
               << '\t' << r.calitate << '\t' << r.serveste << '\n';
    return kOk;
}

int runPersons(const Options& o, int tip, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 3 || !id) return usage(kAdev, io);
    Session s(o.positional[1], o, io);
    // A missing editor ends with kFailed and nothing printed to out.
    auto e = f::openCertificateEditor(*s.ctx, *id, tip);
    if (!e) return kFailed;
    io.out << "Referinta\tidDisp=" << e->referenceDisp << '\n';
    io.out << "TipA\t" << (e->typeFixed ? "individuala (fix)" : "liber") << '\n';
    io.out << "Persoana\tNume si prenume\tC.N.P.\tCalitate\n";
    for (const f::CertificatePerson& p : e->persons)
        io.out << personKey(p) << '\t' << p.nume << '\t' << p.cnp << '\t' << f::personRole(p.tipAD) << '\n';
    return kOk;
}

// Shared by add and edit: idAdev 0 adds a new document, anything else edits that one.
int save(Session& s, const f::CertificateEditor& e, const f::CertificateInput& in, long long idCere, int tip,
         long long idAdev, Io& io) {
    // The log position is taken before saving, so printLogSince reports only the rows this save
    // writes.
    long long log = forms::lastLogId(s.store);
    f::Problem problem;
    std::optional<long long> id;
    if (idAdev == 0) {
        id = f::addCertificate(*s.ctx, idCere, tip, e, in, &problem);
    } else if (f::editCertificate(*s.ctx, idAdev, e, in, &problem)) {
        id = idAdev;
    }
    if (!id) {
        // The field and text of the refused check are printed as a balon line when a text was set,
        // followed by rezultat=oprit.
        if (!problem.text.empty()) io.out << "balon\t" << problem.field << '\t' << problem.text << '\n';
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    printAdev(io, s.store, *id);
    // Only a new document advances the counter, shown as the next number: NrA=41 prints the
    // counter as 42.
    if (idAdev == 0) io.out << "contor\t" << f::certificateKind(tip).counter << '=' << in.nrA + 1 << '\n';
    for (const auto& p : s.opener.opened) io.out << "fisier\t" << p.string() << '\n';
    forms::printLogSince(io.out, s.store, log);
    io.out << "rezultat=salvat\n";
    return kOk;
}

int runAdd(const Options& o, int tip, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 4 || !id) return usage(kAdev, io);
    // An existing output file is refused before the session opens, so it is never overwritten.
    if (std::filesystem::exists(o.positional[3])) {
        io.err << "Fisierul exista deja: " << o.positional[3] << '\n';
        return kFailed;
    }
    Session s(o.positional[1], o, io);
    // The output path is set before the editor opens.
    s.ctx->document = o.positional[3];
    auto e = f::openCertificateEditor(*s.ctx, *id, tip);
    if (!e) return kFailed;
    f::CertificateInput in;
    if (!readInput(io.in, *e, in, io)) return kUsage;
    // The template file is chosen from tip and common: tip 2 uses the Notif files, otherwise the
    // Adev files; common selects Com, otherwise Indiv.
    forms::ensureModel(s.ctx->dataDir, tip == 2 ? (in.common ? "NotifCom.rtf" : "NotifIndiv.rtf")
                                                : (in.common ? "AdevCom.rtf" : "AdevIndiv.rtf"));
    return save(s, *e, in, *id, tip, 0, io);
}

std::optional<store::Row> certificateRow(Session& s, long long idAdev, Io& io) {
    auto r = s.store.queryOne("SELECT * FROM Adeverinte WHERE idAdev = ?", store::Params{store::Value(idAdev)});
    if (!r) io.err << "Nu exista documentul " << idAdev << '\n';
    return r;
}

int runEdit(const Options& o, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 3 || !id) return usage(kAdev, io);
    Session s(o.positional[1], o, io);
    auto r = certificateRow(s, *id, io);
    if (!r) return kFailed;
    // The request id and the Tip come from the stored row, so --tip plays no part when editing.
    auto e = f::openCertificateEditor(*s.ctx, r->integer("idCere"), r->int32("Tip"), *id);
    if (!e) return kFailed;
    f::CertificateInput in;
    if (!readInput(io.in, *e, in, io)) return kUsage;
    return save(s, *e, in, r->integer("idCere"), r->int32("Tip"), *id, io);
}

int runDelete(const Options& o, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 3 || !id) return usage(kAdev, io);
    Session s(o.positional[1], o, io);
    if (!certificateRow(s, *id, io)) return kFailed;
    long long log = forms::lastLogId(s.store);
    // A false result (for example an answer other than Da) is reported as renuntat with exit code
    // kOk, not as a failure.
    if (!f::deleteCertificate(*s.ctx, *id)) {
        io.out << "rezultat=renuntat\n";
        return kOk;
    }
    forms::printLogSince(io.out, s.store, log);
    io.out << "sters\tAdeverinte\t1\nrezultat=sters\n";
    return kOk;
}

int runPrint(const Options& o, Io& io) {
    auto id = forms::wholeNumber(o.positional.size() > 2 ? o.positional[2] : "");
    if (o.positional.size() != 4 || !id) return usage(kAdev, io);
    if (std::filesystem::exists(o.positional[3])) {
        io.err << "Fisierul exista deja: " << o.positional[3] << '\n';
        return kFailed;
    }
    Session s(o.positional[1], o, io);
    s.ctx->document = o.positional[3];
    auto r = certificateRow(s, *id, io);
    if (!r) return kFailed;
    // Any non-zero TipA counts as a common document when picking the template.
    const bool common = r->integer("TipA") != 0;
    forms::ensureModel(s.ctx->dataDir, r->int32("Tip") == 2 ? (common ? "NotifCom.rtf" : "NotifIndiv.rtf")
                                                           : (common ? "AdevCom.rtf" : "AdevIndiv.rtf"));
    auto p = f::printCertificate(*s.ctx, *id);
    // An empty path means nothing was written, so the command fails.
    if (p.empty()) return kFailed;
    io.out << "fisier\t" << p.string() << '\n';
    return kOk;
}

int run(const Args& args, Io& io) {
    if (wantsHelp(args) || args.empty()) return usage(kAdev, io);
    Options o;
    // Options are parsed for every action, and --tip is checked even for edit, delete and print,
    // which take the type from the stored row.
    if (!forms::parseOptions(args, {"--tip"}, o, io.err)) return usage(kAdev, io);
    auto tip = tipOption(o, io);
    if (!tip) return usage(kAdev, io);
    const std::string& action = o.positional.empty() ? std::string() : o.positional[0];
    // Any exception from the store or the forms code becomes a message on err and exit kFailed.
    try {
        if (action == "list") return runList(o, *tip, io);
        if (action == "persons") return runPersons(o, *tip, io);
        if (action == "add") return runAdd(o, *tip, io);
        if (action == "edit") return runEdit(o, io);
        if (action == "delete") return runDelete(o, io);
        if (action == "print") return runPrint(o, io);
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
    // An empty or unknown action falls through to the usage text.
    return usage(kAdev, io);
}

const Command kAdev{
    "adev", "Adeverinte si notificari ale unei cereri",
    "adev list DATADIR IDCERE [--tip 1|2]\n"
    "adev persons DATADIR IDCERE [--tip 1|2] [--data D]\n"
    "adev add DATADIR IDCERE OUT [--tip 1|2] [--data D] [--operator NUME]   (stdin: NrA=, DataA=, Serveste=,\n"
    "        TipA=comuna|individuala, Persoana=A<IDAD>|C<IDCOP>)\n"
    "adev edit DATADIR IDADEV   (stdin: aceleasi chei)\n"
    "adev delete DATADIR IDADEV [--raspunsuri Da]\n"
    "adev print DATADIR IDADEV OUT\n"
    "  --tip 1 adeverinta (implicit), 2 notificare; --model FILE completeaza alt model.\n",
    run};
// Registers the adev command under its name.
QORCTL_COMMAND(kAdev);

}  // namespace
}  // namespace qor::cli
