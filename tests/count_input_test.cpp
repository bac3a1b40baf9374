// SPDX-License-Identifier: MIT
// Which count each input yields, seen through both programs' listings.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace {

struct CountCase {
    const char* name;
    std::string input;
    int count;
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

const CountCase count_cases[] = {
    {"digits_and_line_end", "4\n", 4},
    {"digits_at_end_of_input", "4", 4},
    {"blank_lines_and_tab_first", "\n\n\t12", 12},
    {"every_white_space_first", " \t\n\v\f\r7\n", 7},
    {"plus_sign", "+7\n", 7},
    {"minus_sign", "-7\n", -7},
    {"sign_then_blank", "- 5\n", 0},
    {"plus_alone", "+", 0},
    {"minus_alone", "-\n", 0},
    {"two_signs", "+-5\n", 0},
    {"leading_zeros", "007\n", 7},
    {"leading_zero_is_not_octal", "010\n", 10},
    {"hexadecimal_prefix", "0x1f\n", 0},
    {"letters_after_digits", "12abc\n", 12},
    {"decimal_point", "3.9\n", 3},
    {"digit_grouping", "12,345\n", 12},
    {"word", "abc\n", 0},
    {"decimal_point_first", ".5\n", 0},
    {"no_break_space_is_no_white_space",
     "\xc2\xa0"
     "5\n",
     0},
    {"nul_first", std::string("\0 5", 3), 0},
    {"zero", "0\n", 0},
    {"minus_zero", "-0\n", 0},
    {"one", "1\n", 1},
    {"second_number_and_lines_after", "3 5\n8\n", 3},
    {"empty", "", 0},
    {"white_space_only", " \n\t\n\r\n", 0},
    {"smallest", "-2147483648\n", INT_MIN},
    {"below_smallest", "-2147483649\n", INT_MIN},
    {"largest", "2147483647\n", INT_MAX},
    {"above_largest", "2147483648\n", INT_MAX},
    {"five_above_two_to_the_32", "4294967301\n", INT_MAX},
    {"thirty_nines", std::string(30, '9') + "\n", INT_MAX},
};

class CountInput : public testing::TestWithParam<std::tuple<Program, CountCase>> {};

TEST_P(CountInput, YieldsTheListingOfItsCount)
{
    const auto& [program, c] = GetParam();
    // Listings too long to take whole are read in part, and the run then
    // ends by SIGPIPE as the reader goes away.
    constexpr int longest_taken_whole = 100000;
    constexpr std::size_t part = 1 << 16;
    const bool whole = c.count <= longest_taken_whole;

    const Outcome run = run_program(program.path, {.input = c.input, .read_limit = whole ? SIZE_MAX : part});

    if (whole) {
        EXPECT_EQ(run.out, expected_listing(program.order, c.count));
        EXPECT_EQ(run.status, "exit 0");
    } else {
        ASSERT_GE(run.out.size(), part);
        EXPECT_EQ(run.out.substr(0, part), expected_listing(program.order, c.count, part));
        EXPECT_EQ(run.status, "signal SIGPIPE");
    }
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CountInput,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(count_cases)),
                         ProgramAndCaseName());

} // namespace
