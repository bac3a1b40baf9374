// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

// File descriptors for the test harness: owned, and made close-on-exec, so
// that a child gets only those it is handed.

// Throws the failure that errno holds, as what failed.
[[noreturn]] void fail(const char* what);

// Owns one file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd);
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool open() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

Pipe make_pipe();

struct Terminal {
    Fd master;
    Fd slave;
};

// A pseudo-terminal that the test process does not take as its own.
Terminal make_terminal();

// A descriptor that becomes readable once process pid has ended; -1 and
// errno if there is no such process.
int open_pidfd(int pid);

// poll(2)'s timeout for waiting until then: the milliseconds left, 0 once
// it has passed.
int poll_timeout(std::chrono::steady_clock::time_point until);

// Sends signal to the process that pidfd names, and to no process that may
// have taken its pid since; 0, or -1 and errno.
int send_signal(int pidfd, int signal);

// A name for mkstemp(3): the stem and six X's, in TMPDIR or else /tmp.
std::string temporary_name(std::string_view stem);

// An empty file, named for a child to write into, removed when it goes.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view stem);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// An unnamed file holding data, open at its start.
Fd file_holding(std::string_view data);

// A test runner started without standard streams would hand their numbers
// to our pipes, and the child's wiring would then close them.
void ensure_standard_streams_open();
