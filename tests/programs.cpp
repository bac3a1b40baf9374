// SPDX-License-Identifier: MIT
#include "programs.hpp"

#include <utility>

namespace {

// PROGRAM_EMULATOR is a list, as CMake writes one: its words apart by ';'.
std::vector<std::string> emulator()
{
    std::vector<std::string> words;
    std::string_view list = PROGRAM_EMULATOR;
    while (!list.empty()) {
        // The last word has no ';' after it, so both minimums stop at the end of the list: "a;b"
        // gives "a", then "b", and remove_prefix is never asked for more than is left.
        const auto end = std::min(list.find(';'), list.size());
        words.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return words;
}

} // namespace

std::vector<std::string> Program::command() const
{
    std::vector<std::string> words = emulator();
    // The path stays last: run_program drops the final word to get the emulator's alone.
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

Outcome run_program(const Program& program, Setup setup)
{
    std::vector<std::string> command = program.command();
    // The emulator goes inside any wrapper already set; with no emulator the range is empty.
    setup.wrapper.insert(setup.wrapper.end(), command.begin(), std::prev(command.end()));
    return run_program(program.path, setup);
}

std::string expected_listing(Order order, int count, std::size_t limit)
{
    std::string listing;
    const bool down = order == Order::descending;
    // The term is a long long because counting up to INT_MAX steps once past it. A count of zero
    // or less lists nothing.
    for (long long left = count, term = down ? count : 1; left > 0 && listing.size() < limit;
         --left, term += down ? -1 : 1) {
        listing += std::to_string(term) + ' ';
    }
    // The last term may overshoot: 10 descending with limit 4 builds "10 9 ", cut to "10 9".
    if (listing.size() > limit) {
        listing.resize(limit);
    }
    return listing;
}

std::string error_line(const Program& program, const std::string& what, const std::string& reason)
{
    return program.name + ": " + what + ": " + reason + "\n";
}
