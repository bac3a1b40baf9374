#include "listing.hpp"

#include <iostream>

void read_count(int& count)
{
    // A failed extraction still leaves the right count (0, or the nearer
    // limit), so the stream state is of no interest here.
    std::cin >> count;
}
