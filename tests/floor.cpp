// SPDX-License-Identifier: MIT
// The floor the benchmark measures against: the least program that reads
// the count and writes its listing with the same stream calls as countdown
// and countup, and nothing else.

#include <iostream>

int main()
{
    int count = 0;
    std::cin >> count;
#ifdef FLOOR_ASCENDING
    int term = 0;
    while (term < count) {
        ++term;
        std::cout << term << ' ';
    }
#else
    for (int term = count; term > 0; --term) {
        std::cout << term << ' ';
    }
#endif
}
