// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"

#include <cstddef>
#include <cstdint>

// Standard outputs on which every write fails, and the reason the programs
// give for it.
struct FailingOutput {
    const char* name = nullptr;
    Output output = Output::pipe;
    const char* reason = nullptr;
    Sigpipe sigpipe = Sigpipe::default_action;
    std::size_t read_limit = SIZE_MAX;
};

inline const FailingOutput failing_outputs[] = {
    {.name = "full_device", .output = Output::full_device, .reason = "No space left on device"},
    {.name = "closed_output", .output = Output::closed, .reason = "Bad file descriptor"},
    {.name = "reader_gone_sigpipe_ignored",
     .output = Output::pipe,
     .reason = "Broken pipe",
     .sigpipe = Sigpipe::ignored,
     .read_limit = 0},
};
