// SPDX-License-Identifier: MIT
#include "reference_count.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace {

// Works out the count in one pass over the bytes without any stream: a single index moves past
// white space, then a sign, then digits, and each stage can end the pass.
bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int reference_count(std::string_view input, int start)
{
    std::size_t i = 0;
    while (i < input.size() && is_space(input[i])) {
        ++i;
    }
    if (i == input.size()) {
        return start;
    }
    const bool negative = input[i] == '-';
    if (negative || input[i] == '+') {
        ++i;
    }
    if (i == input.size() || !is_digit(input[i])) {
        return 0;
    }
    constexpr int base = 10;
    // Widened before it is negated, as 2147483648 does not fit an int. With a minus sign
    // "2147483648" is thus within the limit; without one it is one past it.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (; i < input.size() && is_digit(input[i]); ++i) {
        // Held at one past the limit, so that no run of digits overflows.
        magnitude = std::min((magnitude * base) + (input[i] - '0'), limit + 1);
    }
    if (magnitude > limit) {
        return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
