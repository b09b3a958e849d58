#include "ofFpsCounter.h"

#include <utility>

ofFpsCounter::ofFpsCounter(double targetFps)
    : ofFpsCounter(targetFps, of::priv::MonotonicClock(ofGetMonotonicTime)) {}

ofFpsCounter::ofFpsCounter(double targetFps, of::priv::MonotonicClock clock)
    : numFrames(0), thenSeconds(0), thenNanos(0), fps(targetFps), lastFrameNanos(0), clock(std::move(clock)) {
    if (!this->clock) {
        this->clock = ofGetMonotonicTime;
    }
    this->clock(thenSeconds, thenNanos);
}

void ofFpsCounter::newFrame() {
    unsigned long long sec = 0;
    unsigned long long nanos = 0;
    clock(sec, nanos);
    const double now = static_cast<double>(nanos) / 1e9 + static_cast<double>(sec);
    update(now);
    timestamps.push_back(now);
    lastFrameNanos = static_cast<std::int64_t>(sec - thenSeconds) * 1000000000LL +
                     static_cast<std::int64_t>(nanos) - static_cast<std::int64_t>(thenNanos);
    thenSeconds = sec;
    thenNanos = nanos;
    ++numFrames;
}

void ofFpsCounter::update(double now) {
    while (!timestamps.empty() && now > timestamps.front() + 2.0) {
        timestamps.pop_front();
    }
    if (timestamps.empty()) {
        fps = 0;
        return;
    }
    const double count = static_cast<double>(timestamps.size());
    const double oldest = timestamps.front();
    // Over a short span the raw count reads better than a noisy ratio.
    fps = now > oldest + 0.5 ? count / (now - oldest) : count;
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
    return static_cast<double>(lastFrameNanos) / 1e9;
}
