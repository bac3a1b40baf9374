// SPDX-License-Identifier: MIT
// A listing that cannot be delivered ends at once with one line of error
// and status 1; a reader that goes away with SIGPIPE at its default ends
// the run by that signal, silently.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace {

struct FailureCase {
    const char* name;
    int count;
    Output output;
    Sigpipe sigpipe;
    std::size_t read_limit;
    const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// The short listings fail only at the final flush; the longest ones would
// spin for a long time if the loop went on past the failure.
const FailureCase failure_cases[] = {
    {"full_device", 4, Output::full_device, Sigpipe::default_action, SIZE_MAX, "No space left on device"},
    {"full_device_longest", INT_MAX, Output::full_device, Sigpipe::default_action, SIZE_MAX,
     "No space left on device"},
    {"closed_output", 4, Output::closed, Sigpipe::default_action, SIZE_MAX, "Bad file descriptor"},
    {"closed_output_longest", INT_MAX, Output::closed, Sigpipe::default_action, SIZE_MAX,
     "Bad file descriptor"},
    {"reader_gone_sigpipe_ignored", 4, Output::pipe, Sigpipe::ignored, 0, "Broken pipe"},
    {"reader_gone_sigpipe_ignored_longest", INT_MAX, Output::pipe, Sigpipe::ignored, 0, "Broken pipe"},
    {"reader_gone_midway_sigpipe_ignored", INT_MAX, Output::pipe, Sigpipe::ignored, 1 << 16, "Broken pipe"},
};

class WriteError : public testing::TestWithParam<std::tuple<Program, FailureCase>> {};

TEST_P(WriteError, StopsAndReportsOnce)
{
    const auto& [program, c] = GetParam();
    const Outcome run = run_program(program.path, {.input = std::to_string(c.count) + "\n",
                                                   .output = c.output,
                                                   .sigpipe = c.sigpipe,
                                                   .read_limit = c.read_limit,
                                                   .deadline = std::chrono::seconds(10)});
    EXPECT_EQ(run.out, expected_listing(program.order, c.count, run.out.size()));
    EXPECT_EQ(run.err, error_line(program, "write error", c.reason));
    EXPECT_EQ(run.status, "exit 1");
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteError,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(failure_cases)),
                         ProgramAndCaseName());

class Delivery : public testing::TestWithParam<Program> {};

TEST_P(Delivery, EmptyListingWritesNothingThatCouldFail)
{
    for (const Output output : {Output::full_device, Output::closed}) {
        const Outcome run = run_program(GetParam().path, {.input = "0\n", .output = output});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    }
}

TEST_P(Delivery, ReaderGoneEndsTheRunBySigpipe)
{
    constexpr std::size_t part = 1 << 16;
    const Outcome run = run_program(GetParam().path, {.input = "2147483647\n", .read_limit = part});
    EXPECT_EQ(run.out.substr(0, part), expected_listing(GetParam().order, INT_MAX, part));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "signal SIGPIPE");
}

INSTANTIATE_TEST_SUITE_P(Programs, Delivery, testing::ValuesIn(programs()),
                         [](const auto& p) { return p.param.name; });

} // namespace
