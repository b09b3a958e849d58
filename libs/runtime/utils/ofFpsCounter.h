#pragma once

// Counts frames and measures the frame rate over the frames of the last two seconds.

#include "ofUtils.h"

#include <cstdint>
#include <cstddef>
#include <vector>

class ofFpsCounter {
public:
    // Before the first frame the rate reads targetFps. Reads the runtime clock
    // (of::priv::getFrameTime) unless given another.
    explicit ofFpsCounter(double targetFps = 60.0);
    ofFpsCounter(double targetFps, of::priv::MonotonicClock clock);

    // Counts one frame at the current time.
    void newFrame();
    // Recomputes the rate for time now (seconds) from the frames kept, dropping those older than 2 s.
    void update(double now);

    std::uint64_t getNumFrames() const;
    double getFps() const;
    std::int64_t getLastFrameNanos() const;
    double getLastFrameSecs() const;

private:
    std::uint64_t numFrames;
    unsigned long long thenSeconds;
    unsigned long long thenNanos;
    double fps;
    std::int64_t lastFrameNanos;
    // Frame times as a ring that only grows: a steady frame rate reuses its slots, so
    // counting frames does not touch the heap once the first two seconds are held.
    std::vector<double> timestamps;
    std::size_t oldestIndex = 0;
    std::size_t timestampCount = 0;
    void pushTimestamp(double t);
    of::priv::MonotonicClock clock;
};
