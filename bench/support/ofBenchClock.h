#pragma once

// A clock's reading in seconds: CLOCK_MONOTONIC for wall time, the thread or
// process CPU-time clocks for the CPU a measurement spent.

#include <time.h>

inline double ofBenchClockSeconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What `frames` calls of `frame` took: wall time, the calling thread's CPU
// time and the whole process's CPU time, in seconds.
struct ofBenchTimes {
    double seconds = 0;
    double mainThreadCpu = 0;
    double processCpu = 0;
    int frames = 0;
};

template <typename Frame> ofBenchTimes ofBenchTimeFrames(int frames, Frame&& frame) {
    ofBenchTimes t;
    const double wall = ofBenchClockSeconds(CLOCK_MONOTONIC);
    const double thread = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = ofBenchClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < frames; ++i)
        frame();
    t.seconds = ofBenchClockSeconds(CLOCK_MONOTONIC) - wall;
    t.mainThreadCpu = ofBenchClockSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    t.processCpu = ofBenchClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
    t.frames = frames;
    return t;
}
