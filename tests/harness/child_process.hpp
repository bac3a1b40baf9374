// SPDX-License-Identifier: MIT
#pragma once

#include "descriptors.hpp"

#include <chrono>
#include <string>

#include <sys/types.h>

// A child started in a process group of its own, which it leads. It stays
// unreaped until reap(), even once it has ended, so that its pid, and with
// it the group's id, can name nothing else while they are signalled.
// Dropped before it is reaped, it is killed with its group and reaped.
class ChildProcess {
public:
    ChildProcess() = default;
    // Takes a child just started, which nothing else reaps.
    explicit ChildProcess(pid_t pid);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill_and_reap(); }

    [[nodiscard]] pid_t pid() const { return pid_; }
    // Readable once the child has ended.
    [[nodiscard]] int pidfd() const { return pidfd_.get(); }
    // Whether it has ended, asked without reaping it.
    [[nodiscard]] bool ended() const;
    // SIGKILL to the group, and to the child itself should it have left it.
    void kill_group() const;
    // Waits until it has ended, at most guard; false if it has not by then.
    [[nodiscard]] bool wait_until_ended(std::chrono::milliseconds guard) const;
    // Reaps it, waiting if it has not ended, and describes how it ended:
    // "exit N" or "signal NAME".
    std::string reap();

private:
    void kill_and_reap() noexcept;

    pid_t pid_ = 0; // 0: none, or reaped
    Fd pidfd_;
};
