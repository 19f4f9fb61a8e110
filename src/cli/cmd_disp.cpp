// qorctl disp kinds | list | add | delete | renumber | print: dispositions
// from the command line, through the same core functions as the screens.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "admin/admin_values.h"
#include "app/startup.h"
#include "cli/action_io.h"
#include "cli/command.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text.h"
#include "decisions/disposition_print.h"
#include "decisions/disposition_rules.h"
#include "decisions/dispositions.h"
#include "decisions/renumbering.h"
#include "register/codes.h"
#include "store/store.h"

namespace qor::cli {
namespace {

namespace fs = std::filesystem;
using namespace qor::decisions;
using store::Params;
using store::Row;
using store::Value;

// Declared ahead so that runDisp can pass it to usage(); it is defined at the end of the file.
extern const Command kDisp;

// ---------------------------------------------------------------- output

std::string oneLine(std::string_view text) {
    // Keeps each record of the tab-separated output on one line: one leading newline is dropped, a
    // newline becomes the two characters \n, a tab becomes a space and a CR is removed;
    // "\nA\tB\r\nC" gives "A B\nC".
    std::string_view t = text;
    if (!t.empty() && t.front() == '\n') t.remove_prefix(1);
    std::string out;
    for (char c : t) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += ' ';
        else if (c != '\r') out += c;
    }
    return out;
}

// Dates are printed through formatDate, and every other value as trimmed text.
std::string valueText(const Value& v) {
    if (v.isDate()) return formatDate(*v.toDate());
    return trim(v.toText());
}

// Writes "rand", the table name, then one name=value field per column, in the row's column order.
void printRow(std::ostream& out, std::string_view table, const Row& r) {
    out << "rand\t" << table;
    const auto& names = r.columns().names;
    for (std::size_t i = 0; i < r.size(); ++i) out << '\t' << names[i] << '=' << valueText(r[i]);
    out << '\n';
}

void printRows(std::ostream& out, store::Store& s, std::string_view table, const std::string& sql, const Params& p) {
    for (const Row& r : s.query(sql, p)) printRow(out, table, r);
}

// Prints the Log entry with the highest IDLOG, which is the latest one recorded.
void printLastLog(std::ostream& out, store::Store& s) {
    if (auto r = s.queryOne("SELECT ACTIUNE FROM Log ORDER BY IDLOG DESC LIMIT 1"))
        out << "istoric\t" << trim(r->text("ACTIUNE")) << '\n';
}

// A "balon" line carries the field the problem points at and its message flattened to one line.
void printProblem(std::ostream& out, const Problem& p) { out << "balon\t" << p.field << '\t' << oneLine(p.text) << '\n'; }

// A value outside the four kinds gives an empty title.
std::string_view kindTitle(MessageKind k) {
    switch (k) {
        case MessageKind::Warning: return "Atentie !";
        case MessageKind::Error: return "Eroare";
        case MessageKind::Information: return "Informatie";
        case MessageKind::Confirmation: return "Confirmare";
    }
    return "";
}

// Answers from a list, then Esc (or a fixed answer once the list is used up).
class CliMessages final : public Messages {
public:
    // answers are used from the front; whenEmpty is the reply once they run out.
    CliMessages(std::ostream& out, std::deque<int> answers, int whenEmpty)
        : out_(out), answers_(std::move(answers)), whenEmpty_(whenEmpty) {}
    // Only a question offering Da, Nu or Renunt uses up an answer; a plain OK message gets
    // kAnswerOk and leaves the list untouched. With answers {Da} and whenEmpty Nu, the first
    // question gets Da and every later one gets Nu.
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        int answer = kAnswerOk;
        if (buttons & (kButtonDa | kButtonNu | kButtonRenunt)) {
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            } else {
                answer = whenEmpty_;
            }
        }
        // Any answer other than the three named ones is printed as "OK".
        const char* name = answer == kAnswerDa ? "Da" : answer == kAnswerNu ? "Nu" : answer == kAnswerRenunt ? "Renunt" : "OK";
        out_ << "mesaj\t" << caption << '\t' << kindTitle(kind) << '\t' << oneLine(text) << '\t' << name << '\n';
        return answer;
    }

