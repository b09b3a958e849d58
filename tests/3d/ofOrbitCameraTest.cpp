// The orbit camera driven by XTest drags on a window of its own X server.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "exampleFixture.h"

namespace {

struct State {
    double distance;
    double look[3];
    double up[3];
};

std::vector<State> states(const std::string& out) {
    std::vector<State> result;
    std::istringstream in(out);
    std::string word;
    while (in >> word) {
        if (word != "cam") continue;
        State s;
        in >> s.distance >> s.look[0] >> s.look[1] >> s.look[2] >> s.up[0] >> s.up[1] >> s.up[2];
        result.push_back(s);
    }
    return result;
}

double angle(const double* a, const double* b) {
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::acos(std::max(-1.0, std::min(1.0, dot))) * 180 / example::pi;
}

class ofOrbitCameraTest : public example::ExampleTest {
protected:
    void drag(int button, int x0, int y0, int x1, int y1, int steps) {
        x.movePointer(window, x0, y0);
        x.sync();
        e2e::sleepSeconds(0.1);
        x.button(button, true);
        x.sync();
        for (int i = 1; i <= steps; ++i) {
            x.movePointer(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            x.sync();
            e2e::sleepSeconds(0.02);
        }
        x.button(button, false);
        x.sync();
    }
    // Waits until the probe has reported `count` states or more, and returns them.
    std::vector<State> settle() {
        std::vector<State> s;
        std::size_t seen = 0;
        // Settled: no new report for half a second.
        for (int quiet = 0; quiet < 25 && e2e::nowSeconds() < deadline;) {
            s = states(child->out());
            if (s.size() == seen) {
                ++quiet;
            } else {
                quiet = 0;
                seen = s.size();
            }
            e2e::sleepSeconds(0.02);
        }
        return s;
    }
    double deadline = e2e::nowSeconds() + 120;
};

} // namespace

TEST_P(ofOrbitCameraTest, DragsOrbitOverThePoleWithoutFlippingAndKeepTheDistance) {
    start(ORBIT_PROBE_PATH, 320, 240);
    ASSERT_TRUE(e2e::waitUntil([&] { return !states(child->out()).empty(); }, example::startSeconds))
        << child->err();
    const State first = settle().back();
    EXPECT_NEAR(first.distance, 10, 1e-3);

    // 500 pixels down at 0.4 degrees a pixel: 200 degrees, over the north pole.
    drag(1, 320, 20, 320, 460, 60);
    drag(1, 320, 20, 320, 100, 10);
    std::vector<State> s = settle();
    ASSERT_GT(s.size(), 20u);
    bool overPole = false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s[i].distance, 10, 1e-3);
        // Each frame's step is a few degrees; a flip would be near 180.
        EXPECT_LT(angle(s[i].look, s[i - 1].look), 30);
        EXPECT_LT(angle(s[i].up, s[i - 1].up), 30);
        if (std::fabs(s[i].look[1]) > 0.98) overPole = true;
    }
    EXPECT_TRUE(overPole);
    const State& after = s.back();
    // Past the pole the camera looks back up at the target, upside down: up points down.
    EXPECT_LT(after.up[1], 0);

    // The wheel zooms; a double click goes back to the start.
    x.movePointer(window, 320, 240);
    x.button(4, true);
    x.button(4, false);
    x.sync();
    s = settle();
    EXPECT_NEAR(s.back().distance, 9, 1e-2);
    for (int click = 0; click < 2; ++click) {
        x.button(1, true);
        x.button(1, false);
    }
    x.sync();
    s = settle();
    EXPECT_NEAR(s.back().distance, 10, 1e-3);
    EXPECT_LT(angle(s.back().look, first.look), 0.1);
    EXPECT_LT(angle(s.back().up, first.up), 0.1);
    endWithEscape();
}

TEST_P(ofOrbitCameraTest, MiddleDragPansAndRightDragZooms) {
    start(ORBIT_PROBE_PATH, 320, 240);
    ASSERT_TRUE(e2e::waitUntil([&] { return !states(child->out()).empty(); }, example::startSeconds))
        << child->err();
    const State first = settle().back();
    drag(2, 300, 240, 400, 240, 10);
    State s = settle().back();
    // Panning moves target and camera together: same distance, same direction.
    EXPECT_NEAR(s.distance, 10, 1e-3);
    EXPECT_LT(angle(s.look, first.look), 0.1);
    drag(3, 320, 200, 320, 300, 10);
    s = settle().back();
    EXPECT_NEAR(s.distance, 10 * std::exp(1.0), 0.05);
    endWithEscape();
}
OF_EXAMPLE_BACK_ENDS(ofOrbitCameraTest);
