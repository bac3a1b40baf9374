// SPDX-License-Identifier: MIT
// A failed write ends the listing at once, in the work that makes no system
// call too: once a write has failed, the int inserter is not called again.
// A listing that went on would call it on the failed stream for each term
// left, and its sentry would have each call return at once, writing
// nothing, so only a count of the calls shows them. The harness counts them
// in the program itself, exactly, however slow the run.

#include "failing_outputs.hpp"
#include "output_buffer.hpp"
#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>

namespace {

// Long enough to fill hundreds of buffers: a listing that went on past the
// failure would insert nearly all of its terms on a failed stream.
constexpr int long_count = 1'000'000;
// Whole in one buffer: its write fails only at the final flush.
constexpr int short_count = 10;

class WriteErrorInserts : public ProgramCaseTest<FailingOutput> {};

// Every term the program formats is inserted on a good stream, and so no
// call is made on a failed one. The long listing's write fails in the
// insertion of the term that found the buffer full, of its digits or of
// its space, on a stream still good when that began; the loop's check of
// the stream then ends the listing before the next term. The short
// listing's write fails only at the final flush, after the loop, so its
// count holds for a loop without that check too: it is the failed flush
// that must not be followed by more terms.
TEST_P(WriteErrorInserts, NoneOnTheFailedStream)
{
    const auto& [program, c] = GetParam();
    for (const int count : {short_count, long_count}) {
        const Outcome run = run_program(program, {.input = std::to_string(count) + "\n",
                                                  .output = c.output,
                                                  .sigpipe = c.sigpipe,
                                                  .read_limit = c.read_limit,
                                                  .count_inserter_calls = true});
        EXPECT_EQ(run.err, error_line(program, "write error", c.reason)) << "count " << count;
        EXPECT_EQ(run.status, "exit 1") << "count " << count;
        EXPECT_EQ(run.inserter_calls.on_failed_stream, 0) << "count " << count;
        EXPECT_EQ(run.inserter_calls.all, terms_until_failure(program.order, count, c.output))
            << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteErrorInserts, each_program_with(failing_outputs), CaseName());

class DeliveredInserts : public testing::TestWithParam<Program> {};

// What the counts above are set against: delivered, a listing of N terms
// is N calls of the int inserter, each on a good stream.
TEST_P(DeliveredInserts, OneForEachTerm)
{
    for (const int count : {short_count, long_count}) {
        const std::size_t bytes = listing_bytes(count);
        const Outcome run = run_program(
            GetParam(),
            {.input = std::to_string(count) + "\n", .expected_bytes = bytes, .count_inserter_calls = true});
        EXPECT_EQ(run.err, "") << "count " << count;
        EXPECT_EQ(run.status, "exit 0") << "count " << count;
        EXPECT_EQ(run.out_bytes, bytes) << "count " << count;
        EXPECT_EQ(run.inserter_calls.all, count) << "count " << count;
        EXPECT_EQ(run.inserter_calls.on_failed_stream, 0) << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DeliveredInserts, testing::ValuesIn(programs()), CaseName());

} // namespace
