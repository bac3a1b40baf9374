// SPDX-License-Identifier: MIT
// A listing that cannot be delivered ends at once with one line of error
// and status 1; a reader that goes away with SIGPIPE at its default ends
// the run by that signal, silently.

#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace {

struct FailureCase {
    const char* name;
    int count;
    Output output;
    const char* reason;
    Sigpipe sigpipe = Sigpipe::default_action;
    std::size_t read_limit = SIZE_MAX;
};

// The short listings fail only at the final flush; the longest ones would
// spin for a long time if the loop went on past the failure.
const FailureCase failure_cases[] = {
    {.name = "full_device", .count = 4, .output = Output::full_device, .reason = "No space left on device"},
    {.name = "full_device_longest",
     .count = INT_MAX,
     .output = Output::full_device,
     .reason = "No space left on device"},
    {.name = "closed_output", .count = 4, .output = Output::closed, .reason = "Bad file descriptor"},
    {.name = "closed_output_longest",
     .count = INT_MAX,
     .output = Output::closed,
     .reason = "Bad file descriptor"},
    {.name = "reader_gone_sigpipe_ignored",
     .count = 4,
     .output = Output::pipe,
     .reason = "Broken pipe",
     .sigpipe = Sigpipe::ignored,
     .read_limit = 0},
    {.name = "reader_gone_sigpipe_ignored_longest",
     .count = INT_MAX,
     .output = Output::pipe,
     .reason = "Broken pipe",
     .sigpipe = Sigpipe::ignored,
     .read_limit = 0},
    {.name = "reader_gone_midway_sigpipe_ignored",
     .count = INT_MAX,
     .output = Output::pipe,
     .reason = "Broken pipe",
     .sigpipe = Sigpipe::ignored,
     .read_limit = 1 << 16},
};

class WriteError : public ProgramCaseTest<FailureCase> {};

TEST_P(WriteError, StopsAndReportsOnce)
{
    const auto& [program, c] = GetParam();
    const Outcome run = run_program(program, {.input = std::to_string(c.count) + "\n",
                                              .output = c.output,
                                              .sigpipe = c.sigpipe,
                                              .read_limit = c.read_limit});
    EXPECT_EQ(run.out, expected_listing(program.order, c.count, run.out.size()));
    EXPECT_EQ(run.err, error_line(program, "write error", c.reason));
    EXPECT_EQ(run.status, "exit 1");
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteError, each_program_with(failure_cases), CaseName());

class Delivery : public testing::TestWithParam<Program> {};

TEST_P(Delivery, EmptyListingWritesNothingThatCouldFail)
{
    for (const Output output : {Output::full_device, Output::closed}) {
        const Outcome run = run_program(GetParam(), {.input = "0\n", .output = output});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    }
}

TEST_P(Delivery, ReaderGoneEndsTheRunBySigpipe)
{
    constexpr std::size_t part = 1 << 16;
    const Outcome run = run_program(GetParam(), {.input = "2147483647\n", .read_limit = part});
    EXPECT_EQ(run.out.substr(0, part), expected_listing(GetParam().order, INT_MAX, part));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "signal SIGPIPE");
}

INSTANTIATE_TEST_SUITE_P(Programs, Delivery, testing::ValuesIn(programs()), CaseName());

} // namespace
