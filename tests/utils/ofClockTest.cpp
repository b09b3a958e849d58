/*
 * Drives a frame-rate counter and a periodic timer with a clock that moves only when told to, so
 * rates, durations and wake times can be compared with exact numbers. The fake clock and the sleep
 * recorder are held by shared pointers: the test keeps one and the closure given to the counter or
 * timer holds another, so the test can move time or read requests between calls. A few tests use
 * the real steady clock instead and check only bounds that a slow machine still meets. The fixed
 * time step is state of the whole process, so its tests share a fixture that switches it off
 * again.
 */
#include "ofFpsCounter.h"
#include "ofTimer.h"
#include "ofUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr unsigned long long kSecond = 1000000000ULL;

// Flattens the steady clock to one count of nanoseconds, so a reading made of seconds and nanos
// can be placed between two of these.
unsigned long long steadyNanos() {
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
}

// A clock that tests move by hand; optionally advancing by a step on every read.
struct FakeClock {
    unsigned long long seconds = 0;
    // Stays below kSecond: the setters are given split values and each read carries any excess
    // into seconds.
    unsigned long long nanos = 0;
    unsigned long long stepPerRead = 0;
    // Counts reads by the closure. Tests zero it after set-up so that only the calls under test
    // are counted.
    int reads = 0;

    void set(unsigned long long s, unsigned long long n) {
        seconds = s;
        nanos = n;
    }
    // Adding 0.5 before the cast rounds to the nearest nanosecond. Plain truncation could turn a
    // product that falls just under 700000000 into 699999999 and spoil the exact comparisons. The
    // time must not be negative, because the result is unsigned.
    void setSeconds(double t) {
        const auto total = static_cast<unsigned long long>(t * 1e9 + 0.5);
        set(total / kSecond, total % kSecond);
    }
};

// The closure keeps its own shared pointer, so the clock lives as long as the counter or timer
// that reads it. It hands out the current time first and steps afterwards: with a step of 1000 at
// 0 s 999999500 ns, this read gives that time and the next gives 1 s 500 ns.
of::priv::MonotonicClock driveBy(const std::shared_ptr<FakeClock>& clock) {
    return [clock](unsigned long long& s, unsigned long long& n) {
        ++clock->reads;
        s = clock->seconds;
        n = clock->nanos;
        const unsigned long long next = clock->nanos + clock->stepPerRead;
        clock->seconds += next / kSecond;
        clock->nanos = next % kSecond;
    };
}

struct Sleeps {
    std::vector<std::pair<unsigned long long, unsigned long long>> calls;
};

// The recorded sleep returns at once and does not move the clock, so after a wait the fake time
// still stands before the tick.
of::priv::Sleeper recordInto(const std::shared_ptr<Sleeps>& sleeps) {
    return [sleeps](unsigned long long s, unsigned long long n) { sleeps->calls.emplace_back(s, n); };
}

} // namespace

TEST(ofMonotonicTimeTest, ReadsTheSteadyClockAsSecondsAndNanos) {
    unsigned long long previous = 0;
    for (int i = 0; i < 1000; ++i) {
        // Readings on both sides bracket the tested one. The comparisons allow equality because
        // two steady clock reads in a row may return the same value.
        const unsigned long long before = steadyNanos();
        unsigned long long seconds = 0;
        unsigned long long nanos = 0;
        ofGetMonotonicTime(seconds, nanos);
        const unsigned long long after = steadyNanos();
        ASSERT_LT(nanos, kSecond);
        const unsigned long long reading = seconds * kSecond + nanos;
        ASSERT_LE(before, reading);
        ASSERT_LE(reading, after);
        ASSERT_LE(previous, reading);
        previous = reading;
    }
}

TEST(ofMonotonicTimeTest, ElapsedTimeCountsFromTheLastReset) {
    ofResetElapsedTimeCounter();
    const auto first = ofGetElapsedTimeMicros();
    EXPECT_LT(first, 10ULL * 1000 * 1000) << "just reset, so far below ten seconds";
    EXPECT_LE(first, ofGetElapsedTimeMicros());
}

