#pragma once

// The monotonic clock, read as whole seconds plus nanoseconds.

#include <cstdint>
#include <functional>

// Current monotonic time: seconds first, then nanoseconds (always below one second).
void ofGetMonotonicTime(unsigned long long& seconds, unsigned long long& nanoseconds);

// Records the start time that elapsed-time readings count from; called once at initialisation.
void ofResetElapsedTimeCounter();

// Time since the last ofResetElapsedTimeCounter(), on the runtime clock (see below).
std::uint64_t ofGetElapsedTimeMicros();
std::uint64_t ofGetElapsedTimeMillis();
float ofGetElapsedTimef();

namespace of {
namespace priv {

// The clock's nanoseconds roll over into seconds here.
constexpr unsigned long long nanosPerSecond = 1000000000ULL;

// A clock read as (seconds, nanoseconds); counters and timers take one so tests can drive time.
using MonotonicClock = std::function<void(unsigned long long& seconds, unsigned long long& nanoseconds)>;

// clock_gettime(CLOCK_MONOTONIC), behind ofGetMonotonicTime.
void getMonotonicTimeLinux(unsigned long long& seconds, unsigned long long& nanoseconds);

// The runtime clock: what elapsed time and the frame counters read. It follows the
// monotonic clock, except while a fixed time step is on: then it stands still between
// frames and moves by exactly one step at each advanceFixedTimeStep(), whatever a frame
// really took. It starts from the latest reading already made and, off again, goes on
// from where the steps left it: it never goes backwards.
void getRuntimeTime(unsigned long long& seconds, unsigned long long& nanoseconds);
// The runtime clock as frame counters read it.
void getFrameTime(unsigned long long& seconds, unsigned long long& nanoseconds);
// A step of 0 turns the fixed time step off. Main thread only, like the frame loop.
void setFixedTimeStep(std::uint64_t nanosPerFrame);
std::uint64_t getFixedTimeStep();
void advanceFixedTimeStep();

} // namespace priv
} // namespace of
