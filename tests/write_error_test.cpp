// SPDX-License-Identifier: MIT
// A listing that cannot be delivered ends at once with one line of error
// and status 1; a reader that goes away with SIGPIPE at its default ends
// the run by that signal, silently.

#include "failing_outputs.hpp"
#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace {

class WriteError : public ProgramCaseTest<FailingOutput> {};

TEST_P(WriteError, StopsAndReportsOnce)
{
    const auto& [program, c] = GetParam();
    // The short listing fails only at the final flush, the longest one when
    // its first block is written. A loop that went on past that failure
    // would still end so, after seconds of work that WriteErrorWork counts.
    for (const int count : {4, INT_MAX}) {
        const Outcome run = run_program(program, {.input = std::to_string(count) + "\n",
                                                  .output = c.output,
                                                  .sigpipe = c.sigpipe,
                                                  .read_limit = c.read_limit});
        EXPECT_EQ(run.out, "") << "count " << count;
        EXPECT_EQ(run.err, error_line(program, "write error", c.reason)) << "count " << count;
        ASSERT_EQ(run.status, "exit 1") << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteError, each_program_with(failing_outputs), CaseName());

class Delivery : public testing::TestWithParam<Program> {};

TEST_P(Delivery, EmptyListingWritesNothingThatCouldFail)
{
    for (const Output output : {Output::full_device, Output::closed}) {
        const Outcome run = run_program(GetParam(), {.input = "0\n", .output = output});
        EXPECT_EQ(run.err, "");
        ASSERT_EQ(run.status, "exit 0");
    }
}

// What was read before the reader went is the listing's start.
TEST_P(Delivery, ReaderGoneMidwayWithSigpipeIgnoredIsAWriteError)
{
    constexpr std::size_t part = 1 << 16;
    const Outcome run =
        run_program(GetParam(), {.input = "2147483647\n", .sigpipe = Sigpipe::ignored, .read_limit = part});
    EXPECT_EQ(run.out, expected_listing(GetParam().order, INT_MAX, run.out.size()));
    EXPECT_GE(run.out.size(), part);
    EXPECT_EQ(run.err, error_line(GetParam(), "write error", "Broken pipe"));
    EXPECT_EQ(run.status, "exit 1");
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
