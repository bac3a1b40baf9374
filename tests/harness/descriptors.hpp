// SPDX-License-Identifier: MIT
#pragma once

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
    // Closes what it held at once, not when other goes.
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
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

// An empty directory, removed with all that is in it when it goes: for
// what a process that cannot clean up after itself leaves.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string_view stem);
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    TemporaryDirectory(TemporaryDirectory&&) = delete;
    TemporaryDirectory& operator=(TemporaryDirectory&&) = delete;
    ~TemporaryDirectory();

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// An unnamed file holding data, open at its start.
Fd file_holding(std::string_view data);

// A test runner started without standard streams would hand their numbers
// to our pipes, and the child's wiring would then close them.
void ensure_standard_streams_open();