// The target rate stands in until there is a frame. The first frame then reads 0, because the rate
// is taken while the window is still empty. Its duration runs from the counter's construction at
// 100 s, hence 16 ms.
TEST(ofFpsCounterTest, ReadsTargetBeforeFirstFrameAndZeroAfterIt) {
    auto clock = std::make_shared<FakeClock>();
    clock->set(100, 0);
    ofFpsCounter counter(60.0, driveBy(clock));
    EXPECT_EQ(counter.getFps(), 60.0);
    EXPECT_EQ(counter.getNumFrames(), 0u);
    clock->set(100, 16000000);
    counter.newFrame();
    EXPECT_EQ(counter.getFps(), 0.0);
    EXPECT_EQ(counter.getNumFrames(), 1u);
    EXPECT_EQ(counter.getLastFrameNanos(), 16000000);
}

// Up to and including a span of 0.5 s the rate is the plain number of earlier frames: at 0.5 there
// are five, and the answer is 5 rather than 5 / 0.5 = 10. Past that the count is divided by the
// span, so at 0.6 six frames give 6 / 0.6 = 10.
TEST(ofFpsCounterTest, RateIsRawCountUntilHalfASecondThenCountOverSpan) {
    auto clock = std::make_shared<FakeClock>();
    ofFpsCounter counter(60.0, driveBy(clock));
    struct Step {
        double t;
        double fpsAfter;
    };
    // Each frame's rate is measured before its own time is kept.
    const Step steps[] = {{0.0, 0}, {0.1, 1}, {0.2, 2},  {0.3, 3},
                          {0.4, 4}, {0.5, 5}, {0.6, 10}, {0.7, 7 / 0.7}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.t);
        clock->setSeconds(step.t);
        counter.newFrame();
        EXPECT_DOUBLE_EQ(counter.getFps(), step.fpsAfter);
    }
    EXPECT_EQ(counter.getNumFrames(), 8u);
    EXPECT_EQ(counter.getLastFrameNanos(), 100000000);
}

TEST(ofFpsCounterTest, WindowKeepsFramesExactlyTwoSecondsOld) {
    auto clock = std::make_shared<FakeClock>();
    clock->set(1, 0);
    ofFpsCounter counter(60.0, driveBy(clock));
    counter.newFrame();
    // The frame was kept at 1 s, so at 3 s it is exactly two seconds old: one frame over a span of
    // 2 s gives 0.5. A microsecond later it is out and the count is zero.
    counter.update(3.0);
    EXPECT_DOUBLE_EQ(counter.getFps(), 1.0 / 2.0) << "a frame exactly 2 s old stays";
    counter.update(3.0 + 1e-6);
    EXPECT_EQ(counter.getFps(), 0.0) << "an older frame is dropped";
}

// The 60th frame comes at 59/60 s with 59 earlier ones in the window, which gives 60. Three
// seconds later all of them are too old and leave before the rate is measured. The pause of
// 3000000000 ns also needs more than a signed 32-bit integer.
TEST(ofFpsCounterTest, FrameAfterLongPauseFindsEmptyWindow) {
    auto clock = std::make_shared<FakeClock>();
    ofFpsCounter counter(60.0, driveBy(clock));
    for (int i = 0; i < 60; ++i) {
        clock->setSeconds(i / 60.0);
        counter.newFrame();
    }
    EXPECT_NEAR(counter.getFps(), 60.0, 1.0);
    clock->set(clock->seconds + 3, clock->nanos);
    counter.newFrame();
    EXPECT_EQ(counter.getFps(), 0.0);
    EXPECT_EQ(counter.getLastFrameNanos(), 3000000000);
}

// From 10.9 s to 11.1 s the nanos differ by 100000000 - 900000000 = -800000000, and the one second
// between them brings that to 200000000.
TEST(ofFpsCounterTest, LastFrameDurationBorrowsAcrossSeconds) {
    auto clock = std::make_shared<FakeClock>();
    clock->set(10, 900000000);
    ofFpsCounter counter(60.0, driveBy(clock));
    clock->set(11, 100000000);
    counter.newFrame();
    EXPECT_EQ(counter.getLastFrameNanos(), 200000000);
    EXPECT_DOUBLE_EQ(counter.getLastFrameSecs(), 0.2);
}

