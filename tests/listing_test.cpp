// SPDX-License-Identifier: MIT
// The form of a listing, and what the programs leave alone.

#include "listing_stream.hpp"
#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class Listing : public testing::TestWithParam<Program> {};

// Written out by hand, so that they also hold expected_listing to account.
TEST_P(Listing, TermsAreDigitsEachFollowedByOneSpace)
{
    struct Case {
        int count = 0;
        const char* descending = nullptr;
        const char* ascending = nullptr;
    };
    const std::array cases{
        Case{.count = 1, .descending = "1 ", .ascending = "1 "},
        Case{.count = 3, .descending = "3 2 1 ", .ascending = "1 2 3 "},
        Case{.count = 10, .descending = "10 9 8 7 6 5 4 3 2 1 ", .ascending = "1 2 3 4 5 6 7 8 9 10 "},
    };
    for (const auto& c : cases) {
        const std::string listing = GetParam().order == Order::descending ? c.descending : c.ascending;
        const Outcome run = run_program(
            GetParam(), {.input = std::to_string(c.count) + "\n", .expected_bytes = listing.size()});
        EXPECT_EQ(run.out, listing) << "count " << c.count;
        EXPECT_EQ(run.err, "");
        // A failed run ends the test, so that a hang costs one deadline.
        ASSERT_EQ(run.status, "exit 0");
    }
    EXPECT_EQ(expected_listing(GetParam().order, 10),
              GetParam().order == Order::descending ? cases[2].descending : cases[2].ascending);
}

// Long enough to pass through many output buffers.
TEST_P(Listing, LongListingIsWholeAndInOrder)
{
    constexpr int count = 1000000;
    ListingStream stream(GetParam().order, count);
    const Outcome run =
        run_program(GetParam(), {.input = std::to_string(count) + "\n",
                                 .expected_bytes = listing_bytes(count),
                                 .on_output = [&](std::string_view data) { stream.take(data); }});
    EXPECT_TRUE(stream.complete()) << "wrong or missing at byte " << stream.bytes() << " of "
                                   << run.out_bytes;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

TEST_P(Listing, ArgumentsChangeNothing)
{
    const std::vector<std::vector<std::string>> argument_lists{
        {"--help"}, {"--version"}, {"-n", "9"}, {"5"}, {""}};
    const std::string listing = expected_listing(GetParam().order, 3);
    for (const auto& args : argument_lists) {
        const Outcome run =
            run_program(GetParam(), {.input = "3\n", .args = args, .expected_bytes = listing.size()});
        EXPECT_EQ(run.out, listing) << args.front();
        EXPECT_EQ(run.err, "");
        ASSERT_EQ(run.status, "exit 0") << args.front();
    }
}

// A locale that groups digits and writes the decimal point as a comma
// would show in both the count read and the terms written.
TEST_P(Listing, LocaleChangesNothing)
{
    constexpr const char* locale = "de_DE.UTF-8";
    // The build makes the locale in TEST_LOCALE_DIR, where the runs, and
    // only they, are sent to find it; locale(1) shows whether they can.
    const std::vector<std::string> environment{std::string("LOCPATH=") + TEST_LOCALE_DIR,
                                               std::string("LANG=") + locale,
                                               std::string("LC_ALL=") + locale};
    if (run_program("/usr/bin/locale", {.args = {"decimal_point"}, .environment = environment}).out !=
        ",\n") {
        GTEST_SKIP() << locale << " could not be made in " << TEST_LOCALE_DIR;
    }
    const struct {
        const char* input = nullptr;
        int count = 0;
    } cases[] = {
        {.input = "1.234\n", .count = 1}, {.input = "1234\n", .count = 1234}, {.input = "3,9\n", .count = 3}};
    for (const auto& c : cases) {
        const std::string listing = expected_listing(GetParam().order, c.count);
        const Outcome run = run_program(
            GetParam(), {.input = c.input, .environment = environment, .expected_bytes = listing.size()});
        EXPECT_EQ(run.out, listing) << c.input;
        EXPECT_EQ(run.err, "");
        ASSERT_EQ(run.status, "exit 0") << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Listing, testing::ValuesIn(programs()), CaseName());

} // namespace
