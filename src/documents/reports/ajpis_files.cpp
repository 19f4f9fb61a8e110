/*
 * Builds the AJPIS export: a dated folder inside the chosen one, holding seven comma-separated
 * files, one per STARE value from 1 to 7, encoded in CP1250. AjpisFiles first clears and recreates
 * the folder, asking Da/Nu if it already exists. It then runs one query sorted by STARE and walks
 * the result with a single forward cursor, so each status takes its own contiguous run of rows.
 * kStatusFiles gives each status its file name and says whether the two amount columns appear, and
 * ajpisField cleans every text cell. Nothing is written until all seven texts are built; then they
 * go to writeFilesAtomic together.
 */
#include "documents/reports/ajpis_files.h"

#include <cstdio>
#include <system_error>

#include "admin/admin_values.h"
#include "core/cp1250.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/utf8.h"
#include "documents/reports/report_common.h"
#include "store/store.h"

namespace qor::reports {

namespace fs = std::filesystem;

namespace {

// Layout for one status: the file name prefix, and whether rows end with AjutIncl and AjutFam
// (kHeader9) or stop at the CNP (kHeader7).
struct StatusFile {
    const char* name;
    bool amounts;  // the two aid columns
};

// Indexed by STARE - 1.
constexpr StatusFile kStatusFiles[7] = {
    {"centralizator dosare aprobate ", true},   {"centralizator dosare respinse ", false},
    {"centralizator dosare modificate ", true}, {"centralizator dosare mentinute ", true},
    {"centralizator dosare suspendate ", false}, {"centralizator dosare incetate ", false},
    {"centralizator dosare prelungite ", true},
};

// The nine header columns match the nine fields written per row when sf.amounts is set; kHeader7
// matches the seven written otherwise.
constexpr const char* kHeader9 = "nr.crt,uat,nr.membri,data cererii,NUME,PRENUME,cnp,cuantum VMG,cuantum ASF";
constexpr const char* kHeader7 = "nr.crt,uat,nr.membri,data cererii,NUME,PRENUME,cnp";

// Error box with only an OK button. It is silent when there is no message sink, so callers still
// return right after it.
void tell(const ReportEnv& env, const char* caption, const std::string& text) {
    if (env.messages) env.messages->ask(caption, text, MessageKind::Error, kButtonOk);
}

// A NULL amount is written as 0, not as an empty field, so the amount columns always hold a
// number.
std::string amount(const store::Value& v) { return v.isNull() ? std::string("0") : v.toText(); }

}  // namespace

fs::path ajpisFolder(const fs::path& chosen, const Date& today) {
    char buf[32];
    // Day and month are zero-padded to two digits and the year to four. For example, day 5 and
    // month 3 give "0503" followed by the year.
    std::snprintf(buf, sizeof buf, "Raport AJPIS_VN_%02d%02d%04d", today.day, today.month, today.year);
    return chosen / buf;
}

std::string ajpisFileName(int status, const Date& today) {
    // status must be 1..7, since it indexes kStatusFiles directly. For example, status 2 gives
    // "centralizator dosare respinse " + formatDate(today) + ".csv".
    return std::string(kStatusFiles[status - 1].name) + formatDate(today) + ".csv";
}

std::string ajpisField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t from = i;
        // utf8Next moves i past one code point. The byte range from..i is copied as it stands, so
        // valid multi-byte letters pass unchanged, and the cp >= 0 test keeps negative results out
        // of the control ranges.
        const long cp = utf8Next(text, i);
        // A comma, a C0 control (tab, CR, LF) or a code point in 0x7F..0x9F becomes one blank per
        // code point, so a name or CNP cannot split a line or add a column.
        if (cp == ',' || (cp >= 0 && cp < 0x20) || (cp >= 0x7F && cp < 0xA0)) {
            out += ' ';
        } else {
            out.append(text.substr(from, i - from));  // malformed bytes go on to the encoder as they are
        }
    }
    return out;
}

