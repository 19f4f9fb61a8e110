#include "huge_pages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qor::cli {
namespace {

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// "always" or "madvise" is selected: a marked stretch gets huge pages.
bool systemOffersHugePages() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(f, line)) return false;
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

}  // namespace

bool hugePagesOnRequest() { return !sanitized() && systemOffersHugePages(); }

bool useHugePagesForHeap() {
#if defined(__linux__) && defined(__GLIBC__)
    if (std::getenv("QOR_NO_HUGE_PAGES")) return false;
    if (const char* t = std::getenv("GLIBC_TUNABLES"); t && std::strstr(t, "glibc.malloc")) return false;
    if (!hugePagesOnRequest()) return false;
    constexpr std::size_t kStep = std::size_t{256} << 20;  // the heap grows by this much at a time
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    // Blocks up to the largest threshold come from the heap too (larger ones
    // are mapped apart, as before); the heap grows in large steps and keeps
    // that much in reserve when memory is given back.
    constexpr std::size_t kThreshold = std::size_t{32} << 20;
    // A block larger than all the heap has free makes it grow now (and lies
    // at its top); it must stay under the threshold to come from the heap.
    const std::size_t probeSize = mallinfo2().fordblks + (std::size_t{1} << 20);
    if (probeSize >= kThreshold) return false;
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kThreshold)) == 0 || mallopt(M_TOP_PAD, static_cast<int>(kStep)) == 0)
        return false;
    void* const before = sbrk(0);
    void* const probe = std::malloc(probeSize);
    void* const after = sbrk(0);
    bool marked = false;
    if (probe && before != reinterpret_cast<void*>(-1) && after != reinterpret_cast<void*>(-1)) {
        const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(before) + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(after) & ~(kHuge - 1);
        marked = b > a && madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE) == 0;
    }
    std::free(probe);
    return marked;
#else
    return false;
#endif
}

}  // namespace qor::cli
