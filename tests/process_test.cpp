// SPDX-License-Identifier: MIT
// The harness's own guarantees, one row each, shown with stand-in programs
// run by sh: a deadline kept whatever the child and its descendants do,
// nothing left behind, a poll interrupted by signals taken up again, bounded
// capture, a clean start for the child, inputs of any size, the peak
// memory measured, and the writes and int inserter calls counted. A
// stand-in that must never end by itself sleeps for ever, so that a
// harness that only waits hangs, and fails at the guard.

#include "descriptors.hpp"
#include "pidfd.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// What becomes of the process whose pid the stand-in prints first.
enum class Descendant {
    none,
    killed,   // in the child's process group: killed with it at the deadline
    outlives, // in a session of its own: not waited for, and killed here after
};

struct HarnessCase {
    const char* name = nullptr;
    const char* script = nullptr;
    RunSetup setup;
    std::string status; // an extended regular expression for the whole status
    std::string out{};
    std::optional<std::size_t> out_bytes = 0; // none: however many arrive
    Descendant descendant = Descendant::none;
    // Run while a signal whose handler does not restart calls arrives every
    // millisecond.
    bool interrupted = false;
};

const std::string large_input(std::size_t{4} << 20U, 'x');
const std::string more_than_a_pipe_holds(std::size_t{256} << 10U, 'x');

// Long enough for sh to have printed what these rows read, however slowly
// it starts on a starved machine, before its deadline is reached.
constexpr std::chrono::seconds print_then_deadline = 30s;
// The same for a test process that starts its program before it prints,
// under valgrind too, which took 62 s on one CPU shared with eight busy
// loops, the tests niced and 32 at once: a hang guard of over ten times that.
constexpr std::chrono::seconds killed_print_guard = 660s;

