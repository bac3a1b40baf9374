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

// The program's command as shell words.
std::string shell_command(const Program& program)
{
    std::string words;
    for (const std::string& word : program.command()) {
        std::string quoted = "'";
        for (const char c : word) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        words += quoted + "' ";
    }
    return words;
}

TEST(ErrorLines, StayWholeWhenManyRunsShareStandardError)
{
    constexpr int rounds = 50;
    // Each round starts four runs side by side: both programs, each failing
    // once to write and once to read.
    const Program& countdown = programs().at(0);
    const Program& countup = programs().at(1);
    const std::string script = "down() { " + shell_command(countdown) + "; }\n" + //
                               "up() { " + shell_command(countup) + "; }\n" + R"(
        i=0
        while [ "$i" -lt "$1" ]; do
            echo 5 | down > /dev/full &
            echo 5 | up > /dev/full &
            down < / &
            up < / &
            i=$((i + 1))
        done
        wait
    )";
    const Outcome run = run_program("/bin/sh", {.args = {"-c", script, "sh", std::to_string(rounds)}});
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
