// The runs whose paths differ in what they read and write, under valgrind
// memcheck: an unset count or a stray read would show here first.

#include "process.hpp"
#include "programs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct MemcheckCase {
    const char* name;
    std::string input;
    int count;
    Output output;
    std::string reason; // of the write error, if one is expected
};

void PrintTo(const MemcheckCase& c, std::ostream* out)
{
    *out << c.name;
}

const MemcheckCase memcheck_cases[] = {
    {"blank_input", " \n", 0, Output::pipe, ""},
    {"no_number", "abc\n", 0, Output::pipe, ""},
    {"small_count", "3\n", 3, Output::pipe, ""},
    {"write_error", "3\n", 3, Output::full_device, "No space left on device"},
};

class Memcheck : public testing::TestWithParam<std::tuple<Program, MemcheckCase>> {};

TEST_P(Memcheck, FindsNoError)
{
    const auto& [program, c] = GetParam();
    const std::vector<std::string> valgrind{VALGRIND_COMMAND, "--quiet", "--error-exitcode=99",
                                            "--leak-check=full"};
    const Outcome run =
        run_program(program.path, {.input = c.input, .output = c.output, .wrapper = valgrind});
    if (c.reason.empty()) {
        EXPECT_EQ(run.out, expected_listing(program.order, c.count));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, "exit 0");
    } else {
        EXPECT_EQ(run.err, write_error(program, c.reason));
        EXPECT_EQ(run.status, "exit 1");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Memcheck,
                         testing::Combine(testing::ValuesIn(programs()), testing::ValuesIn(memcheck_cases)),
                         [](const auto& p) {
                             return std::get<0>(p.param).name + "_" + std::get<1>(p.param).name;
                         });

} // namespace
