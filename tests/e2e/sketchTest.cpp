// The sketch as a user meets it: started as a process on an X server of the
// test's own, looked at and driven from outside through Xlib and XTest.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "e2eSupport.h"

namespace {

// Generous: llvmpipe on a small machine is slow to open a multisampled window.
constexpr double startSeconds = 90;
constexpr double endSeconds = 60;

class SketchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ASSERT_TRUE(x.ok());
    }

    // Starts `path` and waits for its window to be shown.
    std::unique_ptr<e2e::Child> start(const std::string& path, const std::vector<std::string>& args = {}) {
        auto child = std::make_unique<e2e::Child>(path, args);
        window = x.waitForWindow(child->pid(), startSeconds);
        return child;
    }

    // Waits until `child`'s standard output holds `needle`.
    static bool waitForOutput(e2e::Child& child, const std::string& needle, double seconds = endSeconds) {
        return e2e::waitUntil([&] { return child.out().find(needle) != std::string::npos; }, seconds);
    }

    // Mean brightness (r + g + b) of the disc of radius r around (cx, cy).
    static double discMean(const e2e::Image& img, int cx, int cy, int r) {
        double sum = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
                sum += img.brightness(x, y);
                ++n;
            }
        }
        return n ? sum / n : 0;
    }

    static double imageMean(const e2e::Image& img) {
        double sum = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                sum += img.brightness(x, y);
        return sum / (static_cast<double>(img.width) * img.height);
    }

    // Every pixel is black or a translucent orange over black: no blue, and
    // green about half of red (127/255 per coat).
    static void expectOrangeOverBlack(const e2e::Image& img) {
        int lit = 0;
        int wrong = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.at(x, y);
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                ++lit;
                // Rounding of each coat drifts green a little above half.
                const bool orange = p[2] == 0 && p[0] >= p[1] && std::abs(p[1] * 2 - p[0]) <= 6 + p[0] / 16;
                wrong += orange ? 0 : 1;
            }
        }
        EXPECT_GT(lit, img.width * img.height / 10) << "hardly anything drawn";
        EXPECT_EQ(wrong, 0) << "pixels that are not orange over black";
        // Translucent: even the brightest pile-up is far from a full coat in a few layers.
        EXPECT_EQ(img.at(0, img.height - 1)[2], 0);
    }

    // Screenshots until `ready` holds for one (frames may be slow to come on
    // a small machine), or the last one after a while; the caller checks it.
    template <typename Ready> e2e::Image grabWhen(Ready ready) {
        e2e::sleepSeconds(0.3);
        e2e::Image img = x.grab(window);
        const double end = e2e::nowSeconds() + 30;
        while (!ready(img) && e2e::nowSeconds() < end) {
            e2e::sleepSeconds(0.2);
            img = x.grab(window);
        }
        return img;
    }

    // Keys go to the window under the pointer when nothing manages focus.
    void escape() {
        x.movePointer(window, 10, 10);
        x.tap("Escape");
    }

    e2e::VirtualDisplay server;
    e2e::X x;
    XWindowId window = 0;
};

TEST_F(SketchTest, WindowAppearsOnlyAfterTheFirstUpdate) {
    auto probe = std::make_unique<e2e::Child>(SKETCH_PROBE_PATH, std::vector<std::string>{"--slow-setup"});
    // The window exists during setup, hidden; it is shown after the first update.
    ASSERT_TRUE(waitForOutput(*probe, "setup 1024 768", startSeconds)) << probe->out() << probe->err();
    const XWindowId hidden = x.findWindow(probe->pid(), false);
    ASSERT_NE(hidden, 0u) << "no window during setup";
    EXPECT_FALSE(x.isViewable(hidden));
    EXPECT_EQ(probe->out().find("first update"), std::string::npos);

    ASSERT_TRUE(waitForOutput(*probe, "first update"));
    EXPECT_TRUE(e2e::waitUntil([&] { return x.isViewable(hidden); }, endSeconds));
    escape();
    ASSERT_TRUE(probe->wait(endSeconds));
    EXPECT_EQ(probe->status(), 0);
}

