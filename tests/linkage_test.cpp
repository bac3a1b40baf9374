// SPDX-License-Identifier: MIT
// Each program is a dynamically linked executable that needs the C++
// standard library and libc, and nothing else.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> needed_libraries(const std::string& path)
{
    const Outcome run = run_program(READELF_COMMAND, {.args = {"--dynamic", "--wide", path}});
    EXPECT_EQ(run.status, "exit 0") << run.err;
    std::set<std::string> needed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find("(NEEDED)") == std::string::npos ? std::string::npos : line.find('[');
        if (open != std::string::npos) {
            needed.insert(line.substr(open + 1, line.find(']', open) - open - 1));
        }
    }
    return needed;
}

class Linkage : public testing::TestWithParam<Program> {};

TEST_P(Linkage, NeedsOnlyTheStandardLibraryAndLibc)
{
    EXPECT_EQ(needed_libraries(GetParam().path), (std::set<std::string>{"libc.so.6", "libstdc++.so.6"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Linkage, testing::ValuesIn(programs()), CaseName());

} // namespace
