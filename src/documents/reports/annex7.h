#pragma once
// Annex 7: the school-age children of the households receiving aid, by
// school. Also what the annexes and the tickets list share: the header
// placeholders and the rows of a children's list.
#include <filesystem>
#include <string_view>

#include "documents/reports/report_common.h"
#include "documents/reports/reports.h"

namespace qor::reports {

// The data folder's file of a model of the model table ("ANEXA7" ->
// dataDir/Anexa7.xls), first written from the built-in copy when missing.
std::filesystem::path dataFolderModel(const std::filesystem::path& dataDir, std::string_view builtin);

// "[Localit]", "[Judet]", "[Operator]", and today's "[ZIUA]", "[LUNA]" (two
// digits) and "[ANUL]" (four digits), replaced whatever their letter case.
Placeholders annexPlaceholders(const ReportEnv& env);

// The rows of a children's list: NUMEPC, CNPC, the application's address,
// Scoala, Loc, NUMEPS, CNPS, NrC and DataC, from a query giving those fields
// (StrS ... JudetS, SCOALA, LOC, NRC, DATAC).
ReportRows childListRows(const store::Rows& found, const ReportEnv& env);

// "Anexa 7 - Lista copiilor - unitati de invatamnt": children with SitScol 1 to
// 3 of applications neither rejected nor terminated, by school then name,
// filled into model (the data folder's Anexa7.xls).
ReportOutcome Annex7(store::Store& store, const ReportEnv& env, const std::filesystem::path& model);

}  // namespace qor::reports
