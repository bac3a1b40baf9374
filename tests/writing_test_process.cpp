// SPDX-License-Identifier: MIT
// writing_test_process: a stand-in for the harness's self-tests that makes
// known calls, each writing one line: to standard output, two write(2)
// calls from its main thread and three writev(2) calls from a second one;
// to standard error, one of each. It exits 1 if one of them failed.

#include <string>
#include <thread>

#include <sys/uio.h>
#include <unistd.h>

namespace {

// Not const: writev takes its pieces as void*.
std::string line = "written\n";

bool write_line(int fd)
{
    return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

bool writev_line(int fd)
{
    const iovec piece{.iov_base = line.data(), .iov_len = line.size()};
    return writev(fd, &piece, 1) == static_cast<ssize_t>(line.size());
}

} // namespace

int main()
{
    bool written = write_line(STDOUT_FILENO) && write_line(STDOUT_FILENO);
    bool written_by_second = true;
    std::thread second([&] {
        for (int n = 0; n < 3; ++n) {
            written_by_second = written_by_second && writev_line(STDOUT_FILENO);
        }
    });
    second.join();
    written = written && write_line(STDERR_FILENO) && writev_line(STDERR_FILENO);
    return written && written_by_second ? 0 : 1;
}
