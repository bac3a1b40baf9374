// SPDX-License-Identifier: MIT
// die_with_parent PID COMMAND [ARG...]: becomes COMMAND, which the kernel
// then kills should PID, the process that started this one, end first.
//
// The harness starts each program in a process group of its own, which no
// kill of the test process reaches: a test process killed from outside, by
// CTest's timeout, a ^C or the OOM killer, would leave its program running.
// The parent-death signal outlives exec, so it holds for whatever COMMAND
// runs in its own process, as valgrind and qemu-user run the program; a
// wrapper that forks, as peak_memory does, sets it again for its child.
// posix_spawn cannot set it, hence this step between the two.

#include "parent_death.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include <unistd.h>

int main(int argc, char** argv)
{
    constexpr int usage_error = 125;
    constexpr int cannot_run = 126;
    constexpr int not_found = 127;
    const std::span args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 3) {
        return usage_error;
    }
    if (!die_with(static_cast<pid_t>(std::strtol(args[1], nullptr, 10)))) {
        std::perror("die_with_parent: prctl");
        return cannot_run;
    }
    execv(args[2], args.subspan(2).data());
    const int error = errno;
    (void)std::fprintf(stderr, "die_with_parent: %s: %s\n", args[2], std::strerror(error));
    return error == ENOENT ? not_found : cannot_run;
}
