// SPDX-License-Identifier: MIT
#pragma once

#include "process.hpp"

#include <concepts>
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

    // What runs it: its path, after the emulator when the programs are of
    // another architecture.
    [[nodiscard]] std::vector<std::string> command() const;
};

// countdown and countup: those of the build tree, or the installed ones the
// tests were configured for.
const std::vector<Program>& programs();

// Runs the program, under the emulator if one is set.
Outcome run_program(const Program& program, Setup setup = {});

// A row of a table of cases, or a program: anything with a name.
template <typename Case>
concept Named = std::convertible_to<decltype(Case::name), std::string>;

// GoogleTest prints a case by its name in failure messages. Tables of cases
// in a test file's unnamed namespace bring this in with "using ::PrintTo".
template <Named Case> void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Names a test by its program, or by its program and case: "countdown_CASE".
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const { return name_of(info.param); }

private:
    static const std::string& name_of(const Program& program) { return program.name; }
    template <Named Case> static std::string name_of(const std::tuple<Program, Case>& param)
    {
        return std::get<0>(param).name + "_" + std::get<1>(param).name;
    }
};

// The listing of the program's terms for count, at most limit bytes of it.
std::string expected_listing(Order order, int count,
                             std::size_t limit = std::numeric_limits<std::size_t>::max());

// What the program's run must say on standard error when reading or writing
// fails: what is "read error" or "write error", reason the system's text.
std::string error_line(const Program& program, const std::string& what, const std::string& reason);
