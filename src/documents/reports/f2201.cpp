/*
 * Produces the F2201 XML requests for the adults of applications in states 1, 3, 4, 5 or 7.
 * F2201Form checks the administration data, loads the persons with f2201Persons, refuses the whole
 * run when f2201Problems finds anything, then asks for a folder through pick. It cuts the persons
 * into files, builds each with f2201Document under its own request id, writes them all with
 * writeFilesAtomic, and only then hands each file to written. Every earlier stop is reported
 * through tell and returns before ok is set.
 */
#include "documents/reports/f2201.h"

#include <cstdio>

#include "admin/admin_checks.h"
#include "admin/admin_values.h"
#include "checks/cnp.h"
#include "checks/fiscal_code.h"
#include "checks/numeric_mask.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/text.h"
#include "core/xml_writer.h"
#include "documents/reports/report_common.h"
#include "store/store.h"

namespace qor::reports {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFirstFile = 500;      // persons of the first file
constexpr std::size_t kSplitEvery = 501;     // a new file before each multiple of this position
constexpr std::size_t kProblemsShown = 30;   // lines of the refusal, the rest counted

// An absent date, or one whose day number is 0 or less, counts as missing.
bool missingDate(const std::optional<Date>& d) { return !d || toDayNumber(*d) <= 0; }

void tell(const ReportEnv& env, const char* caption, const std::string& text, MessageKind kind) {
    // Without a message sink nothing is shown.
    if (env.messages) env.messages->ask(caption, text, kind, kButtonOk);
}

// Mend of the administration check: a fiscal code of 0, or one that fails
// the check, is as good as none.
std::optional<admin::Message> adminProblem(const AdminValues& a) {
    // A county with no name is passed as -1.
    const int county = a.judetName().empty() ? -1 : a.judet;
    if (auto m = admin::adminDataIncomplete(a.localitate, county, a.codFiscal)) return m;
    if (numeric::value(a.codFiscal) <= 0 || !FiscalCodeValid(a.codFiscal))
        return admin::Message{"Raport AJPIS", "\nCompletati la Administrare Codul Fiscal", admin::Kind::Error};
    return std::nullopt;
}

}  // namespace

// Takes the day number less 2025, times ten million, plus the fraction of the day elapsed in
// ten-millionths; at noon that fraction is 43200 * 10,000,000 / 86,400 = 5,000,000. F2201Form adds
// each file's number to this base.
std::int64_t f2201RequestBase(const DateTime& now) {
    const std::int64_t days = toDayNumber(now.date);
    const std::int64_t seconds = now.hour * 3600LL + now.minute * 60LL + now.second;
    return (days - 2025) * 10'000'000LL + seconds * 10'000'000LL / 86'400LL;
}

std::string f2201MessageTime(const DateTime& now) {
    char buf[32];
    // Writes year, month, day, hour and minute as twelve digits, with no seconds.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", now.date.year, now.date.month, now.date.day, now.hour,
                  now.minute);
    return buf;
}

std::string fileUri(const fs::path& folder) {
    std::string path = fs::absolute(folder).lexically_normal().generic_string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string uri = "file://";
    if (path.empty() || path.front() != '/') uri += '/';  // a drive letter: file:///C:/...
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        // Letters, digits and these marks stay as they are, ':' included for drive letters. Any
        // other byte, including each byte of a UTF-8 character, becomes % and two upper-case hex
        // digits, so a space gives %20.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::vector<F2201Person> f2201Persons(store::Store& store) {
    const store::Rows rows = store.query(
        "SELECT A.CNPA, B.NRC, B.DATAC FROM Adulti A JOIN Cereri B ON A.IDCERE = B.IDCERE "
        "WHERE B.STARE IN (1, 3, 4, 5, 7) ORDER BY B.NRC, A.TipAD, A.IDAD");
    std::vector<F2201Person> out;
    out.reserve(rows.size());
    for (const store::Row& r : rows) out.push_back({sqlText(r, "CNPA"), r.integer("NRC"), r.date("DATAC")});
    return out;
}

std::vector<std::string> f2201Problems(const std::vector<F2201Person>& persons) {
    std::vector<std::string> lines;
    for (const F2201Person& p : persons) {
        // One person can give up to three lines, one per fault; a missing number or date of an
        // application repeats for each of its adults.
        const std::string head = "Cererea nr. " + std::to_string(p.nrc) + ": ";
        if (p.cnp.empty()) lines.push_back(head + "o persoana nu are CNP");
        else if (!cnp::Corect(p.cnp, false)) lines.push_back(head + "CNP incorect " + p.cnp);
        if (p.nrc == 0) lines.push_back(head + "cererea nu are numar");
        if (missingDate(p.dataC)) lines.push_back(head + "cererea nu are data");
    }
    return lines;
}

