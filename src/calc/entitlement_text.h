#pragma once
// The inputs of the entitlement calculation as "key=value" lines, and its
// results as text: what qorctl calc reads and prints.
#include <string>
#include <string_view>

#include "calc/entitlement.h"

namespace qor {

// Reads "key=value" lines. The keys are the input names (NrC, DataC, NumeS,
// PrenumeS, Despartita, RefuzaVMG, NuDoreste, TipPers, NrAdulti, NrCopii,
// NrAdCalc, NrCopCalc, NrCopExcl, Vt, Stimulent, Bun7, Conturi, Worker),
// compared without regard to case; an absent key is empty or 0. Blank lines
// are skipped and CR line ends accepted. NuDoreste is "DA" or "NU" (empty:
// NU); TipPers a whole number; the counts and amounts numbers with "." as
// separator. Returns false with a Romanian message in error on an unknown
// key, a line without "=", a key given twice or a value that cannot be read.
bool parseEntitlementInput(std::string_view text, EntitlementInput& input, std::string& error);

// The lines printed after the sheet: "Vaj=...", "AjInc=...", "AjFam=...",
// "Total=...", or "Eroare=..." when the calculation stopped.
std::string formatEntitlementResult(const EntitlementResult& result);

}  // namespace qor
