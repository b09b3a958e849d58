// Recording real windows into movies: on the fixed time step, finished by ofEndSaveMovie, and
// finished by the runtime's exit whatever ends the program (a signal, Escape).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>

#include "e2eSupport.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofBaseTypes.h"
#include "ofMainLoop.h"
#include "ofScreenCapture.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"
#include "ofUtils.h"
#include "ofVideoPlayer.h"

namespace {

// Records real GLFW windows on a virtual X display into movie files, then reads the movies back to
// check them, with ffprobe for size and frame count and with ofVideoPlayer for pixels. The fixture
// binds a HookedApp to a window, so a test installs its update and draw steps as closures and
// drives the passes itself through loopOnce(). The exit test instead starts a separate program,
// ends it by a signal or a key press, and compares the movie with the number of "drawn" lines the
// program printed.
struct HookedApp : ofBaseApp {
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    void update() override {
        if (onUpdate) onUpdate();
    }
    void draw() override {
        if (onDraw) onDraw();
    }
};

// Collects standard output up to end of file and drops the exit status. A popen that fails gives
// an empty string, so a command that could not run shows up as a mismatch in the caller's
// comparison.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    std::size_t n = 0;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    if (pipe) pclose(pipe);
    return output;
}

// "frames,width,height" of the movie's picture as ffprobe counts them.
std::string probe(const std::string& path) {
    // The csv fields come in ffprobe's own order, not in the order asked for: 24 frames of 320 by
    // 240 print as "320,240,24" and a newline.
    return run(std::string(OF_TEST_FFPROBE) +
               " -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height "
               "-of csv=p=0 '" +
               path + "'");
}

// The left edge of the white square in the row at y, -1 without one.
int leftEdge(const ofPixels& pixels, int y) {
    for (int x = 0; x < pixels.getWidth(); ++x) {
        // Looks at the first channel only, which is enough for white on black; the threshold
        // halfway up tolerates the blur of lossy compression at the edge.
        if (pixels.getData()[pixels.getPixelIndex(x, y)] > 128) return x;
    }
    return -1;
}

class ofMovieCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ofGLFWWindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        window = std::dynamic_pointer_cast<ofAppGLFWWindow>(ofGetMainLoop()->createWindow(settings));
        ASSERT_TRUE(window && window->getWindowContext());
        ofGetMainLoop()->escapeQuitsLoop = false;
        // Binds the app to the window without looping; the test runs each pass itself.
        ofGetMainLoop()->run(window, app);
    }
    // Ends a recording that a failed assertion left open, while the window and display members
    // still exist.
    void TearDown() override { ofEndSaveMovie(); }

    // Declared first so that it is destroyed last, after the fixture has let go of its window.
    e2e::VirtualDisplay server;
    std::shared_ptr<ofAppGLFWWindow> window;
    std::shared_ptr<HookedApp> app = std::make_shared<HookedApp>();
    ofTestFolder folder;
};

} // namespace

