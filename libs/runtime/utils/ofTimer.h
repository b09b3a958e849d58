#pragma once

// Sleeps until the next tick of a fixed period, keeping a steady cadence while frames keep up.

#include "ofUtils.h"

#include <cstdint>
#include <functional>

namespace of {
namespace priv {
// Sleeps for (seconds, nanoseconds); the seam through which tests see the timer's sleeps.
using Sleeper = std::function<void(unsigned long long seconds, unsigned long long nanoseconds)>;
// The platform's sleep (utils/linux/, utils/web/): nanosleep on the desktop, where an
// interrupted sleep simply ends early; nothing in the browser, whose animation frames pace.
void platformSleep(unsigned long long seconds, unsigned long long nanoseconds);
} // namespace priv
} // namespace of

class ofTimer {
public:
    // Period 0 and next wake time zero.
    ofTimer();
    ofTimer(of::priv::MonotonicClock clock, of::priv::Sleeper sleeper);

    // Sets the period and schedules the first tick one period from now.
    void setPeriodicEvent(std::uint64_t nanoseconds);
    // Restarts the cadence: the next tick is one period from now.
    void reset();

    // Sleeps until the next tick (not at all when it has passed), then schedules the one after.
    void waitNext();
    // Advances the next tick by one period; if that is already past, restarts one period after now.
    void calculateNextPeriod();

    unsigned long long getNextWakeSeconds() const { return nextWakeSeconds; }
    unsigned long long getNextWakeNanos() const { return nextWakeNanos; }
    std::uint64_t getNanosPerPeriod() const { return nanosPerPeriod; }

private:
    void advanceOnePeriod();

    unsigned long long nextWakeSeconds;
    unsigned long long nextWakeNanos;
    std::uint64_t nanosPerPeriod;
    of::priv::MonotonicClock clock;
    of::priv::Sleeper sleeper;
};
