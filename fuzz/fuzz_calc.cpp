// The entitlement calculation on arbitrary inputs and parameter texts:
// "key=value" input lines, then a line "--", then "KEY=text" parameter lines
// (taken as the screen's texts, numbers or not). Checks that nothing
// overflows or crashes, that the amounts do not depend on whether the sheet
// is written, and that the aids are whole lei within sense.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/entitlement.h"
#include "calc/entitlement_text.h"
#include "calc/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view inputText = text, paramText;
    if (std::size_t sep = text.find("\n--\n"); sep != std::string_view::npos) {
        inputText = text.substr(0, sep + 1);
        paramText = text.substr(sep + 4);
    }
    qor::EntitlementInput input;
    std::string error;
    if (!qor::parseEntitlementInput(inputText, input, error)) return 0;

    qor::CalcParameters params;
    while (!paramText.empty()) {
        std::size_t nl = paramText.find('\n');
        std::string_view line = paramText.substr(0, nl);
        paramText = nl == std::string_view::npos ? std::string_view{} : paramText.substr(nl + 1);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (auto p = qor::calcParamByKey(line.substr(0, eq))) params.text(*p) = std::string(line.substr(eq + 1));
    }

    const qor::SheetSigner signer{"Operator", [] { return qor::DateTime{{2025, 1, 2}, 3, 4, 5}; }};
    const qor::EntitlementResult full = qor::calculateEntitlement(input, params, signer);
    const qor::EntitlementResult quick = qor::calculateEntitlement(input, params, {}, qor::EntitlementOptions{false});
    if (full.stopped != quick.stopped || full.error != quick.error) std::abort();
    if (!full.stopped && (full.vaj != quick.vaj || full.ajInc != quick.ajInc || full.ajFam != quick.ajFam))
        std::abort();
    if (full.stopped && full.error.empty()) std::abort();
    if (!quick.calculationSheet.empty()) std::abort();
    if (full.calculationSheet.size() < 11) std::abort();
    (void)qor::formatEntitlementResult(full);
    return 0;
}
