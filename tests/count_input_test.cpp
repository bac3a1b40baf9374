// SPDX-License-Identifier: MIT
// Which count each input yields, seen through both programs' listings.

#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>

namespace {

// Runs both programs on each input and compares what they print with the listing of the expected
// count, so a count is judged only by its terms. Short listings are compared to the last byte and
// must end in a normal exit. For a count near the int limit only the beginning is compared, and
// the program is stopped by its closed output. Zero and negative counts list nothing alike, so
// these cases cannot tell one from the other.
struct CountCase {
    const char* name = nullptr;
    std::string input;
    int count = 0;
};

// The out-of-range inputs tell clamping from wrapping: 4294967301 is 2^32 + 5, which would give 5
// if it were cut to 32 bits. The input with a NUL byte states its length, 3, because a plain C
// string would end before its first byte.
const CountCase count_cases[] = {
    {.name = "digits_and_line_end", .input = "4\n", .count = 4},
    {.name = "digits_at_end_of_input", .input = "4", .count = 4},
    {.name = "blank_lines_and_tab_first", .input = "\n\n\t12", .count = 12},
    {.name = "every_white_space_first", .input = " \t\n\v\f\r7\n", .count = 7},
    {.name = "plus_sign", .input = "+7\n", .count = 7},
    {.name = "minus_sign", .input = "-7\n", .count = -7},
    {.name = "sign_then_blank", .input = "- 5\n", .count = 0},
    {.name = "plus_alone", .input = "+", .count = 0},
    {.name = "minus_alone", .input = "-\n", .count = 0},
    {.name = "two_signs", .input = "+-5\n", .count = 0},
    {.name = "leading_zeros", .input = "007\n", .count = 7},
    {.name = "leading_zero_is_not_octal", .input = "010\n", .count = 10},
    {.name = "hexadecimal_prefix", .input = "0x1f\n", .count = 0},
    {.name = "letters_after_digits", .input = "12abc\n", .count = 12},
    {.name = "decimal_point", .input = "3.9\n", .count = 3},
    {.name = "digit_grouping", .input = "12,345\n", .count = 12},
    {.name = "word", .input = "abc\n", .count = 0},
    {.name = "decimal_point_first", .input = ".5\n", .count = 0},
    {.name = "no_break_space_is_no_white_space",
     .input = "\xc2\xa0"
              "5\n",
     .count = 0},
    {.name = "nul_first", .input = std::string("\0 5", 3), .count = 0},
    {.name = "zero", .input = "0\n", .count = 0},
    {.name = "minus_zero", .input = "-0\n", .count = 0},
    {.name = "one", .input = "1\n", .count = 1},
    {.name = "second_number_and_lines_after", .input = "3 5\n8\n", .count = 3},
    {.name = "empty", .input = "", .count = 0},
    {.name = "white_space_only", .input = " \n\t\n\r\n", .count = 0},
    {.name = "smallest", .input = "-2147483648\n", .count = INT_MIN},
    {.name = "below_smallest", .input = "-2147483649\n", .count = INT_MIN},
    {.name = "largest", .input = "2147483647\n", .count = INT_MAX},
    {.name = "above_largest", .input = "2147483648\n", .count = INT_MAX},
    {.name = "five_above_two_to_the_32", .input = "4294967301\n", .count = INT_MAX},
    {.name = "thirty_nines", .input = std::string(30, '9') + "\n", .count = INT_MAX},
};

class CountInput : public ProgramCaseTest<CountCase> {};

TEST_P(CountInput, YieldsTheListingOfItsCount)
{
    const auto& [program, c] = GetParam();
    // Listings too long to take whole are read in part, and the run then
    // ends by SIGPIPE as the reader goes away.
    constexpr int longest_taken_whole = 100000;
    constexpr std::size_t part = 1 << 16;
    // Negative counts, INT_MIN among them, are taken whole as well, since their listing is empty.
    // INT_MAX is not: its listing would be about 22.5 GB.
    const bool whole = c.count <= longest_taken_whole;

    const std::string listing = whole ? expected_listing(program.order, c.count) : "";
    const Outcome run = run_program(program, {.input = c.input,
                                              .read_limit = whole ? SIZE_MAX : part,
                                              .expected_bytes = whole ? listing.size() : SIZE_MAX});

    if (whole) {
        EXPECT_EQ(run.out, listing);
        EXPECT_EQ(run.status, "exit 0");
    } else {
        // More than part bytes may have arrived, so only the first 65536 are compared. Fewer end
        // the test here.
        ASSERT_GE(run.out.size(), part);
        EXPECT_EQ(run.out.substr(0, part), expected_listing(program.order, c.count, part));
        EXPECT_EQ(run.status, "signal SIGPIPE");
    }
    // Holds for both kinds of run: input such as "abc" counts as 0 and is no error, and SIGPIPE
    // ends a program before it could report a failed write.
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, CountInput, each_program_with(count_cases), CaseName());

} // namespace
