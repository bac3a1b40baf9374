// SPDX-License-Identifier: MIT
// The runs whose paths differ in what they read and write, under valgrind
// memcheck: an unset count or a stray read would show here first.

#include "process.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct MemcheckCase {
    const char* name = nullptr;
    std::string input;
    int count = 0; // the listing's, when the run succeeds
    Input input_kind = Input::pipe;
    Output output = Output::pipe;
    std::string error{}; // the error line's kind and reason, if one is expected
    std::string reason{};
};

const MemcheckCase memcheck_cases[] = {
    {.name = "blank_input", .input = " \n"},
    {.name = "no_number", .input = "abc\n"},
    {.name = "small_count", .input = "3\n", .count = 3},
    {.name = "read_error",
     .input = "",
     .input_kind = Input::directory,
     .error = "read error",
     .reason = "Is a directory"},
    {.name = "write_error",
     .input = "3\n",
     .output = Output::full_device,
     .error = "write error",
     .reason = "No space left on device"},
};

class Memcheck : public ProgramCaseTest<MemcheckCase> {};

TEST_P(Memcheck, FindsNoError)
{
    const auto& [program, c] = GetParam();
    // --vgdb=no: nothing attaches, and a run killed at its deadline would
    // leave vgdb's files in TMPDIR.
    const std::vector<std::string> valgrind{VALGRIND_COMMAND, "--quiet", "--vgdb=no", "--error-exitcode=99",
                                            "--leak-check=full"};
    const std::string listing = c.error.empty() ? expected_listing(program.order, c.count) : "";
    const Outcome run = run_program(program, {.input = c.input,
                                              .input_kind = c.input_kind,
                                              .output = c.output,
                                              .wrapper = valgrind,
                                              .expected_bytes = listing.size()});
    if (c.error.empty()) {
        EXPECT_EQ(run.out, listing);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, error_line(program, c.error, c.reason));
        EXPECT_EQ(run.status, "exit 1");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Memcheck, each_program_with(memcheck_cases), CaseName());

} // namespace
