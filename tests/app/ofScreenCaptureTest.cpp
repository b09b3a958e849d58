// Saving frames from real windows driven by the main loop, on an X server of the test's own.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "e2eSupport.h"
#include "ofAppGLFWWindow.h"
#include "ofAppRunner.h"
#include "ofImageFiles.h"
#include "ofBaseApp.h"
#include "ofBaseTypes.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofPngSaver.h"
#include "ofScreenCapture.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"
#include "ofUtils.h"

namespace {

// Default limit for loopUntil, and the limit for finding the window on the X server.
constexpr double waitSeconds = 60;

// Lets a test change its per-frame work while the same app stays bound to the window. An empty
// hook does nothing, so assigning nullptr switches the work off. The hooks capture locals of the
// test body by reference, so no pass of the loop may run them after that body has returned.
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

// The back buffer as glReadPixels gives it, rows turned to top first.
std::vector<unsigned char> readBack(int width, int height) {
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * height * 3);
    // By default GL pads rows to a multiple of 4 bytes: a row 5 pixels wide would take 16 bytes
    // instead of 15. The buffer size and the row stride here assume rows without padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame has not been swapped yet while draw() runs, so its pixels are in the back buffer.
    // After a swap the content of that buffer is undefined, which is why the tests call this from
    // onDraw.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        // GL's row 0 is the bottom one: with a height of 240, row 0 of the result comes from row
        // 239 of the read.
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row, &topDown[y * row]);
    }
    return topDown;
}

// Gives a test a real 320 x 240 window on its own X server, with frames drawn when the test asks
// for passes of the main loop. Members are destroyed in reverse order, so the server, declared
// first, outlives the window pointer, the app and the folder.
class ofScreenCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << "could not start Xvfb";
        ofGLFWWindowSettings settings;
        settings.width = 320;
        settings.height = 240;
        window = std::dynamic_pointer_cast<ofAppGLFWWindow>(ofGetMainLoop()->createWindow(settings));
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies use window
        // without checking it.
        ASSERT_TRUE(window && window->getWindowContext());
        ofGetMainLoop()->escapeQuitsLoop = false;
        // Binds the app to the window. The tests then make the passes themselves with loopOnce.
        ofGetMainLoop()->run(window, app);
    }

    // Also runs after a failed assertion, when a recording may still be going. The recording is
    // ended first so that it queues no more frames, then the writer is waited for while the folder
    // member still exists.
    void TearDown() override {
        ofEndSaveFrames();
        of::priv::finishFileWrites();
    }

    // Runs passes of the main loop until pred() holds.
    template <typename Pred> bool loopUntil(Pred pred, double seconds = waitSeconds) {
        // A pass comes before each check, so at least one runs even if pred() held already.
        // Checking after every pass lets a test wait for an exact count such as frame == 3 without
        // stepping over it.
        return e2e::waitUntil(
            [&] {
                ofGetMainLoop()->loopOnce();
                return pred();
            },
            seconds);
    }

    // Asks GLFW afresh on each call, because a resize takes effect in some later pass. The size is
    // in framebuffer pixels, the unit glReadPixels and the saved images use.
    std::pair<int, int> framebufferSize() {
        int w = 0;
        int h = 0;
        glfwGetFramebufferSize(static_cast<GLFWwindow*>(window->getWindowContext()), &w, &h);
        return {w, h};
    }

    e2e::VirtualDisplay server;
    std::shared_ptr<ofAppGLFWWindow> window;
    std::shared_ptr<HookedApp> app = std::make_shared<HookedApp>();
    ofTestFolder folder;
};

// Marks the corners differently, so a flipped or shifted image shows.
void drawCorners(int width, int height, int frame) {
    auto& r = *ofGetCurrentRenderer();
    r.background(0, 0, 30, 255);
    r.setColor(255, 0, 0, 255);
    r.drawRectangle(0, 0, 0, 40, 20);
    r.setColor(0, 255, 0, 255);
    // The green box ends exactly at the bottom right corner: in a 200 x 300 frame it starts at
    // (170, 290).
    r.drawRectangle(static_cast<float>(width - 30), static_cast<float>(height - 10), 0, 30, 10);
    r.setColor(255, 255, 255, 160);
    // One corner moves with the frame number, so successive frames differ. The alpha of 160 brings
    // blended colours into the comparison as well.
    r.drawTriangle(50.f + frame, 30, 0, 200, 90, 0, 70, 200, 0);
}

} // namespace

