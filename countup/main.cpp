// SPDX-License-Identifier: MIT
#include "listing.hpp"

int main()
{
    int count = 0;
    read_count(count);
    // The counter is raised only while it is below the count, so it never
    // has to hold a value past the largest count.
    int term = 0;
    while (term < count && output_ok()) {
        ++term;
        write_term(term);
    }
    return finish_listing("countup");
}
