// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

enum class Order { descending, ascending };

// A program under test and the listing it owes for a count.
struct Program {
    std::string name;
    std::string path;
    Order order;
};

// Prints the name alone, for readable test names and failure messages.
void PrintTo(const Program& program, std::ostream* out);

const std::vector<Program>& programs();

// Names a test of one program and one case of a table: "countdown_CASE".
struct ProgramAndCaseName {
    template <typename Info> std::string operator()(const Info& info) const
    {
        return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    }
};

// The listing of the program's terms for count, at most limit bytes of it.
std::string expected_listing(Order order, int count,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

// What the program's run must say on standard error when reading or writing
// fails: what is "read error" or "write error", reason the system's text.
std::string error_line(const Program& program, const std::string& what, const std::string& reason);