TEST_F(ofScreenCaptureTest, SavedScreenIsTheFramesPixelsAlsoAfterAResize) {
    struct Shot {
        std::string path;
        int width, height;
        std::vector<unsigned char> pixels;
    };
    std::vector<Shot> shots;
    int frame = 0;
    app->onDraw = [&] {
        const auto [w, h] = framebufferSize();
        drawCorners(w, h, frame);
        const std::string path = folder / ("shot" + std::to_string(frame++) + ".png");
        ofSaveScreen(path);
        // The reference has to be read before the big rectangle below is drawn, or it would hold
        // that rectangle while the file does not.
        shots.push_back({path, w, h, readBack(w, h)});
        // Drawn after the save: the file holds the frame as drawn so far.
        ofGetCurrentRenderer()->drawRectangle(0, 0, 0, 1000, 1000);
    };
    ASSERT_TRUE(loopUntil([&] { return frame == 3; }));
    window->setWindowShape(200, 300);
    ASSERT_TRUE(loopUntil([&] { return framebufferSize() == std::make_pair(200, 300); }));
    // The first draw at the new size may already have happened in the pass that ended the wait
    // above. Two more frames make sure that the last shot is of the resized window.
    const int resizedAt = frame;
    ASSERT_TRUE(loopUntil([&] { return frame == resizedAt + 2; }));
    app->onDraw = nullptr;
    of::priv::finishFileWrites();

    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.path);
        const ofTestPng png = ofReadTestPng(shot.path);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_EQ(png.width, shot.width);
        EXPECT_EQ(png.height, shot.height);
        // PNG is lossless, so the bytes must match exactly. Comparing inside EXPECT_TRUE keeps a
        // failure from printing both buffers.
        EXPECT_TRUE(png.rgb == shot.pixels) << "pixels differ from glReadPixels of the same frame";
    }
    const ofTestPng last = ofReadTestPng(shots.back().path);
    ASSERT_EQ(last.width, 200);
    ASSERT_EQ(last.height, 300);
    // Top row first: red at the top left, green at the bottom right.
    const auto pixel = [&](int x, int y) {
        const auto at = last.rgb.begin() + (static_cast<long>(y) * last.width + x) * 3;
        return std::vector<unsigned char>(at, at + 3);
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(pixel(199, 299), (std::vector<unsigned char>{0, 255, 0}));
    // This point is below the triangle, whose lowest corner is at y = 200, and left of the green
    // box, which starts at x = 170, so it shows the background.
    EXPECT_EQ(pixel(100, 250), (std::vector<unsigned char>{0, 0, 30}));
}

TEST_F(ofScreenCaptureTest, BatchedShapesDrawnBeforeTheSaveAreInTheFile) {
    // With batching on, shapes may still be waiting to be sent to GL when the save is asked for.
    // The save has to bring them into the framebuffer before it reads the pixels.
    ofEnableBatching();
    ASSERT_TRUE(ofIsBatching());
    const std::string path = folder / "batched.png";
    bool saved = false;
    app->onDraw = [&] {
        if (saved) return;
        auto& r = *ofGetCurrentRenderer();
        r.background(0, 0, 0, 255);
        r.setColor(0, 0, 255, 255);
        for (int i = 0; i < 10; ++i) {
            r.drawRectangle(static_cast<float>(10 + 20 * i), 10, 0, 10, 10);
        }
        ofSaveScreen(path);
        saved = true;
    };
    ASSERT_TRUE(loopUntil([&] { return saved; }));
    of::priv::finishFileWrites();
    const ofTestPng png = ofReadTestPng(path);
    ASSERT_TRUE(png.ok) << png.error;
    for (int i = 0; i < 10; ++i) {
        // Samples the middle of each square: square 9 covers x 190 to 199 and is read at x = 195,
        // y = 15. The offset of 2 picks the blue channel.
        const std::size_t at = (static_cast<std::size_t>(15) * png.width + 15 + 20 * i) * 3;
        EXPECT_EQ(png.rgb[at + 2], 255) << "rectangle " << i;
    }
}

