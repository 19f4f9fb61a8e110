/*
 * Helpers shared by the spreadsheet reports: trimmed texts, addresses built from their non-blank
 * parts, progress steps, the suspended question and the common placeholders. A report usually
 * calls modelCopy to get a fresh file from a built-in model, then passes it to fillModel with
 * removeModel set. fillModel opens the model with TExpXLSOLE, replaces the placeholders, fills the
 * rows through a view of the ReportRows, and deletes the copy on every way out.
 */
#include "documents/reports/report_common.h"

#include <system_error>

#include "admin/admin_values.h"
#include "calc/parameters.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/progress.h"
#include "documents/temp_file_name.h"
#include "embedded.h"

namespace qor::reports {

std::string sqlText(const store::Row& r, std::string_view name) { return trim(r.text(name)); }

// "loc." + locality, then " str." street, " nr." number, ... each only when not empty.
std::string joinAddress(std::string start, const std::vector<std::pair<const char*, std::string>>& parts) {
    // A part whose trimmed value is blank is left out with its prefix. For example, "loc.X" with
    // {" str.", " Mare "} and {" nr.", ""} gives "loc.X str.Mare".
    for (const auto& [prefix, value] : parts) {
        std::string v = trim(value);
        if (!v.empty()) start += std::string(prefix) + v;
    }
    // This trim only removes spaces at the ends of start, since the parts are already trimmed.
    return trim(start);
}

void step(const ReportEnv& env) {
    if (env.progress) env.progress->step();
}

// A fresh copy of a built-in model in the documents folder; empty when it
// cannot be written.
std::filesystem::path modelCopy(const ReportEnv& env, std::string_view builtin, std::string_view base) {
    // An empty path is returned when the model is not built in or no free name exists. fillModel
    // then reports "nu exista" with an empty file name.
    const embedded::File* f = embedded::find("xls/" + std::string(builtin) + ".xls");
    if (!f) return {};
    std::filesystem::path p = TempFileName(env.programDir, base, ".xls");
    if (p.empty()) return {};
    writeFileAtomic(p, f->data, false);  // a scratch copy: whole or absent, no need to reach the disk
    return p;
}


// Opens model, replaces the placeholders, fills the rows and saves. The
// model copy is removed when removeModel.
ReportOutcome fillModel(const ReportEnv& env, const std::filesystem::path& model, bool removeModel,
                        const Placeholders& ph, const ReportRows& rows, const std::string& zeroText) {
    ReportOutcome o;
    // Built before any check, so the copy is removed on every return, and also when an xls call
    // throws. An empty path removes nothing.
    struct Remove {
        std::filesystem::path p;
        ~Remove() {
            std::error_code ec;
            if (!p.empty()) std::filesystem::remove(p, ec);
        }
    } remove{removeModel ? model : std::filesystem::path()};
    std::error_code ec;
    if (model.empty() || !std::filesystem::is_regular_file(model, ec)) {
        o.error = "Modelul " + model.filename().string() + " nu exista!";
        return o;
    }
    xls::TExpXLSOLE x;
    // Without an output path, the model opens as a report in the program folder. With one, the
    // result goes to env.output.
    if (env.output.empty()) {
        if (!x.OpenReportModel(model, env.programDir)) {
            o.error = "Modelul " + model.filename().string() + " nu poate fi deschis!";
            return o;
        }
    } else if (!x.OpenModel(model, env.output)) {
        o.error = "Modelul " + model.filename().string() + " nu poate fi deschis!";
        return o;
    }
    for (const auto& [name, value] : ph.items) x.ReplaceText(name, value);
    x.ZeroText = zeroText;
    // The view reads the rows in place, so they must not change until the fill is done.
    ReportRows::View src = rows.view();
    x.FillFromQuery(src);
    o.document = x.OutputFile;
    if (env.opener) {
        DocumentOpener* op = env.opener;
        x.openDocument = [op](const std::filesystem::path& p) { op->open(p); };
    }
    // The argument tells FinishReport whether an opener is available.
    x.FinishReport(env.opener != nullptr);
    // The count is the rows in their order, so rows removed with eraseIf are not counted.
    o.records = static_cast<long long>(src.recordCount());
    o.ok = true;
    if (env.keepRows) rows.keep(o);
    return o;
}

bool askIncludeSuspended(const ReportEnv& env, const char* caption) {
    // Without a message sink, suspended applications are left out.
    if (!env.messages) return false;
    return env.messages->ask(caption, kIncludeSuspended, MessageKind::Confirmation, kButtonDa | kButtonNu) ==
           kAnswerDa;
}

void commonPlaceholders(Placeholders& ph, const AdminValues& a, const std::string& month) {
    // [Consiliul] and [UAT] both receive the unit's name.
    ph.items.push_back({"[Consiliul]", a.unitate});
    ph.items.push_back({"[UAT]", a.unitate});
    ph.items.push_back({"[Judet]", a.judetName()});
    ph.items.push_back({"[Luna]", month});
    // A fixed-point value that is a whole multiple of kFixedOne becomes an integer; for example, 3
    // × kFixedOne gives 3. Other values become a double, and an unset parameter becomes an empty
    // text.
    auto num = [](const std::optional<Fixed>& f) -> xls::XlsValue {
        if (!f) return std::string();
        if (*f % kFixedOne == 0) return static_cast<std::int64_t>(*f / kFixedOne);
        return static_cast<double>(*f) / kFixedOne;
    };
    ph.items.push_back({"#SalarM", num(a.parameters.value(CalcParam::SalarMinim))});
    ph.items.push_back({"#NrOre", num(a.parameters.value(CalcParam::NrOreMediu))});
    ph.items.push_back({"#Primar", a.primar});
    ph.items.push_back({"#Asistent", a.operatorName});
}

}  // namespace qor::reports
