// The RTF model reader and filler on arbitrary models: header/body split,
// filling with single- and multi-valued names by logical lines, and
// table-row repetition (with row tags and without, as LibreOffice saves).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/repeat_row.h"
#include "documents/rtf_replace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qor::TRTFReplace::Split sp = qor::TRTFReplace::splitModel(text);
    if (sp.ok) {
        // Names that models hold, values that contain names, braces, escapes
        // and the letters the engine escapes.
        const std::vector<std::string> names = {"[A]", "[A]", "[A]", "[B]", "[JUDET]", "[N1]", "[N1]", "[dl]"};
        const std::vector<std::string> values = {
            qor::TRTFReplace::escapeValue("[A]{x}"), qor::TRTFReplace::escapeValue(""),
            qor::TRTFReplace::escapeValue("a[a]a"),  qor::TRTFReplace::escapeValue("Ş\xc5\xa2 [b]"),
            qor::TRTFReplace::escapeValue("cluj"),   qor::TRTFReplace::escapeValue("[N1][N1]"),
            qor::TRTFReplace::escapeValue("\\par"),  qor::TRTFReplace::escapeValue("[DL]")};
        std::string out = qor::TRTFReplace::fillBody(sp.body, names, values);
        // Each model line is written at most as many times as a name has values.
        std::size_t lines = 0;
        for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 2)) ++lines;
        if (lines > sp.body.size() * 3) __builtin_trap();
        // Lines that balance are logical lines by themselves, and the model
        // fills exactly as line by line.
        if (qor::TRTFReplace::logicalLines(sp.body).size() == sp.body.size() &&
            qor::TRTFReplace::fillBody(sp.body, names, values, false) != out)
            __builtin_trap();
        (void)qor::TRTFReplace::readsAsCp1250(sp.header);
    }
    for (int extra : {0, 2}) {
        auto r = qor::repeatRowText(text, "[N*]", extra);
        if (r && r->find("[N1]") == std::string::npos) __builtin_trap();
    }
    return 0;
}