TEST_F(ofScreenCaptureTest, SavedOutsideDrawIsTheLastFinishedFrame) {
    int frame = 0;
    std::vector<unsigned char> finished;
    std::vector<unsigned char> lastShown;
    const std::string path = folder / "from-update.png";
    app->onDraw = [&] {
        const auto [w, h] = framebufferSize();
        drawCorners(w, h, frame * 7);
        finished = readBack(w, h);
        ++frame;
    };
    // update() runs before draw() in a pass, so at frame == 4 the newest finished picture is the
    // one drawn with frame = 3, its triangle corner at 50 + 21 = 71. The copy is needed because
    // the following draws overwrite finished.
    app->onUpdate = [&] {
        if (frame == 4) {
            lastShown = finished;
            ofSaveScreen(path);
        }
    };
    ASSERT_TRUE(loopUntil([&] { return frame == 6; }));
    of::priv::finishFileWrites();
    const ofTestPng png = ofReadTestPng(path);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_TRUE(png.rgb == lastShown) << "not the frame shown before the update";
    // Guards the check above: the last draw had its corner at 50 + 35 = 85. If both pictures were
    // equal, a save of the wrong frame would pass unnoticed.
    EXPECT_FALSE(png.rgb == finished) << "the frames should differ";
}

TEST_F(ofScreenCaptureTest, UnwritablePathIsOneErrorAndTheLoopGoesOn) {
    ofTestLogCapture log;
    int frame = 0;
    const std::string bad = folder / "no-such-folder/shot.png";
    app->onDraw = [&] {
        if (frame == 1) {
            ofSaveScreen(bad);
        }
        if (frame == 2) {
            ofSaveScreen(folder / "good.png");
        }
        ++frame;
    };
    // The error comes from the file writer and not from the ofSaveScreen call, so it may be logged
    // some frames later.
    ASSERT_TRUE(loopUntil([&] { return frame >= 3 && log.size() > 0; }));
    // More passes give a repeated error the chance to appear before the log is compared.
    ASSERT_TRUE(loopUntil([&] { return frame >= 10; }));
    of::priv::finishFileWrites();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ error ] ofFileWriter: could not write \"" + bad +
                                                     "\": No such file or directory"}));
    // A failed write must not keep the writer from handling the next one.
    EXPECT_TRUE(ofReadTestPng(folder / "good.png").ok);
}

