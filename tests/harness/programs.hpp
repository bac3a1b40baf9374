// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

enum class Order { descending, ascending };

// A program under test and the listing it owes for a count.
struct Program {
    std::string name;
    std::string path;
    Order order = Order::descending;

    // What runs it: its path, after the emulator when the programs are of
    // another architecture.
    [[nodiscard]] std::vector<std::string> command() const;
};

// countdown and countup: those of the build tree, or the installed ones the
// tests were configured for.
const std::vector<Program>& programs();

// Runs the program, under the emulator if one is set.
Outcome run_program(const Program& program, RunSetup setup = {});

// The listing of the program's terms for count, at most limit bytes of it.
std::string expected_listing(Order order, int count,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

// The length of the listing for count, in bytes, without making it.
std::size_t listing_bytes(int count);

// What the program's run must say on standard error when reading or writing
// fails: what is "read error" or "write error", reason the system's text.
std::string error_line(const Program& program, const std::string& what, const std::string& reason);
