// The INI reader and writer on arbitrary text: never a crash, a write keeps
// the value it wrote readable (without the blanks around it), and the stored
// schema version reads as a number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini.h"
#include "register/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto ver = qor::iniGet(text, "CONST", "VER")) {
        if (qor::store::storedSchemaVersion(*ver) < 0) std::abort();
    }
    (void)qor::iniGet(text, "INDEX", "IDCERE");
    std::string after = qor::iniSet(text, "INDEX", "IDCERE", "42");
    auto v = qor::iniGet(after, "INDEX", "IDCERE");
    if (!v || *v != "42") std::abort();
    auto u = qor::iniGet(qor::iniSet(text, "CONST", "UNITATE", " Primaria  X\t"), "CONST", "UNITATE");
    if (!u || *u != "Primaria  X") std::abort();
    return 0;
}
