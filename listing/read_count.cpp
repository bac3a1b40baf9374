// SPDX-License-Identifier: MIT
#include "listing.hpp"

#include <cstdio>
#include <iostream>

void read_count(int& count)
{
    // A failed extraction still leaves the right count (0, or the nearer
    // limit), so the stream state is of no interest here. A failed read
    // does matter, and the stream shows it only as an end of input, with
    // whatever digits came before it taken for the whole count.
    std::cin >> count;
    if (!input_ok()) {
        count = 0;
    }
}

bool input_ok()
{
    // std::cin, synchronised with C's stdio as it is by default, reads
    // through stdin, which keeps the read error that the stream forgets.
    return std::ferror(stdin) == 0;
}
