// The heap of a qorctl command over the whole register is marked for huge
// pages where the system makes them on request, and left alone when the
// caller says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "huge_pages.h"

namespace qor {
namespace {

// Whether the mapping holding p is marked for huge pages ("hg" among its
// VmFlags in /proc/self/smaps).
bool markedForHugePages(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream f("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(f, line)) {
        // A mapping's first line: "lo-hi perms offset dev inode [name]";
        // its other lines: "Key: value".
        const std::string first = line.substr(0, line.find(' '));
        unsigned long lo = 0, hi = 0;
        if (first.find(':') == std::string::npos && std::sscanf(first.c_str(), "%lx-%lx", &lo, &hi) == 2) {
            inside = at >= lo && at < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

TEST(QorctlHugePages, TheHeapIsMarkedUnlessTheCallerSaysOtherwise) {
    // Told not to: nothing changes.
    setenv("QOR_NO_HUGE_PAGES", "1", 1);
    EXPECT_FALSE(cli::useHugePagesForHeap());
    unsetenv("QOR_NO_HUGE_PAGES");
    if (std::getenv("GLIBC_TUNABLES")) GTEST_SKIP() << "the allocator is tuned by the caller";
    const bool expected = cli::hugePagesOnRequest();
    ASSERT_EQ(cli::useHugePagesForHeap(), expected);
    if (!expected) GTEST_SKIP() << "no huge pages on request here";
    // The stretch the heap grew by, up to its end, is marked (a few MiB below
    // the end: the marked part ends at a huge page's edge).
    const char* end = static_cast<const char*>(sbrk(0));
    EXPECT_TRUE(markedForHugePages(end - (std::size_t{4} << 20)));
}

}  // namespace
}  // namespace qor