// The target is 0, so a reading near 30 can come only from the frames. One frame more or less at
// the edge of a two-second window shifts the rate by 0.5, which the tolerance of 0.6 covers.
TEST(ofFpsCounterTest, SteadyRateReadsThatRate) {
    auto clock = std::make_shared<FakeClock>();
    ofFpsCounter counter(0.0, driveBy(clock));
    for (int i = 0; i < 5 * 30; ++i) {
        clock->setSeconds(i / 30.0);
        counter.newFrame();
    }
    EXPECT_NEAR(counter.getFps(), 30.0, 0.6);
}

TEST(ofTimerTest, StartsWithZeroPeriodAndWakeTime) {
    ofTimer timer;
    EXPECT_EQ(timer.getNanosPerPeriod(), 0u);
    EXPECT_EQ(timer.getNextWakeSeconds(), 0u);
    EXPECT_EQ(timer.getNextWakeNanos(), 0u);
}

// The first tick is 5.2 + 0.4 = 5.6 s. The next sum is exactly 1000000000 ns, which must become a
// whole second with zero nanos, since nanos have to stay below kSecond. The clock stays at 5.2 s,
// so no tick here is overdue.
TEST(ofTimerTest, NextPeriodCarriesNanosIntoSeconds) {
    auto clock = std::make_shared<FakeClock>();
    clock->set(5, 200000000);
    ofTimer timer(driveBy(clock), recordInto(std::make_shared<Sleeps>()));
    timer.setPeriodicEvent(400000000);
    ASSERT_EQ(timer.getNextWakeSeconds(), 5u);
    ASSERT_EQ(timer.getNextWakeNanos(), 600000000u);
    timer.calculateNextPeriod();
    EXPECT_EQ(timer.getNextWakeSeconds(), 6u);
    EXPECT_EQ(timer.getNextWakeNanos(), 0u);
    timer.calculateNextPeriod();
    EXPECT_EQ(timer.getNextWakeSeconds(), 6u);
    EXPECT_EQ(timer.getNextWakeNanos(), 400000000u);
}

// The tick is due at 5.9 + 1.2 = 7.1 s, so the requested sleep is 1.2 s. The next tick is 7.1 +
// 1.2 = 8.3 s; counting from the clock, still at 5.9 s, would give 7.1 s again.
TEST(ofTimerTest, WaitNextSleepsTheRemainderAndKeepsTheCadence) {
    auto clock = std::make_shared<FakeClock>();
    auto sleeps = std::make_shared<Sleeps>();
    clock->set(5, 900000000);
    ofTimer timer(driveBy(clock), recordInto(sleeps));
    timer.setPeriodicEvent(1200000000);
    ASSERT_EQ(timer.getNextWakeSeconds(), 7u);
    ASSERT_EQ(timer.getNextWakeNanos(), 100000000u);

    timer.waitNext();
    ASSERT_EQ(sleeps->calls.size(), 1u);
    EXPECT_EQ(sleeps->calls[0], std::make_pair(1ULL, 200000000ULL));
    // One period after the previous tick, not after the clock.
    EXPECT_EQ(timer.getNextWakeSeconds(), 8u);
    EXPECT_EQ(timer.getNextWakeNanos(), 300000000u);
}

// The tick was due at 5.016 s but the clock already reads 9.5 s. The missed ticks are not made up
// in a burst: the next one is 9.5 s plus 16 ms.
TEST(ofTimerTest, OverrunTickDoesNotSleepAndRestartsOnePeriodFromNow) {
    auto clock = std::make_shared<FakeClock>();
    auto sleeps = std::make_shared<Sleeps>();
    clock->set(5, 0);
    ofTimer timer(driveBy(clock), recordInto(sleeps));
    timer.setPeriodicEvent(16000000);
    clock->set(9, 500000000);
    timer.waitNext();
    EXPECT_TRUE(sleeps->calls.empty());
    EXPECT_EQ(timer.getNextWakeSeconds(), 9u);
    EXPECT_EQ(timer.getNextWakeNanos(), 516000000u);
}

