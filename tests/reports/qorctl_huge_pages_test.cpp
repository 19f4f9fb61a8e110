// qorctl's restart with huge pages for commands over the whole register: it
// happens once, the restarted process gets the caller's environment back,
// and what the caller chose is left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "huge_pages.h"
#include "test_support.h"

namespace qor {
namespace {

struct SavedEnv {
    explicit SavedEnv(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~SavedEnv() {
        for (const auto& [n, v] : saved) {
            if (v) setenv(n.c_str(), v->c_str(), 1);
            else unsetenv(n.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(QorctlHugePages, TheRestartedProcessGetsTheCallersEnvironmentBack) {
    SavedEnv keep{"GLIBC_TUNABLES", "QOR_RESTARTED_TUNABLES"};
    struct Case {
        const char* marker;   // as the restart left it; null: not restarted
        const char* tunables; // as the restarted process sees them
        bool restarted;
        const char* after;    // GLIBC_TUNABLES afterwards; null: unset
    } cases[] = {
        {"=", "glibc.malloc.hugetlb=1", true, nullptr},
        {"=glibc.malloc.check=3", "glibc.malloc.check=3:glibc.malloc.hugetlb=1", true, "glibc.malloc.check=3"},
        {nullptr, "glibc.malloc.check=3", false, "glibc.malloc.check=3"},
        {nullptr, nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        if (c.marker) setenv("QOR_RESTARTED_TUNABLES", c.marker, 1);
        else unsetenv("QOR_RESTARTED_TUNABLES");
        if (c.tunables) setenv("GLIBC_TUNABLES", c.tunables, 1);
        else unsetenv("GLIBC_TUNABLES");
        EXPECT_EQ(cli::restoreEnvironmentAfterRestart(), c.restarted) << (c.marker ? c.marker : "-");
        const char* now = std::getenv("GLIBC_TUNABLES");
        if (c.after) EXPECT_STREQ(now, c.after);
        else EXPECT_EQ(now, nullptr) << now;
        EXPECT_EQ(std::getenv("QOR_RESTARTED_TUNABLES"), nullptr);
    }
}

TEST(QorctlHugePages, ACommandOverTheRegisterRunsOnceWhateverTheEnvironment) {
    // `raport` without arguments lists the kinds: the same text whether the
    // program restarted itself, was told not to, or the caller chose the
    // heap's pages; and it ends (a restart that repeated itself would not).
    const std::string qorctl = test::shellQuote(test::qorctlPath().string());
    std::string plain;
    ASSERT_EQ(test::runCommand("QOR_NO_HUGE_PAGES=1 timeout 60 " + qorctl + " raport 2>&1", &plain), 2);  // usage
    ASSERT_NE(plain.find("stat"), std::string::npos);
    for (const char* env : {"", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0 ", "GLIBC_TUNABLES=glibc.malloc.check=0 "}) {
        std::string out;
        EXPECT_EQ(test::runCommand(std::string(env) + "timeout 60 " + qorctl + " raport 2>&1", &out), 2) << env;
        EXPECT_EQ(out, plain) << env;
    }
}

}  // namespace
}  // namespace qor