TEST_F(ofScreenCaptureTest, RecordedSequenceStepsExactlyOneFramePeriodPerFrame) {
    // Moves by frame time, so uneven frames would move it unevenly.
    constexpr double speed = 240; // pixels per second: 4 per frame at 60 frames per second
    double x = 10;
    std::vector<double> frameTimes;
    std::vector<std::uint64_t> elapsed;
    // Every frame's reading, before, during and after the recording.
    std::vector<std::uint64_t> readings;
    // The fixed seed repeats the same uneven pauses. They reach 40 ms, well over the 16.7 ms frame
    // period, so even steps can come only from a clock that the recording controls.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> sleepMs(0, 40);
    bool begun = false;
    app->onUpdate = [&] {
        if (ofIsSavingFrames()) {
            // Runs before the recording begins in this same callback, so the first recorded frame
            // still has x = 10. The next ones are at 14, 18 and so on, up to 126 in frame 29.
            x += ofGetLastFrameTime() * speed;
        }
        readings.push_back(ofGetElapsedTimeMicros());
        // After reading the clock in the same frame, as a key callback may.
        if (ofGetFrameNum() == 3 && !begun) {
            // The second argument is the number of frames after which the recording ends by
            // itself.
            ofBeginSaveFrames(folder / "sequence", 30);
            EXPECT_TRUE(ofIsSavingFrames());
            begun = true;
        }
    };
    app->onDraw = [&] {
        auto& r = *ofGetCurrentRenderer();
        r.background(0, 0, 0, 255);
        r.setColor(255, 255, 255, 255);
        r.drawRectangle(static_cast<float>(x), 50, 0, 20, 20);
        if (ofIsSavingFrames()) {
            frameTimes.push_back(ofGetLastFrameTime());
            elapsed.push_back(ofGetElapsedTimeMicros());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs(random)));
        readings.push_back(ofGetElapsedTimeMicros());
    };
    // Frame after frame without a pause between them, as the main loop runs them.
    for (int pass = 0; pass < 500 && !(begun && !ofIsSavingFrames()); ++pass) {
        ofGetMainLoop()->loopOnce();
    }
    // 500 passes are far more than the 30 recorded frames and the few before them need, so running
    // out means that the recording never began or never ended.
    ASSERT_TRUE(begun && !ofIsSavingFrames());
    const std::uint64_t endedAt = ofGetFrameNum();
    // These frames add readings from after the recording, so the check below also covers the
    // return to the real clock.
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= endedAt + 3; }));
    of::priv::finishFileWrites();
    // The clock never goes back, as the recording begins or when it ends.
    for (std::size_t i = 1; i < readings.size(); ++i) {
        EXPECT_GE(readings[i], readings[i - 1]) << "frame " << i;
    }

    std::vector<int> lefts;
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        const ofTestPng png = ofReadTestPng(folder / ("sequence/" + std::string(name)));
        ASSERT_TRUE(png.ok) << name << ": " << png.error;
        // Row 60 crosses the square, which covers rows 50 to 69, and the first bright pixel is its
        // left edge. If none is found, left stays -1 and the distance check fails.
        int left = -1;
        for (int px = 0; px < png.width && left < 0; ++px) {
            if (png.rgb[(static_cast<std::size_t>(60) * png.width + px) * 3] > 128) {
                left = px;
            }
        }
        lefts.push_back(left);
    }
    // Numbering starts at 0, so 30 frames end at frame_00029.png and a file numbered 30 would be
    // one too many.
    EXPECT_FALSE(boost::filesystem::exists(folder / "sequence/frame_00030.png"));
    for (std::size_t i = 1; i < lefts.size(); ++i) {
        EXPECT_EQ(lefts[i] - lefts[i - 1], 4)
            << "between frames " << i - 1 << " and " << i << ": " << ::testing::PrintToString(lefts);
    }
    ASSERT_EQ(frameTimes.size(), 30u);
    for (std::size_t i = 1; i < frameTimes.size(); ++i) {
        // The period is held in whole nanoseconds: 1e9 / 60 = 16666666.67 is rounded to 16666667.
        // Frame 0 is left out because its frame time was set before its own update began the
        // recording.
        EXPECT_EQ(frameTimes[i], 16666667e-9) << "frame " << i;
        // The first recorded frame is the one that began the recording, whose update had read
        // the clock already: that reading holds it until the first step passes it.
        if (i == 1) {
            EXPECT_LE(elapsed[1] - elapsed[0], 16667u);
        } else {
            // The clock is read in whole microseconds, so a step shows as 16666 or 16667 against
            // the exact 16666.67, hence the tolerance of 1.
            EXPECT_NEAR(static_cast<double>(elapsed[i] - elapsed[i - 1]), 1e6 / 60, 1.0) << "frame " << i;
        }
    }
    // Back on the real clock, which goes on from where the steps ended.
    const float stepped = ofGetElapsedTimef();
    ASSERT_TRUE(loopUntil([&] { return ofGetElapsedTimef() > stepped; }));
}

TEST_F(ofScreenCaptureTest, SequenceStepsByTheFrameRateSet) {
    ofSetFrameRate(25);
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= 2; }));
    std::vector<double> frameTimes;
    app->onDraw = [&] {
        if (ofIsSavingFrames()) {
            frameTimes.push_back(ofGetLastFrameTime());
        }
    };
    ofBeginSaveFrames(folder / "at25", 5);
    ASSERT_TRUE(loopUntil([&] { return !ofIsSavingFrames(); }));
    ASSERT_EQ(frameTimes.size(), 5u);
    for (std::size_t i = 1; i < frameTimes.size(); ++i) {
        // At 25 frames per second the period is 40000000 ns, exactly 0.04 s, so nothing is rounded
        // here.
        EXPECT_EQ(frameTimes[i], 0.04) << "frame " << i;
    }
}

