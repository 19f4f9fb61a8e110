/*
 * Prints calculation sheets, for one application or for every application. Each sheet comes from
 * the entitlement calculated from a Cereri row and the application's working adult. The sheet
 * lines fill a temporary copy of a built-in model. TemporaryModel and ProgressShown are scope
 * guards: they delete the copy and close the progress counter however a function leaves.
 * PrintAllSheets reads every row first and collects the workers in one query. It stops at the
 * first stopped calculation or a document that cannot start, and then deletes any partial output.
 * Errors go to SheetOutcome.error and, when env.messages is set, to a message box.
 */
#include "documents/calculation_sheet.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "admin/admin_values.h"
#include "core/messages.h"
#include "core/progress.h"
#include "calc/application_input.h"
#include "calc/entitlement.h"
#include "core/text.h"
#include "documents/model_files.h"
#include "documents/model_table.h"
#include "documents/rtf_replace.h"
#include "documents/temp_file_name.h"
#include "store/store.h"

namespace qor {

namespace {

using store::Row;
using store::Value;

constexpr const char* kSheetCaption = "Fisa de calcul";

// Matches adults whose Presteaza reads "DA" regardless of case and blanks. Callers append " AND
// IDCERE = ?" or an ORDER BY, so the text must end inside its WHERE clause.
const char* const kWorkerSelect =
    "SELECT IDCERE, NUMEA, PRENUMEA, CNPA FROM Adulti WHERE upper(trim(Presteaza)) = 'DA'";

std::string workerText(const Row& r) {
    // Example: NUMEA "Alfa ", PRENUMEA "Beta", CNPA "123" give "Alfa Beta C.N.P.123".
    return trim(r.text("NUMEA")) + " " + trim(r.text("PRENUMEA")) + " C.N.P." + trim(r.text("CNPA"));
}

// The temporary copy of the model, deleted when the operation ends, however
// it ends.
class TemporaryModel {
public:
    explicit TemporaryModel(const std::filesystem::path& programDir)
        : path_(TempFileName(programDir, "FisaC", ".rtf")) {
        // A failed save clears the path. Callers read an empty path as failure, and the destructor
        // then removes nothing.
        if (!path_.empty() && !SaveModel(kCalculationSheetModel, path_)) path_.clear();
    }
    ~TemporaryModel() {
        std::error_code ec;
        // The error-code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove(path_, ec);
    }
    TemporaryModel(const TemporaryModel&) = delete;
    TemporaryModel& operator=(const TemporaryModel&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Hides the progress counter when the operation ends, however it ends.
class ProgressShown {
public:
    // A null Progress is allowed; every call then does nothing.
    ProgressShown(Progress* p, int maximum) : p_(p) {
        if (p_) p_->start(kAllSheetsProgress, maximum);
    }
    ~ProgressShown() {
        if (p_) p_->finish();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    void step() {
        if (p_) p_->step();
    }

private:
    Progress* p_;
};

std::filesystem::path outputPath(const SheetEnvironment& env) {
    return env.output.empty() ? TempFileName(env.programDir, "FisaCalcul", ".rtf") : env.output;
}

void say(const SheetEnvironment& env, const std::string& caption, const std::string& text) {
    // Without a Messages object nothing is shown; the error still reaches the outcome.
    if (env.messages) env.messages->ask(caption, text, MessageKind::Error, kButtonOk);
}

const std::string kCannotWrite = "Nu pot scrie Fisa de calcul in folderul Temp!";

}  // namespace

void addSheetReplacements(TRTFReplace& rtf, const std::vector<std::string>& sheet, const AdminValues& admin) {
    // Index 3 is the application heading; a sheet of three lines or fewer gives an empty one.
    rtf.AddReplace("[Cerere]", sheet.size() > 3 ? sheet[3] : std::string());
    const char* current = "[DetCerere]";
    bool received[3] = {false, false, false};  // DetCerere, Deta, Detb
    int part = 0;
    // Lines from index 5 on are the detail. Lines before an "a) " marker fill [DetCerere], then
    // [Deta] up to a "b) " marker, then [Detb]; the marker lines themselves are not printed.
    // Example: "x", "a) ...", "y" give DetCerere "x" and Deta "y".
    for (std::size_t i = 5; i < sheet.size(); ++i) {
        const std::string& line = sheet[i];
        if (startsWith(line, "a) ")) {
            current = "[Deta]";
            part = 1;
            continue;
        }
        if (startsWith(line, "b) ")) {
            current = "[Detb]";
            part = 2;
            continue;
        }
        rtf.AddReplace(current, line);
        received[part] = true;
    }
    const char* names[3] = {"[DetCerere]", "[Deta]", "[Detb]"};
    // A section that received no line shows "-".
    for (int p = 0; p < 3; ++p)
        if (!received[p]) rtf.AddReplace(names[p], "-");
    rtf.AddReplace("[Uat]", admin.unitate);
    rtf.AddReplace("[Judet]", admin.judetName());
}

std::string sheetWorker(store::Store& store, std::int64_t idCere) {
    // The first matching adult in file order; an empty name when the application has none.
    std::optional<Row> r = store.queryOne(std::string(kWorkerSelect) + " AND IDCERE = ? ORDER BY rowid LIMIT 1",
                                          {Value(static_cast<long long>(idCere))});
    return r ? workerText(*r) : std::string();
}

SheetOutcome PrintCalculationSheet(store::Store& store, std::int64_t idCere, const SheetEnvironment& env) {
    SheetOutcome out;
    std::optional<Row> row = store.queryOne(std::string("SELECT ") + kEntitlementColumns + " FROM Cereri WHERE IDCERE = ?",
                                            {Value(static_cast<long long>(idCere))});
    // A missing application is reported before any temporary model is made.
    if (!row) {
        out.error = "Cererea cu IDCERE " + std::to_string(idCere) + " nu exista!";
        say(env, kSheetCaption, "\n" + out.error);
        return out;
    }
    const AdminValues& admin = *env.admin;
    const SheetSigner signer{admin.operatorName, env.clock};
    // The calculation runs before the document starts, so a calculation that stops still has its
    // sheet printed.
    EntitlementResult res =
        calculateEntitlement(entitlementInputOf(*row, sheetWorker(store, idCere)), admin.parameters, signer);

    TemporaryModel model(env.programDir);
    TRTFReplace rtf(env.opener);
    rtf.RTFSursa = model.path();
    // An empty model path leaves the destination empty too, so it fails as "cannot write" without
    // taking a Temp name.
    rtf.RTFDest = model.path().empty() ? std::filesystem::path() : outputPath(env);
    if (rtf.RTFDest.empty() || !rtf.StartDoc()) {
        out.error = kCannotWrite;
        say(env, kSheetCaption, "\n" + out.error);
        return out;
    }
    addSheetReplacements(rtf, res.calculationSheet, admin);
    rtf.AppendBody();
    rtf.EndDoc();
    out.ok = true;
    out.sheets = 1;
    out.document = rtf.RTFDest;
    rtf.OpenDoc();
    // A stopped calculation still leaves ok true with its sheet written and opened; its error is
    // then shown and returned.
    if (res.stopped) {
        out.error = res.error;
        say(env, kSheetCaption, "\n" + res.error);
    }
    return out;
}

SheetOutcome PrintAllSheets(store::Store& store, const SheetEnvironment& env) {
    SheetOutcome out;
    const store::Rows rows =
        store.query(std::string("SELECT ") + kEntitlementColumns + " FROM Cereri ORDER BY NUMES, PRENUMES");
    // Every worker in one pass: the first adult of each application, in file order.
    std::unordered_map<std::int64_t, std::string> workers;
    if (!rows.empty()) {
        // With no applications the worker query is skipped.
        for (const Row& r : store.query(std::string(kWorkerSelect) + " ORDER BY rowid"))
            workers.try_emplace(r.integer("IDCERE"), workerText(r));
    }
    const AdminValues& admin = *env.admin;
    const SheetSigner signer{admin.operatorName, env.clock};

    TRTFReplace rtf(env.opener);
    {
        // The counter's maximum is the number of rows divided by 50, and it steps every 50 sheets.
        // 120 rows give a maximum of 2, stepped after sheets 50 and 100.
        ProgressShown progress(env.progress, static_cast<int>(rows.size() / 50));
        TemporaryModel model(env.programDir);
        // A missing model copy counts as an error only when there is something to print.
        if (!rows.empty() && model.path().empty()) {
            out.error = kCannotWrite;
        } else {
            rtf.RTFSursa = model.path();
            // No rows leave the destination empty, so no Temp name is taken.
            rtf.RTFDest = rows.empty() ? std::filesystem::path() : outputPath(env);
        }
        for (std::size_t i = 0; i < rows.size() && out.error.empty(); ++i) {
            const Row& r = rows[i];
            auto w = workers.find(r.integer("IDCERE"));
            EntitlementResult res = calculateEntitlement(
                entitlementInputOf(r, w == workers.end() ? std::string() : w->second), admin.parameters, signer);
            if (res.stopped) {
                out.error = "Cererea Nr. " + r.text("NRC") + ": " + res.error;
                break;
            }
            // The document starts only after the first calculation succeeds. If the first
            // application stops, no file is ever made.
            if (i == 0 && (rtf.RTFDest.empty() || !rtf.StartDoc())) {
                out.error = kCannotWrite;
                break;
            }
            addSheetReplacements(rtf, res.calculationSheet, admin);
            rtf.AppendBody();
            ++out.sheets;
            // A page break goes only between sheets.
            if (i + 1 < rows.size()) rtf.NewPage();
            if ((i + 1) % 50 == 0) progress.step();
        }
        // EndDoc runs inside the block, before TemporaryModel's destructor deletes the model copy
        // it reads from.
        if (out.error.empty() && out.sheets > 0) rtf.EndDoc();
    }
    if (rows.empty()) {
        out.error = kNoApplications;
        say(env, kAllSheetsCaption, kNoApplications);
        return out;
    }
    if (!out.error.empty()) {
        std::error_code ec;
        // A run cut short after some sheets deletes the partial document, and the sheet count is
        // reset so the outcome reports none.
        if (out.sheets > 0) std::filesystem::remove(rtf.RTFDest, ec);  // a document cut short
        out.sheets = 0;
        say(env, kAllSheetsCaption, "\n" + out.error);
        return out;
    }
    out.ok = true;
    out.document = rtf.RTFDest;
    // The document is opened only after the whole run succeeded.
    rtf.OpenDoc();
    return out;
}

}  // namespace qor