private:
    std::ostream& out_;
    std::deque<int> answers_;
    int whenEmpty_;
};

// Prints only the start line, with its description and its maximum; step and finish write nothing.
class CliProgress final : public Progress {
public:
    explicit CliProgress(std::ostream& out) : out_(out) {}
    void start(std::string_view d, int max) override { out_ << "progres\t" << d << '\t' << max << '\n'; }
    void step() override {}
    void finish() override {}

private:
    std::ostream& out_;
};

// ---------------------------------------------------------------- input

using action::parseAnswer;
using action::parseNow;

struct Options {
    std::vector<std::string> positional;
    std::optional<DateTime> now;
    std::string operatorName;
    std::deque<int> answers;
    bool answersGiven = false;
    std::string model;
};

// Parses the shared options; false (after the message) on a usage error.
bool parseOptions(const Args& args, Options& o, Io& io) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data" || a == "--operator" || a == "--raspunsuri" || a == "--model") {
            if (i + 1 >= args.size()) return false;
            const std::string& v = args[++i];
            if (a == "--data") {
                o.now = parseNow(v);
                if (!o.now) {
                    io.err << "Data trebuie scrisa zz.ll.aaaa hh:mm: " << v << '\n';
                    return false;
                }
            } else if (a == "--operator") {
                o.operatorName = v;
            } else if (a == "--model") {
                o.model = v;
            } else {
                o.answersGiven = true;
                // The list is comma-separated and each part is trimmed, so "Da, Nu" queues Da and
                // then Nu.
                for (const std::string& part : split(v, ',')) {
                    auto ans = parseAnswer(trim(part));
                    if (!ans) {
                        io.err << "Raspuns necunoscut: " << part << '\n';
                        return false;
                    }
                    o.answers.push_back(*ans);
                }
            }
        } else if (startsWith(a, "--")) {
            io.err << "Optiune necunoscuta: " << a << '\n';
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    return true;
}

// The size passed is one less than the buffer, so the zeroed last byte always ends the name; if
// gethostname fails the host is empty, and so is the user when USER is unset.
std::string thisWorkstation() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

// --operator takes the place of the workstation's user name, and --data the place of the local
// time.
Author authorOf(const Options& o) {
    Author a;
    a.user = o.operatorName.empty() ? thisWorkstation() : o.operatorName;
    a.now = o.now ? *o.now : localNow();
    return a;
}

// The line number is kept so that later checks can point at the offending line.
struct KeyValue {
    std::string key, value;
    int line = 0;
};

// key=value lines; false (after the message) on a malformed line or a key
// not in `allowed`.
bool readInput(std::istream& in, const std::vector<std::string_view>& allowed, std::vector<KeyValue>& out, Io& io) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view t = trimView(line);
        if (t.empty() || t.front() == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            io.err << "Linia " << n << ": lipseste '=': " << line << '\n';
            return false;
        }
        KeyValue kv{trim(std::string_view(line).substr(0, eq)), line.substr(eq + 1), n};
        bool known = false;
        for (std::string_view k : allowed)
            if (iequalsAscii(k, kv.key)) {
                kv.key = std::string(k);
                known = true;
            }
        if (!known) {
            io.err << "Linia " << n << ": camp necunoscut: " << kv.key << '\n';
            return false;
        }
        out.push_back(std::move(kv));
    }
    return true;
}

// Accepts only decimal digits after trimming, at most 18 of them, so v*10 cannot overflow a long
// long; an empty string, a sign or 19 digits gives nullopt.
std::optional<long long> parseId(const std::string& s) {
    std::string_view t = trimView(s);
    if (t.empty() || t.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Reports a bad date with the line and key it came from; d is changed only on success.
bool parseDateLine(const KeyValue& kv, Date& d, Io& io) {
    auto p = parseDate(trim(kv.value));
    if (!p) {
        io.err << "Linia " << kv.line << ": data incorecta pentru " << kv.key << ": " << kv.value << '\n';
        return false;
    }
    d = *p;
    return true;
}

// ---------------------------------------------------------------- commands

struct Opened {
    // Both objects are owned here and live as long as the Opened value does.
    std::unique_ptr<store::Store> store;
    std::unique_ptr<Settings> settings;
};

// The error_code form of is_directory reports a missing or unreadable folder as false instead of
// throwing; the store and settings are only opened after that check passes.
std::optional<Opened> openData(const std::string& dir, Io& io) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        io.err << "Dosarul de date " << dir << " nu exista.\n";
        return std::nullopt;
    }
    Opened o;
    o.store = std::make_unique<store::Store>(dir);
    o.settings = std::make_unique<Settings>(settingsPathsFor(dir));
    return o;
}

