// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"
#include "spawn.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The parent's side of a running child: it writes the child's input, reads
// its output and error, and reaps it, until the child has ended and both
// outputs have reached their end, until the output is longer than expected,
// or until the deadline. At either of the last two it kills the child's
// process group and stops waiting for the outputs. However it is left, by a
// throw too, the child is gone and reaped.
class Session {
public:
    Session(const RunSetup& setup, Spawned child);
    // It reads its input from its own copy of the setup.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&&) = delete;
    Session& operator=(Session&&) = delete;
    // The child's own destructor kills and reaps it, unless it was reaped.
    ~Session() = default;

    Outcome finish();

private:
    [[nodiscard]] bool done() const { return ended_ && !child_.output.open() && !child_.error.open(); }
    [[nodiscard]] bool overlong() const { return outcome_.out_bytes > setup_.expected_bytes; }
    void step();
    std::string kill_group_and_reap();
    std::string stop_at_deadline();
    std::string stop_overlong();
    [[nodiscard]] bool pending_input() const { return child_.input.open() && sent_ < to_send_.size(); }
    void write_input();
    void close_input_when_sent();
    void read_output();
    std::string_view read_some(Fd& fd);

    RunSetup setup_;
    Spawned child_;
    std::chrono::steady_clock::time_point until_;
    std::string_view to_send_; // in setup_
    std::size_t sent_ = 0;
    // As much as the output pipe holds, taken in one read.
    std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 20U);
    bool ended_ = false;
    Outcome outcome_;
};
