#pragma once

// A clock's reading in seconds: CLOCK_MONOTONIC for wall time, the thread or
// process CPU-time clocks for the CPU a measurement spent.

#include <time.h>

inline double ofBenchClockSeconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
