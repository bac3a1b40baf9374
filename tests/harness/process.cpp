// SPDX-License-Identifier: MIT
#include "process.hpp"

#include "descriptors.hpp"
#include "program_paths.hpp"
#include "session.hpp"
#include "spawn.hpp"

#include <csignal>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// The test process's own signal state, whatever it was started with.
void prepare_test_process()
{
    ensure_standard_streams_open();
    // Writing to a child that has gone must fail, not end the test process;
    // and an ignored SIGCHLD would have the children reaped before we can
    // learn how they ended.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR || std::signal(SIGCHLD, SIG_DFL) == SIG_ERR) {
        fail("setting SIGPIPE and SIGCHLD");
    }
}

// The figure, no less than least, that helper wrote into report, for a run
// that ended as outcome says: a run killed at its deadline leaves none, and
// says why.
long figure_in(const TemporaryFile& report, const char* helper, long least, const Outcome& outcome)
{
    std::ifstream in(report.path());
    long value = 0;
    if (!(in >> value) || value < least) {
        throw std::runtime_error(std::string(helper) + " gave no figure in " + report.path() +
                                 " for a run that ended with " + outcome.status + ": " + outcome.err);
    }
    return value;
}

// The counts that inserter_calls appended to report: exactly one line, as
// the one process of the run that loaded it makes at its exit. A run killed
// before its exit, or one that never loaded the library, leaves none.
Outcome::InserterCalls inserter_calls_in(const TemporaryFile& report, const Outcome& outcome)
{
    std::ifstream in(report.path());
    Outcome::InserterCalls calls;
    std::string rest;
    if (!(in >> calls.all >> calls.on_failed_stream) || calls.all < calls.on_failed_stream ||
        calls.on_failed_stream < 0 || in >> rest) {
        throw std::runtime_error("inserter_calls gave not one report in " + report.path() +
                                 " for a run that ended with " + outcome.status + ": " + outcome.err);
    }
    return calls;
}

// The setup, with the environment that has inserter_calls loaded into the
// program, in place of whatever the test process preloads, and report
// where it writes.
RunSetup preloading(const RunSetup& setup, const TemporaryFile& report)
{
    RunSetup preloaded = setup;
    preloaded.environment.insert(preloaded.environment.end(),
                                 {std::string("LD_PRELOAD=") + INSERTER_CALLS_PATH,
                                  "COUNTING_INSERTER_CALLS_REPORT=" + report.path()});
    return preloaded;
}

} // namespace

Outcome run_program(const std::string& program, const RunSetup& setup)
{
    prepare_test_process();
    // Where peak_memory, output_writes and inserter_calls write their
    // figures; removed when the run is over.
    std::optional<TemporaryFile> memory_report;
    std::optional<TemporaryFile> writes_report;
    std::optional<TemporaryFile> inserts_report;
    std::optional<RunSetup> preloaded;
    if (setup.count_inserter_calls) {
        inserts_report.emplace("inserter_calls");
        preloaded = preloading(setup, *inserts_report);
    }
    // The program ends with the test process, however that ends. The
    // kernel ties it to the thread that starts the run: the tests run theirs
    // from one thread.
    std::vector<std::string> command{DIE_WITH_PARENT_PATH, std::to_string(getpid())};
    if (setup.measure_memory) {
        memory_report.emplace("peak_memory");
        command.insert(command.end(), {PEAK_MEMORY_PATH, memory_report->path()});
    }
    if (setup.count_output_writes) {
        writes_report.emplace("output_writes");
        command.insert(command.end(), {OUTPUT_WRITES_PATH, writes_report->path()});
    }
    command.insert(command.end(), setup.wrapper.begin(), setup.wrapper.end());
    command.push_back(program);
    command.insert(command.end(), setup.args.begin(), setup.args.end());

    const RunSetup& used = preloaded ? *preloaded : setup;
    Session session(used, spawn(command, used));
    Outcome outcome = session.finish();
    if (memory_report) {
        outcome.peak_memory_kib = figure_in(*memory_report, "peak_memory", 1, outcome);
    }
    if (writes_report) {
        outcome.output_writes = figure_in(*writes_report, "output_writes", 0, outcome);
    }
    if (inserts_report) {
        outcome.inserter_calls = inserter_calls_in(*inserts_report, outcome);
    }
    return outcome;
}