AjpisOutcome AjpisFiles(store::Store& store, const ReportEnv& env, const fs::path& chosen) {
    AjpisOutcome o;
    o.folder = ajpisFolder(chosen, env.today);
    const std::string shown = o.folder.string();
    std::error_code ec;
    // symlink_status notices a link standing in the folder's place without following it. With no
    // message sink the answer counts as Nu, and nothing is touched.
    if (fs::exists(fs::symlink_status(o.folder, ec))) {
        const int a = env.messages ? env.messages->ask(kAjpisFolderCaption,
                                                       "\nDirectorul " + shown + " exista!\nIl stergem?",
                                                       MessageKind::Warning, kButtonDa | kButtonNu)
                                   : kAnswerNu;
        if (a != kAnswerDa) return o;
        fs::remove_all(o.folder, ec);
        // remove_all can stop partway, for example on a file that is held open, so existence is
        // checked again instead of relying on ec alone.
        if (fs::exists(fs::symlink_status(o.folder, ec))) {
            tell(env, kAjpisFolderCaption,
                 "\nDirectorul " + shown + " nu poate fi sters!\nInchideti toate fisierele din Excel si reincercati!");
            return o;
        }
    }
    // create_directory also returns false when the path already exists; either that or an error
    // code stops the run.
    if (!fs::create_directory(o.folder, ec) || ec) {
        tell(env, kAjpisFolderCaption, "\nDirectorul " + shown + " nu poate fi creat!");
        return o;
    }

    // Sorting by STARE first makes each status's rows contiguous for the single cursor below. Rows
    // with STARE 0 or less are excluded, and rows above 7 are read but never reach a file.
    const store::Rows rows = store.query(
        "SELECT STARE, DATAC, NUMES, PRENUMES, CNPS, AjutIncl, AjutFam, NrAdulti, NrCopii FROM Cereri "
        "WHERE STARE > 0 ORDER BY STARE, NUMES, PRENUMES");
    // The unit name is cleaned once and repeated on every line; it is empty when no admin values
    // are given.
    const std::string uat = ajpisField(trim(env.admin ? env.admin->unitate : std::string()));

    std::vector<AjpisFile> files;
    std::vector<std::pair<fs::path, std::string>> docs;
    // next is shared by all seven statuses and only moves forward, so the result set is scanned
    // once in total.
    std::size_t next = 0;
    for (int status = 1; status <= 7; ++status) {
        const StatusFile& sf = kStatusFiles[status - 1];
        AjpisFile file{status, o.folder / ajpisFileName(status, env.today), 0};
        std::string text = sf.amounts ? kHeader9 : kHeader7;
        text += "\r\n";
        while (next < rows.size() && rows[next].integer("STARE") < status) ++next;
        // Takes the run of rows equal to status. file.rows doubles as the nr.crt counter,
        // restarting at 1 in each file.
        for (; next < rows.size() && rows[next].integer("STARE") == status; ++next) {
            const store::Row& r = rows[next];
            ++file.rows;
            const std::optional<Date> d = r.date("DATAC");
            // nr.membri is NrAdulti + NrCopii. The request date is ISO with a fixed T08:00:00
            // time, or empty when r.date gives no value.
            text += std::to_string(file.rows) + ',' + uat + ',' +
                    std::to_string(r.integer("NrAdulti") + r.integer("NrCopii")) + ',' +
                    (d ? formatIsoDate(*d) + "T08:00:00" : std::string()) + ',' + ajpisField(sqlText(r, "NUMES")) +
                    ',' + ajpisField(sqlText(r, "PRENUMES")) + ',' + ajpisField(sqlText(r, "CNPS"));
            if (sf.amounts) text += ',' + amount(r["AjutIncl"]) + ',' + amount(r["AjutFam"]);
            text += "\r\n";
        }
        // A file already at the target path must be removable; otherwise the run stops before any
        // of the seven is written.
        if (fs::exists(fs::symlink_status(file.path, ec))) {
            fs::remove(file.path, ec);
            if (ec || fs::exists(fs::symlink_status(file.path, ec))) {
                tell(env, kAjpisFileCaption,
                     "\nFisierul " + file.path.filename().string() + " exista si nu poate fi sters!");
                return o;
            }
        }
        // The text is built in UTF-8 and converted to CP1250 only here, after ajpisField has
        // worked on whole code points.
        docs.emplace_back(file.path, utf8ToCp1250(text));
        files.push_back(std::move(file));
    }
    try {
        // All seven files go to writeFilesAtomic in one call. On failure o.ok stays false and
        // o.files stays empty, while the new folder remains.
        writeFilesAtomic(docs);
    } catch (const FileError& e) {
        tell(env, kAjpisFileCaption, std::string("\n") + e.what());
        return o;
    }
    o.files = std::move(files);
    o.ok = true;
    // The folder is opened only after the whole set has been written.
    if (env.opener) env.opener->open(o.folder);
    return o;
}

}  // namespace qor::reports
