// SPDX-License-Identifier: MIT
// The full listing of the largest count, checked as it streams: every term
// in order, nothing after the last, and memory that does not grow with it.

#include "listing_stream.hpp"
#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <iostream>
#include <string>

namespace {

// A count above the largest is read as the largest, as CountInput shows: its
// listing would be this one again.
class LargestCount : public testing::TestWithParam<Program> {};

TEST_P(LargestCount, ListsEveryTerm)
{
    const Program& program = GetParam();
    ListingStream stream(program.order, INT_MAX);
    const Outcome run = run_program(program, {.input = "2147483647\n",
                                              .expected_bytes = listing_bytes(INT_MAX),
                                              .on_output = [&](std::string_view data) { stream.take(data); },
                                              .measure_memory = true,
                                              .deadline = std::chrono::hours(1)});

    EXPECT_TRUE(stream.ok()) << "wrong byte within the first " << stream.bytes() << " bytes";
    EXPECT_TRUE(stream.complete());
    EXPECT_EQ(stream.terms(), INT_MAX);
    EXPECT_EQ(stream.bytes(), 22511209016);
    const bool down = program.order == Order::descending;
    EXPECT_EQ(stream.first_term(), down ? "2147483647 " : "1 ");
    EXPECT_EQ(stream.last_term(), down ? "1 " : "2147483647 ");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
    EXPECT_LT(run.peak_memory_kib, 8 * 1024);
    std::cout << program.name << ": " << stream.terms() << " terms, " << stream.bytes()
              << " bytes, peak memory " << run.peak_memory_kib << " KiB\n";
}

INSTANTIATE_TEST_SUITE_P(Programs, LargestCount, testing::ValuesIn(programs()), CaseName());

} // namespace