TEST_F(ofScreenCaptureTest, BeginSaveFramesIntoAFileIsAnError) {
    ofTestLogCapture log;
    // The temporary stream is closed at the end of this statement, so a regular file already has
    // the name when the recording tries to make a folder of it.
    std::ofstream(folder / "a-file") << "x";
    ofBeginSaveFrames(folder / "a-file");
    EXPECT_FALSE(ofIsSavingFrames());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("ofBeginSaveFrames(): could not make the folder \"" + (folder / "a-file")),
              std::string::npos)
        << log.lines()[0];
}

TEST_F(ofScreenCaptureTest, SaveBeforeTheFirstFrameWarnsAndWritesNothing) {
    ofTestLogCapture log;
    // Precondition: SetUp creates the window and binds the app but makes no pass, so there is no
    // finished frame to save.
    ASSERT_EQ(ofGetFrameNum(), 0u);
    const std::string early = folder / "early.png";
    ofSaveScreen(early);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].level, OF_LOG_WARNING);
    EXPECT_NE(log.lines()[0].find("ofSaveScreen(): nothing has been drawn yet"), std::string::npos)
        << log.lines()[0];
    // Inside the first draw the frame drawn so far is saved.
    const std::string first = folder / "first.png";
    app->onDraw = [&] {
        ofGetCurrentRenderer()->background(0, 200, 0, 255);
        ofSaveScreen(first);
    };
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= 1; }));
    app->onDraw = nullptr;
    ASSERT_TRUE(of::priv::finishFileWrites());
    EXPECT_FALSE(boost::filesystem::exists(early));
    const ofTestPng png = ofReadTestPng(first);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.rgb[1], 200);
    // Still just the warning from the early save: the one inside the first draw logged nothing.
    EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log.lines());
}

// A FIFO with no reader would block the writer in open(), and the exit waiting for it.
TEST_F(ofScreenCaptureTest, SaveToAFifoIsOneErrorAndNothingWaits) {
    ofTestLogCapture log;
    const std::string fifo = folder / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int frame = 0;
    app->onDraw = [&] {
        // True in the second draw alone, so a single save is asked for and a single error is
        // expected.
        if (frame++ == 1) ofSaveScreen(fifo);
    };
    ASSERT_TRUE(loopUntil([&] { return frame >= 3 && log.size() > 0; }));
    // The time limit turns a blocked writer into a failed check instead of a test that hangs.
    EXPECT_TRUE(of::priv::finishFileWrites(std::chrono::seconds(30)));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ error ] ofFileWriter: could not write \"" + fifo +
                                                     "\": not a regular file (a FIFO)"}));
    // The FIFO is still there. A finished image moved over its name would have left a regular
    // file.
    EXPECT_TRUE(boost::filesystem::is_other(fifo));
}

// Outside resizes past what GL draws and back, as a user's window manager may make them.
class ofScreenCaptureResizeTest : public ofScreenCaptureTest {
protected:
    void SetUp() override {
        ofScreenCaptureTest::SetUp();
        ASSERT_TRUE(x.ok());
        // The window is looked up by process id, because resizing from outside needs its X id.
        xWindow = x.waitForWindow(getpid(), waitSeconds, false);
        ASSERT_NE(xWindow, 0u);
    }

    // Resizes from outside and runs the loop until the framebuffer has that size.
    bool resizeTo(int w, int h) {
        // The request goes to the X server, and GLFW learns of the new size when a later pass
        // polls events. That is why the loop has to run before the size can be checked.
        x.resize(xWindow, w, h);
        return loopUntil([&] { return framebufferSize() == std::make_pair(w, h); });
    }

    // Base class members are constructed first and destroyed last, so the server is started before
    // this connection is opened and outlives it.
    e2e::X x;
    XWindowId xWindow = 0;
};

