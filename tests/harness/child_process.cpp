// SPDX-License-Identifier: MIT
#include "child_process.hpp"

#include "pidfd.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string describe(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return "signal " + (name != nullptr ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status)));
    }
    return "status " + std::to_string(status);
}

} // namespace

ChildProcess::ChildProcess(pid_t pid) : pid_(pid)
{
    // Taken before anything can reap the child, so it names this child.
    const int fd = open_pidfd(pid);
    if (fd < 0) {
        const int error = errno;
        kill_and_reap();
        throw std::system_error(error, std::generic_category(), "pidfd_open");
    }
    pidfd_ = Fd(fd);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), pidfd_(std::move(other.pidfd_))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    kill_and_reap();
    pid_ = std::exchange(other.pid_, 0);
    pidfd_ = std::move(other.pidfd_);
    return *this;
}

bool ChildProcess::ended() const
{
    siginfo_t info{};
    for (;;) {
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            return info.si_pid == pid_;
        }
        if (errno != EINTR) {
            fail("waitid");
        }
    }
}

void ChildProcess::kill_group() const
{
    // Unreaped, the child keeps the group's id from being given to another.
    if (kill(-pid_, SIGKILL) != 0 && errno != ESRCH) {
        fail("kill");
    }
    if (pidfd_.open() && send_signal(pidfd_.get(), SIGKILL) != 0 && errno != ESRCH) {
        fail("pidfd_send_signal");
    }
}

bool ChildProcess::wait_until_ended(std::chrono::milliseconds guard) const
{
    return wait_for_end(pidfd_.get(), guard);
}

std::string ChildProcess::reap()
{
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    pid_ = 0;
    pidfd_.close();
    return describe(status);
}

void ChildProcess::kill_and_reap() noexcept
{
    if (pid_ == 0) {
        return;
    }
    // Errors have nowhere to go here; a child that could not be killed is
    // still waited for, so that nothing is left behind.
    (void)kill(-pid_, SIGKILL);
    (void)kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    pidfd_.close();
}
