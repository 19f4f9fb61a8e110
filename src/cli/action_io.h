#pragma once
// What the record-screen actions of qorctl share (referat, fisa-teren, adev,
// formular, sinteza): the shared options, the scripted answers and the output
// lines.
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cli/command.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/text.h"
#include "documents/model_files.h"
#include "store/store.h"

namespace qor::cli::action {

// A text on one output line: the leading line break dropped, inner breaks
// written \n, tabs as blanks.
inline std::string oneLine(std::string_view text) {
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

inline std::string_view kindTitle(MessageKind k) {
    switch (k) {
        case MessageKind::Warning: return "Atentie !";
        case MessageKind::Error: return "Eroare";
        case MessageKind::Information: return "Informatie";
        case MessageKind::Confirmation: return "Confirmare";
    }
    return "";
}

// Answers from --raspunsuri in order, then Esc; every message is printed.
class Answers final : public Messages {
public:
    Answers(std::ostream& out, std::deque<int> answers) : out_(out), answers_(std::move(answers)) {}
    int ask(std::string_view caption, std::string_view text, MessageKind kind, unsigned buttons) override {
        int answer = kAnswerOk;
        if (buttons & (kButtonDa | kButtonNu | kButtonRenunt)) {
            answer = kAnswerRenunt;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        const char* name = answer == kAnswerDa       ? "Da"
                           : answer == kAnswerNu     ? "Nu"
                           : answer == kAnswerRenunt ? "Renunt"
                                                     : "OK";
        out_ << "mesaj\t" << caption << '\t' << kindTitle(kind) << '\t' << oneLine(text) << '\t' << name << '\n';
        ++shown;
        return answer;
    }
    int shown = 0;  // messages and questions shown so far

private:
    std::ostream& out_;
    std::deque<int> answers_;
};

class PrintedProgress final : public Progress {
public:
    explicit PrintedProgress(std::ostream& out) : out_(out) {}
    void start(std::string_view d, int max) override { out_ << "progres\t" << d << '\t' << max << '\n'; }
    void step() override {}
    void finish() override {}

private:
    std::ostream& out_;
};

inline std::optional<int> parseAnswer(std::string_view a) {
    if (iequalsAscii(a, "Da")) return kAnswerDa;
    if (iequalsAscii(a, "Nu")) return kAnswerNu;
    if (iequalsAscii(a, "Renunt") || iequalsAscii(a, "Esc")) return kAnswerRenunt;
    if (iequalsAscii(a, "OK")) return kAnswerOk;
    return std::nullopt;
}

// "dd.MM.yyyy" or "dd.MM.yyyy HH:mm".
inline std::optional<DateTime> parseNow(std::string_view text) {
    std::string_view t = trimView(text);
    std::size_t sp = t.find(' ');
    auto d = parseDate(t.substr(0, sp));
    if (!d) return std::nullopt;
    DateTime dt;
    dt.date = *d;
    if (sp == std::string_view::npos) return dt;
    std::string_view hm = trimView(t.substr(sp + 1));
    if (hm.size() != 5 || hm[2] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (hm[i] < '0' || hm[i] > '9') return std::nullopt;
    dt.hour = (hm[0] - '0') * 10 + (hm[1] - '0');
    dt.minute = (hm[3] - '0') * 10 + (hm[4] - '0');
    if (dt.hour > 23 || dt.minute > 59) return std::nullopt;
    return dt;
}

inline std::string thisWorkstation() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    const char* user = std::getenv("USER");
    return startup::workstationUser(host, user ? user : "");
}

// The shared options and the command's own (name -> value), in any order.
struct Options {
    std::vector<std::string> positional;
    DateTime now = localNow();
    std::optional<std::string> operatorName;
    std::deque<int> answers;
    std::string model;
    std::vector<std::pair<std::string, std::string>> own;
    // The operator on sheets, and the author of change-log rows.
    std::string user() const { return operatorName ? *operatorName : thisWorkstation(); }
    // The last value given for one of the command's own options.
    std::optional<std::string> get(std::string_view name) const {
        std::optional<std::string> v;
        for (const auto& [k, val] : own)
            if (k == name) v = val;
        return v;
    }
};

// Parses the options; ownOptions lists the command's own options taking a
// value. False (after the message on err) on a usage error.
inline bool parseOptions(const Args& args, const std::vector<std::string>& ownOptions, Options& o, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!startsWith(a, "--")) {
            o.positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "Optiunea " << a << " cere o valoare.\n";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--data") {
            auto now = parseNow(v);
            if (!now) {
                err << "Data trebuie scrisa zz.ll.aaaa hh:mm: " << v << '\n';
                return false;
            }
            o.now = *now;
        } else if (a == "--operator") {
            o.operatorName = v;
        } else if (a == "--model") {
            o.model = v;
        } else if (a == "--raspunsuri") {
            for (const std::string& part : split(v, ',')) {
                auto ans = parseAnswer(trim(part));
                if (!ans) {
                    err << "Raspuns necunoscut: " << part << '\n';
                    return false;
                }
                o.answers.push_back(*ans);
            }
        } else {
            bool known = false;
            for (const std::string& k : ownOptions) known = known || k == a;
            if (!known) {
                err << "Optiune necunoscuta: " << a << '\n';
                return false;
            }
            o.own.emplace_back(a, v);
        }
    }
    return true;
}

// A value as qorctl sql prints it: shortest numbers, ISO dates, empty as nothing.
inline std::string valueText(const store::Value& v) {
    if (v.isDate()) return formatIsoDate(*v.toDate());
    return trim(v.toText());
}

inline void printRow(std::ostream& out, std::string_view table, const store::Row& r) {
    out << "rand\t" << table;
    const auto& names = r.columns().names;
    for (std::size_t i = 0; i < r.size(); ++i) out << '\t' << names[i] << '=' << valueText(r[i]);
    out << '\n';
}

// The largest IDLOG now; the change-log rows written after it are printed
// by printLogSince.
inline long long lastLogId(store::Store& s) { return s.scalar("SELECT MAX(IDLOG) FROM Log").toInt(); }
inline void printLogSince(std::ostream& out, store::Store& s, long long after) {
    for (const store::Row& r :
         s.query("SELECT ACTIUNE FROM Log WHERE IDLOG > ? ORDER BY IDLOG", store::Params{store::Value(after)}))
        out << "istoric\t" << trim(r.text("ACTIUNE")) << '\n';
}

// A whole number argument; nullopt when it is not one.
inline std::optional<long long> wholeNumber(std::string_view t) {
    t = trimView(t);
    if (t.empty() || t.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The data folder's model, written from the built-in copy when missing.
inline void ensureModel(const std::filesystem::path& dataDir, std::string_view file) {
    for (const ModelEntry& e : modelTable()) {
        if (!iequalsAscii(e.file, file)) continue;
        std::error_code ec;
        bool found = false;
        for (std::filesystem::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
            found = found || iequalsAscii(it->path().filename().string(), file);
        if (!found) SaveModel(e.name, dataDir / std::string(e.file));
    }
}

}  // namespace qor::cli::action
