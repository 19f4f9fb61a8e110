#pragma once
// The calculation-sheet documents: the sheet of one application (records
// screen, "Fisa de calcul") and the sheets of every application in one
// document (main window, "Fise de calcul - toate cererile"). Both fill the
// built-in model FisaCalcul, which is written to a temporary copy each time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"

namespace qor {

struct AdminValues;
class DocumentOpener;
class Messages;
class Progress;
class TRTFReplace;
namespace store {
class Store;
}

inline constexpr const char* kAllSheetsCaption = "Fise de calcul";
inline constexpr const char* kNoApplications = "NU aveti nicio cerere!";
inline constexpr const char* kAllSheetsProgress = "Creez Fisele de calcul...";

struct SheetEnvironment {
    std::filesystem::path programDir;    // generated files go to its Temp folder
    const AdminValues* admin = nullptr;  // office, operator and parameters (required)
    Progress* progress = nullptr;        // may be null
    Messages* messages = nullptr;        // may be null: nothing is shown
    DocumentOpener* opener = nullptr;    // may be null: nothing is opened
    std::function<DateTime()> clock = localNow;
    // The document to write; empty: a generated name "FisaCalcul<n>.rtf".
    std::filesystem::path output;
};

struct SheetOutcome {
    bool ok = false;
    std::filesystem::path document;  // the document written (also when a calculation stopped)
    long long sheets = 0;            // applications written
    std::string error;               // why nothing (or not everything) was written, in Romanian
};

// The model's placeholders from one calculation sheet: [Cerere] the fourth
// line; from the sixth line on one value per line to [DetCerere], switched to
// [Deta] by the line beginning "a) " and to [Detb] by the line beginning
// "b) " (those two lines are not placed); "-" for a part the sheet did not
// come to. Also [Uat] and [Judet], the office's unit and county.
void addSheetReplacements(TRTFReplace& rtf, const std::vector<std::string>& sheet, const AdminValues& admin);

// The worker of an application as the sheet names it: the first adult with
// Presteaza "DA", "surname given-name C.N.P.<cnp>"; empty when there is none.
std::string sheetWorker(store::Store& store, std::int64_t idCere);

// The sheet of one application, written and opened. Fails when the
// application does not exist or the document cannot be written. A
// calculation that stopped on a parameter still gives its sheet (with its
// closing lines) and the reason in error.
SheetOutcome PrintCalculationSheet(store::Store& store, std::int64_t idCere, const SheetEnvironment& env);

// The sheets of every application, ordered by NUMES, PRENUMES, one page each,
// with the progress counter advanced at every 50th application. An empty
// register gives the error "NU aveti nicio cerere!" (caption "Fise de
// calcul") and opens nothing; a calculation that stops ends the operation
// with its error and no document. The temporary model copy is deleted in
// every case.
SheetOutcome PrintAllSheets(store::Store& store, const SheetEnvironment& env);

}  // namespace qor
