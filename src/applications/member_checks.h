#pragma once
// The member editors' save checks ("&Memoreaza"), in their order, and the
// duplicate personal-code checks inside the application and across the
// active applications.
#include <string>

#include "applications/editor_checks.h"
#include "applications/form.h"
#include "applications/session.h"
#include "core/messages.h"
#include "core/progress.h"

namespace qor::store {
class Store;
}

namespace qor::applications {

// Whole months of age: the days from birth to today divided by 30.4375, truncated.
int monthsOfAge(const Date& birth, const Date& today);
// "Y ani M luni".
std::string ageText(const Date& birth, const Date& today);

struct MemberCheckContext {
    store::Store* store = nullptr;
    const MemberHost* host = nullptr;
    Date today;
    long long id = -1;  // IDAD / IDCOP of the row being changed, -1 for a new one
};

// Part of the adult editor's checks 1-10; true: saved. Balloons go to ui
// (its pages are not used).
bool runAdultChecks(Form& form, const MemberCheckContext& ctx, EditorUi& ui, Messages& messages, Progress& progress);
bool runChildChecks(Form& form, const MemberCheckContext& ctx, EditorUi& ui, Messages& messages, Progress& progress);

// The across check: the first Adulti / Copii row (record order) with this code
// whose application is not rejected (2) or terminated (6), leaving out the row
// being changed and the rows of the edited application (the working copy
// stands for them). Gives "NRC/dd.MM.yyyy - NUMES PRENUMES", or empty.
std::string adultCodeElsewhere(store::Store& store, const std::string& cnp, long long idAd, long long idCere);
std::string childCodeElsewhere(store::Store& store, const std::string& cnp, long long idCop, long long idCere);

}  // namespace qor::applications
