// SPDX-License-Identifier: MIT
#include "process.hpp"

#include "program_paths.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Owns one file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd)
    {
        if (fd_ < 0) {
            fail("open");
        }
    }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool open() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

Pipe make_pipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    return {.read = Fd(ends[0]), .write = Fd(ends[1])};
}

struct Terminal {
    Fd master;
    Fd slave;
};

Terminal make_terminal()
{
    // O_NOCTTY: the test process must not take the terminal as its own.
    Fd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) {
        fail("pseudo-terminal");
    }
    const char* name = ptsname(master.get());
    if (name == nullptr) {
        fail("ptsname");
    }
    Fd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    return {.master = std::move(master), .slave = std::move(slave)};
}

// An unnamed file holding data, open at its start.
Fd file_holding(std::string_view data)
{
    std::string path = "/tmp/counting-input.XXXXXX";
    Fd file(mkostemp(path.data(), O_CLOEXEC));
    unlink(path.c_str());
    if (::write(file.get(), data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
        lseek(file.get(), 0, SEEK_SET) != 0) {
        fail("writing the input file");
    }
    return file;
}

// A test runner started without standard streams would hand their numbers
// to our pipes, and the child's wiring would then close them.
void ensure_standard_streams_open()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null != fd) {
                fail("reopening a standard stream");
            }
        }
    }
}

std::vector<std::string> environment_with(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): environ is a C array
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        const auto name = variable.substr(0, variable.find('=') + 1);
        const bool overridden =
            std::ranges::any_of(overrides, [&](const std::string& o) { return o.starts_with(name); });
        if (!overridden) {
            result.emplace_back(variable);
        }
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::vector<char*> c_strings(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    // Not const: exec wants char*, which only a string's non-const data() gives.
    // cppcheck-suppress constParameterReference
    std::ranges::transform(strings, std::back_inserter(result), [](std::string& s) { return s.data(); });
    result.push_back(nullptr);
    return result;
}

class SpawnActions {
public:
    SpawnActions()
    {
        if (posix_spawn_file_actions_init(&actions_) != 0) {
            fail("posix_spawn_file_actions_init");
        }
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    SpawnActions(SpawnActions&&) = delete;
    SpawnActions& operator=(SpawnActions&&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }

    void dup2(const Fd& from, int to) { check(posix_spawn_file_actions_adddup2(&actions_, from.get(), to)); }
    void close(int fd) { check(posix_spawn_file_actions_addclose(&actions_, fd)); }
    void open(int fd, const char* path, int flags)
    {
        check(posix_spawn_file_actions_addopen(&actions_, fd, path, flags, 0));
    }
    [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    static void check(int error)
    {
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), "posix_spawn_file_actions");
        }
    }
    posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
public:
    explicit SpawnAttributes(Sigpipe sigpipe)
    {
        sigset_t defaults;
        sigemptyset(&defaults);
        // An ignored SIGPIPE passes to the child as it is; a default one has
        // to be restored, since the test process itself ignores it.
        if (sigpipe == Sigpipe::default_action) {
            sigaddset(&defaults, SIGPIPE);
        }
        sigset_t mask;
        sigemptyset(&mask);
        // A process group of its own, so that a kill at the deadline reaches
        // whatever the child has started too.
        if (posix_spawnattr_init(&attributes_) != 0 ||
            posix_spawnattr_setsigdefault(&attributes_, &defaults) != 0 ||
            posix_spawnattr_setsigmask(&attributes_, &mask) != 0 ||
            posix_spawnattr_setpgroup(&attributes_, 0) != 0 ||
            posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                       POSIX_SPAWN_SETPGROUP) != 0) {
            fail("posix_spawnattr");
        }
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    SpawnAttributes(SpawnAttributes&&) = delete;
    SpawnAttributes& operator=(SpawnAttributes&&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }

    [[nodiscard]] const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

std::string describe(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return "signal " + (name != nullptr ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status)));
    }
    return "status " + std::to_string(status);
}

