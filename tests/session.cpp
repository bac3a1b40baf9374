// SPDX-License-Identifier: MIT
#include "session.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <poll.h>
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

void keep(std::string& into, std::string_view data)
{
    into.append(data.substr(0, kept_bytes - std::min(kept_bytes, into.size())));
}

// How long a child killed at the deadline may take to be gone.
constexpr int reaping_ms = 10'000;

} // namespace

Session::Session(const Setup& setup, Child child)
    : setup_(setup), child_(std::move(child)), until_(std::chrono::steady_clock::now() + setup.deadline)
{
    if (setup_.read_limit == 0) {
        child_.output.close();
    }
    // A non-blocking pipe was filled before the start.
    if (setup_.input_kind != Input::nonblocking_pipe) {
        to_send_ = setup_.input;
    }
    close_input_when_sent();
}

Outcome Session::finish()
{
    while (!done() && !past_deadline_) {
        step();
    }
    child_.input.close();
    if (!past_deadline_) {
        outcome_.status = describe(status_);
    } else if (ended_before_deadline_) {
        outcome_.status = "output held open past the deadline of " + std::to_string(setup_.deadline.count()) +
                          " s, after " + std::to_string(outcome_.out_bytes) + " bytes of output and " +
                          describe(status_);
    } else {
        outcome_.status = "killed at the deadline of " + std::to_string(setup_.deadline.count()) +
                          " s, after " + std::to_string(outcome_.out_bytes) + " bytes of output";
    }
    return std::move(outcome_);
}

void Session::step()
{
    std::array<pollfd, 4> fds{{
        {.fd = child_.output.get(), .events = POLLIN, .revents = 0},
        {.fd = child_.error.get(), .events = POLLIN, .revents = 0},
        {.fd = pending_input() ? child_.input.get() : -1, .events = POLLOUT, .revents = 0},
        {.fd = ended_ ? -1 : child_.pidfd.get(), .events = POLLIN, .revents = 0},
    }};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until_ - std::chrono::steady_clock::now());
    const int timeout = static_cast<int>(std::clamp<long>(left.count(), 0, INT_MAX));
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
        fail("poll");
    }
    // Checked on every step, so that a child that never stops writing is
    // stopped too.
    if (std::chrono::steady_clock::now() >= until_) {
        stop_at_deadline();
        return;
    }
    if (fds[2].revents != 0 && pending_input()) {
        write_input();
    }
    if (fds[0].revents != 0) {
        read_output();
    }
    if (fds[1].revents != 0) {
        keep(outcome_.err, read_some(child_.error));
    }
    if (fds[3].revents != 0) {
        reap(WNOHANG);
    }
}

void Session::stop_at_deadline()
{
    past_deadline_ = true;
    ended_before_deadline_ = ended_;
    if (ended_) {
        // Whatever holds the outputs open is not waited for; what is left
        // of the child's group goes.
        kill(-child_.pid, SIGKILL);
        return;
    }
    // The group, and the child itself should it have left the group.
    kill(-child_.pid, SIGKILL);
    kill(child_.pid, SIGKILL);
    pollfd ended{.fd = child_.pidfd.get(), .events = POLLIN, .revents = 0};
    if (poll(&ended, 1, reaping_ms) != 1) {
        throw std::runtime_error("a child killed at the deadline did not end");
    }
    reap(WNOHANG);
}

void Session::reap(int flags)
{
    const pid_t reaped = waitpid(child_.pid, &status_, flags);
    if (reaped < 0) {
        fail("waitpid");
    }
    ended_ = reaped == child_.pid;
}

void Session::write_input()
{
    const auto chunk = to_send_.substr(sent_, PIPE_BUF);
    const ssize_t n = ::write(child_.input.get(), chunk.data(), chunk.size());
    if (n < 0) {
        child_.input.close(); // the child has stopped reading
        return;
    }
    sent_ += static_cast<std::size_t>(n);
    close_input_when_sent();
}

// A plain pipe ends its input once all of it is sent; the other kinds stay
// open until the run ends.
void Session::close_input_when_sent()
{
    if (setup_.input_kind == Input::pipe && sent_ == to_send_.size()) {
        child_.input.close();
    }
}

void Session::read_output()
{
    const std::string_view data = read_some(child_.output);
    if (setup_.on_output) {
        if (!data.empty()) {
            setup_.on_output(data);
        }
    } else {
        keep(outcome_.out, data);
    }
    outcome_.out_bytes += data.size();
    if (outcome_.out_bytes >= setup_.read_limit) {
        child_.output.close();
    }
}

// The next bytes from fd, or none once it has reached its end.
std::string_view Session::read_some(Fd& fd)
{
    const ssize_t n = ::read(fd.get(), buffer_.data(), buffer_.size());
    if (n <= 0) {
        fd.close();
        return {};
    }
    return {buffer_.data(), static_cast<std::size_t>(n)};
}
