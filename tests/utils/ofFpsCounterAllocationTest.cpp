/*
 * Checks that a frame counter running at a steady rate stops allocating memory once its two-second
 * window is full. The first run, four seconds at 500 frames per second, lets its storage reach
 * full size; only the second run is counted.
 */
#include "ofAllocationCounter.h"
#include "ofFpsCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Clock {
    double now = 0;
};
} // namespace

TEST(ofFpsCounterAllocationTest, SteadyFrameRateDoesNotAllocate) {
    auto time = std::make_shared<Clock>();
    ofFpsCounter counter(60.0, [time](unsigned long long& s, unsigned long long& ns) {
        const auto total = static_cast<unsigned long long>(time->now * 1e9 + 0.5);
        s = total / 1000000000ULL;
        ns = total % 1000000000ULL;
    });
    int frame = 0;
    // The frame number carries on between runs, so time never goes back.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            time->now = ++frame / 500.0;
            counter.newFrame();
        }
    };
    run(2000); // past two seconds: frames now leave as fast as they come
    EXPECT_EQ(ofAllocationsOf([&] { run(5000); }), 0);
    EXPECT_NEAR(counter.getFps(), 500.0, 1.0);
}