// Prints one line per allowed kind, with its code and action name, computed from the application's
// STARE and TAJUT.
int runKinds(Opened& d, long long idCere, Io& io) {
    auto r = d.store->queryOne("SELECT STARE, TAJUT FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!r) {
        io.err << "Cererea " << idCere << " nu exista.\n";
        return kFailed;
    }
    for (int k : allowedKinds(r->int32("STARE"), r->integer("TAJUT")))
        io.out << k << '\t' << codes::StatusName(k, codes::StatusColumn::Action) << '\n';
    return kOk;
}

// The header names the columns in the order of the fields printed below; the reason is flattened
// with oneLine.
int runList(Opened& d, long long idCere, Io& io) {
    io.out << "idDisp\tTipD\tComuna\tNrD\tDataD\tDataStart\tExpira\tAjutInc\tAjutFam\tQOR\tMotivul\n";
    for (const DispositionRow& r : dispositionList(*d.store, idCere)) {
        io.out << r.idDisp << '\t' << r.kindName << '\t' << r.comuna << '\t' << r.nrD << '\t'
               << (r.dataD ? formatDate(*r.dataD) : "") << '\t' << (r.dataStart ? formatDate(*r.dataStart) : "")
               << '\t' << r.expiry << '\t' << r.ajutInc << '\t' << r.ajutFam << '\t' << r.qor << '\t'
               << oneLine(r.motiv) << '\n';
    }
    return kOk;
}

// The range dialog, filled from the input.
class CliRange final : public RangeDialog {
public:
    // Keeps a reference to the input lines, so they must outlive the dialog.
    CliRange(std::ostream& out, const std::vector<KeyValue>& input) : out_(out), input_(input) {}
    // Starts from the proposed range and applies the input lines in order, so a repeated key keeps
    // its last value. The unchecked parseId and parseDate rely on runAdd having validated these
    // lines already. Interval=Renunt cancels at once, and a range refused by checkRange prints its
    // problem and sets refused.
    std::optional<Range> choose(std::string_view, const Range& presets, long long smallest, long long largest) override {
        Range r = presets;
        for (const KeyValue& kv : input_) {
            if (kv.key == "NrC0") r.nrc0 = *parseId(kv.value);
            else if (kv.key == "NrC1") r.nrc1 = *parseId(kv.value);
            else if (kv.key == "Data0") r.data0 = *parseDate(trim(kv.value));
            else if (kv.key == "Data1") r.data1 = *parseDate(trim(kv.value));
            else if (kv.key == "Interval" && iequalsAscii(trim(kv.value), "Renunt")) {
                cancelled = true;
                return std::nullopt;
            }
        }
        if (auto p = checkRange(r, smallest, largest)) {
            printProblem(out_, *p);
            refused = true;
            return std::nullopt;
        }
        return r;
    }
    // Read by runAdd after chooseApplications fails, to print "renuntat" for a cancellation and
    // "oprit" otherwise.
    bool cancelled = false, refused = false;

private:
    std::ostream& out_;
    const std::vector<KeyValue>& input_;
};

