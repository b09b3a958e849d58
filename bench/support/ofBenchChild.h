#pragma once

// Runs a measurement in a child process of its own, so that each one starts
// with a fresh main loop, window and heap, and hands its result back through
// a pipe. The result must be trivially copyable; a failed child gives R{}.

#include <cstdio>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

template <typename Body> auto ofBenchInChild(Body body) -> decltype(body()) {
    using R = decltype(body());
    static_assert(std::is_trivially_copyable_v<R>, "a child's result crosses a pipe as bytes");
    int fds[2];
    if (pipe(fds) != 0) return R{};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const R r = body();
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    R r;
    if (pid < 0 || read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = R{};
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return r;
}
