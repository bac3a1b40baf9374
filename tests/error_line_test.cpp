// SPDX-License-Identifier: MIT
// Many runs at once on one standard error, as under a parallel job runner:
// each error line must arrive whole, never mixed with another run's.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

TEST(ErrorLines, StayWholeWhenManyRunsShareStandardError)
{
    constexpr int rounds = 50;
    // Each round starts four runs side by side: both programs, each failing
    // once to write and once to read.
    const std::string script = R"(
        i=0
        while [ "$i" -lt "$1" ]; do
            echo 5 | "$2" > /dev/full &
            echo 5 | "$3" > /dev/full &
            "$2" < / &
            "$3" < / &
            i=$((i + 1))
        done
        wait
    )";
    const Program& countdown = programs().at(0);
    const Program& countup = programs().at(1);
    const Outcome run = run_program(
        "/bin/sh", {.args = {"-c", script, "sh", std::to_string(rounds), countdown.path, countup.path}});
    ASSERT_EQ(run.status, "exit 0");

    ASSERT_TRUE(run.err.ends_with('\n')) << run.err;
    std::map<std::string, int> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        ++lines[line + "\n"];
    }
    std::map<std::string, int> expected;
    for (const Program* program : {&countdown, &countup}) {
        expected[error_line(*program, "write error", "No space left on device")] = rounds;
        expected[error_line(*program, "read error", "Is a directory")] = rounds;
    }
    EXPECT_EQ(lines, expected);
}

} // namespace
