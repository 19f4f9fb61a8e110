#pragma once
// The rules of the disposition dialog: which kinds may be issued from which
// state, which fields show for a kind, the default dates, and the checks of
// saving. The screen binds its widgets to DispositionEditor; qorctl drives
// the same editor from key=value lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"

namespace qor {
class Messages;
class Settings;
namespace store {
class Store;
}
}  // namespace qor

namespace qor::decisions {

// Disposition kinds (Dispozitii.TipD); the code equals the state it produces.
namespace kind {
inline constexpr int None = -1;
inline constexpr int Aprobare = 1;
inline constexpr int Respingere = 2;
inline constexpr int ModificareTitular = 3;
inline constexpr int Mentinere = 4;
inline constexpr int Suspendare = 5;
inline constexpr int Incetare = 6;
inline constexpr int Prelungire = 7;
}  // namespace kind

// The kinds that may follow an application's state, in the list's order
// (the first is preselected); tajut is the application's total TAJUT.
std::vector<int> allowedKinds(int stare, long long tajut);
// "Adauga Dispozitie" is enabled when the list holds an application whose
// state is neither rejected (2) nor terminated (6).
bool addDispEnabled(bool hasApplication, int stare);

// What shows for a kind.
bool comunaVisible(int kind);   // 1, 2, 4
bool dataExpVisible(int kind);  // 5, 7
bool motivVisible(int kind);    // 3, 4, 5, 6

// The first day of the month after dataD.
Date defaultDataStart(const Date& dataD);
// dataStart + 3 months - 1 day for a suspension, + 6 months - 1 day for any
// other kind; the day of the month is clamped to the month's length.
Date defaultDataExp(int kind, const Date& dataStart);

// A field error shown in the "Problema !" balloon at the named control.
struct Problem {
    std::string field;  // the control: "TipD", "NrD", "NrC0", ...
    std::string text;
};

// The dialog's values, as the person filled them.
struct DispositionForm {
    int tipD = kind::None;
    bool comuna = false;
    std::string nrD;  // as typed; plain number after saving
    Date dataD, dataStart, dataExp;
    std::string motiv;

    // NrD as a whole number (0 when it is not a number).
    long long number() const;
};

// The dialog's values with the rules that run when a field changes.
class DispositionEditor {
public:
    // kinds: the allowed kinds (the first is chosen); proposedNrD: the
    // counter NrD as text; today: DataD.
    DispositionEditor(std::vector<int> kinds, std::string proposedNrD, const Date& today);

    const DispositionForm& form() const { return form_; }
    const std::vector<int>& kinds() const { return kinds_; }

    // A kind outside the allowed list leaves no kind chosen.
    void setKind(int kind);
    void setComuna(bool comuna) { form_.comuna = comuna; }
    void setNrD(std::string text) { form_.nrD = std::move(text); }
    void setDataD(const Date& d);        // DataStart and DataExp follow
    void setDataStart(const Date& d);    // DataExp follows
    void setDataExp(const Date& d) { form_.dataExp = d; }
    void setMotiv(std::string text) { form_.motiv = std::move(text); }

    // Saving: the checks in order. Nothing on acceptance (the form is then
    // normalised: NrD in plain form, an extension's DataExp recomputed, Motiv
    // cleaned, a hidden Comuna cleared, and the counter NrD set to NrD + 1);
    // the problem to show otherwise. A duplicate suspension or termination
    // asks Da/Nu: Da takes the found disposition's date, Nu leaves the dialog
    // open (a problem with an empty field and text).
    std::optional<Problem> save(store::Store& store, const Settings& settings, Messages& messages);

private:
    std::vector<int> kinds_;
    DispositionForm form_;
};

// The distinct non-blank reasons already stored, ascending (the Motiv list).
std::vector<std::string> storedReasons(store::Store& store);

// The disposition with number nrD dated within the year of `year`, if any:
// its application's "NrC/DataC - NumeS PrenumeS" and its date.
struct DuplicateNumber {
    Date dataD;
    std::string application;
};
std::optional<DuplicateNumber> findDuplicateNumber(store::Store& store, long long nrD, int year);

}  // namespace qor::decisions
