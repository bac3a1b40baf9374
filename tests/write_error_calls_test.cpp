// SPDX-License-Identifier: MIT
// A failed write ends the listing at once, however long it would be: the
// program makes one write to its standard output, which fails, and no
// other. It is the write of a full buffer, or of what the final flush finds
// in it; stdio drops what a failed write held, so the exit has nothing left
// to write again. A listing that went on past the failure would write again
// for each buffer it filled. The harness counts the calls as the kernel takes them, so no load
// or slowness changes the count.

#include "failing_outputs.hpp"
#include "output_buffer.hpp"
#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>

namespace {

// Long enough to fill hundreds of buffers, each another write for a
// listing that goes on past the failure.
constexpr int long_count = 1'000'000;

class WriteErrorCalls : public ProgramCaseTest<FailingOutput> {};

TEST_P(WriteErrorCalls, OneWriteAndNoMore)
{
    const auto& [program, c] = GetParam();
    // The short listing fails at its final flush, the long one at the write
    // of its first full buffer.
    for (const int count : {10, long_count}) {
        const Outcome run = run_program(program, {.input = std::to_string(count) + "\n",
                                                  .output = c.output,
                                                  .sigpipe = c.sigpipe,
                                                  .read_limit = c.read_limit,
                                                  .count_output_writes = true});
        EXPECT_EQ(run.err, error_line(program, "write error", c.reason)) << "count " << count;
        EXPECT_EQ(run.status, "exit 1") << "count " << count;
        EXPECT_EQ(run.output_writes, 1) << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteErrorCalls, each_program_with(failing_outputs), CaseName());

class DeliveredCalls : public testing::TestWithParam<Program> {};

// What the count of one write above is set against: delivered, the listing
// goes out one full buffer a write, and the last part at the final flush.
TEST_P(DeliveredCalls, OneWriteForEachBuffer)
{
    const std::size_t bytes = listing_bytes(long_count);
    const Outcome run = run_program(
        GetParam(),
        {.input = std::to_string(long_count) + "\n", .expected_bytes = bytes, .count_output_writes = true});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
    EXPECT_EQ(run.out_bytes, bytes);
    const auto buffer = static_cast<std::size_t>(buffer_bytes(Output::pipe));
    EXPECT_EQ(run.output_writes, static_cast<long>((bytes + buffer - 1) / buffer));
}

INSTANTIATE_TEST_SUITE_P(Programs, DeliveredCalls, testing::ValuesIn(programs()), CaseName());

} // namespace
