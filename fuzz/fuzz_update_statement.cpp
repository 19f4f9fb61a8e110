// The signed statement served beside each package.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/statement.h"
#include "updater/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto s = qor::updater::parseStatement(text)) {
        // A parsed statement must name a plain file, and its signed part can never be longer than
        // the whole input.
        if (!qor::updater::plainFileName(s->file) || s->signedPart.size() > text.size()) __builtin_trap();
    }
    qor::updater::Expectation e;  // a zero key: nothing verifies
    e.installed = 10167;
    e.name = "UpQOR.exe";
    // Against this expectation every input must be refused; a result of Refusal::None traps.
    if (qor::updater::checkStatement(text, e) == qor::updater::Refusal::None) __builtin_trap();
    (void)qor::updater::parsePublicKey(text);
    return 0;
}
