// SPDX-License-Identifier: MIT
// The performance targets, in figures that repeat from run to run: each
// program's instructions per term within 3% of its floor program's, as
// callgrind counts them, and peak memory that does not grow with the count.

#include "callgrind.hpp"
#include "program_test.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

// Each test makes at most four runs, the longest about 90 s on one CPU shared
// with eight busy loops; the CTest timeout allows for all of them.
constexpr std::chrono::minutes run_deadline{15};

std::string floor_path(const Program& program)
{
    return program.order == Order::descending ? FLOOR_COUNTDOWN_PATH : FLOOR_COUNTUP_PATH;
}

RunSetup run_of(std::int64_t count)
{
    return {.input = std::to_string(count) + "\n", .output = Output::null_device, .deadline = run_deadline};
}

void check_success(const std::string& path, const Outcome& outcome)
{
    if (outcome.status != "exit 0") {
        throw std::runtime_error(path + " ended with " + outcome.status + ": " + outcome.err);
    }
}

// Instructions of a whole run, as callgrind counts them.
std::int64_t instructions(const std::string& path, std::int64_t count)
{
    const CountedRun run = count_instructions(path, run_of(count));
    check_success(path, run.outcome);
    return run.instructions;
}

// The difference of two runs, so that start-up cancels.
double instructions_per_term(const std::string& path)
{
    constexpr std::int64_t small = 100'000;
    constexpr std::int64_t large = 1'000'000;
    return static_cast<double>(instructions(path, large) - instructions(path, small)) /
           static_cast<double>(large - small);
}

class Performance : public testing::TestWithParam<Program> {};

TEST_P(Performance, InstructionsPerTermWithinThreePercentOfTheFloor)
{
    const double program = instructions_per_term(GetParam().path);
    const double floor = instructions_per_term(floor_path(GetParam()));
    std::cout << GetParam().name << ": " << program << " instructions per term, the floor " << floor << " ("
              << (program / floor - 1) * 100 << "%)\n";
    EXPECT_LE(program, floor * 1.03);
}

// Runs on one and the same count differ by a few hundred KiB, with how many
// pages of the shared libraries the kernel maps in; a listing kept in memory
// would add megabytes at 10^6 terms and tens of them at 10^7.
TEST_P(Performance, PeakMemoryDoesNotGrowWithTheCount)
{
    constexpr long jitter_kib = 1024;
    const auto peak = [&](std::int64_t count) {
        RunSetup setup = run_of(count);
        setup.measure_memory = true;
        const Outcome outcome = run_program(GetParam().path, setup);
        check_success(GetParam().path, outcome);
        return outcome.peak_memory_kib;
    };
    const long at_ten = peak(10);
    const long at_million = peak(1'000'000);
    const long at_ten_million = peak(10'000'000);
    std::cout << GetParam().name << ": peak memory " << at_ten << " KiB at 10, " << at_million
              << " KiB at 10^6, " << at_ten_million << " KiB at 10^7\n";
    EXPECT_LE(at_million, at_ten + jitter_kib);
    EXPECT_LE(at_ten_million, at_ten + jitter_kib);
}

INSTANTIATE_TEST_SUITE_P(Programs, Performance, testing::ValuesIn(programs()), CaseName());

} // namespace