// The parent's side of a running child: its input to write, its output
// and error to read, until both of those reach their end.
class Session {
public:
    Session(const Setup& setup, pid_t pid, Fd input, Fd output, Fd error)
        : setup_(setup), pid_(pid), input_(std::move(input)), output_(std::move(output)),
          error_(std::move(error)), until_(std::chrono::steady_clock::now() + setup.deadline)
    {
        if (setup_.read_limit == 0) {
            output_.close();
        }
        // A non-blocking pipe was filled before the start.
        if (setup_.input_kind != Input::nonblocking_pipe) {
            to_send_ = setup_.input;
        }
        close_input_when_sent();
    }

    Outcome finish()
    {
        while (output_.open() || error_.open()) {
            step();
        }
        input_.close();
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) {
            fail("waitpid");
        }
        outcome_.status = killed_ ? "killed at the deadline of " + std::to_string(setup_.deadline.count()) +
                                        " s, after " + std::to_string(outcome_.out_bytes) + " bytes of output"
                                  : describe(status);
        return std::move(outcome_);
    }

private:
    void step()
    {
        std::array<pollfd, 3> fds{
            {{.fd = output_.get(), .events = POLLIN, .revents = 0},
             {.fd = error_.get(), .events = POLLIN, .revents = 0},
             {.fd = pending_input() ? input_.get() : -1, .events = POLLOUT, .revents = 0}}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until_ - std::chrono::steady_clock::now());
        const int ready =
            poll(fds.data(), fds.size(), killed_ ? -1 : static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        // Checked on every step, so that a child that never stops writing is
        // stopped too.
        if (!killed_ && std::chrono::steady_clock::now() >= until_) {
            kill(-pid_, SIGKILL);
            killed_ = true;
            input_.close();
        }
        // The input may have been closed above.
        if (fds[2].revents != 0 && pending_input()) {
            write_input();
        }
        if (fds[0].revents != 0) {
            read_output();
        }
        if (fds[1].revents != 0) {
            keep(outcome_.err, read_some(error_));
        }
    }

    [[nodiscard]] bool pending_input() const { return input_.open() && sent_ < to_send_.size(); }

    void write_input()
    {
        const auto chunk = to_send_.substr(sent_, PIPE_BUF);
        const ssize_t n = ::write(input_.get(), chunk.data(), chunk.size());
        if (n < 0) {
            input_.close(); // the child has stopped reading
            return;
        }
        sent_ += static_cast<std::size_t>(n);
        close_input_when_sent();
    }

    // A plain pipe ends its input once all of it is sent; the other kinds
    // stay open until the run ends.
    void close_input_when_sent()
    {
        if (setup_.input_kind == Input::pipe && sent_ == to_send_.size()) {
            input_.close();
        }
    }

    void read_output()
    {
        const std::string_view data = read_some(output_);
        if (setup_.on_output) {
            if (!data.empty()) {
                setup_.on_output(data);
            }
        } else {
            keep(outcome_.out, data);
        }
        outcome_.out_bytes += data.size();
        if (outcome_.out_bytes >= setup_.read_limit) {
            output_.close();
        }
    }

    // The next bytes from fd, or none once it has reached its end.
    std::string_view read_some(Fd& fd)
    {
        const ssize_t n = ::read(fd.get(), buffer_.data(), buffer_.size());
        if (n <= 0) {
            fd.close();
            return {};
        }
        return {buffer_.data(), static_cast<std::size_t>(n)};
    }

    static void keep(std::string& into, std::string_view data)
    {
        into.append(data.substr(0, kept_bytes - std::min(kept_bytes, into.size())));
    }

    Setup setup_;
    pid_t pid_;
    Fd input_;
    Fd output_;
    Fd error_;
    std::chrono::steady_clock::time_point until_;
    std::string_view to_send_; // in setup_
    std::size_t sent_ = 0;
    // As much as the output pipe holds, taken in one read.
    std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 20U);
    bool killed_ = false;
    Outcome outcome_;
};

// Where peak_memory writes its figure; removed when the run is over.
class ReportFile {
public:
    ReportFile() { Fd file(mkstemp(path_.data())); }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ReportFile(ReportFile&&) = delete;
    ReportFile& operator=(ReportFile&&) = delete;
    ~ReportFile() { unlink(path_.c_str()); }

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] long read() const
    {
        std::ifstream in(path_);
        long value = 0;
        if (!(in >> value) || value <= 0) {
            throw std::runtime_error("peak_memory gave no figure in " + path_);
        }
        return value;
    }

