// The remote-copy server's address file, and the stored account text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/remote/identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto a = qor::remote::serverAddress(text)) {
        if (a->empty() || a->size() > 18) __builtin_trap();
    }
    (void)qor::remote::decodeAccount(text);
    return 0;
}
