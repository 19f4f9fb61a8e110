// The built VuRedir, carried inside the program that writes it out (the
// build links the file in as an object of its own).
#include <cstddef>
#include <string_view>

#include "ui/updater/updater_launch.h"

extern "C" const char _binary_VuRedir_start[];
extern "C" const char _binary_VuRedir_end[];

namespace {
const bool registered = qor::ui::setEmbeddedUpdater(std::string_view(
    _binary_VuRedir_start, static_cast<std::size_t>(_binary_VuRedir_end - _binary_VuRedir_start)));
}
