/*
 * Turns the raw table of built-in files into one list sorted by name and shared by every caller,
 * and looks a path up in it without regard to case.
 */
#include "embedded.h"

#include <algorithm>
#include <cctype>

namespace qor::embedded {

namespace detail {
struct Raw {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
extern const Raw kRaw[];
extern const std::size_t kRawCount;
}  // namespace detail

const std::vector<File>& files() {
    // Built once, on the first call, as a function-local static; each view points into the table's
    // bytes, which are not copied.
    static const std::vector<File> all = [] {
        std::vector<File> v;
        for (std::size_t i = 0; i < detail::kRawCount; ++i) {
            const auto& r = detail::kRaw[i];
            v.push_back({r.name, std::string_view(reinterpret_cast<const char*>(r.data), r.size)});
        }
        // Byte order, so "Z.rtf" sorts before "a.rtf".
        std::sort(v.begin(), v.end(), [](const File& a, const File& b) { return a.name < b.name; });
        return v;
    }();
    return all;
}

const File* find(std::string_view name) {
    for (const auto& f : files()) {
        // A linear scan over the sorted list; when two names differ only in case, the one that
        // sorts first is returned.
        if (f.name.size() == name.size() &&
            std::equal(f.name.begin(), f.name.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &f;
    }
    return nullptr;
}

}  // namespace qor::embedded