TEST_F(ofScreenCaptureResizeTest, SaveWhileTooLargeToDrawIsOneErrorNotAnAbort) {
    const std::string path = folder / "huge.png";
    bool asked = false;
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= 2; }));
    // Reading back a frame of this size as RGB would take 32767 * 32767 * 3 bytes, about 3.2 GB.
    ASSERT_TRUE(resizeTo(32767, 32767));
    // The capture starts after the resize, so messages logged on the way to that size are not
    // counted.
    ofTestLogCapture log;
    app->onUpdate = [&] {
        if (!asked) ofSaveScreen(path);
        asked = true;
    };
    ASSERT_TRUE(loopUntil([&] { return asked; }));
    app->onUpdate = nullptr;
    ASSERT_TRUE(resizeTo(320, 240));
    ASSERT_TRUE(of::priv::finishFileWrites());
    EXPECT_FALSE(boost::filesystem::exists(path));
    const std::vector<std::string> lines = log.lines();
    // Counts errors alone: other levels may appear too, for instance while the window is resized
    // back.
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("[ error ]", 0) == 0; }),
              1)
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) {
                               return l.find(
                                          "ofSaveScreen(): the window's framebuffer 32767 x 32767 is larger "
                                          "than the renderer can draw") != std::string::npos &&
                                      l.find(path) != std::string::npos;
                           }),
              lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(ofScreenCaptureResizeTest, RecordingThroughResizesPastWhatGLDrawsHoldsOnlyDrawnFrames) {
    app->onDraw = [&] {
        auto& r = *ofGetCurrentRenderer();
        r.background(0, 0, 90, 255);
        r.setColor(255, 127, 0, 255);
        r.drawRectangle(0, 0, 0, 40, 30);
    };
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= 2; }));
    // Without a frame count the recording goes on until ofEndSaveFrames, through all the resizes
    // below.
    ofBeginSaveFrames(folder / "resized");
    for (int cycle = 0; cycle < 4; ++cycle) {
        const std::uint64_t before = ofGetFrameNum();
        ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= before + 5; }));
        ASSERT_TRUE(resizeTo(32767, 32767));
        // Passes made while the window is too large to draw. They must add no file to the
        // recording.
        for (int pass = 0; pass < 5; ++pass) {
            ofGetMainLoop()->loopOnce();
        }
        // Returns to a width of 240 after cycles 0 and 2 and to 320 after cycles 1 and 3, so the
        // recording also has to follow changes between sizes that can be drawn.
        ASSERT_TRUE(resizeTo(cycle % 2 ? 320 : 240, 240));
    }
    const std::uint64_t before = ofGetFrameNum();
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= before + 5; }));
    ofEndSaveFrames();
    ASSERT_TRUE(of::priv::finishFileWrites());

    int frames = 0;
    for (boost::filesystem::directory_iterator it(folder / "resized"), end; it != end; ++it) {
        const std::string path = it->path().string();
        SCOPED_TRACE(path);
        const ofTestPng png = ofReadTestPng(path);
        ASSERT_TRUE(png.ok) << png.error;
        ++frames;
        EXPECT_LE(png.width, 320);
        EXPECT_EQ(png.height, 240);
        // The drawing is in every frame: none is a background of a frame that was not drawn.
        EXPECT_EQ(std::vector<unsigned char>(png.rgb.begin(), png.rgb.begin() + 3),
                  (std::vector<unsigned char>{255, 127, 0}));
        // The last pixel of the last row, far from the orange box: in a 320 x 240 image it starts
        // at byte (239 * 320 + 319) * 3 = 230397.
        const std::size_t corner = (static_cast<std::size_t>(png.height - 1) * png.width + png.width - 1) * 3;
        EXPECT_EQ(png.rgb[corner + 2], 90);
    }
    // Each of the 4 cycles waits for at least 5 drawn frames and the wait after them for 5 more: 4
    // * 5 + 5 = 25.
    EXPECT_GE(frames, 25);
}

