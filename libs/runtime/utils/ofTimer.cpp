#include "ofTimer.h"

#include <ctime>
#include <utility>

namespace {
constexpr unsigned long long kNanosPerSecond = 1000000000ULL;
}

void of::priv::sleepLinux(unsigned long long seconds, unsigned long long nanoseconds) {
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>(nanoseconds);
    // The remainder after an interruption is ignored on purpose: the frame just starts early.
    nanosleep(&duration, nullptr);
}

ofTimer::ofTimer() : ofTimer(ofGetMonotonicTime, of::priv::sleepLinux) {}

ofTimer::ofTimer(of::priv::MonotonicClock clock, of::priv::Sleeper sleeper)
    : nextWakeSeconds(0), nextWakeNanos(0), nanosPerPeriod(0), clock(std::move(clock)),
      sleeper(std::move(sleeper)) {
    if (!this->clock) {
        this->clock = ofGetMonotonicTime;
    }
    if (!this->sleeper) {
        this->sleeper = of::priv::sleepLinux;
    }
}

void ofTimer::setPeriodicEvent(std::uint64_t nanoseconds) {
    nanosPerPeriod = nanoseconds;
    reset();
}

void ofTimer::reset() {
    clock(nextWakeSeconds, nextWakeNanos);
    advanceOnePeriod();
}

void ofTimer::waitNext() {
    unsigned long long sec = 0;
    unsigned long long nanos = 0;
    clock(sec, nanos);
    const long long remaining = (static_cast<long long>(nextWakeSeconds) - static_cast<long long>(sec)) *
                                    static_cast<long long>(kNanosPerSecond) +
                                (static_cast<long long>(nextWakeNanos) - static_cast<long long>(nanos));
    if (remaining > 0) {
        const auto wait = static_cast<unsigned long long>(remaining);
        sleeper(wait / kNanosPerSecond, wait % kNanosPerSecond);
    }
    calculateNextPeriod();
}

void ofTimer::advanceOnePeriod() {
    nextWakeNanos += nanosPerPeriod;
    if (nextWakeNanos >= kNanosPerSecond) {
        nextWakeSeconds += nextWakeNanos / kNanosPerSecond;
        nextWakeNanos %= kNanosPerSecond;
    }
}

void ofTimer::calculateNextPeriod() {
    advanceOnePeriod();
    unsigned long long sec = 0;
    unsigned long long nanos = 0;
    clock(sec, nanos);
    if (nextWakeSeconds < sec || (nextWakeSeconds == sec && nextWakeNanos < nanos)) {
        // Overran: restart the cadence from now rather than catch up with a burst of short frames.
        // Restart once only: re-checking would spin for ever when the period is shorter than a clock read.
        clock(nextWakeSeconds, nextWakeNanos);
        advanceOnePeriod();
    }
}
