// SPDX-License-Identifier: MIT
#pragma once

#include <csignal>

#include <sys/wait.h>

// What a wrapper that ran a command returns so as to end as the command
// ended, by wait status: the same exit status, or the same signal, as the
// caller would have seen it; otherwise should the signal not end it.
inline int end_as(int status, int otherwise)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (std::signal(signal, SIG_DFL) != SIG_ERR) {
            (void)std::raise(signal);
        }
        return otherwise;
    }
    return WEXITSTATUS(status);
}
