// SPDX-License-Identifier: MIT
// inserter_calls, preloaded into a program (LD_PRELOAD): counts its calls
// of the int inserter, std::ostream::operator<<(int), and of them those made
// on a stream that was already not good(), the work of a listing that goes
// on past a failed write. Each call goes on to libstdc++'s own inserter
// unchanged. At exit it appends "CALLS ON_FAILED_STREAM" as a line to the
// file that COUNTING_INSERTER_CALLS_REPORT names; a run that leaves no line
// was killed, or ran without this library.
//
// A call on a failed stream makes no system call, as the inserter's sentry
// stops it before any output: only a count of the calls shows that it was
// made. The programs call the inserter in libstdc++ through the dynamic
// linker, so a definition of the same symbol in a preloaded library takes
// their calls first.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The inserter as the ABI has it: a member function takes its object as a
// first argument, and a reference is returned as a pointer.
using Inserter = std::ostream* (*)(std::ostream*, int);

std::atomic<long> calls{0};
std::atomic<long> calls_on_failed_stream{0};

Inserter find_real_inserter()
{
    void* real = dlvsym(RTLD_NEXT, "_ZNSolsEi", "GLIBCXX_3.4");
    if (real == nullptr) {
        real = dlsym(RTLD_NEXT, "_ZNSolsEi");
    }
    if (real == nullptr) {
        (void)std::fprintf(stderr, "inserter_calls: no std::ostream::operator<<(int) to call\n");
        std::abort();
    }
    // dlsym gives a function as an object pointer, which POSIX has it convert
    // back.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<Inserter>(real);
}

// Appends the counts to the report: the one write of this process, after
// the program's own output is flushed, since the static objects it made
// after this library was loaded are destroyed first.
[[gnu::destructor]] void report_calls()
{
    const char* path = std::getenv("COUNTING_INSERTER_CALLS_REPORT");
    if (path == nullptr) {
        return;
    }
    const int report = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (report < 0 || dprintf(report, "%ld %ld\n", calls.load(), calls_on_failed_stream.load()) < 0 ||
        close(report) != 0) {
        (void)std::fprintf(stderr, "inserter_calls: no report in %s\n", path);
    }
}

} // namespace

// The inserter's mangled name, std::ostream::operator<<(int), defined with C
// linkage, as no C++ declaration of a member can be outside its class.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" std::ostream* _ZNSolsEi(std::ostream* stream, int value)
{
    static const Inserter real = find_real_inserter();
    calls.fetch_add(1, std::memory_order_relaxed);
    if (!stream->good()) {
        calls_on_failed_stream.fetch_add(1, std::memory_order_relaxed);
    }
    return real(stream, value);
}
