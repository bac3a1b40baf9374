// SPDX-License-Identifier: MIT
// inserting_test_process: a stand-in for the harness's self-tests that makes
// known calls of the int inserter on standard output: three on a good
// stream, two once it is failed, and one more once it is good again. It
// exits 1 if what it wrote did not go out.

#include <iostream>

int main()
{
    std::cout << 1 << '\n' << 2 << '\n' << 3 << '\n';
    std::cout.setstate(std::ios::failbit);
    std::cout << 4 << '\n' << 5 << '\n';
    std::cout.clear();
    std::cout << 6 << '\n';
    std::cout.flush();
    return std::cout.good() ? 0 : 1;
}
