#include "ofUtils.h"

#include <ctime>

namespace {
// What elapsed time counts from, on the runtime clock.
std::uint64_t startTime = 0;

using of::priv::nanosPerSecond;
// Runtime clock state, in nanoseconds of the monotonic clock.
std::uint64_t fixedStep = 0;
std::uint64_t fixedNow = 0;
// Added to the monotonic clock once a fixed step has ended; wraps like the clock does.
std::uint64_t runtimeOffset = 0;
std::uint64_t lastFrameTime = 0;
bool haveFrameTime = false;

std::uint64_t monotonicNanos() {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    of::priv::getMonotonicTimeLinux(seconds, nanos);
    return seconds * nanosPerSecond + nanos;
}

std::uint64_t runtimeNanos() {
    return fixedStep > 0 ? fixedNow : monotonicNanos() + runtimeOffset;
}

void split(std::uint64_t nanos, unsigned long long& seconds, unsigned long long& nanoseconds) {
    seconds = nanos / nanosPerSecond;
    nanoseconds = nanos % nanosPerSecond;
}
} // namespace

void of::priv::getRuntimeTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    split(runtimeNanos(), seconds, nanoseconds);
}

void of::priv::getFrameTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    lastFrameTime = runtimeNanos();
    haveFrameTime = true;
    split(lastFrameTime, seconds, nanoseconds);
}

void of::priv::setFixedTimeStep(std::uint64_t nanosPerFrame) {
    if (nanosPerFrame > 0 && fixedStep == 0) {
        // From the last frame's time, so the first stepped frame is one step long too.
        fixedNow = haveFrameTime ? lastFrameTime : runtimeNanos();
    } else if (nanosPerFrame == 0 && fixedStep > 0) {
        runtimeOffset = fixedNow - monotonicNanos();
    }
    fixedStep = nanosPerFrame;
}

std::uint64_t of::priv::getFixedTimeStep() {
    return fixedStep;
}

void of::priv::advanceFixedTimeStep() {
    fixedNow += fixedStep;
}

void of::priv::getMonotonicTimeLinux(unsigned long long& seconds, unsigned long long& nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    seconds = static_cast<unsigned long long>(now.tv_sec);
    nanoseconds = static_cast<unsigned long long>(now.tv_nsec);
}

void ofGetMonotonicTime(unsigned long long& seconds, unsigned long long& nanoseconds) {
    of::priv::getMonotonicTimeLinux(seconds, nanoseconds);
}

void ofResetElapsedTimeCounter() {
    startTime = runtimeNanos();
}

std::uint64_t ofGetElapsedTimeMicros() {
    const std::uint64_t now = runtimeNanos();
    return now > startTime ? (now - startTime) / 1000ULL : 0;
}

std::uint64_t ofGetElapsedTimeMillis() {
    return ofGetElapsedTimeMicros() / 1000ULL;
}

float ofGetElapsedTimef() {
    return static_cast<float>(static_cast<double>(ofGetElapsedTimeMicros()) / 1000000.0);
}
