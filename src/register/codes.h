#pragma once
// The code lists of the coded fields. A coded field stores the 0-based
// position of its entry in the list (the drop-down boxes show the lists in
// this order); a few fields store the entry's text itself. A code outside a
// list decodes to an empty text. Texts are UTF-8.
#include <span>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace qor::codes {

using CodeList = std::span<const std::string_view>;

// The entry at position code; empty when code is outside the list.
std::string_view decode(CodeList list, int code);
// The position of text in the list (exact comparison); -1 when absent.
int indexOf(CodeList list, std::string_view text);

// ---- Application status (Cereri.STARE) and disposition kind (Dispozitii.TipD)

namespace stare {
inline constexpr int FaraDispozitie = 0;
inline constexpr int Aprobata = 1;
inline constexpr int Respinsa = 2;
inline constexpr int ModificatTitular = 3;
inline constexpr int Mentinuta = 4;
inline constexpr int Suspendata = 5;
inline constexpr int Incetata = 6;
inline constexpr int Prelungita = 7;
}  // namespace stare

enum class StatusColumn {
    Status,  // "Aprobata": the application's state (STARE)
    Action,  // "Aprobare": the disposition's kind (TipD)
};

// The name of a code 0-7 in the given column; empty for any other code.
std::string_view StatusName(int code, StatusColumn column);
// The first code (in code order) whose status or action name equals the text
// without regard to case; -1 when none does.
int StatusCode(std::string_view name);
// A rejected or terminated application is closed for good.
bool isFinalStatus(int code);

// The records screen's status filter: "* toate cererile *" then the states.
CodeList statusFilter();

// ---- Family type (Cereri.TipPers): 4 and above all read "Pers singura >=65 ani".

namespace tipPers {
inline constexpr int FamilieCuCopii = 0;
inline constexpr int Monoparentala = 1;
inline constexpr int FamilieFaraCopii = 2;
inline constexpr int PersSingura = 3;
inline constexpr int PersSingura65 = 4;
}  // namespace tipPers

std::string_view TipPersName(int code);

// ---- Persons

namespace rolAD {
inline constexpr int Indreptatit = 0;  // the holder
inline constexpr int Partener = 1;
inline constexpr int AltaPersMajora = 2;
inline constexpr int Copil = 3;
inline constexpr int Comun = 4;  // Adeverinte.TipAD of a common document
}  // namespace rolAD

CodeList tipAD();       // Adulti.TipAD, Adeverinte.TipAD
CodeList cetatenie();   // CETATS, CETATA
CodeList tipS();        // capacity of the signer (with diacritics)
CodeList stCivA();      // civil status of the holder
CodeList sitScolA();    // education of an adult
CodeList sitProfA();    // occupation ("altele" = 8, its text in SitProf8A)
CodeList motivScut();   // reason for exemption from work
CodeList ajofm();       // employment agency
CodeList ruda();        // child's relationship
CodeList sitScol();     // child's schooling

// StCivA is shown for the holder's row only; the other rows show "-".
std::string_view stCivAName(int code, bool holderRow);

// Identity document kinds (ACTS, ACTA; the text is stored). The entitled
// person's list and the child's list also offer "CN", as their second entry.
CodeList actList(bool withCN);

// Child's exclusion reasons (Copii.InCalculS; the text is stored, "" = not excluded).
CodeList inCalculS();

// The 42 counties (JudetS, JudetA store the name; the JUDET setting the position).
CodeList judete();

// ---- Housing and income (Cereri)

CodeList locSolo();
CodeList modelLoc();
CodeList nrCamere();
CodeList rjLoc();      // "Altele" = 2, its text in RJLocS
CodeList modDob();     // "Altele" = 2, its text in ModDobS
CodeList tipLoc();
CodeList tipEnergie();       // 0 is "" (none)
CodeList tipEnergieShort();  // the grids' short forms, 0 is "-"
CodeList venitAgri();

// ---- Dispositions

// The four standard rejection reasons, indexed 0-3.
CodeList standardReasons();
// The text shown for a stored Motiv: the standard reason when Motiv reads as a
// whole number 0-3, Motiv as stored otherwise.
std::string motivText(std::string_view motiv);
// The standard reason index of a stored Motiv (0-3), or -1.
int standardReasonIndex(std::string_view motiv);

// Day numbers of 90001 and above (the program writes 99999) mean "no end date".
inline constexpr DayNumber kNoEndThreshold = 90001;
inline bool isNoEndDay(DayNumber day) { return day >= kNoEndThreshold; }
// "-" for no end date, else the date as "dd.MM.yyyy".
std::string endDayText(DayNumber day);

// ---- Certificates and notifications (Adeverinte)

namespace adeverinta {
inline constexpr int Adeverinta = 1;   // Tip: certificate
inline constexpr int Notificare = 2;   // Tip: notification
inline constexpr int Individual = 0;   // TipA
inline constexpr int Comun = 1;        // TipA
}  // namespace adeverinta

// ---- Flags

inline constexpr std::string_view kDa = "DA";
inline constexpr std::string_view kNu = "NU";
inline constexpr std::string_view kChecked = "X";
inline constexpr std::string_view kUnchecked = " ";

}  // namespace qor::codes
