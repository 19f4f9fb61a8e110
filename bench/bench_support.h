#pragma once
// Shared pieces of the benchmarks: a demo register in a scratch folder, and a
// reporter that keeps the best time of each benchmark for the closing ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "register/demo.h"

namespace qor::bench {

// A scratch folder holding `qorctl demo --applications N` in its "data"
// sub-folder (N = 20000, or QOR_BENCH_APPLICATIONS); removed at the end.
class DemoRegister {
public:
    explicit DemoRegister(const std::string& tag) {
        int n = 20000;
        if (const char* e = std::getenv("QOR_BENCH_APPLICATIONS")) n = std::max(1, std::atoi(e));
        root_ = std::filesystem::temp_directory_path() / ("qor-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(data());
        store::DemoOptions o;
        o.applications = n;
        store::writeDemoRegister(data(), o);
    }
    ~DemoRegister() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    DemoRegister(const DemoRegister&) = delete;
    DemoRegister& operator=(const DemoRegister&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data() const { return root_ / "data"; }

private:
    std::filesystem::path root_;
};

// Keeps the best real time (ms) of each benchmark function.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            const double ms = r.GetAdjustedRealTime();
            auto it = best.find(name);
            if (it == best.end() || ms < it->second) best[name] = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    bool has(const std::string& a, const std::string& b) const { return best.count(a) && best.count(b); }
    std::map<std::string, double> best;
};

// Prints the best times of a floor and of the subject set against it, and
// their ratio with the target ("<= 3x"); nothing when either did not run.
inline void printAgainstFloor(const RatioReporter& r, const char* floor, const char* subject, const char* floorLabel,
                              const char* subjectLabel, const char* target) {
    if (!r.has(floor, subject)) return;
    const double f = r.best.at(floor), s = r.best.at(subject);
    const int w = static_cast<int>(std::max(std::strlen(floorLabel), std::strlen(subjectLabel))) + 1;
    std::printf("\n%-*s %.1f ms\n%-*s %.1f ms\nratio: %.2fx (target %s)\n", w, (std::string(floorLabel) + ":").c_str(), f,
                w, (std::string(subjectLabel) + ":").c_str(), s, s / f, target);
}

}  // namespace qor::bench
