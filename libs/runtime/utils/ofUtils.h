#pragma once

// The monotonic clock, read as whole seconds plus nanoseconds.

#include <cstdint>
#include <functional>

// Current monotonic time: seconds first, then nanoseconds (always below one second).
void ofGetMonotonicTime(unsigned long long& seconds, unsigned long long& nanoseconds);

// Records the start time that elapsed-time readings count from; called once at initialisation.
void ofResetElapsedTimeCounter();

// Time since the last ofResetElapsedTimeCounter().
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

} // namespace priv
} // namespace of
