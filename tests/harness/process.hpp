// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as its users do, with standard input, output and error
// wired as a test asks, and reports what came back.

enum class Input {
    pipe,           // the bytes, then end of input
    pipe_kept_open, // the bytes, and the pipe left open until the run ends
    // A pipe whose reading end is non-blocking, holding the bytes before the
    // program starts and left open: a read that finds it empty fails with
    // EAGAIN, however late it comes.
    nonblocking_pipe,
    terminal,     // the bytes typed on a pseudo-terminal, left open
    regular_file, // a file holding the bytes
    null_device,
    closed,
    directory,  // every read fails with EISDIR
    write_only, // open for writing only: every read fails with EBADF
};

enum class Output {
    pipe,
    null_device,
    full_device, // /dev/full: every write fails with ENOSPC
    closed,
};

enum class Sigpipe { default_action, ignored };

struct RunSetup {
    std::string input{};
    Input input_kind = Input::pipe;
    Output output = Output::pipe;
    Sigpipe sigpipe = Sigpipe::default_action;
    std::vector<std::string> args{};
    std::vector<std::string> environment{}; // NAME=VALUE, on top of ours
    std::vector<std::string> wrapper{};     // a command that runs the program
    // The reader of standard output goes away once it has this many bytes.
    std::size_t read_limit = std::numeric_limits<std::size_t>::max();
    // The length of the output the test expects, when it knows it. Output
    // past it is wrong from its first byte beyond, so the run is stopped
    // then, and its status says by how much it went over, without waiting
    // for the end or the deadline of an endless listing.
    std::size_t expected_bytes = std::numeric_limits<std::size_t>::max();
    // Standard output goes here as it arrives instead of into Outcome::out.
    std::function<void(std::string_view)> on_output{};
    // Measure the program's peak resident memory into Outcome::peak_memory_kib.
    bool measure_memory = false;
    // Count the write(2) and writev(2) calls that the program, and whatever
    // it starts, make to standard output into Outcome::output_writes.
    bool count_output_writes = false;
    // Count the program's calls of the int inserter, std::ostream::
    // operator<<(int), and of them those on a stream already failed before
    // the call, into Outcome::inserter_calls: by a library preloaded into
    // it, so the program must be one of this machine's that links
    // libstdc++ dynamically, and must start no other.
    bool count_inserter_calls = false;
    // The run is killed past this, whatever it is doing; it is there to
    // catch a hang or an endless listing, not to time the program: over ten
    // times the slowest run seen, under 20 s, on one CPU shared with eight
    // busy loops and 31 other tests.
    std::chrono::seconds deadline = std::chrono::minutes{10};
};

// What a run left. Of each output only the first kept_bytes are kept, so
// that an endless listing cannot take the test's memory.
constexpr std::size_t kept_bytes = std::size_t{1} << 20U;
// Of an output stopped past its expected length, this many bytes beyond it
// are kept, to show what came.
constexpr std::size_t kept_beyond_expected = 64;

struct Outcome {
    std::string out;
    std::size_t out_bytes = 0; // all that arrived, kept or not
    std::string err;
    // "exit N", "signal NAME", "killed at the deadline ..." or "stopped: ...
    // beyond the N expected ..."
    std::string status;
    long peak_memory_kib = 0; // when measured
    long output_writes = 0;   // when counted
    struct InserterCalls {
        long all = 0;
        long on_failed_stream = 0;
    } inserter_calls{}; // when counted
};

Outcome run_program(const std::string& program, const RunSetup& setup = {});