// The period splits into 18446744073 s and 709551615 ns. Added to 5.5 s, the nanos pass one second
// and carry, leaving 209551615. Seen from 5.6 s, the wait has to borrow a second back, which gives
// the full periodSeconds and 609551615 ns. The following tick adds 709551615 to 209551615 and
// needs no carry.
TEST(ofTimerTest, FarOffTickSleepsTheWholeWayWithoutOverflow) {
    auto clock = std::make_shared<FakeClock>();
    auto sleeps = std::make_shared<Sleeps>();
    clock->set(5, 500000000);
    ofTimer timer(driveBy(clock), recordInto(sleeps));
    // About 584 years: the wait in nanoseconds does not fit a signed 64-bit value.
    const std::uint64_t period = UINT64_MAX;
    timer.setPeriodicEvent(period);
    const unsigned long long periodSeconds = period / kSecond;
    const unsigned long long periodNanos = period % kSecond;
    ASSERT_EQ(timer.getNextWakeSeconds(), 6 + periodSeconds);
    ASSERT_EQ(timer.getNextWakeNanos(), 500000000 + periodNanos - kSecond);

    clock->set(5, 600000000);
    timer.waitNext();
    ASSERT_EQ(sleeps->calls.size(), 1u);
    EXPECT_EQ(sleeps->calls[0], std::make_pair(periodSeconds, periodNanos - 100000000));
    EXPECT_EQ(timer.getNextWakeSeconds(), 6 + 2 * periodSeconds);
    EXPECT_EQ(timer.getNextWakeNanos(), 500000000 + 2 * periodNanos - kSecond);
}

// Each read moves the clock 1000 ns while the period is 10 ns, so a loop adding periods until it
// passed a fresh reading would never catch up. The limit on reads turns such a loop into a
// failure. A period that was never set is zero and has the same problem, so it is checked through
// waitNext as well.
TEST(ofTimerTest, PeriodShorterThanAClockReadDoesNotSpin) {
    auto clock = std::make_shared<FakeClock>();
    clock->stepPerRead = 1000;
    ofTimer timer(driveBy(clock), recordInto(std::make_shared<Sleeps>()));
    timer.setPeriodicEvent(10);
    clock->reads = 0;
    timer.calculateNextPeriod();
    EXPECT_LE(clock->reads, 2);

    ofTimer unset(driveBy(clock), recordInto(std::make_shared<Sleeps>()));
    clock->reads = 0;
    unset.waitNext();
    EXPECT_LE(clock->reads, 3);
}

TEST(ofTimerTest, RealSleepLastsUntilTheTick) {
    ofTimer timer;
    timer.setPeriodicEvent(20000000);
    // Taken before the wait, because waitNext moves the wake time on. Only the lower bound is
    // checked, as a busy system may wake the thread late.
    const unsigned long long wake = timer.getNextWakeSeconds() * kSecond + timer.getNextWakeNanos();
    timer.waitNext();
    unsigned long long seconds = 0;
    unsigned long long nanos = 0;
    ofGetMonotonicTime(seconds, nanos);
    EXPECT_GE(seconds * kSecond + nanos, wake);
}

TEST(ofFpsCounterTest, RateStaysRightAsOldFramesWrapAround) {
    auto clock = std::make_shared<FakeClock>();
    ofFpsCounter counter(60.0, driveBy(clock));
    // 1000 frames per second for five seconds: the two-second window keeps ~2000 of
    // them while old ones keep leaving, many times round whatever buffer holds them.
    for (int i = 0; i <= 5000; ++i) {
        clock->setSeconds(i / 1000.0);
        counter.newFrame();
    }
    // At 5 s the window holds the 2000 frames from 3.000 to 4.999 s, and 2000 / 2 = 1000. The
    // frame total is separate from the window and still counts those that left.
    EXPECT_NEAR(counter.getFps(), 1000.0, 1.0);
    EXPECT_EQ(counter.getNumFrames(), 5001u);
}

// The runtime clock's fixed time step, as a recording uses it.
class ofFixedTimeStepTest : public ::testing::Test {
protected:
    // A step of 0 returns the clock to real time. Doing it here covers tests that end early on a
    // failure, which would otherwise leave the clock frozen for later tests.
    void TearDown() override { of::priv::setFixedTimeStep(0); }
};

