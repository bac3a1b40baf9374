// SPDX-License-Identifier: MIT
// Each program is a dynamically linked executable that needs the C++
// standard library and libc, and nothing else: where the C library's own
// dynamic loader is named too, as on arm64, it is that loader.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// The text between open and close on a line of readelf's, if it holds both.
std::string between(const std::string& line, const std::string& open, char close)
{
    const auto start = line.find(open);
    if (start == std::string::npos) {
        return "";
    }
    const auto from = start + open.size();
    return line.substr(from, line.find(close, from) - from);
}

class Linkage : public testing::TestWithParam<Program> {};

TEST_P(Linkage, NeedsOnlyTheStandardLibraryAndLibc)
{
    const Outcome run =
        run_program(READELF_COMMAND, {.args = {"--dynamic", "--program-headers", "--wide", GetParam().path}});
    ASSERT_EQ(run.status, "exit 0") << run.err;
    std::set<std::string> needed;
    std::string loader;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") != std::string::npos) {
            needed.insert(between(line, "[", ']'));
        }
        const std::string interpreter = between(line, "[Requesting program interpreter: ", ']');
        if (!interpreter.empty()) {
            loader = interpreter.substr(interpreter.rfind('/') + 1);
        }
    }
    ASSERT_FALSE(loader.empty()) << "no program interpreter: not a dynamically linked executable";
    needed.erase(loader);
    EXPECT_EQ(needed, (std::set<std::string>{"libc.so.6", "libstdc++.so.6"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Linkage, testing::ValuesIn(programs()), CaseName());

} // namespace
