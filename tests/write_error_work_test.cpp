// SPDX-License-Identifier: MIT
// A failed write ends the listing at once, however long it would be: after
// the first failed write, no further term is formatted. The output's buffer
// fills, its write fails, and the term that found it full is the last one
// the program formats, as callgrind counts the calls of the int inserter. A
// loop that went on past the failure would make no system call to show it,
// only work: a million terms' worth here, which callgrind counts in seconds,
// where the largest count's would take it past the run's deadline.

#include "callgrind.hpp"
#include "failing_outputs.hpp"
#include "output_buffer.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

// Long enough to fill hundreds of buffers.
constexpr int long_count = 1'000'000;

// A run that ended otherwise ends the test, so that a hang costs one
// deadline, not one for each of the test's runs.
void require_status(const CountedRun& run, const std::string& status, int count)
{
    if (run.outcome.status != status) {
        throw std::runtime_error("count " + std::to_string(count) + " ended with " + run.outcome.status +
                                 ", not " + status);
    }
}

// Instructions per term of a listing that is delivered, with start-up
// cancelled out: its terms have five digits. Read through a pipe, so that
// a listing that runs on past its length is stopped there.
double instructions_per_term(const Program& program)
{
    const auto instructions = [&](int count) {
        const CountedRun run = count_instructions(
            program.path, {.input = std::to_string(count) + "\n", .expected_bytes = listing_bytes(count)});
        require_status(run, "exit 0", count);
        return run.instructions;
    };
    constexpr int small = 10'000;
    constexpr int large = 20'000;
    return static_cast<double>(instructions(large) - instructions(small)) / (large - small);
}

class WriteErrorWork : public ProgramCaseTest<FailingOutput> {};

TEST_P(WriteErrorWork, EndsAtTheFirstFailedWrite)
{
    // Named, not bound, so that the lambda can take them.
    const Program& program = std::get<0>(GetParam());
    const FailingOutput& c = std::get<1>(GetParam());
    const auto run_of = [&](int count) {
        CountedRun run = count_instructions(program.path, {.input = std::to_string(count) + "\n",
                                                           .output = c.output,
                                                           .sigpipe = c.sigpipe,
                                                           .read_limit = c.read_limit});
        EXPECT_EQ(run.outcome.err, error_line(program, "write error", c.reason)) << "count " << count;
        require_status(run, "exit 1", count);
        return run;
    };
    const CountedRun ten = run_of(10);
    const CountedRun longest = run_of(long_count);
    EXPECT_EQ(ten.terms_formatted, 10);
    const std::int64_t until_the_failure = terms_until_failure(program.order, long_count, c.output);
    EXPECT_EQ(longest.terms_formatted, until_the_failure);
    // Nor does it work on in other ways: beyond the listing of 10, its work
    // is formatting the terms up to the failure, whose seven digits at most
    // cost less than twice the five of a measured term.
    const double per_term = instructions_per_term(program);
    const auto bound =
        static_cast<double>(ten.instructions) + (2 * per_term * static_cast<double>(until_the_failure));
    EXPECT_LE(static_cast<double>(longest.instructions), bound)
        << "instructions: " << ten.instructions << " listing 10, " << longest.instructions << " listing "
        << long_count << ", " << per_term << " a term delivered";
}

INSTANTIATE_TEST_SUITE_P(Programs, WriteErrorWork, each_program_with(failing_outputs), CaseName());

} // namespace