// applications and dispositions are matched by index. For each pair it prints the new disposition,
// the application's current rows, and the rows in the Old tables tagged with that disposition.
void printRecorded(store::Store& s, const Recording& rec, std::ostream& out) {
    for (std::size_t i = 0; i < rec.applications.size(); ++i) {
        const Params app{Value(rec.applications[i])};
        const Params disp{Value(rec.dispositions[i])};
        printRows(out, s, "Dispozitii",
                  "SELECT idDisp, idCere, TipD, Comuna, NrD, DataD, DataStart, DataExp, Motiv, AjutInc, AjutFam, QOR, "
                  "AjutIncOld, AjutFamOld, idDispOld, StareOld FROM Dispozitii WHERE idDisp = ?",
                  disp);
        printRows(out, s, "Cereri", "SELECT IDCERE, idDisp, STARE, NrD, DataD FROM Cereri WHERE IDCERE = ?", app);
        printRows(out, s, "Copii", "SELECT IDCOP, idDisp FROM Copii WHERE IDCERE = ? ORDER BY IDCOP", app);
        printRows(out, s, "Adulti", "SELECT IDAD, idDisp FROM Adulti WHERE IDCERE = ? ORDER BY IDAD", app);
        printRows(out, s, "CereriOld", "SELECT IDCERE, idDisp, STARE, NrD, DataD FROM CereriOld WHERE idDisp = ?", disp);
        printRows(out, s, "CopiiOld", "SELECT IDCOP, idDisp FROM CopiiOld WHERE idDisp = ? ORDER BY IDCOP", disp);
        printRows(out, s, "AdultiOld", "SELECT IDAD, idDisp FROM AdultiOld WHERE idDisp = ? ORDER BY IDAD", disp);
    }
}

