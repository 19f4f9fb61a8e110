// An upgrade killed at any point finishes at the next start, with the same
// result as an upgrade that was never interrupted.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/data_preparation.h"
#include "old_folder.h"
#include "register/upgrade.h"
#include "test_support.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

const DateTime kNow{{2024, 5, 28}, 10, 15, 3};

// A scratch folder in memory when the machine has one: the test runs the
// upgrade a hundred times, and on a disk its syncs are what takes the time.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path();
        std::string tmpl = (base / "qor-upgrade-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& n) const { return path_ / n; }

private:
    fs::path path_;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_SLOW_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QOR_SLOW_BUILD 1
#endif

// Every point in a normal build. The sanitizer build, ten times slower,
// cuts at every point except three column changes out of four.
bool worthCutting(std::size_t k, const std::string& point) {
#ifdef QOR_SLOW_BUILD
    return point.find("coloana") == std::string::npos || k % 4 == 0;
#else
    (void)k, (void)point;
    return true;
#endif
}

// Both folders are upgraded with the program's own recalculation, so that
// the amounts written by steps 20 and 25 (and copied into dispositions and
// snapshots) are compared too, not only the tables' shape.
struct OldFolderCase {
    const char* name;
    void (*write)(const fs::path&);
};

void PrintTo(const OldFolderCase& c, std::ostream* os) { *os << c.name; }

class InterruptedUpgrade : public ::testing::TestWithParam<OldFolderCase> {};

TEST_P(InterruptedUpgrade, EveryPointResumesToTheSameFolder) {
    ScratchDir tmp;
    // The folder as python3-dbf writes it, copied for every run.
    const fs::path original = tmp / "original" / "Data";
    GetParam().write(original);
    auto freshCopy = [&](const fs::path& data) {
        fs::create_directories(data);
        fs::copy(original, data, fs::copy_options::recursive);
    };

    // The uninterrupted upgrade, and the points where it can be cut off.
    const fs::path ref = tmp / "ref" / "Data";
    freshCopy(ref);
    TestServices refServices;
    refServices.realCalculation = true;
    std::vector<std::string> points;
    DataPreparationServices s = refServices.services();
    s.checkpoint = [&](int step, std::string_view point) {
        points.push_back(std::to_string(step) + " " + std::string(point));
    };
    ASSERT_FALSE(prepareDataFolder(testPaths(ref), "PC - ref", kNow, s).mustStop);
    ASSERT_GT(points.size(), 20u);
    const std::string expected = dumpTables(ref);
    const std::string expectedReport = readFile(ref.parent_path() / std::string(store::kUpgradeReportName));
    std::map<std::string, std::vector<std::string>> expectedAmounts;
    for (const char* t : {"Cereri", "CereriOld", "Dispozitii"}) expectedAmounts[t] = amounts(ref, t);

    for (std::size_t k = 1; k <= points.size(); ++k) {
        if (!worthCutting(k, points[k - 1])) continue;
        SCOPED_TRACE("cut off at step " + points[k - 1]);
        const fs::path data = tmp / ("run" + std::to_string(k)) / "Data";
        freshCopy(data);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TestServices cs;
            cs.realCalculation = true;
            std::size_t n = 0;
            DataPreparationServices c = cs.services();
            c.checkpoint = [&](int, std::string_view) {
                if (++n == k) ::kill(::getpid(), SIGKILL);
            };
            prepareDataFolder(testPaths(data), "PC - cut", kNow, c);
            ::_exit(3);  // never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        TestServices again;
        again.realCalculation = true;
        const DataPreparationResult r = prepareDataFolder(testPaths(data), "PC - again", kNow, again.services());
        ASSERT_FALSE(r.mustStop) << (r.problems.empty() ? "" : r.problems.back());
        for (const char* t : {"Cereri", "CereriOld", "Dispozitii"}) EXPECT_EQ(amounts(data, t), expectedAmounts[t]) << t;
        EXPECT_EQ(dumpTables(data), expected);
        EXPECT_EQ(readFile(data.parent_path() / std::string(store::kUpgradeReportName)), expectedReport);
        const Settings settings(testPaths(data));
        EXPECT_EQ(settings.readSetting("ACTUALIZARE", "PASI"), "");
        EXPECT_EQ(settings.readSetting("ACTUALIZARE", "PARAMETRI20"), "");
        for (const store::ParameterValue& p : store::parameterSet('C'))
            EXPECT_EQ(settings.readSetting("CONST", p.key), p.text) << p.key;
        std::error_code ec;
        fs::remove_all(data.parent_path(), ec);
    }
}

INSTANTIATE_TEST_SUITE_P(OldFolders, InterruptedUpgrade,
                         ::testing::Values(OldFolderCase{"Oldest", writeOldFolder},
                                           OldFolderCase{"Amounts", writeAmountsFolder}),
                         [](const ::testing::TestParamInfo<OldFolderCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qor::test
