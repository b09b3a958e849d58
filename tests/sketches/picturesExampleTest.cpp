// The pictures example: the photo from its data folder drawn tinted, texel for pixel, and the
// mosaic of its pixels beside it; the mosaic is also saved as a JPEG there.
#include <gtest/gtest.h>

#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"
#include "ofImageFiles.h"

namespace {

// Loads the example's photo, works out the tinted copy and the mosaic on the CPU, then starts the
// example and compares a grabbed frame with both. The mosaic file on disk is compared with the
// same CPU mosaic, so the window and the saved file share one reference.
class PicturesExampleTest : public example::ExampleTest {};

} // namespace

TEST_P(PicturesExampleTest, PhotoIsTintedAndTheMosaicIsItsBlockAverages) {
    ofPixels photo;
    ASSERT_TRUE(ofLoadImage(photo, std::string(PHOTO_DIR) + "/photo.jpg"));
    ASSERT_EQ(photo.getWidth(), 320);
    const ofPixels tiles = ofApp::mosaic(photo, ofApp::block);
    // Must come before start(): with an earlier run's file gone, the load near the end succeeds
    // only if this run saved one.
    std::remove((std::string(PHOTO_DIR) + "/mosaic.jpg").c_str());

    start(EXAMPLE_PATH, 630, 10);
    const int py = static_cast<int>(ofApp::picturesY);
    const ofColor tint = ofApp::tint();
    // Each channel is scaled by the tint over 255 and rounded: 200 under a tint of 128 gives 100.
    auto tinted = [&](int x, int y) {
        const ofColor c = photo.getColor(x, y);
        return ofColor(std::round(c.r * tint.r / 255.f), std::round(c.g * tint.g / 255.f),
                       std::round(c.b * tint.b / 255.f));
    };
    const e2e::Image img =
        grabWhen([&](const e2e::Image& i) { return example::sameColor(i, 5, py + 5, tinted(5, 5), 2); });
    ASSERT_EQ(img.width, 640);
    int wrong = 0;
    for (int y = 0; y < 240; y += 3) {
        for (int x = 0; x < 320; x += 3) {
            const auto photoPixel =
                example::colorAt(img, static_cast<int>(ofApp::photoX) + x, py + y, tinted(x, y), 2);
            const auto tilePixel =
                example::colorAt(img, static_cast<int>(ofApp::mosaicX) + x, py + y, tiles.getColor(x, y), 2);
            for (const auto& r : {photoPixel, tilePixel}) {
                // Every mismatch raises the count, but only the first five print a message.
                if (!r && ++wrong <= 5) {
                    ADD_FAILURE() << r.message();
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Above and below the pictures: the background.
    EXPECT_TRUE(example::colorAt(img, 100, py - 10, ofColor(20)));
    EXPECT_TRUE(example::colorAt(img, 500, py + 250, ofColor(20)));

    ofPixels saved;
    ASSERT_TRUE(ofLoadImage(saved, std::string(PHOTO_DIR) + "/mosaic.jpg"));
    ASSERT_EQ(saved.getWidth(), 320);
    double difference = 0;
    // The index runs over channel values, not pixels; the mean difference allows for JPEG loss.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        difference += std::abs(saved[i] - tiles[i]);
    }
    EXPECT_LT(difference / static_cast<double>(saved.size()), 3.0);
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(PicturesExampleTest);
