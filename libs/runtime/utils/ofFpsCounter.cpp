/*
 * Turns clock readings into a frame count, a frame rate and the length of the last frame.
 * newFrame() reads the clock once, lets update() drop old times and work out the rate, and only
 * then stores its own time, so the rate counts the frames before the current one. The times sit in
 * a ring given by oldestIndex and timestampCount: update() shortens it at the old end,
 * pushTimestamp() extends it at the new one.
 */
#include "ofFpsCounter.h"

#include <utility>

ofFpsCounter::ofFpsCounter(double targetFps)
    : ofFpsCounter(targetFps, of::priv::MonotonicClock(of::priv::getFrameTime)) {}

ofFpsCounter::ofFpsCounter(double targetFps, of::priv::MonotonicClock clock)
    : numFrames(0), thenSeconds(0), thenNanos(0), fps(targetFps), lastFrameNanos(0), clock(std::move(clock)) {
    if (!this->clock) {
        this->clock = of::priv::getFrameTime;
    }
    this->clock(thenSeconds, thenNanos);
}

void ofFpsCounter::newFrame() {
    unsigned long long sec = 0;
    unsigned long long nanos = 0;
    clock(sec, nanos);
    const double now =
        static_cast<double>(nanos) / static_cast<double>(of::priv::nanosPerSecond) + static_cast<double>(sec);
    update(now);
    pushTimestamp(now);
    // Whole seconds are subtracted first and the nanoseconds may go negative: from 10 s 900000000
    // ns to 11 s 100000000 ns is 1000000000 - 800000000 = 200000000 ns.
    lastFrameNanos =
        static_cast<std::int64_t>(sec - thenSeconds) * static_cast<std::int64_t>(of::priv::nanosPerSecond) +
        static_cast<std::int64_t>(nanos) - static_cast<std::int64_t>(thenNanos);
    thenSeconds = sec;
    thenNanos = nanos;
    ++numFrames;
}

void ofFpsCounter::update(double now) {
    // Ring positions wrap by a test, not a division: most frames move by one.
    while (timestampCount > 0 && now > timestamps[oldestIndex] + 2.0) {
        if (++oldestIndex == timestamps.size()) {
            oldestIndex = 0;
        }
        --timestampCount;
    }
    // True on the first frame as well, so the rate drops from targetFps to 0 there.
    if (timestampCount == 0) {
        fps = 0;
        return;
    }
    const double count = static_cast<double>(timestampCount);
    const double oldest = timestamps[oldestIndex];
    // Over a short span the raw count reads better than a noisy ratio.
    fps = now > oldest + 0.5 ? count / (now - oldest) : count;
}

void ofFpsCounter::pushTimestamp(double t) {
    if (timestampCount == timestamps.size()) {
        // Full: unroll the ring into a larger buffer, oldest first.
        std::vector<double> grown;
        grown.reserve(timestamps.empty() ? 256 : timestamps.size() * 2);
        for (std::size_t i = 0; i < timestampCount; ++i) {
            grown.push_back(timestamps[(oldestIndex + i) % timestamps.size()]);
        }
        grown.resize(grown.capacity());
        timestamps.swap(grown);
        oldestIndex = 0;
    }
    // Both terms are below the ring's size here, so one subtraction wraps the sum: 250 + 10 in 256
    // slots lands in slot 4.
    std::size_t next = oldestIndex + timestampCount;
    if (next >= timestamps.size()) {
        next -= timestamps.size();
    }
    timestamps[next] = t;
    ++timestampCount;
}

std::uint64_t ofFpsCounter::getNumFrames() const {
    return numFrames;
}

double ofFpsCounter::getFps() const {
    return fps;
}

std::int64_t ofFpsCounter::getLastFrameNanos() const {
    return lastFrameNanos;
}

double ofFpsCounter::getLastFrameSecs() const {
    return static_cast<double>(lastFrameNanos) / static_cast<double>(of::priv::nanosPerSecond);
}
