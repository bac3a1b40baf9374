#include "listing.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

int finish_listing(const char* program)
{
    // The one flush of the run: without it a failure in the last buffered
    // block would only happen at exit, where nobody can report it.
    if (output_ok()) {
        std::cout.flush();
    }
    if (output_ok()) {
        return EXIT_SUCCESS;
    }
    // errno still holds the failed write's reason: nothing since has made a
    // system call.
    const int error = errno;
    std::cerr << program << ": write error: " << std::strerror(error) << '\n';
    return EXIT_FAILURE;
}
