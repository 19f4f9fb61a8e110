#include "documents/xls/prefault.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qor::xls {

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;  // a huge page of x86-64

}  // namespace

void prefault(void* p, std::size_t n) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (n < (std::size_t{1} << 20)) return;  // not worth a system call
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(p);
#if defined(MADV_HUGEPAGE)
    // Where the system makes huge pages on request, the whole huge pages
    // inside the range: a first touch costs once for 2 MiB instead of once
    // for every 4 KiB, which on a virtual machine is most of the cost.
    std::uintptr_t ha = (start + kHuge - 1) & ~(kHuge - 1);
    std::uintptr_t hb = (start + n) & ~(kHuge - 1);
    if (hb > ha) (void)::madvise(reinterpret_cast<void*>(ha), hb - ha, MADV_HUGEPAGE);
#endif
    std::uintptr_t a = (start + page - 1) & ~(page - 1);
    std::uintptr_t b = (start + n) & ~(page - 1);
    if (b > a) (void)::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

void* allocateLarge(std::size_t n) {
    void* p = n >= kHuge ? ::operator new(n, std::align_val_t{kHuge}) : ::operator new(n);
    prefault(p, n);
    return p;
}

void freeLarge(void* p, std::size_t n) {
    if (n >= kHuge) ::operator delete(p, std::align_val_t{kHuge});
    else ::operator delete(p);
}

}  // namespace qor::xls
