// SPDX-License-Identifier: MIT
// The form of a listing, and what the programs leave alone.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

class Listing : public testing::TestWithParam<Program> {};

// Written out by hand, so that they also hold expected_listing to account.
TEST_P(Listing, TermsAreDigitsEachFollowedByOneSpace)
{
    struct Case {
        int count;
        const char* descending;
        const char* ascending;
    };
    const Case cases[] = {
        {1, "1 ", "1 "},
        {3, "3 2 1 ", "1 2 3 "},
        {10, "10 9 8 7 6 5 4 3 2 1 ", "1 2 3 4 5 6 7 8 9 10 "},
    };
    for (const auto& c : cases) {
        const Outcome run = run_program(GetParam().path, {.input = std::to_string(c.count) + "\n"});
        EXPECT_EQ(run.out, GetParam().order == Order::descending ? c.descending : c.ascending)
            << "count " << c.count;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    }
    EXPECT_EQ(expected_listing(GetParam().order, 10),
              GetParam().order == Order::descending ? cases[2].descending : cases[2].ascending);
}

// Long enough to pass through many output buffers.
TEST_P(Listing, LongListingIsWholeAndInOrder)
{
    const Outcome run = run_program(GetParam().path, {.input = "1000000\n"});
    EXPECT_EQ(run.out, expected_listing(GetParam().order, 1000000));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

TEST_P(Listing, ArgumentsChangeNothing)
{
    const std::vector<std::vector<std::string>> argument_lists{
        {"--help"}, {"--version"}, {"-n", "9"}, {"5"}, {""}};
    for (const auto& args : argument_lists) {
        const Outcome run = run_program(GetParam().path, {.input = "3\n", .args = args});
        EXPECT_EQ(run.out, expected_listing(GetParam().order, 3)) << args.front();
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    }
}

// A locale that groups digits and writes the decimal point as a comma
// would show in both the count read and the terms written.
TEST_P(Listing, LocaleChangesNothing)
{
    constexpr const char* locale = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, locale) == nullptr) {
        GTEST_SKIP() << locale << " is not installed";
    }
    (void)std::setlocale(LC_ALL, "C");
    const std::vector<std::string> environment{std::string("LANG=") + locale,
                                               std::string("LC_ALL=") + locale};
    const struct {
        const char* input;
        int count;
    } cases[] = {{"1.234\n", 1}, {"1234\n", 1234}, {"3,9\n", 3}};
    for (const auto& c : cases) {
        const Outcome run = run_program(GetParam().path, {.input = c.input, .environment = environment});
        EXPECT_EQ(run.out, expected_listing(GetParam().order, c.count)) << c.input;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Listing, testing::ValuesIn(programs()),
                         [](const auto& p) { return p.param.name; });

} // namespace
