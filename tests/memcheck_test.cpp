// SPDX-License-Identifier: MIT
// The runs whose paths differ in what they read and write, under valgrind
// memcheck: an unset count or a stray read would show here first.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct MemcheckCase {
    const char* name;
    std::string input;
    Input input_kind;
    int count;
    Output output;
    std::string error; // the error line's kind and reason, if one is expected
    std::string reason;
};

void PrintTo(const MemcheckCase& c, std::ostream* out)
{
    *out << c.name;
}

const MemcheckCase memcheck_cases[] = {
    {"blank_input", " \n", Input::pipe, 0, Output::pipe, "", ""},
    {"no_number", "abc\n", Input::pipe, 0, Output::pipe, "", ""},
    {"small_count", "3\n", Input::pipe, 3, Output::pipe, "", ""},
    {"read_error", "", Input::directory, 0, Output::pipe, "read error", "Is a directory"},
    {"write_error", "3\n", Input::pipe, 3, Output::full_device, "write error", "No space left on device"},
};

class Memcheck : public testing::TestWithParam<std::tuple<Program, MemcheckCase>> {};

TEST_P(Memcheck, FindsNoError)
{
    const auto& [program, c] = GetParam();
    const std::vector<std::string> valgrind{VALGRIND_COMMAND, "--quiet", "--error-exitcode=99",
                                            "--leak-check=full"};
    const Outcome run =
        run_program(program.path,
                    {.input = c.input, .input_kind = c.input_kind, .output = c.output, .wrapper = valgrind});
    if (c.error.empty()) {
        EXPECT_EQ(run.out, expected_listing(program.order, c.count));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, error_line(program, c.error, c.reason));
        EXPECT_EQ(run.status, "exit 1");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Memcheck,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(memcheck_cases)),
                         ProgramAndCaseName());

} // namespace
