#include "ofPngSaver.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

// A small image whose every pixel differs from its neighbours, so a flip, a shift or a
// channel swap shows.
of::priv::PngImage pattern(const std::string& path, int width, int height) {
    of::priv::PngImage image;
    image.path = path;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xFF);
    }
    return image;
}

} // namespace

TEST(ofPngSaverTest, WrittenFileDecodesToTheSamePixels) {
    ofTestFolder folder;
    const auto image = pattern(folder / "p.png", 37, 11);
    std::string error;
    ASSERT_TRUE(of::priv::writePng(image, error)) << error;
    const ofTestPng back = ofReadTestPng(image.path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.rgb, image.pixels);
}

TEST(ofPngSaverTest, UnwritablePathsFailWithTheReasonAndLeaveNoFile) {
    ofTestFolder folder;
    std::ofstream(folder / "plain-file") << "x";
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {folder / "missing/frame.png", "No such file or directory"},
        {folder / "plain-file/frame.png", "Not a directory"},
        {folder.path(), "Is a directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(of::priv::writePng(pattern(c.path, 64, 64), error));
        EXPECT_EQ(error, c.reason);
    }
    EXPECT_FALSE(boost::filesystem::exists(folder / "missing"));
    // The device itself is left in place.
    EXPECT_TRUE(boost::filesystem::exists("/dev/full"));
}

TEST(ofPngSaverTest, EmptyImageIsRefused) {
    ofTestFolder folder;
    std::string error;
    EXPECT_FALSE(of::priv::writePng(pattern(folder / "empty.png", 0, 10), error));
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
    EXPECT_FALSE(boost::filesystem::exists(folder / "empty.png"));
}

TEST(ofPngSaverTest, QueuedWritesAllLandAndEachFailureIsLoggedOnce) {
    ofTestFolder folder;
    ofTestLogCapture log;
    const int frames = 40;
    for (int i = 0; i < frames; ++i) {
        auto image = pattern(folder / ("q" + std::to_string(i) + ".png"), 200, 150);
        image.pixels[0] = static_cast<unsigned char>(i);
        of::priv::queuePngWrite(std::move(image));
    }
    const std::string bad = folder / "nowhere/q.png";
    of::priv::queuePngWrite(pattern(bad, 8, 8));
    of::priv::finishPngWrites();
    EXPECT_EQ(of::priv::pendingPngWrites(), 0u);

    for (int i = 0; i < frames; ++i) {
        const ofTestPng back = ofReadTestPng(folder / ("q" + std::to_string(i) + ".png"));
        ASSERT_TRUE(back.ok) << i << ": " << back.error;
        EXPECT_EQ(back.rgb[0], i);
    }
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[ error ] ofPngSaver: could not write \"" + bad +
                                                     "\": No such file or directory"}));
    // Reported once: a later report has nothing more to say.
    of::priv::reportPngWriteErrors();
    EXPECT_EQ(log.size(), 1u);
}

TEST(ofPngSaverTest, ReusedBuffersHaveTheSizeAskedFor) {
    ofTestFolder folder;
    of::priv::queuePngWrite(pattern(folder / "big.png", 300, 300));
    of::priv::finishPngWrites();
    EXPECT_EQ(of::priv::takePixelBuffer(12).size(), 12u);
    EXPECT_EQ(of::priv::takePixelBuffer(500000).size(), 500000u);
}
