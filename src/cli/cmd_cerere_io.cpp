/*
 * Backs the scripted side of the qorctl application commands. ScriptedPerson acts as both the
 * message boxes and the editor screen: it takes answers from a queue that parseAnswers fills and
 * writes each event as one tab-separated line. The other helpers parse the --data and --raspunsuri
 * options and print tables, single rows and calculation inputs. All printed text passes through
 * oneLine, so one record stays on one output line.
 */
#include "cli/cmd_cerere_io.h"

#include <unistd.h>

#include <cstdlib>

#include "app/startup.h"
#include "core/text.h"
#include "store/store.h"

namespace qor::cli {

namespace {

// Every kind not listed, errors included, is titled Eroare.
const char* kindTitle(MessageKind k) {
    switch (k) {
    case MessageKind::Warning: return "Atentie !";
    case MessageKind::Information: return "Informatie";
    case MessageKind::Confirmation: return "Confirmare";
    default: return "Eroare";
    }
}

// Codes other than Da, Nu and OK print as Renunt, which is also the default answer of ask.
const char* answerName(int a) {
    switch (a) {
    case kAnswerDa: return "Da";
    case kAnswerNu: return "Nu";
    case kAnswerOk: return "OK";
    default: return "Renunt";
    }
}

}  // namespace

// OK-only boxes are answered OK without taking from the queue. Other boxes take the next queued
// answer; with an empty queue or no buttons the answer is Renunt, as if Esc were pressed. With
// answers [Da] and two Da/Nu questions, the first gets Da and the second Renunt.
int ScriptedPerson::ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) {
    int a = kAnswerRenunt;
    if (buttons == kButtonOk) {
        a = kAnswerOk;
    } else if (buttons != 0 && !answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    out_ << "mesaj\t" << oneLine(caption) << '\t' << kindTitle(kind) << '\t' << oneLine(text) << '\t' << answerName(a)
         << '\n';
    return a;
}

void ScriptedPerson::showPage(int page) { out_ << "pagina\t" << page << '\n'; }

void ScriptedPerson::balloon(std::string_view control, std::string_view text) {
    out_ << "balon\t" << control << '\t' << oneLine(text) << '\n';
}

void ScriptedPerson::start(std::string_view description, int maximum) {
    out_ << "progres\t" << oneLine(description) << '\t' << maximum << '\n';
}

// Words are case-insensitive, esc is another spelling of Renunt, and empty words are skipped, so
// "Da,,Nu" queues two answers. The codes are appended to whatever the deque already holds.
bool parseAnswers(const std::string& list, std::deque<int>& answers) {
    for (const std::string& w : split(list, ',')) {
        const std::string a = asciiLower(trim(w));
        if (a == "da") answers.push_back(kAnswerDa);
        else if (a == "nu") answers.push_back(kAnswerNu);
        else if (a == "renunt" || a == "esc") answers.push_back(kAnswerRenunt);
        else if (a == "ok") answers.push_back(kAnswerOk);
        else if (!a.empty()) return false;
    }
    return true;
}

// With no blank the whole text is the date, and the time keeps DateTime's default.
std::optional<DateTime> parseClock(const std::string& text) {
    DateTime t;
    const std::size_t sp = text.find(' ');
    std::optional<Date> d = parseDate(text.substr(0, sp));
    if (!d) return std::nullopt;
    t.date = *d;
    if (sp != std::string::npos) {
        const std::string h = text.substr(sp + 1);
        if (h.size() != 5 || h[2] != ':') return std::nullopt;
        for (std::size_t i : {0u, 1u, 3u, 4u})
            if (h[i] < '0' || h[i] > '9') return std::nullopt;
        t.hour = (h[0] - '0') * 10 + (h[1] - '0');
        t.minute = (h[3] - '0') * 10 + (h[4] - '0');
        if (t.hour > 23 || t.minute > 59) return std::nullopt;
    }
    return t;
}

// CR is dropped, so a CRLF break becomes a single literal \n.
std::string oneLine(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c == '\n') s += "\\n";
        else if (c == '\r') continue;
        else if (c == '\t') s += ' ';
        else s += c;
    }
    return s;
}

void printTable(std::ostream& out, store::Store& store, const std::string& table) {
    // Rows come out in rowid order.
    const store::Rows rows = store.query("SELECT * FROM \"" + table + "\" ORDER BY rowid");
    const auto& names = rows.columns->names;
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? "\t" : "") << names[i];
    out << '\n';
    for (const store::Row& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) out << (i ? "\t" : "") << oneLine(r[i].toText());
        out << '\n';
    }
}

void printRowLine(std::ostream& out, store::Store& store, const std::string& table, const std::string& shownName,
                  const std::string& idColumn, long long id) {
    auto r = store.queryOne("SELECT * FROM \"" + table + "\" WHERE " + idColumn + " = ?", {store::Value(id)});
    // Prints nothing when no row has that id.
    if (!r) return;
    out << "rand\t" << shownName;
    const auto& names = r->columns().names;
    for (std::size_t i = 0; i < r->size(); ++i) out << '\t' << names[i] << '=' << oneLine((*r)[i].toText());
    out << '\n';
}

void printEntitlementInput(std::ostream& out, const EntitlementInput& in) {
    out << "NrC=" << in.nrC << "\nDataC=" << in.dataC << "\nNumeS=" << in.numeS << "\nPrenumeS=" << in.prenumeS
        << "\nDespartita=" << in.despartita << "\nRefuzaVMG=" << in.refuzaVMG
        << "\nNuDoreste=" << (in.nuDoreste ? "DA" : "NU") << "\nTipPers=" << in.tipPers
        << "\nNrAdulti=" << formatFixed(in.nrAdulti) << "\nNrCopii=" << formatFixed(in.nrCopii)
        << "\nNrAdCalc=" << formatFixed(in.nrAdCalc) << "\nNrCopCalc=" << formatFixed(in.nrCopCalc)
        << "\nNrCopExcl=" << formatFixed(in.nrCopExcl) << "\nVt=" << formatFixed(in.vt)
        << "\nStimulent=" << formatFixed(in.stimulent) << "\nBun7=" << in.bun7 << "\nConturi=" << in.conturi
        << "\nWorker=" << in.worker << '\n';
}

// Combines the host name and USER as thisWorkstation in the calc command does; a failed
// gethostname or a missing USER leaves that part empty.
std::string workstationUser() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

}  // namespace qor::cli
