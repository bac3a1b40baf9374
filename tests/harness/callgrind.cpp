// SPDX-License-Identifier: MIT
#include "callgrind.hpp"

#include "descriptors.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

// The calls, in callgrind's profile, of the function whose mangled name is
// given: the profile names the callee of each call site in a "cfn=" line,
// and the next "calls=" line counts its calls from there.
std::int64_t calls_of(const TemporaryFile& profile, std::string_view function)
{
    std::ifstream in(profile.path());
    std::int64_t calls = 0;
    bool counted = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("cfn=")) {
            counted = line.substr(4) == function;
        } else if (counted && line.starts_with("calls=")) {
            calls += std::stoll(line.substr(6));
            counted = false;
        }
    }
    return calls;
}

} // namespace

CountedRun count_instructions(const std::string& program, RunSetup setup)
{
    const TemporaryFile profile("callgrind");
    // Nothing attaches to it, and a run killed at its deadline would leave
    // vgdb's files in TMPDIR.
    setup.wrapper.insert(setup.wrapper.begin(), {VALGRIND_COMMAND, "--tool=callgrind", "--vgdb=no",
                                                 "--callgrind-out-file=" + profile.path(),
                                                 "--compress-strings=no", "--demangle=no"});
    CountedRun run{.outcome = run_program(program, setup)};
    // callgrind's lines start with "==PID==", and one of them holds the count.
    std::istringstream lines(run.outcome.err);
    std::string program_err;
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view marker = "Collected : ";
        if (!line.starts_with("==")) {
            program_err += line + "\n";
        } else if (const auto at = line.find(marker); at != std::string::npos) {
            run.instructions = std::stoll(line.substr(at + marker.size()));
        }
    }
    if (run.instructions == 0) {
        throw std::runtime_error("no instruction count from callgrind for " + program +
                                 ", which ended with " + run.outcome.status + ": " + run.outcome.err);
    }
    run.outcome.err = program_err;
    run.terms_formatted = calls_of(profile, "_ZNSolsEi");
    return run;
}
