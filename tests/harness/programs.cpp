// SPDX-License-Identifier: MIT
#include "programs.hpp"

#include "program_paths.hpp"

#include <algorithm>
#include <iterator>

std::vector<std::string> Program::command() const
{
    std::vector<std::string> words PROGRAM_EMULATOR;
    // The path must stay last: run_program splits the words there.
    words.push_back(path);
    return words;
}

const std::vector<Program>& programs()
{
    static const std::vector<Program> all{
        {.name = "countdown", .path = COUNTDOWN_PATH, .order = Order::descending},
        {.name = "countup", .path = COUNTUP_PATH, .order = Order::ascending},
    };
    return all;
}

Outcome run_program(const Program& program, RunSetup setup)
{
    std::vector<std::string> command = program.command();
    // Whatever precedes the path goes after the setup's own wrapper words; with no emulator the
    // range is empty and nothing is added.
    setup.wrapper.insert(setup.wrapper.end(), command.begin(), std::prev(command.end()));
    return run_program(program.path, setup);
}

std::string expected_listing(Order order, int count, std::size_t limit)
{
    std::string listing;
    const bool down = order == Order::descending;
    // In long long, term can step one past the largest int after the last ascending term. A count
    // of zero or less lists nothing.
    for (long long left = count, term = down ? count : 1; left > 0 && listing.size() < limit;
         --left, term += down ? -1 : 1) {
        listing += std::to_string(term) + ' ';
    }
    // The last term added may cross the limit: 12 descending with a limit of 4 builds "12 11 ",
    // cut here to "12 1".
    if (listing.size() > limit) {
        listing.resize(limit);
    }
    return listing;
}

std::size_t listing_bytes(int count)
{
    // Each run of terms with the same number of digits, and its spaces.
    std::size_t bytes = 0;
    // For 12, 9 terms of 2 bytes and 3 of 3 make 27. For the largest counts first ends beyond
    // int's range.
    for (long long first = 1, digits = 1; first <= count; first *= 10, ++digits) {
        const long long last = std::min<long long>(count, (first * 10) - 1);
        bytes += static_cast<std::size_t>((last - first + 1) * (digits + 1));
    }
    return bytes;
}

std::string error_line(const Program& program, const std::string& what, const std::string& reason)
{
    return program.name + ": " + what + ": " + reason + "\n";
}