const HarnessCase harness_cases[] = {
    {.name = "endless_writer_with_nothing_read",
     .script = "exec 2>&-; while :; do echo y; done",
     .setup = {.sigpipe = Sigpipe::ignored, .read_limit = 0, .deadline = 1s},
     .status = "killed at the deadline of 1 s, after 0 bytes of output, signal SIGKILL"},
    // Output ready at every poll, for a reader slower than the writer: the
    // deadline is not only a poll's timeout.
    {.name = "endless_writer_read_as_it_comes",
     .script = "exec yes",
     .setup = {.on_output = [](std::string_view) { std::this_thread::sleep_for(100ms); }, .deadline = 1s},
     .status = "killed at the deadline of 1 s, after [0-9]+ bytes of output, signal SIGKILL",
     .out_bytes = std::nullopt},
    {.name = "outputs_closed_then_asleep",
     .script = "exec >&- 2>&-; exec sleep infinity",
     .setup = {.deadline = 1s},
     .status = "killed at the deadline of 1 s, after 0 bytes of output, signal SIGKILL"},
    {.name = "killed_at_the_deadline_through_interrupted_calls",
     .script = "exec sleep infinity",
     .setup = {.deadline = 1s},
     .status = "killed at the deadline of 1 s, after 0 bytes of output, signal SIGKILL",
     .interrupted = true},
    {.name = "descendant_in_the_group",
     .script = "sleep infinity & echo $!; wait",
     .setup = {.deadline = print_then_deadline},
     .status = "killed at the deadline of 30 s, after [0-9]+ bytes of output, signal SIGKILL",
     .descendant = Descendant::killed},
    {.name = "descendant_in_its_own_session_holds_the_output",
     .script = "setsid sleep infinity & echo $!",
     .setup = {.deadline = print_then_deadline},
     .status = "output held open past the deadline of 30 s, after [0-9]+ bytes of output and exit 0",
     .descendant = Descendant::outlives},
    // Only the pidfd reaches a child that has moved to another group, here
    // the test process's.
    {.name = "child_gone_from_its_group",
     .script =
         R"(exec perl -e 'setpgrp(0, getpgrp(getppid())) or die "setpgrp: $!\n"; $| = 1; print "left\n"; sleep')",
     .setup = {.deadline = print_then_deadline},
     .status = "killed at the deadline of 30 s, after 5 bytes of output, signal SIGKILL",
     .out = "left\n",
     .out_bytes = 5},
    // Stopped at the read that went past what the test expects, long before
    // the deadline, and killed whatever the child was doing: here one write
    // of 100 bytes against 4 expected, all counted, and 64 of those beyond
    // kept.
    {.name = "output_beyond_what_is_expected",
     .script = "printf %0100d 0; exec sleep infinity",
     .setup = {.expected_bytes = 4, .deadline = print_then_deadline},
     .status = "stopped: 96 bytes of output beyond the 4 expected, signal SIGKILL",
     .out = std::string(4 + kept_beyond_expected, '0'),
     .out_bytes = 100},
    // Nothing of it is kept: how much one read takes depends on how the
    // writes fall.
    {.name = "endless_writer_beyond_what_is_expected",
     .script = "exec yes",
     .setup = {.expected_bytes = 0, .on_output = [](std::string_view) {}, .deadline = print_then_deadline},
     .status = "stopped: [0-9]+ bytes of output beyond the 0 expected, signal SIGKILL",
     .out_bytes = std::nullopt},
    // Told of a parent that is not its own, as when its parent is gone
    // before the parent-death signal is set, die_with_parent ends at once.
    // After exec, $$ is die_with_parent's own pid.
    {.name = "parent_already_gone",
     .script = "exec " DIE_WITH_PARENT_PATH " $$ /bin/sh -c 'echo ran'",
     .setup = {},
     .status = "signal SIGKILL"},
    {.name = "signal_is_no_exit", .script = "kill -TERM $$", .setup = {}, .status = "signal SIGTERM"},
    {.name = "output_beyond_what_is_kept",
     .script = "head -c 3000000 /dev/zero",
     .setup = {},
     .status = "exit 0",
     .out = std::string(kept_bytes, '\0'),
     .out_bytes = 3000000},
    {.name = "output_of_exactly_what_is_kept_and_one_byte",
     .script = "head -c 1048577 /dev/zero",
     .setup = {},
     .status = "exit 0",
     .out = std::string(kept_bytes, '\0'),
     .out_bytes = kept_bytes + 1},
    // Of the standard signals: glibc's spawn leaves its own two internal
    // ones, above them, ignored.
    {.name = "ignored_and_blocked_signals_not_inherited",
     .script = "grep '^Sig[IB]' /proc/self/status | while read -r name mask; do"
               " echo \"$name $((0x$mask & 0x7fffffff))\"; done",
     .setup = {},
     .status = "exit 0",
     .out = "SigBlk: 0\nSigIgn: 0\n",
     .out_bytes = 20},
    {.name = "sigpipe_ignored_when_asked",
     .script = "grep '^SigIgn' /proc/self/status | while read -r name mask; do"
               " echo \"$name $((0x$mask & 0x7fffffff))\"; done",
     .setup = {.sigpipe = Sigpipe::ignored},
     .status = "exit 0",
     .out = "SigIgn: 4096\n", // 1 << (SIGPIPE - 1)
     .out_bytes = 13},
    {.name = "group_of_its_own",
     .script = "set -- $(cat /proc/$$/stat); [ \"$5\" -eq $$ ] && echo leads",
     .setup = {},
     .status = "exit 0",
     .out = "leads\n",
     .out_bytes = 6},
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
    {.name = "input_echoed_through_interrupted_calls",
     .script = "sleep 1; exec cat",
     .setup = {.input = large_input},
     .status = "exit 0",
     .out = large_input.substr(0, kept_bytes),
     .out_bytes = large_input.size(),
     .interrupted = true},
    // The write that finds the child gone fails with EPIPE, which ends the
    // input, not the run.
    {.name = "input_left_unread", .script = "exit 0", .setup = {.input = large_input}, .status = "exit 0"},
    // Not ended once sent: cat waits for more until the deadline.
    {.name = "kept_open_pipe_stays_open",
     .script = "exec cat",
     .setup = {.input = "ab", .input_kind = Input::pipe_kept_open, .deadline = print_then_deadline},
     .status = "killed at the deadline of 30 s, after 2 bytes of output, signal SIGKILL",
     .out = "ab",
     .out_bytes = 2},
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

// The test process has no child left, running or unreaped.
void expect_no_child_left()
{
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "a child of the test process is left";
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
        expect_no_child_left();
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

// SIGALRM every millisecond while it lives, to a handler that does nothing
// and, installed without SA_RESTART, has blocking calls fail with EINTR.
class Interruptions {
public:
    Interruptions()
    {
        struct sigaction action = {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGALRM, &action, &previous_) != 0) {
            fail("sigaction");
        }
        set_timer(1000);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;
    Interruptions(Interruptions&&) = delete;
    Interruptions& operator=(Interruptions&&) = delete;
    ~Interruptions()
    {
        set_timer(0);
        (void)sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    static void set_timer(long microseconds)
    {
        const timeval every{.tv_sec = 0, .tv_usec = microseconds};
        const itimerval timer{.it_interval = every, .it_value = every};
        if (setitimer(ITIMER_REAL, &timer, nullptr) != 0) {
            fail("setitimer");
        }
    }
    struct sigaction previous_ = {};
};

// A pidfd for the descendant whose pid starts the output: taken while the
// stand-in is still running, so the descendant is alive and the pid is its.
Fd descendant_pidfd(std::string_view out)
{
    const int pidfd = open_pidfd(std::stoi(std::string(out)));
    if (pidfd < 0) {
        fail("pidfd_open of the descendant");
    }
    return Fd(pidfd);
}

// Whether the process ends within the time that one killed by the harness,
// or with the test process, may take to be gone. One that does not is
// killed here, so that a failed row leaves nothing behind.
bool ends_in_time(const Fd& pidfd)
{
    constexpr std::chrono::seconds end_guard = 60s;
    if (wait_for_end(pidfd.get(), end_guard)) {
        return true;
    }
    (void)send_signal(pidfd.get(), SIGKILL);
    return false;
}

TEST_P(Harness, KeepsItsGuarantee)
{
    const HarnessCase& c = GetParam();
    RunSetup setup = c.setup;
    setup.args = {"-c", c.script};
    Fd descendant;
    if (c.descendant != Descendant::none) {
        setup.on_output = [&](std::string_view data) {
            if (!descendant.open()) {
                descendant = descendant_pidfd(data);
            }
        };
    }
    std::optional<Interruptions> interruptions;
    if (c.interrupted) {
        interruptions.emplace();
    }
    const Outcome run = run_program("/bin/sh", setup);
    interruptions.reset();

    EXPECT_TRUE(std::regex_match(run.status, std::regex(c.status, std::regex::extended))) << run.status;
    EXPECT_LE(run.out.size(), kept_bytes);
    if (c.descendant == Descendant::none) {
        EXPECT_EQ(run.out, c.out);
        if (c.out_bytes) {
            EXPECT_EQ(run.out_bytes, *c.out_bytes);
        }
        return;
    }
    ASSERT_TRUE(descendant.open()) << "the stand-in printed no pid";
    if (c.descendant == Descendant::killed) {
        EXPECT_TRUE(ends_in_time(descendant)) << "the child's process group outlived the deadline";
    } else {
        EXPECT_EQ(send_signal(descendant.get(), SIGKILL), 0)
            << "the descendant in its own session is gone: nothing held the output";
    }
}

// Names a row by its name.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, Harness, testing::ValuesIn(harness_cases), case_name<HarnessCase>);

// A run that throws midway leaves neither its child nor the rest of the
// child's group: the descendant whose pid the stand-in prints.
TEST(HarnessThrowing, LeavesNothingBehind)
{
    Fd descendant;
    const auto throw_on_output = [&](std::string_view data) {
        descendant = descendant_pidfd(data);
        throw std::runtime_error("thrown from the output's reader");
    };
    const RunSetup setup{.args = {"-c", "sleep infinity & echo $!; exec sleep infinity"},
                         .on_output = throw_on_output};
    EXPECT_THROW(run_program("/bin/sh", setup), std::runtime_error);
    expect_no_child_left();
    ASSERT_TRUE(descendant.open()) << "the stand-in printed no pid";
    EXPECT_TRUE(ends_in_time(descendant)) << "the child's process group is left";
}

// A stand-in of known size: dd's one buffer of 32 MiB, filled, besides a
// little for dd and the shell before it.
TEST(HarnessMeasuring, PeakMemoryInKiB)
{
    constexpr long buffer_kib = 32L * 1024;
    constexpr long besides_kib = 8L * 1024;
    const Outcome run = run_program(
        "/bin/sh", {.args = {"-c", "exec dd if=/dev/zero of=/dev/null bs=32M count=1 status=none"},
                    .measure_memory = true});
    EXPECT_EQ(run.status, "exit 0") << run.err;
    EXPECT_GE(run.peak_memory_kib, buffer_kib);
    EXPECT_LE(run.peak_memory_kib, buffer_kib + besides_kib);
}

// The writes to standard output are counted from every thread and every
// process of the run, by write(2) and writev(2), and those elsewhere are
// not; the run ends as it would uncounted.
struct CountingCase {
    const char* name = nullptr;
    std::string program;
    std::vector<std::string> args{};
    std::string status;
    std::string out;
    std::string err{};
    long writes = 0;
};

const CountingCase counting_cases[] = {
    {.name = "threads",
     .program = WRITING_TEST_PROCESS_PATH,
     .status = "exit 0",
     .out = "written\nwritten\nwritten\nwritten\nwritten\n",
     .err = "written\nwritten\n",
     .writes = 5},
    {.name = "processes",
     .program = "/bin/sh",
     .args = {"-c",
              "dd if=/dev/zero bs=2 count=3 status=none; exec dd if=/dev/zero bs=1 count=4 status=none"},
     .status = "exit 0",
     .out = std::string(10, '\0'),
     .writes = 7},
    {.name = "none", .program = "/bin/sh", .args = {"-c", "true"}, .status = "exit 0", .out = ""},
    {.name = "killed",
     .program = "/bin/sh",
     .args = {"-c", "echo before; kill -TERM $$"},
     .status = "signal SIGTERM",
     .out = "before\n",
     .writes = 1},
};

void PrintTo(const CountingCase& c, std::ostream* out)
{
    *out << c.name;
}

class HarnessCounting : public testing::TestWithParam<CountingCase> {};

TEST_P(HarnessCounting, WritesToStandardOutput)
{
    const CountingCase& c = GetParam();
    const Outcome run = run_program(c.program, {.args = c.args, .count_output_writes = true});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.output_writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessCounting, testing::ValuesIn(counting_cases),
                         case_name<CountingCase>);

// The int inserter's calls are counted, those on a failed stream apart,
// and each goes on to write as it would uncounted.
TEST(HarnessCountingInserts, OnGoodAndFailedStreams)
{
    const Outcome run = run_program(INSERTING_TEST_PROCESS_PATH, {.count_inserter_calls = true});
    EXPECT_EQ(run.status, "exit 0") << run.err;
    EXPECT_EQ(run.out, "1\n2\n3\n6\n");
    EXPECT_EQ(run.inserter_calls.all, 6);
    EXPECT_EQ(run.inserter_calls.on_failed_stream, 2);
}

// A run that leaves other than one report of the counts fails, rather than
// pass as one with no calls: one killed before its exit, one that never
// loaded the library, and one whose every process reported.
struct UnreportedCase {
    const char* name = nullptr;
    const char* script = nullptr;
};

const UnreportedCase unreported_cases[] = {
    {.name = "killed", .script = "kill -KILL $$"},
    {.name = "not_loaded", .script = "exec env -u LD_PRELOAD true"},
    {.name = "reported_twice", .script = "/bin/true; /bin/true"},
};

void PrintTo(const UnreportedCase& c, std::ostream* out)
{
    *out << c.name;
}

class HarnessCountingInsertsUnreported : public testing::TestWithParam<UnreportedCase> {};

TEST_P(HarnessCountingInsertsUnreported, Fails)
{
    try {
        run_program("/bin/sh", {.args = {"-c", GetParam().script}, .count_inserter_calls = true});
        ADD_FAILURE() << "the run passed with counts";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("inserter_calls gave not one report"))
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessCountingInsertsUnreported, testing::ValuesIn(unreported_cases),
                         case_name<UnreportedCase>);

// A descriptor moved onto another is closed at once, not when the moved-from
// one goes: a pipe's end left open would keep its reader from the end.
TEST(HarnessDescriptors, MovedOntoIsClosedAtOnce)
{
    Pipe pipe = make_pipe();
    const int was_read_end = pipe.read.get();
    pipe.read = std::move(pipe.write);
    EXPECT_EQ(fcntl(was_read_end, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

// A test process killed from outside, by a timeout, a ^C or the OOM killer,
// runs none of its clean-up: its program must end all the same, through
// whatever wrapper runs it.
struct KilledCase {
    const char* name = nullptr;
    std::vector<std::string> args;
};

std::vector<KilledCase> killed_cases()
{
    std::vector<KilledCase> cases{
        {.name = "plain", .args = {}},
        {.name = "under_peak_memory", .args = {"--measure-memory"}},
    };
    if (!std::string_view(VALGRIND_COMMAND).empty()) {
        cases.push_back({.name = "under_valgrind", .args = {VALGRIND_COMMAND, "--quiet"}});
    }
    return cases;
}

void PrintTo(const KilledCase& c, std::ostream* out)
{
    *out << c.name;
}

// The pids that killed_test_process prints, once both have arrived.
struct KilledPids {
    pid_t test = 0;
    pid_t program = 0;
};

std::optional<KilledPids> pids_in(const std::string& out)
{
    std::istringstream lines(out);
    KilledPids pids;
    std::string test_word;
    std::string program_word;
    if (lines >> test_word >> pids.test >> program_word >> pids.program && test_word == "test" &&
        program_word == "program" && out.ends_with('\n')) {
        return pids;
    }
    return std::nullopt;
}

class HarnessKilled : public testing::TestWithParam<KilledCase> {};

TEST_P(HarnessKilled, LeavesNoProgramRunning)
{
    // What the killed test process made in TMPDIR, peak_memory's figure and
    // valgrind's files among them, it cannot remove: it has a TMPDIR of its
    // own, which goes once its program has ended.
    const TemporaryDirectory tmpdir("killed-test-process");
    std::string out;
    Fd program;
    const auto kill_the_test_process = [&](std::string_view data) {
        out += data;
        const std::optional<KilledPids> pids = pids_in(out);
        if (program.open() || !pids) {
            return;
        }
        // Taken while the test process lives, and with it the program.
        program = descendant_pidfd(std::to_string(pids->program));
        if (kill(pids->test, SIGKILL) != 0) {
            fail("kill of the test process");
        }
    };
    const Outcome run = run_program(KILLED_TEST_PROCESS_PATH, {.args = GetParam().args,
                                                               .environment = {"TMPDIR=" + tmpdir.path()},
                                                               .on_output = kill_the_test_process,
                                                               .deadline = killed_print_guard});
    EXPECT_EQ(run.status, "signal SIGKILL") << run.err;
    ASSERT_TRUE(program.open()) << "no pids from the test process: " << out;
    EXPECT_TRUE(ends_in_time(program)) << "the program outlived the test process that ran it";
}

INSTANTIATE_TEST_SUITE_P(Stand_ins, HarnessKilled, testing::ValuesIn(killed_cases()), case_name<KilledCase>);

} // namespace
