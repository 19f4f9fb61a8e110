#pragma once
// What the report interop tests share: running a command or qorctl with the
// exit code expected, and the Total lines qorctl prints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace qor::test {

// Runs cmd through the shell; its output (stdout and stderr). A different
// exit code fails the test.
inline std::string run(const std::string& cmd, int expect = 0) {
    std::string out;
    int rc = runCommand(cmd, &out);
    EXPECT_EQ(rc, expect) << cmd << "\n" << out;
    return out;
}

inline std::string qorctl(const std::string& args) { return run(shellQuote(qorctlPath().string()) + " " + args); }

// The values of the "Total<TAB>NAME=value" lines, in order.
inline std::vector<std::string> totalsOf(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Total\t", 0) == 0) v.push_back(line.substr(line.find('=') + 1));
    return v;
}

}  // namespace qor::test
