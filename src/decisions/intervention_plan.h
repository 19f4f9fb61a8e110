#pragma once
// The intervention plans as workbooks: the chapters chosen are kept, the
// others deleted from the model's chapter table below the "TIPUL" row.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decisions/certificate_common.h"

namespace qor::xls {
class Workbook;
}

namespace qor::decisions::forms {

// The chapters of the plan dialog, in order; "Educatie" only on family plans.
std::vector<std::string> planChapters(bool family);
// The dialog's choice: one letter per chapter shown, "D" or "N". Without any
// "D" shows "NU ati ales niciun capitol!" (captioned "Plan de interventie")
// and returns nullopt: the dialog stays open.
std::optional<std::string> planChoice(Messages& messages, const std::vector<bool>& checked);



// The 0-based row of the first sheet, from the second row down, whose
// column A reads "TIPUL" (trimmed, any case); -1 when there is none.
int planTableRow(xls::Workbook& wb);
// Walks the chapters below that row with one letter each: the rows of an
// "N" chapter are deleted, those of a "D" chapter stay. A chapter starts at a
// row whose column A is not blank and goes on over the rows below whose
// column A is blank. The last chapter is handled on its first row only; the
// walk stops at the last used row.
void keepPlanChapters(xls::Workbook& wb, int tableRow, const std::string& letters);

struct PlanResult {
    std::filesystem::path file;  // the workbook saved (also when defective)
    bool defective = false;
};

// The whole workbook plan: model "PlanIntAdX.xls" or "PlanIntFamX.xls" of the
// data folder, header texts, chapters, save and open, log line. The letters
// must be as many as the chapters shown. Empty file when the model could not
// be read or no name was free (the reason shown).
PlanResult printWorkbookPlan(const FormsContext& ctx, bool family, long long idCere, const std::string& letters);

}  // namespace qor::decisions::forms
