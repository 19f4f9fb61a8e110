#pragma once
// Annex 6, the yearly report on the community action programme. The office
// keeps "Anexa6.xls" in the data folder and types into it by hand as well:
// each run writes the computed cells of its first sheet and saves the whole
// workbook back, every other cell and sheet kept. The workbook is never
// touched while the office program holds it open, and it is replaced only
// once the new one is completely written.
#include <filesystem>
#include <string>
#include <vector>

#include "documents/reports/annex6_figures.h"
#include "documents/reports/reports.h"

namespace qor::reports {

inline constexpr const char* kAnnex6Caption = "Anexa 6";
inline constexpr const char* kAnnex6PeriodHeader = "Alegeti perioada de raportat";
inline constexpr const char* kAnnex6File = "Anexa6.xls";
inline constexpr const char* kAnnex6OldFile = "Anexa6OLD.xls";
inline constexpr const char* kAnnex6Model = "ANEXA6";
inline constexpr const char* kAnnex6ErrorCaption = "EROARE";
inline constexpr const char* kAnnex6IsOpen = "Anexa 6 este deschisa in Excel!";
inline constexpr const char* kAnnex6CloseIt = "Inchideti-o si reincercati!";
inline constexpr const char* kAnnex6ResetCaption = "ATENTIE!";
inline constexpr const char* kAnnex6ResetQuestion = "Stergem toate valorile intriduse in Anexa 6 ?";
inline constexpr const char* kAnnex6ResetDone = "Anexa 6 a fost initializata.";

struct Annex6Outcome {
    bool ok = false;
    bool cancelled = false;           // the question was not answered Da
    std::string error;                // why nothing was changed, in Romanian
    std::filesystem::path document;   // the data folder's Anexa6.xls
    std::filesystem::path copy;       // the copy "Anx6" + n + ".xls" of the documents folder
    std::vector<Annex6Cell> cells;    // as written
};

// "Arata Anexa 6" over the period (both days included): copies the data
// folder's Anexa6.xls to "Anx6" + n + ".xls" in the documents folder, writes
// the cells into it and saves it back over Anexa6.xls, then opens it. Refused
// (the error box shown, nothing changed) while the office program has the
// workbook open.
Annex6Outcome ShowAnnex6(store::Store& store, const ReportEnv& env, const std::filesystem::path& dataDir,
                         const ReportPeriod& period);

// "Initializeaza Anexa 6": asks first; the current workbook becomes
// Anexa6OLD.xls and the built-in model takes its place.
Annex6Outcome ResetAnnex6(const ReportEnv& env, const std::filesystem::path& dataDir);

}  // namespace qor::reports
