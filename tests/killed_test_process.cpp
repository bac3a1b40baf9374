// SPDX-License-Identifier: MIT
// killed_test_process [--measure-memory] [WRAPPER...]: a test process for
// the harness's self-tests to kill from outside. It runs a stand-in that
// never ends, under WRAPPER if one is given, and once the stand-in runs it
// prints "test PID" and "program PID" on lines of their own. It exits 1 if
// its run ends by itself.

#include "process.hpp"

#include <iostream>
#include <span>
#include <string_view>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::span args(argv, static_cast<std::size_t>(argc));
    args = args.subspan(1);
    RunSetup setup{.args = {"-c", "echo $$; exec sleep infinity"}};
    if (!args.empty() && std::string_view(args.front()) == "--measure-memory") {
        setup.measure_memory = true;
        args = args.subspan(1);
    }
    setup.wrapper.assign(args.begin(), args.end());
    setup.on_output = [](std::string_view pid_line) {
        std::cout << "test " << getpid() << "\nprogram " << pid_line << std::flush;
    };
    run_program("/bin/sh", setup);
    return 1;
}
