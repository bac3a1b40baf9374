// SPDX-License-Identifier: MIT
// peak_memory FILE COMMAND [ARG...]: runs COMMAND and writes its peak
// resident memory in KiB to FILE, then ends as COMMAND ended.
//
// The kernel's peak for a process includes the memory of whatever ran in it
// before exec, and a process spawned by a large test runner starts out as
// large as the runner. Forked from this small static program instead, the
// command's peak is its own.
//
// COMMAND is killed when this process dies, as die_with_parent has this
// one killed with the test process.

#include "ending.hpp"
#include "parent_death.hpp"

#include <cerrno>
#include <cstdio>
#include <span>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    constexpr int usage_error = 125;
    constexpr int cannot_run = 126;
    const std::span args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 3) {
        return usage_error;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        return cannot_run;
    }
    if (pid == 0) {
        if (!die_with(parent)) {
            _exit(cannot_run);
        }
        execv(args[2], args.subspan(2).data());
        _exit(cannot_run + 1);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            return cannot_run;
        }
    }
    const int report = open(args[1], O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (report < 0 || dprintf(report, "%ld\n", usage.ru_maxrss) < 0 || close(report) != 0) {
        return cannot_run;
    }
    return end_as(status, cannot_run);
}
