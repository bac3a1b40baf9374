// SPDX-License-Identifier: MIT
#include "listing.hpp"

#include <iostream>

// A failed write stays in std::cout's state, where output_ok finds it.
void write_term(int value)
{
    std::cout << value << ' ';
}

bool output_ok()
{
    return std::cout.good();
}
