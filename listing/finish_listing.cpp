// SPDX-License-Identifier: MIT
#include "listing.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include <unistd.h>

namespace {

// Writes "PROGRAM: WHAT: REASON" and a line end to standard error in a
// single write, so that the lines of runs sharing it never mix, and returns
// the exit status of a failed run.
int report(std::string_view program, std::string_view what, int error)
{
    // Far more than a program's name, the kind of error and its reason take.
    constexpr std::size_t longest_line = 256;
    std::array<char, longest_line> line{};
    std::size_t size = 0;
    for (const std::string_view part : {program, std::string_view(": "), what, std::string_view(": "),
                                        std::string_view(std::strerror(error))}) {
        // The last byte is kept for the line end.
        const std::size_t taken = std::min(part.size(), line.size() - 1 - size);
        std::copy_n(part.begin(), taken, std::next(line.begin(), static_cast<std::ptrdiff_t>(size)));
        size += taken;
    }
    line.at(size++) = '\n';
    // If standard error cannot take it either, nothing is left to tell.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), size);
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
