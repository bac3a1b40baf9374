// SPDX-License-Identifier: MIT
#pragma once

#include "child_process.hpp"
#include "descriptors.hpp"
#include "process.hpp"

#include <string>
#include <vector>

// A started child and the parent's ends of its standard streams.
struct Spawned {
    ChildProcess process;
    Fd input;  // to write the setup's input into, unless it was there before the start
    Fd output; // standard output, when it is a pipe
    Fd error;  // standard error
};

// Starts command (the path of the program, then its arguments) in a process
// group of its own, with its standard streams as the setup asks. It starts
// with every signal at its default action (but SIGPIPE, when the setup has
// it ignored), no signal blocked, no descriptor beyond 0, 1 and 2, and the
// test process's environment with the setup's on top.
Spawned spawn(const std::vector<std::string>& command, const RunSetup& setup);