// A folder that fails part way (here: it is removed) ends the recording with one error,
// instead of one error per frame and a numbering with silent gaps.
TEST_F(ofScreenCaptureTest, RecordingWhoseFolderFailsStopsWithOneError) {
    ASSERT_TRUE(loopUntil([&] { return ofGetFrameNum() >= 2; }));
    const std::string into = folder / "vanishing";
    ofBeginSaveFrames(into);
    // Waits until files are really arriving, so the folder fails in the middle of a recording and
    // not at its start.
    ASSERT_TRUE(loopUntil([&] { return boost::filesystem::exists(into + "/frame_00003.png"); }));
    ofTestLogCapture log;
    // Gone at once: removing it file by file races the writer, which may add
    // a file while the folder is being emptied.
    const std::string gone = into + ".gone";
    boost::filesystem::rename(into, gone);
    // The write fails in the writer first, and the recording stops in a later pass once it has
    // learned of it.
    ASSERT_TRUE(loopUntil([&] { return !ofIsSavingFrames(); }));
    // Would bring out further errors if frames were still being queued after the stop.
    for (int pass = 0; pass < 20; ++pass) {
        ofGetMainLoop()->loopOnce();
    }
    ASSERT_TRUE(of::priv::finishFileWrites());
    boost::filesystem::remove_all(gone);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("No such file or directory; the recording into \"" + into + "\" is stopped"),
              std::string::npos)
        << lines[0];
}

TEST_F(ofScreenCaptureTest, JpegNamesSaveJpegFramesAndSequences) {
    std::vector<unsigned char> drawn;
    int frame = 0;
    app->onDraw = [&] {
        const auto [w, h] = framebufferSize();
        drawCorners(w, h, 0);
        if (frame++ == 1) {
            // The upper-case extension must select JPEG as well.
            ofSaveScreen(folder / "shot.JPG");
            drawn = readBack(w, h);
        }
    };
    ASSERT_TRUE(loopUntil([&] { return frame >= 2; }));
    ofBeginSaveFrames(folder / "jpegs", 2, "jpg");
    ASSERT_TRUE(loopUntil([&] { return !ofIsSavingFrames(); }));
    {
        // The inner block limits the log capture to the refused file type, which must be reported
        // without starting a recording.
        ofTestLogCapture log;
        ofBeginSaveFrames(folder / "tiffs", 2, "tiff");
        EXPECT_FALSE(ofIsSavingFrames());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.lines()[0].find("unknown file type \"tiff\""), std::string::npos) << log.lines()[0];
    }
    app->onDraw = nullptr;
    of::priv::finishFileWrites();

    for (const std::string name : {"shot.JPG", "jpegs/frame_00000.jpg", "jpegs/frame_00001.jpg"}) {
        SCOPED_TRACE(name);
        ofPixels saved;
        ASSERT_TRUE(ofLoadImage(saved, folder / name));
        ASSERT_EQ(saved.getWidth(), 320);
        ASSERT_EQ(saved.getHeight(), 240);
        // Well inside the red corner and the background: JPEG keeps flat areas close.
        EXPECT_NEAR(saved.getColor(10, 5).r, 255, 8);
        EXPECT_NEAR(saved.getColor(10, 5).g, 0, 8);
        // This point is right of the triangle, which ends at x = 200, and above the green box,
        // which starts at y = 230.
        EXPECT_NEAR(saved.getColor(300, 120).b, 30, 8);
    }
    ofPixels shot;
    ASSERT_TRUE(ofLoadImage(shot, folder / "shot.JPG"));
    double difference = 0;
    for (std::size_t i = 0; i < shot.size(); ++i) {
        // One index serves both buffers, as they hold RGB bytes with the top row first: 320 * 240
        // * 3 = 230400 values. The casts to int allow negative differences before abs.
        difference += std::abs(int(shot[i]) - int(drawn[i]));
    }
    // JPEG changes single pixels, mostly along edges, so the mean is compared: under 3 of 255
    // leaves room for that loss but not for a wrong picture.
    EXPECT_LT(difference / static_cast<double>(shot.size()), 3.0);
    EXPECT_FALSE(boost::filesystem::exists(folder / "jpegs/frame_00000.png"));
}
