// Speed, instructions and memory of countdown and countup, beside the floor
// programs that make the same stream calls and nothing else.
//
// Times come from Google Benchmark over whole runs; instructions from
// callgrind, which counts the same on a busy machine; peak memory from the
// kernel's account of each run. The targets are checked at the end.

#include "process.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Subject {
    const char* name;
    const char* path;
    const char* floor; // the floor program it is held against, if any
};

const std::vector<Subject> subjects{
    {"countdown", COUNTDOWN_PATH, "floor_countdown"},
    {"countup", COUNTUP_PATH, "floor_countup"},
    {"floor_countdown", FLOOR_COUNTDOWN_PATH, nullptr},
    {"floor_countup", FLOOR_COUNTUP_PATH, nullptr},
};

enum class Sink { null_device, pipe };

// The length of the listing for count: each term is its digits and a space.
std::int64_t listing_bytes(std::int64_t count)
{
    std::int64_t bytes = 0;
    std::int64_t digits = 1;
    for (std::int64_t low = 1; low <= count; low *= 10, ++digits) {
        bytes += (std::min(count, low * 10 - 1) - low + 1) * (digits + 1);
    }
    return bytes;
}

Setup setup_for(std::int64_t count, Sink sink)
{
    return {.input = std::to_string(count) + "\n",
            .output = sink == Sink::pipe ? Output::pipe : Output::null_device,
            .on_output = [](std::string_view) {},
            .deadline = std::chrono::minutes(10)};
}

Outcome run_once(const Subject& subject, const Setup& setup)
{
    Outcome outcome = run_program(subject.path, setup);
    if (outcome.status != "exit 0") {
        throw std::runtime_error(std::string(subject.name) + " ended with " + outcome.status + ": " +
                                 outcome.err);
    }
    return outcome;
}

void listing(benchmark::State& state, const Subject& subject, Sink sink)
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
    for (const auto& subject : subjects) {
        for (const Sink sink : {Sink::null_device, Sink::pipe}) {
            const std::string name = std::string(subject.name) + (sink == Sink::pipe ? "/pipe" : "/dev_null");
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

// Instructions of a whole run, as callgrind counts them.
std::int64_t instructions(const Subject& subject, std::int64_t count)
{
    Setup setup = setup_for(count, Sink::null_device);
    setup.wrapper = {VALGRIND_COMMAND, "--tool=callgrind", "--callgrind-out-file=/dev/null"};
    const Outcome outcome = run_once(subject, setup);
    const std::string_view marker = "Collected : ";
    const auto at = outcome.err.find(marker);
    if (at == std::string::npos) {
        throw std::runtime_error("no instruction count from callgrind: " + outcome.err);
    }
    return std::stoll(outcome.err.substr(at + marker.size()));
}

struct Counts {
    double per_term;
    std::int64_t startup;
    std::vector<long> peak_kib;
};

// The per-term figure is the difference of two runs, so start-up cancels.
Counts counts(const Subject& subject)
{
    constexpr std::int64_t small = 100'000;
    constexpr std::int64_t large = 1'000'000;
    Counts result{static_cast<double>(instructions(subject, large) - instructions(subject, small)) /
                      static_cast<double>(large - small),
                  instructions(subject, 10),
                  {}};
    for (const std::int64_t count : {10, 1'000'000, 100'000'000}) {
        Setup setup = setup_for(count, Sink::null_device);
        setup.measure_memory = true;
        result.peak_kib.push_back(run_once(subject, setup).peak_memory_kib);
    }
    return result;
}

// Runs of one program on one count differ by a few hundred KiB in peak
// memory, with how many pages of the shared libraries the kernel maps in;
// a listing kept in memory would add megabytes at 10^6 terms and a gigabyte
// at 10^8.
constexpr long peak_jitter_kib = 1024;

// Prints the counts and returns whether every target holds.
bool report_counts()
{
    std::vector<Counts> all;
    all.reserve(subjects.size());
    std::transform(subjects.begin(), subjects.end(), std::back_inserter(all), counts);
    bool held = true;
    std::printf("\n%-16s %14s %10s %15s %28s\n", "program", "instr/term", "vs floor", "instr at 10",
                "peak KiB at 10, 1e6, 1e8");
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Counts& c = all[i];
        std::array<char, 16> versus{};
        if (subjects[i].floor != nullptr) {
            const auto floor = std::find_if(subjects.begin(), subjects.end(), [&](const Subject& s) {
                return std::string_view(s.name) == subjects[i].floor;
            });
            const double ratio =
                c.per_term / all[static_cast<std::size_t>(floor - subjects.begin())].per_term;
            std::snprintf(versus.data(), versus.size(), "%+.2f%%", (ratio - 1) * 100);
            held = held && ratio <= 1.03;
        }
        const bool flat = std::all_of(c.peak_kib.begin(), c.peak_kib.end(),
                                      [&](long k) { return k <= c.peak_kib[0] + peak_jitter_kib; });
        held = held && flat;
        std::printf("%-16s %14.2f %10s %15lld %10ld %8ld %8ld%s\n", subjects[i].name, c.per_term,
                    versus.data(), static_cast<long long>(c.startup), c.peak_kib[0], c.peak_kib[1],
                    c.peak_kib[2], flat ? "" : "  (grows)");
    }
    std::printf("\ntargets (instructions per term within 3%% of the floor, peak memory at no count more than "
                "%ld KiB above that at 10): %s\n",
                peak_jitter_kib, held ? "held" : "MISSED");
    return held;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return report_counts() ? 0 : 1;
}
