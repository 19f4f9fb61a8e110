// The table reader on arbitrary bytes: it must never crash, and it writes
// nothing (it reads from memory only). The decoding a load uses for each
// field must give what the general decoding gives, on any field bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "store/dbf_table.h"
#include "store/raw_field.h"

namespace {

using namespace qor::store;

void checkField(const FieldDef& f, std::string_view raw) {
    std::string buf;
    const MirrorField m = mirrorField(f, raw, buf);
    const Value v = decodeField(f, raw);
    bool same = false;
    switch (m.kind) {
        case MirrorField::Int: same = v.isInt() && std::get<std::int64_t>(v.storage()) == m.i; break;
        case MirrorField::Real: {
            const double d = v.isReal() ? std::get<double>(v.storage()) : 0;
            same = v.isReal() && std::memcmp(&d, &m.d, sizeof d) == 0;
            break;
        }
        case MirrorField::Text:
            same = f.type == 'D' ? v.isDate() && formatIsoDate(std::get<qor::Date>(v.storage())) == m.text
                                 : v.isText() && std::get<std::string>(v.storage()) == m.text;
            break;
        default: same = v.isNull();
    }
    if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto records = qor::store::readTableBytes(bytes, "fuzz.dbf");
        for (const auto& r : records)
            for (const auto& v : r.values) (void)v.toText();
    } catch (const qor::store::StoreError&) {
    }
    // The bytes as one field: the first byte picks its type and decimals.
    if (size >= 1) {
        static const FieldDef kinds[] = {{"N", 'N', 20, 0}, {"N", 'N', 20, 2}, {"N", 'N', 20, 5},
                                         {"F", 'F', 20, 3}, {"D", 'D', 8, 0},  {"C", 'C', 254, 0}};
        const FieldDef& f = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
        std::string_view raw = bytes.substr(1, static_cast<std::size_t>(f.width));
        checkField(f, raw);
    }
    return 0;
}
