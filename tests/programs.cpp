// SPDX-License-Identifier: MIT
#include "programs.hpp"

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

const std::vector<Program>& programs()
{
    static const std::vector<Program> all{
        {"countdown", COUNTDOWN_PATH, Order::descending},
        {"countup", COUNTUP_PATH, Order::ascending},
    };
    return all;
}

std::string expected_listing(Order order, int count, std::size_t limit)
{
    std::string listing;
    const bool down = order == Order::descending;
    for (long long left = count, term = down ? count : 1; left > 0 && listing.size() < limit;
         --left, term += down ? -1 : 1) {
        listing += std::to_string(term) + ' ';
    }
    if (listing.size() > limit) {
        listing.resize(limit);
    }
    return listing;
}

std::string error_line(const Program& program, const std::string& what, const std::string& reason)
{
    return program.name + ": " + what + ": " + reason + "\n";
}
