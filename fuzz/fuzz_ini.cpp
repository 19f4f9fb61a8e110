// The INI reader and writer on arbitrary text: never a crash, and a write
// keeps the value it wrote readable.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)qor::iniGet(text, "CONST", "VER");
    (void)qor::iniGet(text, "INDEX", "IDCERE");
    std::string after = qor::iniSet(text, "INDEX", "IDCERE", "42");
    auto v = qor::iniGet(after, "INDEX", "IDCERE");
    if (!v || *v != "42") std::abort();
    return 0;
}
