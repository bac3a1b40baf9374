// SPDX-License-Identifier: MIT
#include "callgrind.hpp"

#include <sstream>
#include <stdexcept>
#include <string_view>

// Runs the program under callgrind and splits the standard error of the run: lines starting with
// "==" are searched for the instruction count, the others are put back together as the program's
// own.
CountedRun count_instructions(const std::string& program, Setup setup)
{
    setup.wrapper.insert(setup.wrapper.begin(),
                         {VALGRIND_COMMAND, "--tool=callgrind", "--callgrind-out-file=/dev/null"});
    CountedRun run{.outcome = run_program(program, setup)};
    // callgrind's lines start with "==PID==", and one of them holds the count.
    std::istringstream lines(run.outcome.err);
    std::string program_err;
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view marker = "Collected : ";
        if (!line.starts_with("==")) {
            program_err += line + "\n";
        } else if (const auto at = line.find(marker); at != std::string::npos) {
            // From "==12== Collected : 3456" this takes 3456.
            run.instructions = std::stoll(line.substr(at + marker.size()));
        }
    }
    // Zero stands for no count found. The message needs callgrind's lines too, so the error text
    // is replaced only after this.
    if (run.instructions == 0) {
        throw std::runtime_error("no instruction count from callgrind for " + program +
                                 ", which ended with " + run.outcome.status + ": " + run.outcome.err);
    }
    run.outcome.err = program_err;
    return run;
}