private:
    std::string path_ = "/tmp/peak_memory.XXXXXX";
};

} // namespace

Outcome run_program(const std::string& program, const Setup& setup)
{
    ensure_standard_streams_open();
    // Writing to a child that has gone must fail, not end the test process.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        fail("ignoring SIGPIPE");
    }

    std::optional<ReportFile> report;
    std::vector<std::string> command;
    if (setup.measure_memory) {
        report.emplace();
        command = {PEAK_MEMORY_PATH, report->path()};
    }
    command.insert(command.end(), setup.wrapper.begin(), setup.wrapper.end());
    command.push_back(program);
    command.insert(command.end(), setup.args.begin(), setup.args.end());
    std::vector<std::string> environment = environment_with(setup.environment);
    std::vector<char*> argv = c_strings(command);
    std::vector<char*> envp = c_strings(environment);

    SpawnActions actions;
    Pipe error = make_pipe();
    actions.dup2(error.write, STDERR_FILENO);

    Pipe output;
    switch (setup.output) {
    case Output::pipe:
        output = make_pipe();
        // Big reads keep the long runs' checker from being the bottleneck;
        // without them the runs are only slower.
        (void)fcntl(output.read.get(), F_SETPIPE_SZ, 1 << 20);
        actions.dup2(output.write, STDOUT_FILENO);
        break;
    case Output::null_device:
        actions.open(STDOUT_FILENO, "/dev/null", O_WRONLY);
        break;
    case Output::full_device:
        actions.open(STDOUT_FILENO, "/dev/full", O_WRONLY);
        break;
    case Output::closed:
        actions.close(STDOUT_FILENO);
        break;
    }

    Fd input;
    Fd child_input;
    switch (setup.input_kind) {
    case Input::pipe:
    case Input::pipe_kept_open:
    case Input::nonblocking_pipe: {
        Pipe pipe = make_pipe();
        input = std::move(pipe.write);
        child_input = std::move(pipe.read);
        if (setup.input_kind == Input::nonblocking_pipe) {
            // The flag belongs to the pipe's reading end, which the child
            // shares.
            if (fcntl(child_input.get(), F_SETFL, O_NONBLOCK) != 0) {
                fail("fcntl");
            }
            if (::write(input.get(), setup.input.data(), setup.input.size()) !=
                static_cast<ssize_t>(setup.input.size())) {
                fail("filling the input pipe");
            }
        }
        actions.dup2(child_input, STDIN_FILENO);
        break;
    }
    case Input::terminal: {
        Terminal terminal = make_terminal();
        input = std::move(terminal.master);
        child_input = std::move(terminal.slave);
        actions.dup2(child_input, STDIN_FILENO);
        break;
    }
    case Input::regular_file:
        child_input = file_holding(setup.input);
        actions.dup2(child_input, STDIN_FILENO);
        break;
    case Input::closed:
        actions.close(STDIN_FILENO);
        break;
    case Input::null_device:
        actions.open(STDIN_FILENO, "/dev/null", O_RDONLY);
        break;
    case Input::directory:
        actions.open(STDIN_FILENO, "/", O_RDONLY | O_DIRECTORY);
        break;
    case Input::write_only:
        actions.open(STDIN_FILENO, "/dev/null", O_WRONLY);
        break;
    }

    const SpawnAttributes attributes(setup.sigpipe);
    pid_t pid = 0;
    const int error_code =
        posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
    if (error_code != 0) {
        throw std::system_error(error_code, std::generic_category(), "posix_spawn " + command[0]);
    }
    // The child has its own copies; the run ends when its ends close.
    child_input.close();
    output.write.close();
    error.write.close();

    Session session(setup, pid, std::move(input), std::move(output.read), std::move(error.read));
    Outcome outcome = session.finish();
    if (report) {
        outcome.peak_memory_kib = report->read();
    }
    return outcome;
}
