// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

// poll(2)'s timeout for waiting until then: the milliseconds left, 0 once
// it has passed.
int poll_timeout(std::chrono::steady_clock::time_point until);