// All input lines are read and checked (dates, NrC numbers, answers) before the register is
// touched, so a malformed line returns kUsage with nothing written. Only then are the
// application's existence and its state checked.
int runAdd(Opened& d, long long idCere, const Options& o, Io& io) {
    std::vector<KeyValue> input;
    if (!readInput(io.in, {"TipD", "Comuna", "NrD", "DataD", "DataStart", "DataExp", "Motiv", "Raspuns", "NrC0", "NrC1",
                           "Data0", "Data1", "Interval"},
                   input, io))
        return kUsage;
    // Raspuns lines are queued in input order, one for each question about a duplicated number.
    std::deque<int> answers;
    for (const KeyValue& kv : input) {
        Date tmp;
        if ((kv.key == "DataD" || kv.key == "DataStart" || kv.key == "DataExp" || kv.key == "Data0" ||
             kv.key == "Data1") &&
            !parseDateLine(kv, tmp, io))
            return kUsage;
        if ((kv.key == "NrC0" || kv.key == "NrC1") && !parseId(kv.value)) {
            io.err << "Linia " << kv.line << ": numar incorect pentru " << kv.key << ": " << kv.value << '\n';
            return kUsage;
        }
        if (kv.key == "Raspuns") {
            auto a = parseAnswer(trim(kv.value));
            if (!a) {
                io.err << "Linia " << kv.line << ": raspuns necunoscut: " << kv.value << '\n';
                return kUsage;
            }
            answers.push_back(*a);
        }
    }
    store::Store& s = *d.store;
    auto app = s.queryOne("SELECT STARE, TAJUT FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    if (!app) {
        io.err << "Cererea " << idCere << " nu exista.\n";
        return kFailed;
    }
    if (!addDispEnabled(true, app->int32("STARE"))) {
        io.err << "Cererea este " << codes::StatusName(app->int32("STARE"), codes::StatusColumn::Status)
               << ": nu se mai pot adauga dispozitii.\n";
        return kFailed;
    }
    const Author author = authorOf(o);
    // The editor starts from the application's allowed kinds, the next NrD peeked from the
    // settings and the author's date; the input then fills it in the order the dialog would be
    // completed.
    DispositionEditor ed(allowedKinds(app->int32("STARE"), app->integer("TAJUT")), d.settings->peekIdText("NrD"),
                         author.now.date);
    for (const KeyValue& kv : input) {
        const std::string v = trim(kv.value);
        if (kv.key == "TipD") {
            // A numeric TipD is taken as a code, any other text as a name passed to StatusCode,
            // and an empty value leaves kind::None.
            int k = kind::None;
            if (auto n = parseId(v)) k = static_cast<int>(*n);
            else if (!v.empty()) k = codes::StatusCode(v);
            ed.setKind(k);
        } else if (kv.key == "Comuna") {
            // Only "X", in either case, marks a commune disposition; any other value clears the
            // mark.
            ed.setComuna(iequalsAscii(v, "X"));
        } else if (kv.key == "NrD") {
            ed.setNrD(v);
        } else if (kv.key == "DataD") {
            ed.setDataD(*parseDate(v));
        } else if (kv.key == "DataStart") {
            ed.setDataStart(*parseDate(v));
        } else if (kv.key == "DataExp") {
            ed.setDataExp(*parseDate(v));
        } else if (kv.key == "Motiv") {
            // The reason is the only value passed untrimmed.
            ed.setMotiv(kv.value);
        }
    }
    // Questions left unanswered get Nu, the default the usage text gives for Raspuns.
    CliMessages messages(io.out, answers, kAnswerNu);
    // A refusal that names no field prints no "balon" line and only the result.
    if (auto p = ed.save(s, *d.settings, messages)) {
        if (!p->field.empty()) printProblem(io.out, *p);
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    // The next NrD, printed on every path after a successful save so the caller can follow the
    // counter.
    const long long counter = ed.form().number() + 1;
    CliRange range(io.out, input);
    auto apps = chooseApplications(s, ed.form(), idCere, messages, range);
    if (!apps) {
        io.out << "contor\tNrD=" << counter << '\n';
        io.out << (range.cancelled ? "rezultat=renuntat\n" : "rezultat=oprit\n");
        return kFailed;
    }
    CliProgress progress(io.out);
    auto rec = recordDisposition(s, *d.settings, ed.form(), *apps, idCere, progress, messages, author);
    if (!rec) {
        io.out << "contor\tNrD=" << counter << '\n' << "rezultat=oprit\n";
        return kFailed;
    }
    printRecorded(s, *rec, io.out);
    printLastLog(io.out, s);
    io.out << "contor\tNrD=" << counter << '\n' << "rezultat=salvat\n";
    return kOk;
}

// Before deleting, it gathers the whole group: every disposition with the same NrD, the same DataD
// and the same commune mark. It counts each one's rows in the four tables, because after the
// deletion those rows can no longer be counted.
int runDelete(Opened& d, long long idDisp, const Options& o, Io& io) {
    store::Store& s = *d.store;
    auto sel = s.queryOne("SELECT idCere, NrD, DataD, Comuna FROM Dispozitii WHERE idDisp = ?", Params{Value(idDisp)});
    if (!sel) {
        io.err << "Dispozitia " << idDisp << " nu exista.\n";
        return kFailed;
    }
    const bool comuna = trim(sel->text("Comuna")) == "X";
    // A missing DataD becomes a null Value, and "DataD IS ?" then matches dispositions whose DataD
    // is also null.
    Params group{Value(sel->integer("NrD")), sel->date("DataD") ? Value(*sel->date("DataD")) : Value()};
    const std::string cond = std::string("NrD = ? AND DataD IS ? AND ") +
                             (comuna ? "Comuna = 'X'" : "COALESCE(Comuna, '') <> 'X'");
    struct Member {
        long long idCere, idDisp;
        std::map<std::string, long long> counts;
    };
    std::vector<Member> members;
    for (const Row& r : s.query("SELECT idCere, idDisp FROM Dispozitii WHERE " + cond + " ORDER BY idDisp", group)) {
        Member m{r.integer("idCere"), r.integer("idDisp"), {}};
        for (std::string t : {"Dispozitii", "CereriOld", "CopiiOld", "AdultiOld"})
            m.counts[t] = s.scalar("SELECT COUNT(*) FROM " + t + " WHERE idDisp = ?", Params{Value(m.idDisp)}).toInt();
        members.push_back(std::move(m));
    }
    // The confirmation's answer comes from --raspunsuri; with none given it is Renunt, the Esc the
    // usage text names.
    CliMessages messages(io.out, o.answers, kAnswerRenunt);
    CliProgress progress(io.out);
    if (!deleteDisposition(s, *d.settings, sel->integer("idCere"), idDisp, messages, progress, authorOf(o))) {
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    // Prints each member application's rows as they stand after the deletion, followed by the
    // counts taken beforehand.
    for (const Member& m : members) {
        const Params app{Value(m.idCere)};
        printRows(io.out, s, "Cereri", "SELECT IDCERE, idDisp, STARE, NrD, DataD FROM Cereri WHERE IDCERE = ?", app);
        printRows(io.out, s, "Copii", "SELECT IDCOP, idDisp FROM Copii WHERE IDCERE = ? ORDER BY IDCOP", app);
        printRows(io.out, s, "Adulti", "SELECT IDAD, idDisp FROM Adulti WHERE IDCERE = ? ORDER BY IDAD", app);
        for (std::string t : {"Dispozitii", "CereriOld", "CopiiOld", "AdultiOld"})
            io.out << "sters\t" << t << "\tidDisp=" << m.idDisp << '\t' << m.counts.at(t) << '\n';
    }
    printLastLog(io.out, s);
    io.out << "rezultat=sters\n";
    return kOk;
}

// Accepts only NrD and DataD, and validates the dates before the disposition is opened.
int runRenumber(Opened& d, long long idDisp, const Options& o, Io& io) {
    std::vector<KeyValue> input;
    if (!readInput(io.in, {"NrD", "DataD"}, input, io)) return kUsage;
    for (const KeyValue& kv : input) {
        Date tmp;
        if (kv.key == "DataD" && !parseDateLine(kv, tmp, io)) return kUsage;
    }
    store::Store& s = *d.store;
    auto form = openRenumber(s, idDisp);
    if (!form) {
        io.err << "Dispozitia " << idDisp << " nu exista.\n";
        return kFailed;
    }
    for (const KeyValue& kv : input) {
        // Only NrD and DataD can reach here, so every other line is a DataD.
        if (kv.key == "NrD") form->nrD = trim(kv.value);
        else form->dataD = *parseDate(trim(kv.value));
    }
    // checkRenumber runs before anything is written; a problem it finds stops the command with
    // nothing changed.
    if (auto p = checkRenumber(s, *form)) {
        printProblem(io.out, *p);
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    // No answers are queued, so every question gets Renunt.
    CliMessages messages(io.out, {}, kAnswerRenunt);
    auto done = applyRenumber(s, *d.settings, *form, messages, authorOf(o));
    if (!done) {
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    // Prints the dispositions and applications the renumbering changed, with their new NrD and
    // DataD.
    for (long long id : done->dispositions)
        printRows(io.out, s, "Dispozitii", "SELECT idDisp, NrD, DataD FROM Dispozitii WHERE idDisp = ?",
                  Params{Value(id)});
    for (long long id : done->applications)
        printRows(io.out, s, "Cereri", "SELECT IDCERE, NrD, DataD FROM Cereri WHERE IDCERE = ?", Params{Value(id)});
    printLastLog(io.out, s);
    io.out << "rezultat=salvat\n";
    return kOk;
}

// Refuses to overwrite an existing DOCUMENT. The common copy goes to a fresh temporary folder that
// is removed whatever the outcome, and a failed print also removes DOCUMENT.
int runPrint(Opened& d, long long idDisp, const std::string& document, const Options& o, Io& io) {
    std::error_code ec;
    if (fs::exists(document, ec)) {
        io.err << "Documentul " << document << " exista deja.\n";
        return kFailed;
    }
    AdminValues admin;
    loadAdminValues(admin, *d.settings);
    // mkdtemp replaces the XXXXXX in place, so the name must be a writable array.
    char scratchName[] = "/tmp/qor-disp-XXXXXX";
    if (!::mkdtemp(scratchName)) {
        io.err << "Nu pot crea un dosar temporar.\n";
        return kFailed;
    }
    const fs::path scratch = scratchName;
    PrintRequest req;
    req.idDisp = idDisp;
    req.dataDir = d.store->dataDir();
    req.model = o.model;
    req.document = document;
    req.commonCopy = scratch / "DispC0.rtf";
    CliMessages messages(io.out, {}, kAnswerRenunt);
    auto printed = printDisposition(*d.store, admin, req, messages);
    // Removed before the result is checked, so the scratch folder goes on both paths.
    fs::remove_all(scratch, ec);
    if (!printed) {
        fs::remove(document, ec);
        io.out << "rezultat=oprit\n";
        return kFailed;
    }
    io.out << "model\t" << printed->model.filename().string() << '\n';
    // The row count is printed only when the print was of a common disposition.
    if (printed->common) io.out << "randuri\t" << printed->rows << '\n';
    io.out << "fisier\t" << document << '\n';
    return kOk;
}

// Positional arguments: the action, DATADIR, an id (IDCERE for kinds, list and add, IDDISP for the
// others), and for print the DOCUMENT; "print /d 7 out.rtf" has the four that print needs.
int runDisp(const Args& args, Io& io) {
    Options o;
    if (args.empty() || !parseOptions(args, o, io)) return usage(kDisp, io);
    const auto& p = o.positional;
    if (p.size() < 3) return usage(kDisp, io);
    const std::string& action = p[0];
    auto id = parseId(p[2]);
    if (!id) return usage(kDisp, io);
    // Every action takes exactly three positional arguments, except print, which takes four.
    const std::size_t want = action == "print" ? 4 : 3;
    if (p.size() != want) return usage(kDisp, io);
    if (action != "kinds" && action != "list" && action != "add" && action != "delete" && action != "renumber" &&
        action != "print")
        return usage(kDisp, io);
    // Exceptions from the store, the settings or the core functions are printed on stderr and end
    // in kFailed.
    try {
        auto d = openData(p[1], io);
        if (!d) return kFailed;
        if (action == "kinds") return runKinds(*d, *id, io);
        if (action == "list") return runList(*d, *id, io);
        if (action == "add") return runAdd(*d, *id, o, io);
        if (action == "delete") return runDelete(*d, *id, o, io);
        if (action == "renumber") return runRenumber(*d, *id, o, io);
        return runPrint(*d, *id, p[3], o, io);
    } catch (const std::exception& e) {
        io.err << e.what() << '\n';
        return kFailed;
    }
}

const Command kDisp{
    "disp", "dispozitii: tipuri permise, lista, adaugare, stergere, renumerotare, listare",
    "Utilizare: qorctl disp kinds DATADIR IDCERE\n"
    "           qorctl disp list DATADIR IDCERE\n"
    "           qorctl disp add DATADIR IDCERE [--data \"zz.ll.aaaa hh:mm\"] [--operator NUME] < campuri\n"
    "           qorctl disp delete DATADIR IDDISP [--raspunsuri Da|Nu] [--data ...] [--operator NUME]\n"
    "           qorctl disp renumber DATADIR IDDISP [--data ...] [--operator NUME] < campuri\n"
    "           qorctl disp print DATADIR IDDISP DOCUMENT [--model FISIER]\n\n"
    "kinds: tipurile de dispozitie permise cererii (cod, nume), primul fiind preselectat.\n"
    "list: dispozitiile cererii, cea mai noua prima.\n"
    "add: campurile dialogului, cate unul pe linie, cheie=valoare, in ordinea completarii:\n"
    "  TipD (cod sau nume), Comuna (X sau gol), NrD, DataD, DataStart, DataExp (zz.ll.aaaa),\n"
    "  Motiv, Raspuns (Da/Nu la intrebarea pentru numar dublat; implicit Nu); pentru o\n"
    "  dispozitie comuna NrC0, NrC1, Data0, Data1 (implicit valorile propuse) sau\n"
    "  Interval=Renunt. Scrie randurile inregistrate, linia din istoric si contorul NrD.\n"
    "delete: sterge dispozitia (cu tot grupul ei) daca este ultima; raspunsul la confirmare\n"
    "  din --raspunsuri (implicit Esc).\n"
    "renumber: NrD si DataD noi (cheie=valoare pe stdin) pentru grupul dispozitiei.\n"
    "print: scrie DOCUMENT din modelul tipului din DATADIR (sau din --model FISIER).\n"
    "Iesire: 0 gata; 1 refuzat, renuntat sau esuat (nimic scris); 2 utilizare gresita.\n",
    runDisp, true};  // the whole register

// Registers the command so that qorctl can dispatch "disp" to runDisp.
QORCTL_COMMAND(kDisp);

}  // namespace
}  // namespace qor::cli