TEST_F(ofMovieCaptureTest, RecordsEveryFrameOnTheFixedStepAndIsFinishedAtTheEnd) {
    // 120 pixels a second: 4 a frame at the movie's 30 frames a second, whatever a frame takes.
    double x = 10;
    int recorded = 0;
    bool begun = false;
    bool ended = false;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> sleepMs(0, 30);
    const std::string path = folder / "sketch.mp4";
    ofTestLogCapture log;
    app->onUpdate = [&] {
        if (ofIsSavingMovie()) {
            x += ofGetLastFrameTime() * 120;
        }
        // A movie that cannot be written is one error, and nothing records.
        if (ofGetFrameNum() == 1 && !begun) {
            ofBeginSaveMovie(folder / "missing/sketch.mp4", 30);
            EXPECT_FALSE(ofIsSavingMovie());
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log.lines()[0].find("could not create"), std::string::npos) << log.lines()[0];
            // Emptied so that the check at the end of the test covers the successful recording
            // alone.
            log.clear();
        }
        if (ofGetFrameNum() == 3 && !begun) {
            ofBeginSaveMovie(path, 30);
            EXPECT_TRUE(ofIsSavingMovie());
            begun = true;
        }
        // Tested in update, before the pass draws, so a 25th frame is never counted or recorded.
        if (recorded == 24 && !ended) {
            EXPECT_TRUE(ofEndSaveMovie());
            ended = true;
        }
    };
    app->onDraw = [&] {
        auto& r = *ofGetCurrentRenderer();
        r.background(0, 0, 0, 255);
        r.setColor(255, 255, 255, 255);
        r.drawRectangle(static_cast<float>(x), 50, 0, 40, 40);
        if (ofIsSavingMovie()) ++recorded;
        // Uneven real frame times: a step taken from the clock would move the square unevenly and
        // fail the spacing check below. The fixed seed repeats the same sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs(random)));
    };
    for (int pass = 0; pass < 300 && !ended; ++pass) {
        ofGetMainLoop()->loopOnce();
    }
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ofIsSavingMovie());
    // Finished when ofEndSaveMovie returns.
    EXPECT_EQ(probe(path), "320,240,24\n");

    ofVideoPlayer player;
    player.setUseTexture(false);
    ASSERT_TRUE(player.load(path));
    std::vector<int> lefts;
    for (int n = 0; n < 24; ++n) {
        player.setFrame(n);
        // Row 70 crosses the square, which spans rows 50 to 90.
        lefts.push_back(leftEdge(player.getPixels(), 70));
    }
    for (std::size_t i = 1; i < lefts.size(); ++i) {
        EXPECT_NEAR(lefts[i] - lefts[i - 1], 4, 1) << ::testing::PrintToString(lefts);
    }
    EXPECT_TRUE(log.empty()) << log.lines().front();
}

// Whatever ends the program through the runtime's exit, the movie is whole and plays.
TEST(ofMovieCaptureExitTest, RecordingCutOffBySignalOrEscapeLeavesAMovieThatPlays) {
    e2e::VirtualDisplay server;
    ASSERT_TRUE(server.ok()) << "could not start Xvfb";
    for (const char* how : {"SIGTERM", "SIGINT", "Escape"}) {
        SCOPED_TRACE(how);
        ofTestFolder folder;
        const std::string path = folder / "cut.mp4";
        e2e::Child child(CAPTURE_PROBE_PATH, {"movie", path});
        // Also stops waiting when the child dies early; the assertion after it tells the two
        // outcomes apart.
        ASSERT_TRUE(e2e::waitUntil(
            [&] { return e2e::countLines(child.out(), "drawn") >= 15 || !child.running(); }, 120));
        ASSERT_TRUE(child.running()) << child.err();
        if (std::string(how) == "Escape") {
            e2e::X x;
            ASSERT_TRUE(x.ok());
            ASSERT_NE(x.waitForWindow(child.pid(), 30), 0u);
            x.tap("Escape");
        } else {
            child.signal(std::string(how) == "SIGTERM" ? SIGTERM : SIGINT);
        }
        ASSERT_TRUE(child.wait(120)) << "the program did not end";
        // Counted after the child has ended, so frames drawn between the fifteenth and the exit
        // must be in the movie too.
        const int drawn = e2e::countLines(child.out(), "drawn");
        EXPECT_EQ(probe(path), "320,240," + std::to_string(drawn) + "\n") << child.err();
        ofVideoPlayer player;
        player.setUseTexture(false);
        ASSERT_TRUE(player.load(path));
        player.setFrame(drawn - 1);
        EXPECT_EQ(player.getCurrentFrame(), drawn - 1);
        // The orange rectangle of the last frame.
        const ofColor inside = player.getPixels().getColor(200, 150);
        EXPECT_NEAR(inside.r, 255, 12);
        EXPECT_NEAR(inside.g, 127, 12);
    }
}
