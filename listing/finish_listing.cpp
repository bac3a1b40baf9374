// SPDX-License-Identifier: MIT
#include "listing.hpp"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include <sys/uio.h>
#include <unistd.h>

namespace {

// Writes "PROGRAM: WHAT: REASON" and a line end to standard error in a
// single write, so that the lines of runs sharing it never mix, and returns
// the exit status of a failed run.
int report(std::string_view program, std::string_view what, int error)
{
    const std::string_view reason = std::strerror(error);
    constexpr std::string_view separator = ": ";
    constexpr std::string_view line_end = "\n";
    // writev takes the pieces where they are, as iovec's untyped pointers.
    const auto piece = [](std::string_view text) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): writev only reads
        return iovec{.iov_base = const_cast<char*>(text.data()), .iov_len = text.size()};
    };
    const std::array pieces{piece(program),   piece(separator), piece(what),
                            piece(separator), piece(reason),    piece(line_end)};
    // If standard error cannot take it either, nothing is left to tell.
    [[maybe_unused]] const ssize_t written = writev(STDERR_FILENO, pieces.data(), pieces.size());
    return EXIT_FAILURE;
}

} // namespace

int finish_listing(const char* program)
{
    // Nothing has made a system call since the failed read: with the count
    // unknown, nothing was listed.
    if (!input_ok()) {
        return report(program, "read error", errno);
    }
    // The one flush of the run: without it a failure in the last buffered
    // block would only happen at exit, where nobody can report it.
    if (output_ok()) {
        std::cout.flush();
    }
    if (output_ok()) {
        return EXIT_SUCCESS;
    }
    // Likewise, errno still holds the failed write's reason.
    return report(program, "write error", errno);
}
