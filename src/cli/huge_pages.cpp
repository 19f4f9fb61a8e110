#include "huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace qor::cli {
namespace {

// Set only in the restarted process: the caller's GLIBC_TUNABLES after a
// leading '=' (just "=" when it had none).
constexpr const char* kRestarted = "QOR_RESTARTED_TUNABLES";
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugeHeap = "glibc.malloc.hugetlb=1";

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

// "always" or "madvise" is selected: a heap that asks gets huge pages.
bool systemOffersHugePages() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    if (!std::getline(f, line)) return false;
    return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

}  // namespace

bool restoreEnvironmentAfterRestart() {
    const char* saved = std::getenv(kRestarted);
    if (!saved) return false;
    const std::string before(saved);
    if (before.size() > 1) setenv(kTunables, before.c_str() + 1, 1);
    else unsetenv(kTunables);
    unsetenv(kRestarted);
    return true;
}

void restartWithHugePages(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
    if (sanitized() || std::getenv("QOR_NO_HUGE_PAGES")) return;
    const char* current = std::getenv(kTunables);
    const std::string before = current ? current : "";
    // Whatever the caller chose about the heap stays as it is.
    if (before.find("glibc.malloc.hugetlb") != std::string::npos) return;
    if (!systemOffersHugePages()) return;
    const std::string with = before.empty() ? kHugeHeap : before + ":" + kHugeHeap;
    if (setenv(kRestarted, ("=" + before).c_str(), 1) != 0) return;
    if (setenv(kTunables, with.c_str(), 1) == 0) execv("/proc/self/exe", argv);
    // Not restarted: go on as we are, with the environment as it was.
    if (current) setenv(kTunables, before.c_str(), 1);
    else unsetenv(kTunables);
    unsetenv(kRestarted);
#else
    (void)argv;
#endif
}

}  // namespace qor::cli
