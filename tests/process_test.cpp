// SPDX-License-Identifier: MIT
// The harness's own guarantees, one row each, shown with stand-in programs
// run by sh: a deadline kept whatever the child and its descendants do,
// bounded capture, a clean start for the child, and inputs of any size.

#include "descriptors.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <ostream>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

using std::chrono_literals::operator""s;

// What becomes of the process whose pid the stand-in prints first.
enum class Descendant {
    none,
    killed,   // in the child's process group: killed with it at the deadline
    outlives, // in a session of its own: not waited for, and killed here after
};

struct HarnessCase {
    const char* name;
    const char* script;
    Setup setup;
    std::string status; // the status, or how it starts
    std::string out{};
    std::size_t out_bytes = 0;
    Descendant descendant = Descendant::none;
};

const std::string large_input(std::size_t{4} << 20U, 'x');
const std::string more_than_a_pipe_holds(std::size_t{256} << 10U, 'x');

const HarnessCase harness_cases[] = {
    {.name = "endless_writer_with_nothing_read",
     .script = "exec 2>&-; while :; do echo y; done",
     .setup = {.sigpipe = Sigpipe::ignored, .read_limit = 0, .deadline = 1s},
     .status = "killed at the deadline of 1 s, after 0 bytes of output"},
    {.name = "outputs_closed_then_asleep",
     .script = "exec >&- 2>&-; exec sleep 60",
     .setup = {.deadline = 1s},
     .status = "killed at the deadline of 1 s, after 0 bytes of output"},
    {.name = "descendant_in_the_group",
     .script = "sleep 60 & echo $!; wait",
     .setup = {.deadline = 5s},
     .status = "killed at the deadline of 5 s",
     .descendant = Descendant::killed},
    {.name = "descendant_in_its_own_session_holds_the_output",
     .script = "setsid sleep 600 & echo $!",
     .setup = {.deadline = 5s},
     .status = "output held open past the deadline of 5 s",
     .descendant = Descendant::outlives},
    {.name = "output_beyond_what_is_kept",
     .script = "head -c 3000000 /dev/zero",
     .setup = {},
     .status = "exit 0",
     .out = std::string(kept_bytes, '\0'),
     .out_bytes = 3000000},
    // Of the standard signals: glibc's spawn leaves its own two internal
    // ones, above them, ignored.
    {.name = "ignored_and_blocked_signals_not_inherited",
     .script = "grep '^Sig[IB]' /proc/self/status | while read -r name mask; do"
               " echo \"$name $((0x$mask & 0x7fffffff))\"; done",
     .setup = {},
     .status = "exit 0",
     .out = "SigBlk: 0\nSigIgn: 0\n",
     .out_bytes = 20},
    {.name = "no_descriptor_beyond_the_standard_three",
     .script = "ls /proc/self/fd",
     .setup = {},
     .status = "exit 0",
     .out = "0\n1\n2\n3\n", // 3: the directory ls reads
     .out_bytes = 8},
    {.name = "input_larger_than_a_pipe_echoed",
     .script = "exec cat",
     .setup = {.input = large_input},
     .status = "exit 0",
     .out = large_input.substr(0, kept_bytes),
     .out_bytes = large_input.size()},
    {.name = "nonblocking_input_larger_than_a_pipe",
     .script = "head -c 262144 | wc -c",
     .setup = {.input = more_than_a_pipe_holds, .input_kind = Input::nonblocking_pipe},
     .status = "exit 0",
     .out = "262144\n",
     .out_bytes = 7},
};

void PrintTo(const HarnessCase& c, std::ostream* out)
{
    *out << c.name;
}

// The test process as a careless parent leaves it: SIGCHLD and SIGINT
// ignored, SIGUSR1 blocked, and a descriptor open without close-on-exec.
class Harness : public testing::TestWithParam<HarnessCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::signal(SIGCHLD, SIG_IGN), SIG_ERR);
        ASSERT_NE(std::signal(SIGINT, SIG_IGN), SIG_ERR);
        ASSERT_EQ(sigprocmask(SIG_BLOCK, &usr1(), nullptr), 0);
        extra_fd_ = dup(STDIN_FILENO);
        ASSERT_GE(extra_fd_, 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(close(extra_fd_), 0);
        EXPECT_NE(std::signal(SIGINT, SIG_DFL), SIG_ERR);
        EXPECT_EQ(sigprocmask(SIG_UNBLOCK, &usr1(), nullptr), 0);
    }

private:
    static const sigset_t& usr1()
    {
        static const sigset_t set = [] {
            sigset_t s;
            sigemptyset(&s);
            sigaddset(&s, SIGUSR1);
            return s;
        }();
        return set;
    }
    int extra_fd_ = -1;
};

// Whether the process has ended, waiting for it up to the guard.
bool ends(pid_t pid)
{
    const int pidfd = open_pidfd(pid);
    if (pidfd < 0) {
        return errno == ESRCH; // gone already
    }
    const Fd owned(pidfd);
    constexpr int guard_ms = 10'000;
    pollfd ended{.fd = pidfd, .events = POLLIN, .revents = 0};
    return poll(&ended, 1, guard_ms) == 1;
}

TEST_P(Harness, KeepsItsGuarantee)
{
    const HarnessCase& c = GetParam();
    ::Setup setup = c.setup;
    setup.args = {"-c", c.script};
    const Outcome run = run_program("/bin/sh", setup);

    EXPECT_TRUE(run.status.starts_with(c.status)) << run.status;
    EXPECT_LE(run.out.size(), kept_bytes);
    if (c.descendant == Descendant::none) {
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.out_bytes, c.out_bytes);
        return;
    }
    const pid_t descendant = std::stoi(run.out);
    if (c.descendant == Descendant::killed) {
        EXPECT_TRUE(ends(descendant)) << "the child's process group outlived the deadline";
        (void)kill(descendant, SIGKILL);
    } else {
        EXPECT_EQ(kill(descendant, SIGKILL), 0)
            << "the descendant in its own session is gone: nothing held the output";
    }
}

std::string case_name(const testing::TestParamInfo<HarnessCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, Harness, testing::ValuesIn(harness_cases), case_name);

} // namespace
