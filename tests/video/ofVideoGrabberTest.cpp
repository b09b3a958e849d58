/*
 * Tests ofVideoGrabber without needing a camera, by having it open pictures generated by libav's
 * lavfi input, and checks how it behaves when no device exists. The source is chosen with
 * setInputSource() before setup() opens it; grabFrames() then calls update() repeatedly and counts
 * the new frames. Captured logs show that a failing setup() gives one error and a good run gives
 * none.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ofTestLogChannel.h"
#include "ofVideoGrabber.h"

namespace {

// Looks for the device nodes /dev/video0 to /dev/video63. The test of a machine without cameras
// cannot hold where one of them exists, so it is skipped there.
bool cameraPresent() {
    for (int i = 0; i < 64; ++i) {
        if (std::filesystem::exists("/dev/video" + std::to_string(i))) return true;
    }
    return false;
}

// Updates until `count` new frames came, or a generous time passed.
int grabFrames(ofVideoGrabber& grabber, int count) {
    int frames = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends on whichever comes first. A result below count means that the 30 seconds ran out, and
    // the callers notice by comparing it with the number they asked for.
    while (frames < count && std::chrono::steady_clock::now() < until) {
        grabber.update();
        frames += grabber.isFrameNew() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return frames;
}

TEST(ofVideoGrabberTest, WithoutACameraThereAreNoDevicesAndSetupFailsOnce) {
    if (cameraPresent()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    ofVideoGrabber grabber;
    EXPECT_TRUE(grabber.listDevices().empty());
    // The same grabber is set up twice, so a failed attempt must not spoil the next. The log is
    // new in each round, which makes it one error per attempt.
    for (int id : {0, 3}) {
        SCOPED_TRACE(id);
        ofTestLogCapture log;
        grabber.setDeviceID(id);
        EXPECT_FALSE(grabber.setup(640, 480));
        EXPECT_FALSE(grabber.isInitialized());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].message, "setup(): no camera found, nothing to grab from");
        // Updating after a failed setup() must neither announce a frame nor allocate pixels.
        grabber.update();
        EXPECT_FALSE(grabber.isFrameNew());
        EXPECT_FALSE(grabber.getPixels().isAllocated());
    }
}

TEST(ofVideoGrabberTest, SyntheticSourceIsGrabbedThroughTheSamePath) {
    struct Case {
        const char* name;
        const char* graph;
        int width;
        int height;
    };
    // At the source's own size and scaled to the size asked for.
    const Case cases[] = {
        {"own size", "color=c=0x3366cc:size=64x48:rate=30", 64, 48},
        {"scaled", "color=c=0x3366cc:size=64x48:rate=30", 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofVideoGrabber grabber;
        grabber.setInputSource("lavfi", c.graph);
        grabber.setDesiredFrameRate(30);
        // The first case asks for the source's own 64 x 48. The second asks for 100 x 30, which
        // does not keep its proportions, and has to get exactly that size.
        ASSERT_TRUE(grabber.setup(c.width, c.height));
        EXPECT_TRUE(grabber.isInitialized());
        EXPECT_EQ(grabber.getWidth(), c.width);
        EXPECT_EQ(grabber.getHeight(), c.height);
        EXPECT_EQ(grabFrames(grabber, 5), 5);
        const ofPixels& pixels = grabber.getPixels();
        ASSERT_EQ(pixels.getWidth(), c.width);
        ASSERT_EQ(pixels.getHeight(), c.height);
        // The source is a single flat colour, so the middle pixel stands for the whole picture.
        // The tolerance of 6 leaves room for rounding in the colour conversion.
        const ofColor colour = pixels.getColor(c.width / 2, c.height / 2);
        EXPECT_NEAR(colour.r, 0x33, 6);
        EXPECT_NEAR(colour.g, 0x66, 6);
        EXPECT_NEAR(colour.b, 0xcc, 6);
        grabber.close();
        EXPECT_FALSE(grabber.isInitialized());
        // The streamed part is evaluated only when the expectation fails, which is when the log
        // has a first line to show.
        EXPECT_TRUE(log.empty()) << log.lines().front();
    }
}

TEST(ofVideoGrabberTest, ChangingSourceShowsChangingFrames) {
    // testsrc2 moves: frames a few apart differ.
    ofVideoGrabber grabber;
    grabber.setInputSource("lavfi", "testsrc2=size=96x64:rate=30");
    ASSERT_TRUE(grabber.setup(96, 64));
    ASSERT_EQ(grabFrames(grabber, 1), 1);
    // A copy and not a reference: the grabber's pixels change with the next frames, and a
    // reference would end up being compared with itself.
    const ofPixels first = grabber.getPixels();
    ASSERT_EQ(grabFrames(grabber, 6), 6);
    EXPECT_NE(grabber.getPixels(), first);
}

TEST(ofVideoGrabberTest, BadSourcesAndSizesGiveOneErrorEach) {
    struct Case {
        const char* name;
        const char* format;
        const char* url;
        int width;
        const char* reason;
    };
    // In each case one thing is wrong. The last has a usable source and fails only by its width of
    // 0, beside the height of 48 passed for all cases.
    const Case cases[] = {
        {"unknown filter", "lavfi", "nosuchsource=size=8x8", 64, "could not open it"},
        {"unknown format", "nosuchformat", "x", 64, "no input format \"nosuchformat\""},
        {"bad size", "lavfi", "testsrc2", 0, "bad size 0 x 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofTestLogCapture log;
        ofVideoGrabber grabber;
        grabber.setInputSource(c.format, c.url);
        EXPECT_FALSE(grabber.setup(c.width, 48));
        EXPECT_FALSE(grabber.isInitialized());
        ASSERT_EQ(log.size(), 1u);
        // Only the reason is searched for, so the wording around it is left open.
        EXPECT_NE(log.entries()[0].message.find(c.reason), std::string::npos) << log.entries()[0].message;
    }
}

} // namespace
