// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"

#include <cstdint>
#include <string>

// A run under valgrind's callgrind, and what the program did in it, counted
// the same for the same program and input, whatever the machine and its
// load: the instructions it executed, and the terms it formatted, as calls
// of the int inserter, std::ostream::operator<<(int).
struct CountedRun {
    Outcome outcome; // its standard error without callgrind's own lines
    std::int64_t instructions = 0;
    std::int64_t terms_formatted = 0;
};

CountedRun count_instructions(const std::string& program, RunSetup setup);
