#pragma once
// "Alte formulare": the statutory declarations and the word-processor
// intervention plans, filled from the live application.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decisions/certificate_common.h"

namespace qor::decisions::forms {

enum class OtherForm { Anexa3, Anexa5, Anexa12, PlanAdulti, PlanFamilie, Plan2 };

struct OtherFormInfo {
    OtherForm form;
    std::string_view key;       // qorctl's name: "anexa3", ...
    std::string_view caption;   // the menu's caption
    std::string_view model;     // "ModelDeclaratie.rtf", ...
    std::string_view logLabel;  // "Anexa 3", ...
};
const std::vector<OtherFormInfo>& otherForms();
const OtherFormInfo* findOtherForm(std::string_view key);

// "[X]" in the box of the holder's identity document (CI 1, P 2, BI 3, CIP 4,
// PST 5, PSTL 6, DI 7, CR 8, CIN 9), "[]" in the eight others: index 0 is [C1].
std::vector<std::string> documentBoxes(std::string_view actA);

// The [Adulti] and [Copii] values of an application: one per person,
// numbered from 1, adults by TipAD and children by name; one empty value
// when there is nobody.
std::vector<std::string> adultLines(store::Store& store, long long idCere);
std::vector<std::string> childLines(store::Store& store, long long idCere);

// Fills the item's model into "Act<n>.rtf", opens it and logs "Listare
// <label>: NUMES PRENUMES". The path written, or empty (the reason shown,
// captioned "Alte formulare").
std::filesystem::path printOtherForm(const FormsContext& ctx, OtherForm form, long long idCere);

}  // namespace qor::decisions::forms
