#pragma once

// An example started as a process on an X server of the test's own, with the pointer put at a
// fixed place in its window, looked at through screenshots of the window and ended with Escape.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "ofColor.h"

namespace example {

// Generous: llvmpipe on a small, loaded machine is slow to open a multisampled window.
constexpr double startSeconds = 90;
constexpr double endSeconds = 60;
constexpr double frameSeconds = 30;

constexpr double pi = 3.14159265358979323846;

// The smaller angle between two directions in degrees, 0 to 180.
inline double angleBetween(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// The pixel at (x, y) is the expected colour, channel by channel within `tolerance`.
inline bool sameColor(const e2e::Image& img, int x, int y, const ofColor& expected, int tolerance = 0) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) {
        return false;
    }
    const uint8_t* p = img.at(x, y);
    return std::abs(p[0] - expected.r) <= tolerance && std::abs(p[1] - expected.g) <= tolerance &&
           std::abs(p[2] - expected.b) <= tolerance;
}

// The same, saying what is there instead when it is not.
inline ::testing::AssertionResult colorAt(const e2e::Image& img, int x, int y, const ofColor& expected,
                                          int tolerance = 0) {
    if (sameColor(img, x, y, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure();
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) {
        return failure << "(" << x << ", " << y << ") lies outside the " << img.width << " x " << img.height
                       << " image";
    }
    const uint8_t* p = img.at(x, y);
    return failure << "(" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " " << int(p[2])
                   << ", not " << int(expected.r) << " " << int(expected.g) << " " << int(expected.b)
                   << " (within " << tolerance << ")";
}

// Every example runs on both back ends: the fixed one by default, the programmable one with "--gl 3.3".
enum class BackEnd { fixed, programmable };

inline std::string backEndName(const ::testing::TestParamInfo<BackEnd>& info) {
    return info.param == BackEnd::fixed ? "Fixed" : "Programmable";
}

class ExampleTest : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ASSERT_TRUE(x.ok());
    }

    // Starts the example with `extra` arguments and waits for its window; the pointer goes to
    // (px, py) in it, where Escape also reaches it.
    void start(const std::string& path, int px, int py, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = GetParam() == BackEnd::programmable
                                            ? std::vector<std::string>{"--gl", "3.3"}
                                            : std::vector<std::string>{};
        args.insert(args.end(), extra.begin(), extra.end());
        child = std::make_unique<e2e::Child>(path, args);
        window = x.waitForWindow(child->pid(), startSeconds);
        ASSERT_NE(window, 0u) << "no window shown; stderr: " << child->err();
        x.movePointer(window, px, py);
        x.sync();
    }

    // Screenshots until `ready` holds for one, or the last one after a while; the caller checks it.
    template <typename Ready> e2e::Image grabWhen(Ready ready, XWindowId w = 0) {
        const XWindowId target = w ? w : window;
        e2e::Image img = x.grab(target);
        const double end = e2e::nowSeconds() + frameSeconds;
        while (!(img.width > 0 && ready(img)) && e2e::nowSeconds() < end) {
            e2e::sleepSeconds(0.1);
            img = x.grab(target);
        }
        return img;
    }

    // Escape ends the run with status 0 and nothing on standard error.
    void endWithEscape(XWindowId w = 0) {
        x.movePointer(w ? w : window, 2, 2);
        x.tap("Escape");
        ASSERT_TRUE(child->wait(endSeconds)) << "still running after Escape";
        EXPECT_TRUE(child->exited()) << "killed by " << child->killedBy();
        EXPECT_EQ(child->status(), 0);
        EXPECT_EQ(child->err(), "");
    }

    e2e::VirtualDisplay server;
    e2e::X x;
    std::unique_ptr<e2e::Child> child;
    XWindowId window = 0;
};

} // namespace example

// Runs the suite's tests once with each back end.
#define OF_EXAMPLE_BACK_ENDS(suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(BackEnds, suite,                                                                \
                             ::testing::Values(example::BackEnd::fixed, example::BackEnd::programmable),     \
                             example::backEndName)
