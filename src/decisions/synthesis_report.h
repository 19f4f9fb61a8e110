#pragma once
// The synthesis report: one page per application of a number range, in the
// order the applications are kept in the file.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decisions/certificate_common.h"

namespace qor::decisions::forms {

struct SynthesisChoice {
    Date data0;              // the report's date
    std::string perioada;    // the period of the checks
    long long nrC0 = 0, nrC1 = 0;
};

// The dialog's save: Perioada sanitized, in capitals, 21 characters at most;
// "Interval incorect!" at NrC0 when NrC1 < NrC0.
std::optional<Problem> acceptSynthesisChoice(SynthesisChoice& choice);

// Prints the reports into "RapSin<n>.rtf" and opens it. The path written, or
// empty (the reason shown). Nothing is logged. `printed` receives the
// applications printed (IDCERE, NRC), in order.
std::filesystem::path printSynthesisReport(const FormsContext& ctx, const SynthesisChoice& choice,
                                           std::vector<std::pair<long long, long long>>* printed = nullptr);

}  // namespace qor::decisions::forms
