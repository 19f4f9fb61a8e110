// The table reader on arbitrary bytes: it must never crash, and it writes
// nothing (it reads from memory only).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/dbf_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto records = qor::store::readTableBytes(bytes, "fuzz.dbf");
        for (const auto& r : records)
            for (const auto& v : r.values) (void)v.toText();
    } catch (const qor::store::StoreError&) {
    }
    return 0;
}
