/*
 * Covers saving without a window: the exit callback finishes PNG writes that are still queued, and
 * capture calls made with no window log one error apiece and queue nothing. The first test puts
 * images straight into the writer's queue, so it needs no GL context; the second goes through the
 * public capture functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofPngSaver.h"
#include "ofScreenCapture.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

TEST(ofScreenCaptureShutdownTest, ShutdownWaitsForEveryQueuedFrame) {
    ofTestFolder folder;
    ofInit();
    const int frames = 24;
    for (int i = 0; i < frames; ++i) {
        of::priv::PngImage image;
        image.path = folder / ("f" + std::to_string(i) + ".png");
        image.width = 1024;
        image.height = 768;
        // Frame i is filled with the grey i * 10, up to 230 for i = 23. That fits a byte and
        // differs per file, so mixed-up contents would show.
        image.pixels.assign(static_cast<std::size_t>(1024) * 768 * 3, static_cast<unsigned char>(i * 10));
        of::priv::queuePngWrite(std::move(image));
    }
    ofExitCallback();
    EXPECT_EQ(of::priv::pendingFileWrites(), 0u);
    for (int i = 0; i < frames; ++i) {
        const ofTestPng png = ofReadTestPng(folder / ("f" + std::to_string(i) + ".png"));
        ASSERT_TRUE(png.ok) << i << ": " << png.error;
        EXPECT_EQ(png.rgb[0], i * 10);
    }
}

TEST(ofScreenCaptureShutdownTest, CaptureWithoutAWindowIsAnErrorAndSavesNothing) {
    ofTestFolder folder;
    ofTestLogCapture log;
    ofSaveScreen(folder / "x.png");
    ofSaveFrame();
    ofBeginSaveFrames(folder / "seq");
    EXPECT_FALSE(ofIsSavingFrames());
    EXPECT_EQ(of::priv::pendingFileWrites(), 0u);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ error ] ofScreenCapture: ofSaveScreen(): no window exists yet, nothing saved",
                  "[ error ] ofScreenCapture: ofSaveFrame(): no window exists yet, nothing saved",
                  "[ error ] ofScreenCapture: ofBeginSaveFrames(): no window exists yet, nothing saved"}));
}
