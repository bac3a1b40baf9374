// SPDX-License-Identifier: MIT
#pragma once

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

// Has the kernel send this process SIGKILL once parent, the process that
// started it, ends; false if that cannot be set. The signal outlives exec.
// A parent already gone before the signal was set would never send it, so
// then this process ends at once.
inline bool die_with(pid_t parent)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        return false;
    }
    if (getppid() != parent) {
        (void)std::raise(SIGKILL);
    }
    return true;
}
