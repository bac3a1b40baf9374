// SPDX-License-Identifier: MIT
#pragma once

#include "descriptors.hpp"
#include "process.hpp"

#include <cstdint>
#include <cstdio>

#include <sys/stat.h>

// The size of the buffer C's stdio gives the program's standard output, which
// std::cout writes through: the output's block size, or BUFSIZ for an
// output that has none.
inline std::int64_t buffer_bytes(Output output)
{
    struct stat status = {};
    if (output == Output::full_device) {
        if (stat("/dev/full", &status) != 0) {
            fail("stat /dev/full");
        }
    } else if (output == Output::pipe) {
        const Pipe pipe = make_pipe();
        if (fstat(pipe.write.get(), &status) != 0) {
            fail("fstat of a pipe");
        }
    }
    return status.st_blksize > 0 ? status.st_blksize : BUFSIZ;
}
