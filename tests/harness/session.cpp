// SPDX-License-Identifier: MIT
#include "session.hpp"

#include "poll_timeout.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace {

void keep(std::string& into, std::string_view data)
{
    into.append(data.substr(0, kept_bytes - std::min(kept_bytes, into.size())));
}

// How long a child killed at the deadline may take to be gone.
constexpr std::chrono::seconds reaping_guard{60};

} // namespace

Session::Session(const RunSetup& setup, Spawned child)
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
    while (!done() && !overlong() && std::chrono::steady_clock::now() < until_) {
        step();
    }
    if (overlong()) {
        outcome_.status = stop_overlong();
    } else {
        outcome_.status = done() ? child_.process.reap() : stop_at_deadline();
    }
    // Only once the child is stopped: an input ended at the deadline would
    // let a child that reads it end by itself first.
    child_.input.close();
    return std::move(outcome_);
}

void Session::step()
{
    std::array<pollfd, 4> fds{{
        {.fd = child_.output.get(), .events = POLLIN, .revents = 0},
        {.fd = child_.error.get(), .events = POLLIN, .revents = 0},
        {.fd = pending_input() ? child_.input.get() : -1, .events = POLLOUT, .revents = 0},
        {.fd = ended_ ? -1 : child_.process.pidfd(), .events = POLLIN, .revents = 0},
    }};
    if (poll(fds.data(), fds.size(), poll_timeout(until_)) < 0) {
        if (errno != EINTR) {
            fail("poll");
        }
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
        ended_ = child_.process.ended();
    }
}

// The group goes, and the child with it, whether or not it had ended;
// whatever holds the outputs open past that is not waited for. Returns how
// the child ended.
std::string Session::kill_group_and_reap()
{
    child_.process.kill_group();
    if (!child_.process.wait_until_ended(reaping_guard)) {
        throw std::runtime_error("a child killed by the harness did not end");
    }
    return child_.process.reap();
}

std::string Session::stop_at_deadline()
{
    const bool ended_before = ended_;
    const std::string how = kill_group_and_reap();
    const std::string when = std::to_string(setup_.deadline.count()) + " s, after " +
                             std::to_string(outcome_.out_bytes) + " bytes of output";
    if (ended_before) {
        return "output held open past the deadline of " + when + " and " + how;
    }
    return "killed at the deadline of " + when + ", " + how;
}

// The output stays open until the child is killed, so that it ends by the
// kill, not by a write to a closed pipe that might come first.
std::string Session::stop_overlong()
{
    const std::string how = kill_group_and_reap();
    const std::size_t beyond = outcome_.out_bytes - setup_.expected_bytes;
    if (outcome_.out.size() > setup_.expected_bytes + kept_beyond_expected) {
        outcome_.out.resize(setup_.expected_bytes + kept_beyond_expected);
    }
    return "stopped: " + std::to_string(beyond) + " bytes of output beyond the " +
           std::to_string(setup_.expected_bytes) + " expected, " + how;
}

void Session::write_input()
{
    const auto chunk = to_send_.substr(sent_, PIPE_BUF);
    const ssize_t n = ::write(child_.input.get(), chunk.data(), chunk.size());
    if (n < 0) {
        if (errno == EPIPE) {
            child_.input.close(); // the child has stopped reading
        } else if (errno != EINTR && errno != EAGAIN) {
            fail("writing the child's input");
        }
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

// The next bytes from fd, none if a signal came first, and none with fd
// closed once it has reached its end.
std::string_view Session::read_some(Fd& fd)
{
    const ssize_t n = ::read(fd.get(), buffer_.data(), buffer_.size());
    if (n < 0) {
        if (errno != EINTR) {
            fail("reading the child's output");
        }
        return {};
    }
    if (n == 0) {
        fd.close();
    }
    return {buffer_.data(), static_cast<std::size_t>(n)};
}
