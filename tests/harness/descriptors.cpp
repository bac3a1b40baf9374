// SPDX-License-Identifier: MIT
#include "descriptors.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// Makes the pipes, terminals and temporary files that runs are set up with. Failed system calls
// end in fail, which reads errno and so has to come before anything that could change it.
// Descriptors are opened close-on-exec, so that a started program does not inherit them by
// accident; only the replacements for standard streams are left inheritable.
void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

Fd::Fd(int fd) : fd_(fd)
{
    if (fd_ < 0) {
        fail("open");
    }
}

void Fd::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close do nothing; the number may by then belong to another file.
        fd_ = -1;
    }
}

Pipe make_pipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    return {.read = Fd(ends[0]), .write = Fd(ends[1])};
}

Terminal make_terminal()
{
    Fd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) {
        fail("pseudo-terminal");
    }
    const char* name = ptsname(master.get());
    if (name == nullptr) {
        fail("ptsname");
    }
    Fd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    return {.master = std::move(master), .slave = std::move(slave)};
}

std::string temporary_name(std::string_view stem)
{
    const char* directory = std::getenv("TMPDIR");
    std::string name = directory != nullptr && *directory != '\0' ? directory : "/tmp";
    return name.append("/").append(stem).append(".XXXXXX");
}

TemporaryFile::TemporaryFile(std::string_view stem) : path_(temporary_name(stem))
{
    // Creates the file and fills in the X's of path_; only the name is needed from here on.
    const Fd file(mkostemp(path_.data(), O_CLOEXEC));
}

TemporaryFile::~TemporaryFile()
{
    unlink(path_.c_str());
}

TemporaryDirectory::TemporaryDirectory(std::string_view stem) : path_(temporary_name(stem))
{
    if (mkdtemp(path_.data()) == nullptr) {
        fail("mkdtemp");
    }
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Fd file_holding(std::string_view data)
{
    std::string path = temporary_name("counting-input");
    Fd file(mkostemp(path.data(), O_CLOEXEC));
    // The open descriptor keeps the nameless file alive, so nothing is left to remove later.
    unlink(path.c_str());
    if (::write(file.get(), data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
        lseek(file.get(), 0, SEEK_SET) != 0) {
        fail("writing the input file");
    }
    return file;
}

void ensure_standard_streams_open()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open takes the lowest free number. Going up from 0, all below fd are open already,
            // so with only 1 closed this yields 1.
            const int null = ::open("/dev/null", O_RDWR);
            if (null != fd) {
                fail("reopening a standard stream");
            }
        }
    }
}
