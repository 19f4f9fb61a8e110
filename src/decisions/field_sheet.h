#pragma once
// Field verification sheets (FiseV): the editor's state and rules as plain
// data, and the sheet's writes, list, choices and printing.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "decisions/referral_common.h"

namespace qor::decisions {

// The sixteen observation fields, chapter by chapter.
inline constexpr std::array<std::string_view, 16> kObservationFields = {
    "Obs12", "Obs21", "Obs22", "Obs23", "Obs32", "Obs41", "Obs42", "Obs51",
    "Obs52", "Obs61", "Obs62", "Obs71", "Obs72", "Obs81", "Obs82", "Obs83"};
// The position of an observation field (any case); -1 when it is not one.
int observationIndex(std::string_view field);

inline constexpr std::string_view kConfirmed = "Se confirma situatia declarata.";
inline constexpr std::string_view kNotConfirmed = "Nu se confirma situatia declarata.";

// The editor TAddFisa.
struct FieldSheetEditor {
    std::string header;  // "Adaugare Fisa" or "Modificare Fisa"
    std::string nrF;
    Date dataF, dataExp, per0, per1;
    bool faraSuspiciuni = true;
    std::array<bool, 8> marks{};                  // C1 ... C8: "NU se confirma situatia declarata."
    std::array<std::string, 16> observations;     // by kObservationFields
    std::string concluzii;
    std::array<std::vector<std::string>, 16> choices;  // the drop-downs' lists
};

// The date until which a sheet dated dataF is valid: six months later, less
// one day (31.08.2024 -> 27.02.2025).
Date fieldSheetExpiry(const Date& dataF);

// The distinct non-blank texts stored in one observation field of any sheet,
// in Romanian alphabetical order.
std::vector<std::string> fieldSheetChoices(store::Store& store, std::string_view field);
// The same for the sixteen fields at once, by kObservationFields.
std::array<std::vector<std::string>, 16> fieldSheetAllChoices(store::Store& store);

// Before every add or edit: no doubts, no marks, NrF proposed from its
// counter, dates today, the drop-downs refilled and emptied, the default
// conclusion.
void prepareFieldSheet(FieldSheetEditor& e, store::Store& store, const Settings& settings, const Date& today);
// Editing: the prepared editor loaded from a FiseV row.
void loadFieldSheet(FieldSheetEditor& e, const store::Row& fisa);

// The rules between the controls.
void setDataF(FieldSheetEditor& e, const Date& dataF);        // moves DataExp
void setMark(FieldSheetEditor& e, int chapter, bool marked);  // chapter 1-8
void setFaraSuspiciuni(FieldSheetEditor& e, bool set);

// "&Memoreaza": cleans the texts, adjusts the conclusion, rewrites NrF, then
// the checks in order. A problem leaves the editor open.
std::optional<FieldProblem> checkFieldSheet(FieldSheetEditor& e);

// Sheets are added to an application in any state but rejected (2) and
// terminated (6).
bool fieldSheetAddAllowed(int stare);

// ---- writes (each with its change-log line in one store transaction)

// Adds the sheet of an application: a new idFisa, the row, "Adaugare Fisa
// de verificare: Cererea ..."; the counter NrF becomes the number saved + 1.
// Returns the new idFisa. The editor must have passed checkFieldSheet.
long long addFieldSheet(const ActionContext& ctx, const FieldSheetEditor& e, long long idCere,
                        const std::string& operatorName);
// Rewrites a sheet with the editor's values, the application's current
// copies and the operator; "Modificare Fisa de verificare: Cererea ...".
void editFieldSheet(const ActionContext& ctx, const FieldSheetEditor& e, long long idFisa,
                    const std::string& operatorName);
// Asks "Stergere Fisa"; on Da writes "Stergere Fisa de verificare ..." and
// deletes the row. True when deleted.
bool deleteFieldSheet(const ActionContext& ctx, long long idFisa);

// ---- the records screen's list

struct FieldSheetListRow {
    long long idFisa = 0;
    std::string expirat;     // "X" from the DataExp day on
    std::string suspiciuni;
    long long nrF = 0;
    std::optional<Date> dataF;
    std::string perioada;
    std::string operatorName;
};
// The sheets of an application, newest first (DataF descending, then NrF).
std::vector<FieldSheetListRow> fieldSheetRows(store::Store& store, long long idCere, const Date& today);

// ---- printing ("Listeaza Fisa"): Anexa10.rtf into Fisa<n>.rtf, opened.
// Logs nothing. The path written, or empty after an error shown captioned
// "Fisa de verificare in teren".
std::filesystem::path printFieldSheet(const ActionContext& ctx, long long idFisa);

}  // namespace qor::decisions
