// SPDX-License-Identifier: MIT
#include "listing.hpp"

// Lists the count down to 1; zero or less lists nothing.
int main()
{
    int count = 0;
    read_count(count);
    for (int term = count; term > 0 && output_ok(); --term) {
        write_term(term);
    }
    return finish_listing("countdown");
}
