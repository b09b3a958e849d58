#include "ofTimer.h"

#include <utility>

namespace {
using of::priv::nanosPerSecond;

// Whether time (s1, n1) lies before time (s2, n2).
bool isBefore(unsigned long long s1, unsigned long long n1, unsigned long long s2, unsigned long long n2) {
    return s1 < s2 || (s1 == s2 && n1 < n2);
}
} // namespace

ofTimer::ofTimer() : ofTimer(ofGetMonotonicTime, of::priv::platformSleep) {}

ofTimer::ofTimer(of::priv::MonotonicClock clock, of::priv::Sleeper sleeper)
    : nextWakeSeconds(0), nextWakeNanos(0), nanosPerPeriod(0), clock(std::move(clock)),
      sleeper(std::move(sleeper)) {
    if (!this->clock) {
        this->clock = ofGetMonotonicTime;
    }
    if (!this->sleeper) {
        this->sleeper = of::priv::platformSleep;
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
    // Subtracted unsigned with a borrow, so a tick centuries away cannot overflow the wait.
    if (isBefore(sec, nanos, nextWakeSeconds, nextWakeNanos)) {
        unsigned long long waitSeconds = nextWakeSeconds - sec;
        unsigned long long waitNanos = 0;
        if (nextWakeNanos >= nanos) {
            waitNanos = nextWakeNanos - nanos;
        } else {
            --waitSeconds;
            waitNanos = nextWakeNanos + nanosPerSecond - nanos;
        }
        sleeper(waitSeconds, waitNanos);
    }
    calculateNextPeriod();
}

void ofTimer::advanceOnePeriod() {
    // Whole seconds first, so a huge period cannot wrap the nanosecond sum.
    nextWakeSeconds += nanosPerPeriod / nanosPerSecond;
    nextWakeNanos += nanosPerPeriod % nanosPerSecond;
    if (nextWakeNanos >= nanosPerSecond) {
        nextWakeSeconds += nextWakeNanos / nanosPerSecond;
        nextWakeNanos %= nanosPerSecond;
    }
}

void ofTimer::calculateNextPeriod() {
    advanceOnePeriod();
    unsigned long long sec = 0;
    unsigned long long nanos = 0;
    clock(sec, nanos);
    if (isBefore(nextWakeSeconds, nextWakeNanos, sec, nanos)) {
        // Overran: restart the cadence from now rather than catch up with a burst of short frames.
        // Restart once only: re-checking would spin for ever when the period is shorter than a clock read.
        clock(nextWakeSeconds, nextWakeNanos);
        advanceOnePeriod();
    }
}
