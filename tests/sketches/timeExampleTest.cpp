// The time example: a hand that turns with elapsed time, one that steps by whole seconds, and
// bars for the frame rate and the frame time, whose lengths the test leaves alone: it asserts no
// rate, only that they are drawn and that the mark follows the rate asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor smoothHand(255, 170, 40);
const ofColor stepHand(120, 200, 255);
const ofColor fpsBar(80, 220, 120);
const ofColor frameTimeBar(230, 90, 200);
const ofColor mark(255, 255, 255);

// Angle of a hand from its dial's middle, 0 up and clockwise, from where its pixels lie; -1
// when there are none.
double handDegrees(const e2e::Image& img, float cx, float cy, const ofColor& c) {
    double sx = 0, sy = 0;
    int n = 0;
    const int r = int(ofApp::dialRadius);
    for (int y = int(cy) - r; y <= int(cy) + r; ++y) {
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            if (!example::sameColor(img, x, y, c)) continue;
            sx += x + 0.5 - cx;
            sy += y + 0.5 - cy;
            ++n;
        }
    }
    if (n < 100) return -1;
    const double d = std::atan2(sx, -sy) * 180 / example::pi;
    return d < 0 ? d + 360 : d;
}

class TimeExampleTest : public example::ExampleTest {
protected:
    int markX(int rate) const { return int(ofApp::barsX + rate * ofApp::pixelsPerFps); }
    int barsMiddleY(float top) const { return int(top + ofApp::barHeight / 2); }
};

TEST_P(TimeExampleTest, TheHandTurnsWithElapsedTimeAndTheSecondHandStepsBySixDegrees) {
    start(EXAMPLE_PATH, 630, 470);
    const e2e::Image first = grabWhen(
        [](const e2e::Image& i) { return handDegrees(i, ofApp::dialX, ofApp::dialY, smoothHand) >= 0; });
    const double a0 = handDegrees(first, ofApp::dialX, ofApp::dialY, smoothHand);
    ASSERT_GE(a0, 0) << "no hand drawn";
    const e2e::Image later = grabWhen([&](const e2e::Image& i) {
        const double a = handDegrees(i, ofApp::dialX, ofApp::dialY, smoothHand);
        return a >= 0 && example::angleBetween(a, a0) > 10;
    });
    EXPECT_GT(example::angleBetween(handDegrees(later, ofApp::dialX, ofApp::dialY, smoothHand), a0), 10)
        << "the hand stood still";

    for (const e2e::Image* img : {&first, &later}) {
        const double steps = handDegrees(*img, ofApp::stepDialX, ofApp::stepDialY, stepHand);
        ASSERT_GE(steps, 0) << "no second hand drawn";
        const double off = std::fmod(steps, 6.0);
        EXPECT_LT(std::min(off, 6 - off), 1.5) << steps << " degrees is between two seconds";
    }
    endWithEscape();
}

TEST_P(TimeExampleTest, BarsAreDrawnAndTheMarkFollowsTheRateAskedFor) {
    start(EXAMPLE_PATH, 630, 470);
    const int fpsY = barsMiddleY(ofApp::fpsBarY);
    const int frameTimeY = barsMiddleY(ofApp::frameTimeBarY);
    const int barStart = int(ofApp::barsX) + 2;
    // The frame rate is measured over a while: the bar grows once frames have been counted.
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, barStart, fpsY, fpsBar) &&
               example::sameColor(i, barStart, frameTimeY, frameTimeBar);
    });
    EXPECT_TRUE(example::colorAt(img, barStart, fpsY, fpsBar));
    EXPECT_TRUE(example::colorAt(img, barStart, frameTimeY, frameTimeBar));
    // The mark pokes out above the bar at the rate asked for: 30 at the start.
    const int above = int(ofApp::fpsBarY) - 3;
    EXPECT_TRUE(example::colorAt(img, markX(30), above, mark));

    struct Step {
        const char* key;
        int rate; // 0: no mark
    };
    for (const Step& s : {Step{"6", 60}, Step{"1", 10}, Step{"0", 0}, Step{"3", 30}}) {
        SCOPED_TRACE(s.key);
        x.tap(s.key);
        const auto marked = [&](const e2e::Image& i, int rate) {
            return example::sameColor(i, markX(rate), above, mark);
        };
        const e2e::Image after = grabWhen([&](const e2e::Image& i) {
            bool ok = s.rate == 0 || marked(i, s.rate);
            for (int other : {10, 30, 60})
                if (other != s.rate) ok = ok && !marked(i, other);
            return ok;
        });
        for (int rate : {10, 30, 60}) {
            EXPECT_EQ(marked(after, rate), rate == s.rate) << "mark at " << rate;
        }
    }
    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(TimeExampleTest);
