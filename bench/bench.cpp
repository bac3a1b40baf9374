// SPDX-License-Identifier: MIT
// Wall time of whole runs of countdown and countup, beside the floor
// programs that make the same stream calls and nothing else. The targets,
// in instructions and memory, are the performance tests'.

#include "process.hpp"
#include "programs.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The floor programs first, then the programs.
std::vector<Program> subjects()
{
    std::vector<Program> all{
        {.name = "floor_countdown", .path = FLOOR_COUNTDOWN_PATH, .order = Order::descending},
        {.name = "floor_countup", .path = FLOOR_COUNTUP_PATH, .order = Order::ascending}};
    all.insert(all.end(), programs().begin(), programs().end());
    return all;
}

enum class Sink { null_device, pipe };

// The length of the listing for count: each term is its digits and a space.
std::int64_t listing_bytes(std::int64_t count)
{
    std::int64_t bytes = 0;
    std::int64_t digits = 1;
    for (std::int64_t low = 1; low <= count; low *= 10, ++digits) {
        bytes += (std::min(count, (low * 10) - 1) - low + 1) * (digits + 1);
    }
    return bytes;
}

RunSetup setup_for(std::int64_t count, Sink sink)
{
    return {.input = std::to_string(count) + "\n",
            .output = sink == Sink::pipe ? Output::pipe : Output::null_device,
            .on_output = [](std::string_view) {},
            .deadline = std::chrono::minutes(10)};
}

void run_once(const Program& subject, const RunSetup& setup)
{
    const Outcome outcome = run_program(subject, setup);
    if (outcome.status != "exit 0") {
        throw std::runtime_error(subject.name + " ended with " + outcome.status + ": " + outcome.err);
    }
}

void listing(benchmark::State& state, const Program& subject, Sink sink)
{
    const std::int64_t count = state.range(0);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): Google Benchmark's loop
        const auto start = std::chrono::steady_clock::now();
        run_once(subject, setup_for(count, sink));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(state.iterations() * listing_bytes(count));
    state.counters["per_term"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void register_benchmarks()
{
    for (const auto& subject : subjects()) {
        for (const Sink sink : {Sink::null_device, Sink::pipe}) {
            const std::string name = subject.name + (sink == Sink::pipe ? "/pipe" : "/dev_null");
            // NOLINTNEXTLINE(readability-redundant-string-cstr): Debian 12's library takes only a C string
            benchmark::RegisterBenchmark(name.c_str(), listing, subject, sink)
                ->Arg(10)
                ->Arg(1'000'000)
                ->Arg(10'000'000)
                ->Arg(100'000'000)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