std::string f2201Document(const std::vector<F2201Person>& persons, std::size_t first, std::size_t count,
                          std::int64_t reqId, const std::string& fiscalCode, const fs::path& folder,
                          const DateTime& now) {
    xml::XmlWriter w;
    w.start("F2201");
    // The root's schemaLocation points through fileUri to F2201_1.xsd in the chosen folder.
    w.attribute("xmlns", kF2201Namespace);
    w.attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    w.attribute("xsi:schemaLocation", std::string(kF2201Namespace) + " " + fileUri(folder) + "/F2201_1.xsd");
    w.attribute("Req_id", std::to_string(reqId));
    w.attribute("Cui_primarie", fiscalCode);
    w.attribute("Data_creare_mesaj", f2201MessageTime(now));
    // Both bounds stop the loop, so a count running past the end writes only the persons left.
    for (std::size_t i = first; i < first + count && i < persons.size(); ++i) {
        const F2201Person& p = persons[i];
        w.start("persoane");
        w.attribute("cif", p.cnp);
        w.attribute("motiv", "2");
        w.attribute("nr_dosar", std::to_string(p.nrc));
        w.attribute("data_dosar", p.dataC ? formatDate(*p.dataC) : std::string());
        w.attribute("banci", "0");
        w.attribute("venituri_cu_sume", "1");
        w.attribute("venituri_fara_sume", "0");
        w.attribute("bunuri", "1");
        w.end();
    }
    w.end();
    return w.finish();
}

F2201Outcome F2201Form(store::Store& store, const ReportEnv& env, const DateTime& now, const FolderPicker& pick,
                       const FileWritten& written) {
    F2201Outcome o;
    const AdminValues empty;
    // Without admin values, an empty AdminValues is checked instead of dereferencing null.
    const AdminValues& a = env.admin ? *env.admin : empty;
    if (auto m = adminProblem(a)) {
        tell(env, m->caption.c_str(), m->text, MessageKind::Error);
        return o;
    }
    const std::vector<F2201Person> persons = f2201Persons(store);
    if (persons.empty()) {
        tell(env, kF2201Caption, "\nNu aveti nicio cerere introdusa!", MessageKind::Error);
        return o;
    }
    const std::vector<std::string> problems = f2201Problems(persons);
    if (!problems.empty()) {
        std::string text = "Date incorecte pentru F2201:";
        // At most 30 problem lines are shown; with 45 problems the text ends with "... si inca 15
        // probleme.".
        for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) text += "\n" + problems[i];
        if (problems.size() > kProblemsShown)
            text += "\n... si inca " + std::to_string(problems.size() - kProblemsShown) + " probleme.";
        tell(env, kF2201Caption, text, MessageKind::Error);
        return o;
    }
    // With no picker, or a pick that gives no folder, the run ends without a message.
    const std::optional<fs::path> folder = pick ? pick(kF2201FolderTitle) : std::nullopt;
    if (!folder) return o;

    const std::string fiscalCode = trim(a.codFiscal);
    const std::int64_t base = f2201RequestBase(now);
    // The bar counts tens of persons and steps at positions 10, 20 and so on, so 1,205 persons
    // give 120 steps, matching the count given here.
    if (env.progress) env.progress->start(kF2201Progress, static_cast<int>(persons.size() / 10));
    try {
        // The first file holds 500 persons, each later one 501: a new file
        // starts before every position that is a multiple of 501.
        std::vector<F2201File> files;
        std::vector<std::pair<fs::path, std::string>> docs;
        std::size_t first = 0;
        // Example: 1,200 persons give F2201_1.xml with 500, F2201_2.xml with 501 and F2201_3.xml
        // with 199, with request ids base + 1, base + 2 and base + 3.
        for (std::int64_t n = 1; first < persons.size(); ++n) {
            const std::size_t count = n == 1 ? kFirstFile : kSplitEvery;
            const std::size_t end = std::min(persons.size(), first + count);
            F2201File f{*folder / ("F2201_" + std::to_string(n) + ".xml"), static_cast<long long>(end - first),
                        base + n};
            docs.emplace_back(f.path, f2201Document(persons, first, end - first, f.reqId, fiscalCode, *folder, now));
            files.push_back(f);
            if (env.progress)
                for (std::size_t k = first + 1; k <= end; ++k)
                    if (k % 10 == 0) env.progress->step();
            first = end;
        }
        // All documents are built before this write, so an error while building one leaves no file
        // written. Files reach o.files and written only after the write has returned.
        writeFilesAtomic(docs);
        for (const F2201File& f : files) {
            o.files.push_back(f);
            if (written) written(f);
        }
    } catch (const std::exception& e) {
        // The bar is closed before the error is shown, and the outcome is returned without files.
        if (env.progress) env.progress->finish();
        tell(env, kF2201Caption, std::string("\n") + e.what(), MessageKind::Error);
        return o;
    }
    if (env.progress) env.progress->finish();
    o.ok = true;
    tell(env, "ANAF F2201", "\nXML a fost creat!\nIncarcati-l in DuckIntegrator!", MessageKind::Information);
    return o;
}

}  // namespace qor::reports
