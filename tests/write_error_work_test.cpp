// SPDX-License-Identifier: MIT
// A failed write ends the listing at once, whatever the count: the longest
// listing into an output that fails costs about the instructions of a
// listing of 10 into it, as callgrind counts them. A loop that went on past
// the failure would make no system call to show it, only work.

#include "callgrind.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

struct FailingOutput {
    const char* name;
    Output output;
    const char* reason;
    Sigpipe sigpipe = Sigpipe::default_action;
    std::size_t read_limit = SIZE_MAX;
};

const FailingOutput failing_outputs[] = {
    {.name = "full_device", .output = Output::full_device, .reason = "No space left on device"},
    {.name = "closed_output", .output = Output::closed, .reason = "Bad file descriptor"},
    {.name = "reader_gone_sigpipe_ignored",
     .output = Output::pipe,
     .reason = "Broken pipe",
     .sigpipe = Sigpipe::ignored,
     .read_limit = 0},
};

class WriteErrorWork : public ProgramCaseTest<FailingOutput> {};

TEST_P(WriteErrorWork, EndsAtTheFirstFailedWrite)
{
    // Named, not bound, so that the lambda can take them.
    const Program& program = std::get<0>(GetParam());
    const FailingOutput& c = std::get<1>(GetParam());
    const auto instructions = [&](int count) {
        const CountedRun run = count_instructions(program.path, {.input = std::to_string(count) + "\n",
                                                                 .output = c.output,
                                                                 .sigpipe = c.sigpipe,
                                                                 .read_limit = c.read_limit});
        EXPECT_EQ(run.outcome.err, error_line(program, "write error", c.reason)) << "count " << count;
        EXPECT_EQ(run.outcome.status, "exit 1") << "count " << count;
        return run.instructions;
    };
    const std::int64_t ten = instructions(10);
    const std::int64_t longest = instructions(INT_MAX);
    // The longest listing may fill one output buffer before its first write
    // fails; the listing of 10 fails at the final flush.
    EXPECT_LE(longest, 2 * ten) << "instructions: " << ten << " listing 10, " << longest << " listing "
                                << INT_MAX;
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteErrorWork, each_program_with(failing_outputs), CaseName());

} // namespace
