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
#include <utility>

namespace {

// A count above the largest is read as the largest, as CountInput shows: its
// listing would be this one again.
class LargestCount : public testing::TestWithParam<Program> {};

// A line for each twentieth of the listing checked, so that a run of
// minutes shows that it goes on.
class Progress {
public:
    Progress(std::string name, std::size_t total) : name_(std::move(name)), total_(total) {}
    void at(std::size_t bytes)
    {
        while (next_ <= parts && bytes >= total_ / parts * next_) {
            std::cout << name_ << ": " << (next_ * 100 / parts) << "% of the listing checked, " << bytes
                      << " bytes\n"
                      << std::flush;
            ++next_;
        }
    }

private:
    static constexpr std::size_t parts = 20;
    std::string name_;
    std::size_t total_;
    std::size_t next_ = 1;
};

TEST_P(LargestCount, ListsEveryTerm)
{
    const Program& program = GetParam();
    ListingStream stream(program.order, INT_MAX);
    Progress progress(program.name, listing_bytes(INT_MAX));
    const auto check = [&](std::string_view data) {
        stream.take(data);
        progress.at(static_cast<std::size_t>(stream.bytes()));
    };
    const Outcome run = run_program(program, {.input = "2147483647\n",
                                              .expected_bytes = listing_bytes(INT_MAX),
                                              .on_output = check,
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
