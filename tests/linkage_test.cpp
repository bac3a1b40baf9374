// SPDX-License-Identifier: MIT
// Each program is a dynamically linked executable that needs the C++
// standard library and libc, and nothing else but what the target's
// toolchain gives every C++ program: the C library's own dynamic loader
// where it is named, as on arm64, and on 32-bit ARM libgcc_s, which holds
// that ABI's unwinding routines.

#include "process.hpp"
#include "program_test.hpp"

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
        run_program(READELF_COMMAND,
                    {.args = {"--file-header", "--dynamic", "--program-headers", "--wide", GetParam().path}});
    ASSERT_EQ(run.status, "exit 0") << run.err;
    std::set<std::string> needed;
    std::string loader;
    std::set<std::string> expected{"libc.so.6", "libstdc++.so.6"};
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // AArch64 is named so; ARM alone is the 32-bit architecture.
        if (line.find("Machine:") != std::string::npos && line.ends_with(" ARM")) {
            expected.insert("libgcc_s.so.1");
        }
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
    EXPECT_EQ(needed, expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, Linkage, testing::ValuesIn(programs()), CaseName());

} // namespace
