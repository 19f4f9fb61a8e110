#pragma once
// The save checks of the application editor ("&Memoreaza"), in their fixed
// order. The first failure stops the run and leaves every field as it is
// (the rules of a step may already have changed some, as on the screen).
#include <string_view>

#include "applications/form.h"
#include "core/dates.h"
#include "core/fixed.h"
#include "core/messages.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// What the checks ask of the screen besides questions: bringing a page to the
// front and the "Problema !" balloon at a control.
class EditorUi {
public:
    virtual ~EditorUi() = default;
    virtual void showPage(int page) = 0;
    virtual void balloon(std::string_view control, std::string_view text) = 0;
};

struct EditorCheckContext {
    store::Store* store = nullptr;  // for the duplicate number (none: not checked)
    long long idCere = -1;          // the edited application, -1 for a new one
    Date today;
    Fixed otherAdultsIncome = 0;    // the VENITA of every row of the temporary adults table
};

// Runs steps 1-36; true when everything passed (the editor closes as saved).
bool runEditorChecks(Form& form, const EditorCheckContext& ctx, EditorUi& ui, Messages& messages);

// Step 3: another application (IDCERE other than idCere) has the number nrC
// with a DATAC in the calendar year of dataC. The records' save may run it
// again inside its write transaction.
bool duplicateApplicationNumber(store::Store& store, long long idCere, Fixed nrC, const Date& dataC);

// Step 14's proposal: half of the agricultural income rounded half up to
// bani, at most 500 lei.
Fixed proposedStimulent(Fixed venitAgr);

// The family income of step 15: VenitA, Venit3 (only with a partner),
// VenitAlte, VenitAgr (only while shown) and the other adults' incomes.
Fixed editorFamilyIncome(const Form& form, Fixed otherAdultsIncome);

}  // namespace qor::applications
