#pragma once
// "Export in Excel" of the records screen: the applications the list shows,
// in its order, filled into the built-in model EXPTABXLS.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/reports/reports.h"
#include "store/value.h"

namespace qor::reports {

inline constexpr const char* kExportCaption = "Export in Excel";
inline constexpr const char* kExportNoName =
    "Nu pot salva fisierul exportat!\nInchideti fisierele Rap*.xls deschise si reincercati!";

// One application as the list shows it.
struct ExportRecord {
    store::Row row;                      // Cereri columns, at least those exported
    std::string stare;                   // Stare_
    std::string tipPers;                 // TipPers_
    std::string tipEnerg;                // TipEnerg_
    std::optional<std::int64_t> nrOre;   // the hours, when they can be computed
    std::string presteaza;               // the joined adult's Presteaza
};

// Writes the model to a fresh "ExpTab" copy, replaces "[Data]" with
// "la data de " + today, fills one row per record (NrOre only when Presteaza
// is "DA") and saves: to env.output when set, else as "Rap" + n + ".xls" in
// tempDir, opened. The rows' fields are the Cereri fields named in `fields`
// (in the table's order; the totals' AjutIncl, AjutFam and TAJUT among them),
// then Stare_, TipPers_, TipEnerg_ and NrOre. No free "Rap" name: the error
// (caption "Export in Excel") is shown and returned, nothing is written.
// Totals AjutIncl, AjutFam, TAjut.
ReportOutcome ExportRecords(const std::vector<ExportRecord>& records, const std::vector<std::string>& fields,
                            const ReportEnv& env, const std::filesystem::path& tempDir);

}  // namespace qor::reports
