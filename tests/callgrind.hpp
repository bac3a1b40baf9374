// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"

#include <cstdint>
#include <string>

// A run under valgrind's callgrind, and the instructions that the program
// executed in it: the same for the same program and input, whatever the
// machine and its load.
struct CountedRun {
    Outcome outcome; // its standard error without callgrind's own lines
    std::int64_t instructions = 0;
};

CountedRun count_instructions(const std::string& program, Setup setup);
