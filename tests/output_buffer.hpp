// SPDX-License-Identifier: MIT
#pragma once

#include "descriptors.hpp"
#include "process.hpp"
#include "programs.hpp"

#include <algorithm>
#include <cstddef>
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

// The terms a listing of count formats on an output where every write
// fails: a listing that fits in one buffer, all of them, as its write fails
// only at the final flush; a longer one, those whole in the first buffer and
// the one that found it full, whose write failed.
inline std::int64_t terms_until_failure(Order order, int count, Output output)
{
    const auto bytes = static_cast<std::size_t>(buffer_bytes(output));
    if (listing_bytes(count) <= bytes) {
        return count;
    }
    return std::ranges::count(expected_listing(order, count, bytes), ' ') + 1;
}
