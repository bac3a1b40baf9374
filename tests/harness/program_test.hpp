// SPDX-License-Identifier: MIT
#pragma once

#include "programs.hpp"

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>

// Tests run on each program, alone or with each row of a table of cases,
// named and printed by the program's name and the row's.

// A row of a table of cases, or a program: anything with a name.
template <typename Case>
concept Named = std::convertible_to<decltype(Case::name), std::string>;

// A test of each program on each row of a table of Case.
template <Named Case> using ProgramCaseTest = testing::TestWithParam<std::tuple<Program, Case>>;

// The parameters of a ProgramCaseTest: each program with each row of table.
template <Named Case, std::size_t rows> auto each_program_with(const Case (&table)[rows])
{
    return testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(table));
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

// GoogleTest's printers for the parameters in failure messages, found
// through Program wherever the table of cases is defined.
inline void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

template <Named Case> void PrintTo(const std::tuple<Program, Case>& param, std::ostream* out)
{
    *out << std::get<0>(param).name << ", " << std::get<1>(param).name;
}
