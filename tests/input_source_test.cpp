// SPDX-License-Identifier: MIT
// Where standard input comes from. The count is complete when the character
// after it arrives, so nothing waits for the end of input; a read that fails,
// before the count or in its midst, leaves it unknown, and the run reports
// that instead of listing.

#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

struct SourceCase {
    const char* name = nullptr;
    std::string input;
    Input kind = Input::pipe;
    int count = 0;
};

const SourceCase readable_sources[] = {
    {.name = "terminal", .input = "4\n", .kind = Input::terminal, .count = 4},
    {.name = "open_pipe", .input = "4\n", .kind = Input::pipe_kept_open, .count = 4},
    {.name = "nonblocking_pipe_holding_it_all",
     .input = "123\n",
     .kind = Input::nonblocking_pipe,
     .count = 123},
    {.name = "regular_file", .input = "5\n", .kind = Input::regular_file, .count = 5},
    {.name = "null_device", .input = "", .kind = Input::null_device, .count = 0},
};

class ReadableSource : public ProgramCaseTest<SourceCase> {};

TEST_P(ReadableSource, ListsWithoutWaitingForEndOfInput)
{
    const auto& [program, c] = GetParam();
    const std::string listing = expected_listing(program.order, c.count);
    const Outcome run =
        run_program(program, {.input = c.input, .input_kind = c.kind, .expected_bytes = listing.size()});
    EXPECT_EQ(run.out, listing);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Programs, ReadableSource, each_program_with(readable_sources), CaseName());

// The non-blocking pipes stay open with nothing more in them, so the read
// that wants more fails with EAGAIN however late it comes: the first read of
// an empty one, the second of one holding a count without its end.
struct FailingCase {
    const char* name = nullptr;
    Input kind = Input::pipe;
    std::string input;
    const char* reason = nullptr;
};

const FailingCase failing_sources[] = {
    {.name = "closed", .kind = Input::closed, .input = "", .reason = "Bad file descriptor"},
    {.name = "directory", .kind = Input::directory, .input = "", .reason = "Is a directory"},
    {.name = "write_only", .kind = Input::write_only, .input = "", .reason = "Bad file descriptor"},
    {.name = "nonblocking_pipe_empty",
     .kind = Input::nonblocking_pipe,
     .input = "",
     .reason = "Resource temporarily unavailable"},
    {.name = "nonblocking_pipe_count_without_end",
     .kind = Input::nonblocking_pipe,
     .input = "12",
     .reason = "Resource temporarily unavailable"},
};

class FailingSource : public ProgramCaseTest<FailingCase> {};

TEST_P(FailingSource, ReportsAReadErrorAndListsNothing)
{
    const auto& [program, c] = GetParam();
    const Outcome run = run_program(program, {.input = c.input, .input_kind = c.kind, .expected_bytes = 0});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, error_line(program, "read error", c.reason));
    EXPECT_EQ(run.status, "exit 1");
}

INSTANTIATE_TEST_SUITE_P(Programs, FailingSource, each_program_with(failing_sources), CaseName());

// What follows the count in a regular file is left for the next reader of
// the same open file, as in "{ countdown; cat; } < file", whatever the
// programs' input buffer took in.
struct RestCase {
    const char* name = nullptr;
    std::string input;
    int count = 0;
    std::string rest;
};

const RestCase rests[] = {
    {.name = "line_after_the_count", .input = "3\nabc\n", .count = 3, .rest = "\nabc\n"},
    {.name = "blanks_first_and_a_word_after", .input = "  \n12 rest", .count = 12, .rest = " rest"},
    {.name = "more_than_a_buffer_after",
     .input = "7," + std::string(100000, 'x'),
     .count = 7,
     .rest = "," + std::string(100000, 'x')},
    {.name = "no_number", .input = "abc\n", .count = 0, .rest = "abc\n"},
};

class RegularFile : public ProgramCaseTest<RestCase> {};

TEST_P(RegularFile, LeavesWhatFollowsTheCountForTheNextReader)
{
    const auto& [program, c] = GetParam();
    std::vector<std::string> args{"-c", "\"$@\" && exec cat", "sh"};
    const std::vector<std::string> command = program.command();
    args.insert(args.end(), command.begin(), command.end());
    const std::string expected = expected_listing(program.order, c.count) + c.rest;
    const Outcome run = run_program("/bin/sh", {.input = c.input,
                                                .input_kind = Input::regular_file,
                                                .args = args,
                                                .expected_bytes = expected.size()});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Programs, RegularFile, each_program_with(rests), CaseName());

} // namespace
