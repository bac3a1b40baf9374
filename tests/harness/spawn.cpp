// SPDX-License-Identifier: MIT
#include "spawn.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace {

// posix_spawn's functions return their error rather than set errno.
void check(int error, const char* what)
{
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), what);
    }
}

template <typename T, int (*destroy)(T*)> struct Destroy {
    void operator()(T* object) const
    {
        destroy(object);
        std::default_delete<T>()(object);
    }
};
using FileActions = std::unique_ptr<posix_spawn_file_actions_t,
                                    Destroy<posix_spawn_file_actions_t, posix_spawn_file_actions_destroy>>;
using Attributes = std::unique_ptr<posix_spawnattr_t, Destroy<posix_spawnattr_t, posix_spawnattr_destroy>>;

FileActions make_file_actions()
{
    auto actions = std::make_unique<posix_spawn_file_actions_t>();
    check(posix_spawn_file_actions_init(actions.get()), "posix_spawn_file_actions_init");
    return FileActions(actions.release());
}

Attributes make_attributes(Sigpipe sigpipe)
{
    auto attributes = std::make_unique<posix_spawnattr_t>();
    check(posix_spawnattr_init(attributes.get()), "posix_spawnattr_init");
    Attributes owned(attributes.release());
    // Whatever the test process ignores or blocks, the child starts clean;
    // an ignored SIGPIPE is left out of the reset, so that it passes on as
    // the test process has it.
    sigset_t defaults;
    sigfillset(&defaults);
    if (sigpipe == Sigpipe::ignored) {
        sigdelset(&defaults, SIGPIPE);
    }
    sigset_t mask;
    sigemptyset(&mask);
    check(posix_spawnattr_setsigdefault(owned.get(), &defaults), "posix_spawnattr_setsigdefault");
    check(posix_spawnattr_setsigmask(owned.get(), &mask), "posix_spawnattr_setsigmask");
    // A process group of its own, so that a kill at the deadline reaches
    // whatever the child has started too.
    check(posix_spawnattr_setpgroup(owned.get(), 0), "posix_spawnattr_setpgroup");
    check(posix_spawnattr_setflags(owned.get(),
                                   POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP),
          "posix_spawnattr_setflags");
    return owned;
}

// The standard streams that the child opens for itself, or finds closed.
struct Device {
    std::variant<Input, Output> kind;
    const char* path = nullptr; // none: closed
    int flags = 0;
};

const Device devices[] = {
    {.kind = Input::null_device, .path = "/dev/null", .flags = O_RDONLY},
    {.kind = Input::directory, .path = "/", .flags = O_RDONLY | O_DIRECTORY},
    {.kind = Input::write_only, .path = "/dev/null", .flags = O_WRONLY},
    {.kind = Input::closed, .path = nullptr, .flags = 0},
    {.kind = Output::null_device, .path = "/dev/null", .flags = O_WRONLY},
    {.kind = Output::full_device, .path = "/dev/full", .flags = O_WRONLY},
    {.kind = Output::closed, .path = nullptr, .flags = 0},
};

// Adds the device's opening or closing, if kind is a device.
bool wire_device(posix_spawn_file_actions_t* actions, std::variant<Input, Output> kind)
{
    const auto* device = std::ranges::find(devices, kind, &Device::kind);
    if (device == std::end(devices)) {
        return false;
    }
    const int fd = std::holds_alternative<Input>(kind) ? STDIN_FILENO : STDOUT_FILENO;
    check(device->path == nullptr
              ? posix_spawn_file_actions_addclose(actions, fd)
              : posix_spawn_file_actions_addopen(actions, fd, device->path, device->flags, 0),
          "posix_spawn_file_actions");
    return true;
}

// A pipe whose reading end, shared with the child, is non-blocking, holding
// all of data before the start.
Pipe nonblocking_pipe_holding(std::string_view data)
{
    Pipe pipe = make_pipe();
    if (fcntl(pipe.read.get(), F_SETFL, O_NONBLOCK) != 0 ||
        fcntl(pipe.write.get(), F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
    const int size = fcntl(pipe.write.get(), F_GETPIPE_SZ);
    if (size >= 0 && data.size() > static_cast<std::size_t>(size)) {
        (void)fcntl(pipe.write.get(), F_SETPIPE_SZ,
                    static_cast<int>(std::min<std::size_t>(data.size(), INT_MAX)));
    }
    if (::write(pipe.write.get(), data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        fail("an input larger than a non-blocking pipe can hold");
    }
    return pipe;
}

// The child's standard input, and the parent's end of it.
struct InputWiring {
    Fd parent;
    Fd child;
};

InputWiring wire_input(const RunSetup& setup)
{
    switch (setup.input_kind) {
    case Input::pipe:
    case Input::pipe_kept_open: {
        Pipe pipe = make_pipe();
        return {.parent = std::move(pipe.write), .child = std::move(pipe.read)};
    }
    case Input::nonblocking_pipe: {
        Pipe pipe = nonblocking_pipe_holding(setup.input);
        return {.parent = std::move(pipe.write), .child = std::move(pipe.read)};
    }
    case Input::terminal: {
        Terminal terminal = make_terminal();
        return {.parent = std::move(terminal.master), .child = std::move(terminal.slave)};
    }
    case Input::regular_file:
        return {.parent = Fd(), .child = file_holding(setup.input)};
    default:
        return {};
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

} // namespace

Spawned spawn(const std::vector<std::string>& command, const RunSetup& setup)
{
    const FileActions actions = make_file_actions();
    Spawned child;

    Pipe error = make_pipe();
    check(posix_spawn_file_actions_adddup2(actions.get(), error.write.get(), STDERR_FILENO), "dup2 stderr");
    child.error = std::move(error.read);

    Pipe output;
    if (!wire_device(actions.get(), setup.output)) {
        output = make_pipe();
        // Big reads keep the long runs' checker from being the bottleneck;
        // without them the runs are only slower.
        (void)fcntl(output.read.get(), F_SETPIPE_SZ, 1 << 20);
        check(posix_spawn_file_actions_adddup2(actions.get(), output.write.get(), STDOUT_FILENO),
              "dup2 stdout");
        child.output = std::move(output.read);
    }

    InputWiring input;
    if (!wire_device(actions.get(), setup.input_kind)) {
        input = wire_input(setup);
        check(posix_spawn_file_actions_adddup2(actions.get(), input.child.get(), STDIN_FILENO), "dup2 stdin");
        child.input = std::move(input.parent);
    }
    // Descriptors the test process opened without close-on-exec stay here.
    check(posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1), "closefrom");

    const Attributes attributes = make_attributes(setup.sigpipe);
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = environment_with(setup.environment);
    const std::vector<char*> argv = c_strings(arguments);
    const std::vector<char*> envp = c_strings(environment);
    pid_t pid = 0;
    check(posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data()),
          ("posix_spawn " + command[0]).c_str());
    child.process = ChildProcess(pid);
    return child;
}
