// The video example: the clip its build writes, played with the mosaic of the frame shown beside
// it, scrubbed frame-exactly with the pointer, and its own first seconds recorded into a movie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "clip.h"
#include "exampleFixture.h"
#include "ofApp.h"

namespace {

class VideoExampleTest : public example::ExampleTest {
protected:
    // The frame number the drawn movie's strip shows, -1 when unclear or when no movie is drawn
    // yet: the background where the movie goes would read as frame 0 (a loaded machine may draw
    // frames before the first picture is decoded).
    static int shownFrame(const e2e::Image& img) {
        const int x = static_cast<int>(ofApp::movieX) + 4;
        const int y = static_cast<int>(ofApp::picturesY) + clip::stripHeight + 4;
        if (x >= img.width || y >= img.height || example::sameColor(img, x, y, ofColor(24), 8)) {
            return -1;
        }
        return clip::frameNumberOf(
            img.at(static_cast<int>(ofApp::movieX), static_cast<int>(ofApp::picturesY)), 3, img.width * 3);
    }
};

std::string probe(const std::string& path) {
    std::string output;
    FILE* pipe =
        popen((std::string(OF_TEST_FFPROBE) +
               " -v error -count_frames -select_streams v:0 -show_entries stream=width,height,nb_read_frames"
               " -of csv=p=0 '" +
               path + "'")
                  .c_str(),
              "r");
    char buffer[256];
    std::size_t n = 0;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (pipe) pclose(pipe);
    return output;
}

} // namespace

TEST_P(VideoExampleTest, PlaysTheClipAsAMosaicScrubsAndRecordsItself) {
    const std::string recording = std::string(DATA_DIR) + "/recording.mp4";
    std::filesystem::remove(recording);
    start(EXAMPLE_PATH, 600, 8);
    const int mx = static_cast<int>(ofApp::movieX);
    const int my = static_cast<int>(ofApp::picturesY);
    // Drawn: the background is up (an empty window's black strip would read as frame 0).
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, 340, 150, ofColor(24)) && shownFrame(i) >= 0;
    });
    ASSERT_EQ(img.width, 680);
    const int n = shownFrame(img);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, clip::frames);

    // The movie, texel for pixel, is the clip's frame n as H.264 keeps it.
    const ofPixels expected = clip::paintFrame(n);
    double difference = 0;
    ofPixels drawn;
    drawn.allocate(clip::width, clip::height, 3);
    for (int y = 0; y < clip::height; ++y) {
        for (int x = 0; x < clip::width; ++x) {
            for (int c = 0; c < 3; ++c) {
                drawn[drawn.getPixelIndex(x, y) + c] = img.at(mx + x, my + y)[c];
                difference += std::abs(drawn[drawn.getPixelIndex(x, y) + c] -
                                       expected[expected.getPixelIndex(x, y) + c]);
            }
        }
    }
    EXPECT_LT(difference / static_cast<double>(expected.size()), 6.0);
    // The mosaic: each block the average of the same frame's block.
    int wrong = 0;
    for (int by = 0; by < clip::height; by += ofApp::block) {
        for (int bx = 0; bx < clip::width; bx += ofApp::block) {
            const ofColor average = ofApp::blockAverage(drawn, bx, by, ofApp::block);
            const auto r = example::colorAt(img, static_cast<int>(ofApp::mosaicX) + bx + ofApp::block / 2,
                                            my + by + ofApp::block / 2, average, 2);
            if (!r && ++wrong <= 5) ADD_FAILURE() << r.message();
        }
    }
    EXPECT_EQ(wrong, 0);
    // Around them, the background.
    EXPECT_TRUE(example::colorAt(img, 340, 150, ofColor(24)));
    EXPECT_TRUE(example::colorAt(img, 100, my + clip::height + 5, ofColor(24)));

    // It plays on: another frame shows.
    EXPECT_GE(
        shownFrame(grabWhen([&](const e2e::Image& i) { return shownFrame(i) >= 0 && shownFrame(i) != n; })),
        0);

    // Its first frames are recorded: the movie is there, finished, once they are drawn.
    ASSERT_TRUE(e2e::waitUntil([&] { return std::filesystem::exists(recording); }, 120));
    EXPECT_EQ(probe(recording), "680,300," + std::to_string(ofApp::recordedFrames) + "\n");

    // Pressing and dragging picks frames by the pointer's x, exactly, and holds them.
    for (int px : {340, 100, 679}) {
        SCOPED_TRACE(px);
        x.movePointer(window, px, 150);
        if (px == 340) x.button(1, true);
        x.sync();
        const int want = ofApp::frameAt(static_cast<float>(px), 680.f, clip::frames);
        const e2e::Image scrubbed = grabWhen([&](const e2e::Image& i) { return shownFrame(i) == want; });
        EXPECT_EQ(shownFrame(scrubbed), want);
        e2e::sleepSeconds(0.3);
        EXPECT_EQ(shownFrame(x.grab(window)), want);
    }
    x.button(1, false);
    x.sync();
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(VideoExampleTest);
