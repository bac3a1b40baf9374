// SPDX-License-Identifier: MIT
// output_writes FILE COMMAND [ARG...]: runs COMMAND and writes to FILE how
// many write(2) and writev(2) calls COMMAND, its threads and the processes
// it starts made to their standard output, then ends as COMMAND ended.
//
// The calls are counted as the kernel takes them, however slow the run:
// COMMAND runs under a seccomp filter that hands each of them to this
// process, which counts it and lets it go on unchanged. An emulator, as
// qemu-user, makes one such call of its own for each of its guest's. Nothing
// traces COMMAND, so a sanitizer's leak checker, which traces the program's
// own threads at exit, still can; and this process stays outside the
// filter, so nothing it does waits on itself.
//
// COMMAND is killed when this process dies, as die_with_parent has this
// one killed with the test process.

#include "ending.hpp"
#include "parent_death.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int usage_error = 125;
constexpr int cannot_run = 126;

constexpr sock_filter statement(std::uint16_t code, std::uint32_t k)
{
    return {.code = code, .jt = 0, .jf = 0, .k = k};
}

constexpr sock_filter jump_if_equal(std::uint32_t k, std::uint8_t if_equal, std::uint8_t otherwise)
{
    return {.code = BPF_JMP | BPF_JEQ | BPF_K, .jt = if_equal, .jf = otherwise, .k = k};
}

// The descriptor, an int, is the low half of the first argument's 64 bits.
constexpr auto descriptor_at = static_cast<std::uint32_t>(
    offsetof(seccomp_data, args) + (std::endian::native == std::endian::big ? sizeof(std::uint32_t) : 0));

// Hands each write and writev to descriptor 1 to the listener and lets
// every other call through. The numbers are this machine's: a program of
// another architecture runs under an emulator, whose calls they are. A
// jump skips the number of instructions it gives.
constexpr std::array filter{
    statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    jump_if_equal(SYS_write, 1, 0),
    jump_if_equal(SYS_writev, 0, 3),
    statement(BPF_LD | BPF_W | BPF_ABS, descriptor_at),
    jump_if_equal(STDOUT_FILENO, 0, 1),
    statement(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
};

// Puts this process under the filter and returns its listener, or -1.
int take_filter()
{
    // Without privilege, a process takes a filter only once nothing it
    // runs can gain any.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        std::perror("output_writes: prctl");
        return -1;
    }
    std::array instructions = filter;
    sock_fprog program{.len = instructions.size(), .filter = instructions.data()};
    const auto listener = static_cast<int>(
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    if (listener < 0) {
        std::perror("output_writes: seccomp");
    }
    return listener;
}

// A descriptor passed over a socket, with one byte to carry it.
struct Passing {
    char byte = 0;
    iovec data{.iov_base = &byte, .iov_len = 1};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr message{.msg_name = nullptr,
                   .msg_namelen = 0,
                   .msg_iov = &data,
                   .msg_iovlen = 1,
                   .msg_control = control.data(),
                   .msg_controllen = control.size(),
                   .msg_flags = 0};

    Passing() = default;
    Passing(const Passing&) = delete;
    Passing& operator=(const Passing&) = delete;
    Passing(Passing&&) = delete;
    Passing& operator=(Passing&&) = delete;
    ~Passing() = default;
};

bool send_descriptor(int socket, int fd)
{
    Passing passing;
    cmsghdr* header = CMSG_FIRSTHDR(&passing.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fd);
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    return sendmsg(socket, &passing.message, 0) == 1;
}

// The descriptor sent, or -1 if none came.
int receive_descriptor(int socket)
{
    Passing passing;
    if (recvmsg(socket, &passing.message, MSG_CMSG_CLOEXEC) != 1) {
        return -1;
    }
    const cmsghdr* header = CMSG_FIRSTHDR(&passing.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS || header->cmsg_len != CMSG_LEN(sizeof(int))) {
        return -1;
    }
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// The child: sends the filter's listener to the parent, then becomes the
// command under it.
[[noreturn]] void run_filtered(pid_t parent, int socket, std::span<char*> command)
{
    const int listener = die_with(parent) ? take_filter() : -1;
    if (listener < 0 || !send_descriptor(socket, listener)) {
        _exit(cannot_run);
    }
    (void)close(listener);
    (void)close(socket);
    execv(command[0], command.data());
    (void)std::fprintf(stderr, "output_writes: %s: %s\n", command[0], std::strerror(errno));
    _exit(cannot_run);
}

// Lets the next call waiting at the listener go on; 1 if it did, 0 if its
// caller was gone or interrupted first (an interrupted call that starts
// again comes again), -1 if the listener failed.
int let_through(int listener)
{
    seccomp_notif call{}; // zeroed, as the kernel asks
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
        return errno == ENOENT || errno == EINTR ? 0 : -1;
    }
    seccomp_notif_resp answer{.id = call.id, .val = 0, .error = 0, .flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE};
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer) != 0) {
        return errno == ENOENT ? 0 : -1;
    }
    return 1;
}

// Counts the calls until the child has ended; -1 if counting failed.
long count_until_end(int listener, int child)
{
    long calls = 0;
    for (;;) {
        std::array ready{pollfd{.fd = listener, .events = POLLIN, .revents = 0},
                         pollfd{.fd = child, .events = POLLIN, .revents = 0}};
        if (poll(ready.data(), ready.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // Calls first: the child cannot end while one of them waits here.
        // The listener hangs up once nothing is left under the filter.
        if ((ready[0].revents & POLLIN) != 0) {
            const int passed = let_through(listener);
            if (passed < 0) {
                return -1;
            }
            calls += passed;
        } else if (ready[0].revents != 0 || ready[1].revents != 0) {
            return calls;
        }
    }
}

// Counts the child's calls until it has ended; -1 if that failed. A child
// that could not take the filter has said why.
long count_child(int socket, pid_t pid)
{
    const int listener = receive_descriptor(socket);
    if (listener < 0) {
        return -1;
    }
    const auto child = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const long calls = child >= 0 ? count_until_end(listener, child) : -1;
    if (calls < 0) {
        std::perror("output_writes: counting");
    }
    return calls;
}

} // namespace

int main(int argc, char** argv)
{
    const std::span args(argv, static_cast<std::size_t>(argc));
    if (args.size() < 3) {
        return usage_error;
    }
    std::array<int, 2> sockets{};
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets.data()) != 0) {
        std::perror("output_writes: socketpair");
        return cannot_run;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("output_writes: fork");
        return cannot_run;
    }
    if (pid == 0) {
        run_filtered(parent, sockets[1], args.subspan(2));
    }
    (void)close(sockets[1]);
    const long calls = count_child(sockets[0], pid);
    if (calls < 0) {
        (void)kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return cannot_run;
        }
    }
    const int report = open(args[1], O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (calls < 0 || report < 0 || dprintf(report, "%ld\n", calls) < 0 || close(report) != 0) {
        return cannot_run;
    }
    return end_as(status, cannot_run);
}
