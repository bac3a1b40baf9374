// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

// Processes named by a pidfd, which names one process for as long as it is
// open, even once another has taken its pid.

// A descriptor that becomes readable once process pid has ended; -1 and
// errno if there is no such process.
int open_pidfd(int pid);

// Sends signal to the process that pidfd names; 0, or -1 and errno.
int send_signal(int pidfd, int signal);

// Waits until the process that pidfd names has ended, at most guard; false
// if it has not by then.
bool wait_for_end(int pidfd, std::chrono::milliseconds guard);
