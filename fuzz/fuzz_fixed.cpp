// The number parser: never a crash, and what it accepts formats back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/fixed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto v = qor::parseFixed(text);
    if (v) {
        auto again = qor::parseFixed(qor::formatFixed(*v));
        if (!again || *again != *v) std::abort();
    }
    return 0;
}
