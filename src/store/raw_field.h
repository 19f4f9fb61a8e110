#pragma once
// One field of a record as the mirror holds it, decoded straight from the
// record bytes without building a Value: what loading a table does for
// every field. Gives exactly what decodeField gives (C text without trailing
// blanks in UTF-8, N and F numbers, D dates as ISO text, empty ones null).
#include <cstdint>
#include <string>
#include <string_view>

#include "store/dbf_table.h"

namespace qor::store {

struct MirrorField {
    enum Kind { Null, Int, Real, Text } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string_view text;  // into the raw bytes or the given buffer
};

// `buf` holds a converted text or a date's ISO text; it is reused from call
// to call (its capacity stays), and `text` may point into it or into `raw`.
MirrorField mirrorField(const FieldDef& f, std::string_view raw, std::string& buf);

// Windows-1250 bytes as UTF-8 into out (replacing what it held).
void cp1250ToUtf8Into(std::string_view cp1250, std::string& out);

}  // namespace qor::store