TEST_F(SketchTest, DrawsOrangeOverBlackBrightestAtThePointer) {
    auto sketch = start(SKETCH_PATH);
    ASSERT_NE(window, 0u) << "no window shown; stderr: " << sketch->err();
    int wx, wy, w, h;
    ASSERT_TRUE(x.geometry(window, wx, wy, w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);

    // With the pointer in the middle, colour piles up most around it.
    x.movePointer(window, 512, 384);
    const e2e::Image middle =
        grabWhen([](const e2e::Image& img) { return discMean(img, 512, 384, 12) > 2 * imageMean(img); });
    ASSERT_EQ(middle.width, 1024);
    expectOrangeOverBlack(middle);
    double brightest = 0;
    for (int gy = 16; gy < 768; gy += 32)
        for (int gx = 16; gx < 1024; gx += 32)
            brightest = std::max(brightest, discMean(middle, gx, gy, 12));
    const double atMiddle = discMean(middle, 512, 384, 12);
    EXPECT_GT(atMiddle, 2 * imageMean(middle));
    EXPECT_GT(atMiddle, 0.8 * brightest);

    // Moving the pointer moves the pile-up: where it went gets much brighter.
    const double beforeAtTarget = discMean(middle, 200, 600, 12);
    x.movePointer(window, 200, 600);
    const e2e::Image moved =
        grabWhen([&](const e2e::Image& img) { return discMean(img, 200, 600, 12) > 1.3 * beforeAtTarget; });
    ASSERT_EQ(moved.width, 1024);
    expectOrangeOverBlack(moved);
    EXPECT_GT(discMean(moved, 200, 600, 12), 1.3 * beforeAtTarget);

    escape();
    ASSERT_TRUE(sketch->wait(endSeconds));
    EXPECT_TRUE(sketch->exited());
    EXPECT_EQ(sketch->status(), 0);
}

TEST_F(SketchTest, NormalRunPrintsNothing) {
    auto sketch = start(SKETCH_PATH);
    ASSERT_NE(window, 0u);
    x.movePointer(window, 100, 100);
    e2e::sleepSeconds(1);
    escape();
    ASSERT_TRUE(sketch->wait(endSeconds));
    EXPECT_EQ(sketch->status(), 0);
    EXPECT_EQ(sketch->out(), "");
    EXPECT_EQ(sketch->err(), "");
}

TEST_F(SketchTest, EscapeEndsWithZeroAndExitRunsOnce) {
    auto probe = start(SKETCH_PROBE_PATH);
    ASSERT_NE(window, 0u) << probe->err();
    escape();
    ASSERT_TRUE(probe->wait(endSeconds));
    EXPECT_TRUE(probe->exited());
    EXPECT_EQ(probe->status(), 0);
    EXPECT_EQ(e2e::countLines(probe->out(), "exit "), 1) << probe->out();
    EXPECT_EQ(e2e::countLines(probe->out(), "ofRunApp returned 0"), 1) << probe->out();
}

TEST_F(SketchTest, ClosingThroughTheWindowSystemEndsWithZero) {
    auto probe = start(SKETCH_PROBE_PATH);
    ASSERT_NE(window, 0u) << probe->err();
    x.sendDeleteWindow(window);
    ASSERT_TRUE(probe->wait(endSeconds));
    EXPECT_TRUE(probe->exited());
    EXPECT_EQ(probe->status(), 0);
    EXPECT_EQ(e2e::countLines(probe->out(), "exit "), 1) << probe->out();
    EXPECT_EQ(e2e::countLines(probe->out(), "ofRunApp returned 0"), 1) << probe->out();
    EXPECT_EQ(probe->err(), "");
}

TEST_F(SketchTest, WithoutADisplayItSaysSoAndEndsWithFailure) {
    const std::string display = server.name();
    // No display at all, and one that nothing serves.
    for (const char* without : {static_cast<const char*>(nullptr), ":4095"}) {
        SCOPED_TRACE(without ? without : "unset");
        if (without) {
            setenv("DISPLAY", without, 1);
        } else {
            unsetenv("DISPLAY");
        }
        auto sketch = std::make_unique<e2e::Child>(SKETCH_PATH);
        setenv("DISPLAY", display.c_str(), 1);
        ASSERT_TRUE(sketch->wait(endSeconds)) << "still running without a window";
        EXPECT_TRUE(sketch->exited()) << "killed by " << sketch->killedBy();
        EXPECT_NE(sketch->status(), 0);
        // One entry with the cause and the way out; the app's setup, which draws, never ran.
        const std::string err = sketch->err();
        EXPECT_EQ(e2e::countLines(err, ""), 1) << err;
        EXPECT_EQ(err.rfind("[ error ] ofAppGLFWWindow: setup(): no display to open a window on (X11: ", 0),
                  0u)
            << err;
        EXPECT_NE(
            err.find(without ? "Failed to open display :4095" : "DISPLAY environment variable is missing"),
            std::string::npos)
            << err;
        EXPECT_NE(err.find("xvfb-run -a " + std::string(SKETCH_PATH)), std::string::npos) << err;
        EXPECT_NE(err.find("scripts/run-sketch " + std::string(SKETCH_PATH)), std::string::npos) << err;
        EXPECT_EQ(sketch->out(), "");
    }
}

struct SignalCase {
    int number;
    const char* name;
};

const SignalCase signalCases[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGQUIT, "SIGQUIT"}, {SIGHUP, "SIGHUP"}, {SIGABRT, "SIGABRT"}};

