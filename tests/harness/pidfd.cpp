// SPDX-License-Identifier: MIT
#include "pidfd.hpp"

#include "descriptors.hpp"
#include "poll_timeout.hpp"

#include <cerrno>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

int open_pidfd(int pid)
{
    // By its system call, as send_signal: glibc 2.41's <sys/pidfd.h>
    // declares them without C linkage for C++.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

int send_signal(int pidfd, int signal)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

bool wait_for_end(int pidfd, std::chrono::milliseconds guard)
{
    const auto until = std::chrono::steady_clock::now() + guard;
    for (;;) {
        pollfd end{.fd = pidfd, .events = POLLIN, .revents = 0};
        const int ready = poll(&end, 1, poll_timeout(until));
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            fail("poll");
        }
    }
}
