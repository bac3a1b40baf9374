// SPDX-License-Identifier: MIT
// The performance targets, in figures that repeat from run to run: each
// program's instructions per term within 3% of its floor program's, as
// callgrind counts them, and peak memory that does not grow with the count.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::string floor_path(const Program& program)
{
    return program.order == Order::descending ? FLOOR_COUNTDOWN_PATH : FLOOR_COUNTUP_PATH;
}

Outcome run_on(const std::string& path, std::int64_t count, Setup setup)
{
    setup.input = std::to_string(count) + "\n";
    setup.output = Output::null_device;
    setup.deadline = std::chrono::minutes(5);
    Outcome outcome = run_program(path, setup);
    if (outcome.status != "exit 0") {
        throw std::runtime_error(path + " ended with " + outcome.status + ": " + outcome.err);
    }
    return outcome;
}

// Instructions of a whole run, as callgrind counts them.
std::int64_t instructions(const std::string& path, std::int64_t count)
{
    const Outcome outcome = run_on(
        path, count, {.wrapper = {VALGRIND_COMMAND, "--tool=callgrind", "--callgrind-out-file=/dev/null"}});
    const std::string_view marker = "Collected : ";
    const auto at = outcome.err.find(marker);
    if (at == std::string::npos) {
        throw std::runtime_error("no instruction count from callgrind: " + outcome.err);
    }
    return std::stoll(outcome.err.substr(at + marker.size()));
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
        return run_on(GetParam().path, count, {.measure_memory = true}).peak_memory_kib;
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