TEST_F(ofFixedTimeStepTest, ClockStandsStillBetweenFramesAndMovesOneStepPerFrame) {
    constexpr std::uint64_t step = 16666667;
    ofFpsCounter counter; // reads the runtime clock, and notes its reading as the last frame's
    // The first frame below must last exactly one step, so the stepped clock has to start from the
    // last reading given out, here the counter's own, and not from the real time at this call.
    of::priv::setFixedTimeStep(step);
    EXPECT_EQ(of::priv::getFixedTimeStep(), step);
    const auto now = [] {
        unsigned long long s = 0;
        unsigned long long n = 0;
        of::priv::getRuntimeTime(s, n);
        return s * kSecond + n;
    };
    const unsigned long long start = now();
    for (int frame = 1; frame <= 5; ++frame) {
        // However long a frame takes, the clock does not move inside it.
        std::this_thread::sleep_for(std::chrono::milliseconds(frame * 3));
        // Checked before this frame's advance, so frame 3 expects two steps, start + 33333334. The
        // advance must also come before newFrame, or the counter would see a duration of zero.
        EXPECT_EQ(now(), start + static_cast<unsigned long long>(frame - 1) * step);
        of::priv::advanceFixedTimeStep();
        counter.newFrame();
        EXPECT_EQ(counter.getLastFrameNanos(), static_cast<std::int64_t>(step)) << "frame " << frame;
    }
}

// Three steps put the clock about three seconds ahead while hardly any real time passes. When the
// step ends, the clock must carry on from the stepped value: falling back would break the order of
// readings, and holding still until real time caught up would fail the check after the 20 ms
// sleep.
TEST_F(ofFixedTimeStepTest, ClockGoesOnWithoutJumpingWhenTheStepEnds) {
    of::priv::setFixedTimeStep(1000000000); // a second per frame: far ahead of the real clock
    ofFpsCounter counter;
    for (int frame = 0; frame < 3; ++frame) {
        of::priv::advanceFixedTimeStep();
        counter.newFrame();
    }
    const std::uint64_t stepped = ofGetElapsedTimeMicros();
    of::priv::setFixedTimeStep(0);
    const std::uint64_t after = ofGetElapsedTimeMicros();
    EXPECT_GE(after, stepped);
    EXPECT_LT(after - stepped, 1000000u) << "the clock jumped";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(ofGetElapsedTimeMicros(), after) << "the clock no longer runs";
    counter.newFrame();
    EXPECT_GE(counter.getLastFrameNanos(), 0);
    EXPECT_LT(counter.getLastFrameNanos(), 1000000000);
}

// A recording may begin after the sketch read the clock in the same frame, and its steps may
// run behind or ahead of real time: no reading is ever earlier than one before it.
TEST_F(ofFixedTimeStepTest, ClockNeverGoesBackWhenTheStepStartsOrEnds) {
    const std::uint64_t steps[] = {1000000, 1000000000}; // behind and far ahead of 3 ms frames
    for (const std::uint64_t step : steps) {
        SCOPED_TRACE(step);
        ofFpsCounter counter;
        counter.newFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        std::uint64_t last = ofGetElapsedTimeMicros();
        // Each reading becomes the floor for the next, so a small step back at any stage is caught
        // even if the clock has moved on overall.
        const auto expectNotBack = [&](const char* when) {
            const std::uint64_t now = ofGetElapsedTimeMicros();
            EXPECT_GE(now, last) << when;
            last = now;
        };
        of::priv::setFixedTimeStep(step);
        expectNotBack("as the step starts");
        for (int frame = 0; frame < 3; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            of::priv::advanceFixedTimeStep();
            counter.newFrame();
            expectNotBack("a stepped frame");
        }
        // Only the last stepped frame is compared. The first one also spans the real 3 ms between
        // the counter's earlier frame and the start of the step.
        EXPECT_EQ(counter.getLastFrameNanos(), static_cast<std::int64_t>(step));
        of::priv::setFixedTimeStep(0);
        expectNotBack("as the step ends");
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_GT(ofGetElapsedTimeMicros(), last) << "the clock no longer runs";
    }
}
