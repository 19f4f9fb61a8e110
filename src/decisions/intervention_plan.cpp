/*
 * Builds the Excel intervention plan for one application. planChapters gives the dialog's chapter
 * list, and planChoice turns the ticks into one "D" or "N" per chapter. printWorkbookPlan copies
 * the model, fills its header placeholders, finds the "TIPUL" row with planTableRow and passes the
 * letters to keepPlanChapters. keepPlanChapters deletes the rows of every "N" chapter, and then
 * the report is finished and logged. The letters must follow the same chapter order as the model's
 * table below "TIPUL".
 */
#include "decisions/intervention_plan.h"

#include <system_error>
#include <utility>
#include <vector>

#include "admin/admin_values.h"
#include "core/messages.h"
#include "core/opener.h"
#include "core/text.h"
#include "documents/xls/exp_xls_ole.h"
#include "store/change_log.h"
#include "store/store.h"

namespace fs = std::filesystem;

namespace qor::decisions::forms {

using store::Params;
using store::Value;

// Adult plans have six chapters and family plans seven, with "Educatie" third.
std::vector<std::string> planChapters(bool family) {
    std::vector<std::string> out = {"Informare si consiliere", "Promovarea unui stil de viata sanatos"};
    if (family) out.push_back("Educatie");
    for (const char* c : {"Facilitarea accesului pe piata muncii", "Facilitarea accesului la o locuinta",
                          "Reteaua de suport (procurare acte de identitate)",
                          "Siguranta (monitorizare pers.aflata in dificultate)"})
        out.push_back(c);
    return out;
}

std::optional<std::string> planChoice(Messages& messages, const std::vector<bool>& checked) {
    std::string letters;
    // One letter per tick, in order: {true, false, true} gives "DND".
    for (bool c : checked) letters += c ? 'D' : 'N';
    if (letters.find('D') == std::string::npos) {
        messages.ask("Plan de interventie", "\nNU ati ales niciun capitol!", MessageKind::Error, kButtonOk);
        return std::nullopt;
    }
    return letters;
}

void keepPlanChapters(xls::Workbook& wb, int tipul, const std::string& letters) {
    // The rows to delete, as runs numbered as the sheet is before any
    // deletion; deleted from the bottom up, a run at a time (row by row would
    // move every later row once per deleted row).
    std::vector<std::pair<int, int>> runs;
    // Grows the last run when the row follows it directly: dropping rows 8, 9, 10 and then 14
    // gives the runs (8, 3) and (14, 1).
    auto drop = [&runs](int row) {
        if (!runs.empty() && runs.back().first + runs.back().second == row)
            ++runs.back().second;
        else
            runs.emplace_back(row, 1);
    };
    // The walk starts on the row after "TIPUL" with chapter -1, so rows before the first non-blank
    // column A are left alone.
    int chapter = -1;
    const int last = static_cast<int>(letters.size()) - 1;
    const int end = wb.lastRow(0);
    for (int row = tipul + 1; row <= end; ++row) {
        if (!trim(wb.cellText(0, row, 0)).empty()) ++chapter;
        if (chapter < 0) continue;
        // When the letters run out before the chapters do, the remaining rows stay.
        if (chapter > last) break;
        const bool keep = letters[static_cast<std::size_t>(chapter)] == 'D';
        if (!keep) drop(row);
        // With letters "DN" and "TIPUL" on row 5, row 6 opens chapter 0 and stays, and blank row 7
        // stays with it. Row 8 opens chapter 1, the last one; it is dropped as an "N" and ends the
        // walk, so every row below it stays.
        if (chapter == last) break;
    }
    // Deleting the highest run first keeps the row numbers of the runs above it valid.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) wb.deleteRows(0, it->first, it->second);
}

// The search starts at row 1, so a "TIPUL" in the first row is never found.
int planTableRow(xls::Workbook& wb) {
    for (int r = 1; r <= wb.lastRow(0); ++r)
        if (utf8Upper(trim(wb.cellText(0, r, 0))) == "TIPUL") return r;
    return -1;
}

PlanResult printWorkbookPlan(const FormsContext& ctx, bool family, long long idCere, const std::string& letters) {
    PlanResult result;
    auto c = ctx.store.queryOne("SELECT * FROM Cereri WHERE IDCERE = ?", Params{Value(idCere)});
    // Each early return leaves file empty and defective false; every one except this one shows its
    // reason first.
    if (!c) return result;
    const std::string modelName = family ? "PlanIntFamX.xls" : "PlanIntAdX.xls";
    fs::path model = modelPath(ctx, modelName);
    std::error_code ec;
    if (!fs::is_regular_file(model, ec)) {
        modelUnreadable(ctx, "Alte formulare", model);
        return result;
    }
    // An output name chosen beforehand must not exist yet; the check applies only when such a name
    // was given.
    if (!ctx.document.empty() && fs::exists(ctx.document, ec)) {
        ctx.messages.ask("Alte formulare", "\nDocumentul " + ctx.document.string() + " exista deja!",
                         MessageKind::Error, kButtonOk);
        return result;
    }
    fs::path out = outputPath(ctx, "XLSTmp", ".xls");
    if (out.empty()) {
        noFreeName(ctx, "Alte formulare");
        return result;
    }
    xls::TExpXLSOLE x;
    x.openDocument = [&](const fs::path& p) { ctx.opener.open(p); };
    try {
        // A false result and an exception from opening the model both end with the same
        // unreadable-model message.
        if (!x.OpenModel(model, out)) {
            modelUnreadable(ctx, "Alte formulare", model);
            return result;
        }
    } catch (const std::exception&) {
        modelUnreadable(ctx, "Alte formulare", model);
        return result;
    }
    const std::string name = trim(c->text("NUMES")) + " " + trim(c->text("PRENUMES"));
    const long long nrD = c->integer("NrD");
    std::string tel = trim(c->text("TelS"));
    std::string mobil = trim(c->text("MobilS"));
    if (!mobil.empty()) tel += "; " + mobil;
    x.ReplaceText("[AZI]", formatDate(ctx.now.date));
    x.ReplaceText("[NUMES]", name);
    x.ReplaceText("[CNPS]", trim(c->text("CNPS")));
    // Empty without a disposition number; otherwise the number and the disposition date joined by
    // " / ".
    x.ReplaceText("[NRD]", nrD > 0 ? std::to_string(nrD) + " / " + dateText(c->date("DataD")) : std::string());
    x.ReplaceText("[TELS]", tel);
    x.ReplaceText("[Operator]", ctx.admin.operatorName);

    xls::Workbook& wb = x.workbook();
    const int tipul = planTableRow(wb);
    // Set before the check so that a defective model still reports its workbook file.
    result.file = out;
    if (tipul < 0) {
        ctx.messages.ask("Plan de interventie Excel", "\nModelul de listare in Excel este defect!",
                         MessageKind::Error, kButtonOk);
        x.FinishReport(false);
        result.defective = true;
        return result;
    }
    keepPlanChapters(wb, tipul, letters);
    x.FinishReport(true);
    store::LogAction(ctx.store, ctx.settings, "Plan interventie " + name + ": " + name, ctx.user, ctx.now);
    return result;
}

}  // namespace qor::decisions::forms
