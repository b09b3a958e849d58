#include "ofUtils.h"

#include <atomic>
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
// The latest reading handed out, on any thread: a fixed step starts from it, so no later
// reading is earlier than one already seen.
std::atomic<std::uint64_t> latestReading{0};

std::uint64_t monotonicNanos() {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    of::priv::getMonotonicTimeLinux(seconds, nanos);
    return seconds * nanosPerSecond + nanos;
}

std::uint64_t runtimeNanos() {
    const std::uint64_t now = fixedStep > 0 ? fixedNow : monotonicNanos() + runtimeOffset;
    std::uint64_t seen = latestReading.load(std::memory_order_relaxed);
    while (seen < now && !latestReading.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return now;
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
    split(runtimeNanos(), seconds, nanoseconds);
}

void of::priv::setFixedTimeStep(std::uint64_t nanosPerFrame) {
    if (nanosPerFrame > 0 && fixedStep == 0) {
        // Not from the start of the frame: readings made since then would be undercut. When
        // nothing read the clock since the frame began, the first stepped frame is one step too.
        fixedNow = latestReading.load(std::memory_order_relaxed);
        if (fixedNow == 0) {
            fixedNow = runtimeNanos();
        }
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
