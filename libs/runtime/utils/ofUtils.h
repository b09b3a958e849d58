#pragma once

// The monotonic clock, read as whole seconds plus nanoseconds.

#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

// Current monotonic time: seconds first, then nanoseconds (always below one second).
void ofGetMonotonicTime(unsigned long long& seconds, unsigned long long& nanoseconds);

// Records the start time that elapsed-time readings count from; called once at initialisation.
void ofResetElapsedTimeCounter();

// Time since the last ofResetElapsedTimeCounter(), on the runtime clock (see below).
std::uint64_t ofGetElapsedTimeMicros();
std::uint64_t ofGetElapsedTimeMillis();
float ofGetElapsedTimef();

// Wall-clock milliseconds since the Unix epoch.
std::uint64_t ofGetSystemTimeMillis();
std::uint64_t ofGetSystemTimeMicros();
// Local time of day.
int ofGetHours();
int ofGetMinutes();
int ofGetSeconds();
// Local time as strftime formats it, plus %i for milliseconds; the default is
// "%Y-%m-%d-%H-%M-%S-%i", safe in file names. An empty format gives "".
std::string ofGetTimestampString();
std::string ofGetTimestampString(const std::string& format);

// Streamed as operator<< does.
template <class T> std::string ofToString(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
// Fixed notation with `precision` digits after the point (negative counts as 0).
template <class T> std::string ofToString(const T& value, int precision) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(precision < 0 ? 0 : precision) << value;
    return out.str();
}
// As above, padded on the left with `fill` to at least `width` characters.
template <class T> std::string ofToString(const T& value, int precision, int width, char fill = ' ') {
    std::ostringstream out;
    out << std::fixed << std::setfill(fill) << std::setw(width < 0 ? 0 : width)
        << std::setprecision(precision < 0 ? 0 : precision) << value;
    return out.str();
}
// Padded to `width` with `fill`, no precision applied.
template <class T> std::string ofToString(const T& value, int width, char fill) {
    std::ostringstream out;
    out << std::setfill(fill) << std::setw(width < 0 ? 0 : width) << value;
    return out.str();
}
inline std::string ofToString(const std::string& value) {
    return value;
}
inline std::string ofToString(const char* value) {
    return value ? std::string(value) : std::string();
}

// Leading blanks skipped, then as much of a number as there is; text that starts with no number
// gives 0 with a warning, a value beyond the range saturates with a warning.
int ofToInt(const std::string& text);
std::int64_t ofToInt64(const std::string& text);
float ofToFloat(const std::string& text);
double ofToDouble(const std::string& text);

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
// really took. The steps start from the last frame's time; a reading made in the frame
// since holds the clock there until the steps pass it. Off again, it goes on from where the
// steps left it: it never goes backwards.
void getRuntimeTime(unsigned long long& seconds, unsigned long long& nanoseconds);
// The runtime clock for frame counters: also notes the reading as the last frame's time,
// where a fixed time step starts from.
void getFrameTime(unsigned long long& seconds, unsigned long long& nanoseconds);
// A step of 0 turns the fixed time step off. Main thread only, like the frame loop.
void setFixedTimeStep(std::uint64_t nanosPerFrame);
std::uint64_t getFixedTimeStep();
void advanceFixedTimeStep();

} // namespace priv
} // namespace of
