#include "ofUtils.h"

#include <ctime>

namespace {
unsigned long long startTimeSeconds = 0;
unsigned long long startTimeNanos = 0;

using of::priv::nanosPerSecond;
} // namespace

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
    ofGetMonotonicTime(startTimeSeconds, startTimeNanos);
}

std::uint64_t ofGetElapsedTimeMicros() {
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    ofGetMonotonicTime(seconds, nanos);
    const unsigned long long now = seconds * nanosPerSecond + nanos;
    const unsigned long long start = startTimeSeconds * nanosPerSecond + startTimeNanos;
    return now > start ? (now - start) / 1000ULL : 0;
}

std::uint64_t ofGetElapsedTimeMillis() {
    return ofGetElapsedTimeMicros() / 1000ULL;
}

float ofGetElapsedTimef() {
    return static_cast<float>(static_cast<double>(ofGetElapsedTimeMicros()) / 1000000.0);
}
