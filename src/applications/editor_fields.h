#pragma once
// The application editor's fields: one table (control, page, form, stored
// field, default) used by the screen, qorctl and the encodings, and the code
// lists only this editor has.
#include <string_view>

#include "applications/form.h"

namespace qor::applications {

inline constexpr int kEditorPages = 7;

// The fields of the application editor, in screen order: pages 0-2, 5, 6
// (pages 3 and 4 hold the member grids).
const FieldTable& editorFields();

// The page captions ("Cap.1", ...), padded with blanks.
std::string_view pageCaption(int page);

// Lists of the editor that are not code lists of the register.
codes::CodeList daNuList();         // "NU", "DA"
codes::CodeList scutPerList();      // "Permanent", "Pana la"
codes::CodeList mandatList();       // "In cont bancar", "Mandat postal"

// The explanation beside Stimulent and the asset captions.
extern const std::string_view kStimulentExplanation;

// The page-1 and page-2 controls of the entitled person and the partner: the
// page-1 name and its page-2 counterpart ("" when the partner has none).
struct PersonPair {
    std::string_view holder;
    std::string_view partner;
};
std::span<const PersonPair> personPairs();

}  // namespace qor::applications
