// SPDX-License-Identifier: MIT
// Where standard input comes from. The count is complete when the character
// after it arrives, so nothing waits for the end of input; a read that fails,
// before the count or in its midst, leaves it unknown, and the run reports
// that instead of listing.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>

namespace {

struct SourceCase {
    const char* name;
    std::string input;
    Input kind;
    int count;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

const SourceCase readable_sources[] = {
    {"terminal", "4\n", Input::terminal, 4},
    {"open_pipe", "4\n", Input::pipe_kept_open, 4},
    {"nonblocking_pipe_holding_it_all", "123\n", Input::nonblocking_pipe, 123},
    {"null_device", "", Input::null_device, 0},
};

class ReadableSource : public testing::TestWithParam<std::tuple<Program, SourceCase>> {};

TEST_P(ReadableSource, ListsWithoutWaitingForEndOfInput)
{
    const auto& [program, c] = GetParam();
    const Outcome run = run_program(
        program.path, {.input = c.input, .input_kind = c.kind, .deadline = std::chrono::seconds(20)});
    EXPECT_EQ(run.out, expected_listing(program.order, c.count));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Programs, ReadableSource,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(readable_sources)),
                         ProgramAndCaseName());

struct FailingCase {
    const char* name;
    Input kind;
    std::string input;
    std::string late_input; // would complete a count if the program waited for it
    const char* reason;
};

void PrintTo(const FailingCase& c, std::ostream* out)
{
    *out << c.name;
}

const FailingCase failing_sources[] = {
    {"closed", Input::closed, "", "", "Bad file descriptor"},
    {"directory", Input::directory, "", "", "Is a directory"},
    {"write_only", Input::write_only, "", "", "Bad file descriptor"},
    {"nonblocking_pipe_empty_at_first", Input::nonblocking_pipe, "", "7\n",
     "Resource temporarily unavailable"},
    {"nonblocking_pipe_count_in_two_parts", Input::nonblocking_pipe, "12", "3\n",
     "Resource temporarily unavailable"},
};

class FailingSource : public testing::TestWithParam<std::tuple<Program, FailingCase>> {};

TEST_P(FailingSource, ReportsAReadErrorAndListsNothing)
{
    const auto& [program, c] = GetParam();
    const Outcome run =
        run_program(program.path, {.input = c.input, .input_kind = c.kind, .late_input = c.late_input});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, error_line(program, "read error", c.reason));
    EXPECT_EQ(run.status, "exit 1");
}

INSTANTIATE_TEST_SUITE_P(Programs, FailingSource,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(failing_sources)),
                         ProgramAndCaseName());

} // namespace