TEST_F(SketchTest, EachSignalEndsTheRunWithZeroAfterThePass) {
    for (const SignalCase& c : signalCases) {
        SCOPED_TRACE(c.name);
        auto probe = start(SKETCH_PROBE_PATH);
        ASSERT_NE(window, 0u) << probe->err();
        probe->signal(c.number);
        ASSERT_TRUE(probe->wait(endSeconds));
        EXPECT_TRUE(probe->exited()) << "killed by " << probe->killedBy();
        EXPECT_EQ(probe->status(), 0);
        EXPECT_EQ(e2e::countLines(probe->out(), "exit "), 1) << probe->out();
        // The loop's status is the signal number; main still returns 0.
        EXPECT_EQ(e2e::countLines(probe->out(), "ofRunApp returned " + std::to_string(c.number)), 1)
            << probe->out();
    }
}

TEST_F(SketchTest, ASecondSignalTakesTheDefaultActionAtOnce) {
    for (const SignalCase& c : signalCases) {
        SCOPED_TRACE(c.name);
        auto probe = start(SKETCH_PROBE_PATH, {"--slow-exit"});
        ASSERT_NE(window, 0u) << probe->err();
        probe->signal(c.number);
        // The first one is being handled: the application is in its exit.
        ASSERT_TRUE(waitForOutput(*probe, "exit ")) << probe->out();
        probe->signal(c.number);
        ASSERT_TRUE(probe->wait(2.5)) << "the second signal did not end the process at once";
        EXPECT_EQ(probe->killedBy(), c.number);
    }
}

TEST_F(SketchTest, ResizingReachesTheAppTheViewportAndTheBounce) {
    auto probe = start(SKETCH_PROBE_PATH);
    ASSERT_NE(window, 0u) << probe->err();
    ASSERT_TRUE(waitForOutput(*probe, "viewport 0 0 1024 768")) << probe->out();

    x.resize(window, 400, 300);
    ASSERT_TRUE(waitForOutput(*probe, "resized 400 300 400 300")) << probe->out();
    ASSERT_TRUE(waitForOutput(*probe, "viewport 0 0 400 300")) << probe->out();
    // Let the vertices travel for a while inside the small window.
    e2e::sleepSeconds(3);

    // A few pixels, then minimised and restored: it keeps running.
    x.resize(window, 2, 2);
    ASSERT_TRUE(waitForOutput(*probe, "viewport 0 0 2 2")) << probe->out();
    x.unmap(window);
    e2e::sleepSeconds(1);
    EXPECT_TRUE(probe->running());
    x.map(window);
    x.resize(window, 640, 480);
    ASSERT_TRUE(waitForOutput(*probe, "resized 640 480 640 480")) << probe->out();
    ASSERT_TRUE(waitForOutput(*probe, "viewport 0 0 640 480")) << probe->out();
    ASSERT_TRUE(e2e::waitUntil([&] { return x.isViewable(window); }, endSeconds));

    // Drawn correctly at the new size.
    x.movePointer(window, 320, 240);
    const e2e::Image img = grabWhen([](const e2e::Image& i) {
        return i.width == 640 && i.height == 480 && discMean(i, 320, 240, 12) > imageMean(i);
    });
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    expectOrangeOverBlack(img);
    EXPECT_GT(discMean(img, 320, 240, 12), imageMean(img));

    escape();
    ASSERT_TRUE(probe->wait(endSeconds));
    EXPECT_EQ(probe->status(), 0);
    // Coordinates that were inside the new size when it came stayed within a step of it.
    const std::string out = probe->out();
    EXPECT_NE(out.find(" violations 0 "), std::string::npos) << out;
    EXPECT_EQ(out.find("exit tracked 0 "), std::string::npos) << out;
    EXPECT_TRUE(probe->exited());
}

} // namespace
