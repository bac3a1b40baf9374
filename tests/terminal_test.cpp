// The count is complete when the character after it arrives: nothing waits
// for the end of input.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Pairs a program with the kind of input it reads from, so that one test body covers both kinds.
class OpenInput : public testing::TestWithParam<std::tuple<Program, Input>> {};

TEST_P(OpenInput, ListsWithoutWaitingForEndOfInput)
{
    const auto& [program, input] = GetParam();
    // The newline is the character that completes the 4. The deadline bounds the run of a program
    // that goes on reading for more.
    const Outcome run = run_program(
        program.path, {.input = "4\n", .input_kind = input, .deadline = std::chrono::seconds(20)});
    EXPECT_EQ(run.out, expected_listing(program.order, 4));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Programs, OpenInput,
                         testing::Combine(testing::ValuesIn(programs()),
                                          testing::Values(Input::terminal, Input::pipe_kept_open)),
                         [](const auto& p) {
                             // GoogleTest needs names that are unique within the suite: the suffix
                             // tells apart a program's two cases.
                             return std::get<0>(p.param).name +
                                    (std::get<1>(p.param) == Input::terminal ? "_terminal" : "_open_pipe");
                         });

} // namespace
