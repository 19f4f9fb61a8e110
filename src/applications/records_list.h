#pragma once
// The records screen's lists: the applications with their computed columns
// (one function, shared with the Excel export), the name and state filter,
// the column order, the current application's members, and which controls
// are enabled.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "applications/member_grids.h"
#include "calc/parameters.h"
#include "core/dates.h"
#include "core/fixed.h"
#include "store/value.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// The listing's columns, as `qorctl cerere lista` heads them and as
// --ordine names them (the screen's columns, left to right).
const std::vector<std::string>& recordColumnNames();

// The field a column sorts by: "Stare" -> STARE, "TipBeneficiar" -> TipPers,
// "NrOre" -> AjutIncl, "Incalzire" -> TipEnergie, the others their own
// field. Empty when the name is not a column (any letter case accepted).
std::string recordSortField(std::string_view column);

struct RecordsFilter {
    std::string name;     // the "Nume Solicitant" box; blank: no name filter
    int stateItem = 0;    // index in the "Stare" list; 0: every application
    std::string orderBy;  // a column of recordColumnNames(); empty: NUMES, PRENUMES
};

// The "Stare" list's item for a text (its name in any case), -1 when none.
int stateItemOf(std::string_view text);

struct RecordRow {
    store::Row row;                    // the Cereri columns asked for (RecordFields)
    std::string presteaza;             // "DA", "NU", or "" without adults
    std::string stare;                 // StatusName of STARE
    std::string tipBeneficiar;         // the family type's name
    std::string incalzire;             // the heating kind's name
    std::optional<std::int64_t> nrOre; // empty when the hours cannot be computed

    long long id() const { return row.integer("IDCERE"); }
};

// The Cereri fields a row holds: every one (the screen, which works on the
// current application), or IDCERE and the fields of the listing's columns
// (what the list shows, as the export writes it: a third of the table).
enum class RecordFields { All, Listed };

// IDCERE and the stored fields behind the listing's columns, in the
// listing's order.
const std::vector<std::string>& recordListedFields();

// The statement behind recordRows, with its bound values (the joined
// Presteaza comes as the column Presteaza__).
std::string recordsSql(const RecordsFilter& filter, store::Params& args, RecordFields fields = RecordFields::All);

// The applications shown under a filter, in its order (always ending with IDCERE).
std::vector<RecordRow> recordRows(store::Store& store, const CalcParameters& params, const RecordsFilter& filter,
                                  RecordFields fields = RecordFields::All);

// One application as the list shows it; nothing when unknown.
std::optional<RecordRow> recordRow(store::Store& store, const CalcParameters& params, long long idCere);

// The shown text of a listing column for a row ("Stare", "NrOre", "DATAC", ...):
// dates dd.MM.yyyy, numbers shortest.
std::string recordCell(const RecordRow& r, std::string_view column);

// "Nume Solicitant" as the box takes it: capitals, at most 40 characters.
std::string nameBoxText(std::string_view typed);

// The escaped LIKE pattern of a name prefix (escape character '\').
std::string namePrefixPattern(std::string_view name);

// ---- the current application's lists

// Their statements (one bound value: the id).
inline constexpr const char* kRecordAdultsSql =
    "SELECT * FROM Adulti WHERE IDCERE = ? ORDER BY TIPAD, NUMEA, PRENUMEA, IDAD";
inline constexpr const char* kRecordChildrenSql =
    "SELECT * FROM Copii WHERE IDCERE = ? ORDER BY NUMEC, PRENUMEC, IDCOP";
inline constexpr const char* kRecordSheetsSql = "SELECT * FROM FiseV WHERE IDCERE = ? ORDER BY DATAF DESC, NRF";
inline constexpr const char* kRecordDispositionsSql =
    "SELECT * FROM Dispozitii WHERE IDCERE = ? ORDER BY idDisp DESC";

// The adults (TIPAD, NUMEA, PRENUMEA), the children (NUMEC, PRENUMEC), the
// sheets (DATAF descending, NRF) and the dispositions (idDisp descending)
// of one application; id -1 gives nothing.
store::Rows recordAdults(store::Store& store, long long idCere);
store::Rows recordChildren(store::Store& store, long long idCere);
store::Rows recordSheets(store::Store& store, long long idCere);
store::Rows recordDispositions(store::Store& store, long long idCere);

// "Calitate" of the records' adults grid: 0 "Pers.indreptatita",
// 1 "Partener", 2 "Alta pers.majora", 3 "Copil", other values empty.
std::string_view recordAdultRole(int tipAD);

// The screen's grids of the current application: adults, children (today
// gives the ages), sheets and dispositions, each row with its id.
Grid recordAdultsGrid(store::Store& store, long long idCere, const Date& today);
Grid recordChildrenGrid(store::Store& store, long long idCere, const Date& today);
Grid recordSheetsGrid(store::Store& store, long long idCere);
Grid recordDispositionsGrid(store::Store& store, long long idCere);

// ---- enabling

// Captions of the screen's controls, in the order of `qorctl cerere butoane`.
const std::vector<std::string>& recordControlCaptions();

struct RecordsState {
    bool empty = true;   // the applications list is empty
    int stare = -1;      // the current STARE (-1 when empty)
    Fixed tajut = 0;     // the current TAJUT
    bool sheets = false; // the current application has sheets
    bool dispositions = false;
};
RecordsState recordsStateOf(const std::vector<RecordRow>& shown, const RecordRow* current, bool sheets,
                            bool dispositions);

// Whether a control (by caption) is enabled by the rules of the screen.
bool recordControlEnabled(std::string_view caption, const RecordsState& s);

}  // namespace qor::applications
