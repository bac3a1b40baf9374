// SPDX-License-Identifier: MIT
#include "poll_timeout.hpp"

#include <algorithm>
#include <climits>

// Clamps the time left at 0, since poll takes a negative timeout as a wait without end.
int poll_timeout(std::chrono::steady_clock::time_point until)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long>(left.count(), 0, INT_MAX));
}
