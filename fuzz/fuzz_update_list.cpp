// The update list as the maker's server sends it, and the package's local name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/update_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = qor::updater::parseUpdateList(text, 10167);
    const std::string name = qor::updater::localNameOf(list.file);
    // Only a name that passes plainFileName is mapped to an installed name, which must then be
    // non-empty and hold no '/'.
    if (qor::updater::plainFileName(name)) {
        const std::string kept = qor::updater::installedNameOf(name);
        if (kept.empty() || kept.find('/') != std::string::npos) __builtin_trap();
    }
    (void)qor::updater::localNameOf(text);
    (void)qor::updater::formatVersion(qor::updater::parseVersion(text));
    return 0;
}
