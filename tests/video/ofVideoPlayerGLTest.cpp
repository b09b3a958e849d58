/*
 * Draws movie frames and generated camera pictures with the back ends the fixtures are
 * instantiated for, and reads the framebuffer back to check them. Each test opens its source,
 * updates until a first frame has come, draws at known places and examines pixels there. The
 * number carried by a movie frame tells which one was drawn, and a pixel just beside the picture
 * tells whether it kept to its size.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofTestLogChannel.h"
#include "ofTestMovies.h"
#include "ofVideoGrabber.h"
#include "ofVideoPlayer.h"

namespace {

class ofVideoPlayerGLTest : public ofGLBackEndTest {
protected:
    // Encodes the movie once for the suite, so the tests only load it. The low -crf value keeps
    // losses small enough for the cells and the colour to be recognised.
    static void SetUpTestSuite() {
        folder = ofTestMovies::scratchFolder("player-gl");
        ofTestMovies::makeMovie(folder + "/numbered.mp4", 20, 25,
                                "-c:v libx264 -preset ultrafast -crf 10 -g 8 -pix_fmt yuv420p");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static std::string folder;
};

std::string ofVideoPlayerGLTest::folder;

OF_INSTANTIATE_BACK_ENDS(ofVideoPlayerGLTest);

TEST_P(ofVideoPlayerGLTest, DrawsTheFrameShownAtItsSizeAndScaled) {
    ofTestLogCapture log;
    ofVideoPlayer player;
    ASSERT_TRUE(player.load(folder + "/numbered.mp4"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls against real time because the frame may not be ready at the first update(). The limit
    // keeps a movie that never delivers from hanging the test.
    while (!player.isFrameNew() && std::chrono::steady_clock::now() < until) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Going from 13 back to 6 needs a jump backwards, and would also expose a texture that still
    // holds the earlier frame.
    for (int n : {13, 6}) {
        SCOPED_TRACE(n);
        player.setFrame(n);
        ASSERT_TRUE(player.getTexture().isAllocated());
        EXPECT_EQ(player.getTexture().getWidth(), ofTestMovies::width);
        ofBackground(0, 0, 255);
        ofSetColor(255);
        player.draw(10, 20);
        player.draw(300, 100, ofTestMovies::width * 3, ofTestMovies::height * 3);
        const std::vector<unsigned char> frame = readFrame();
        // Address of a pixel in the framebuffer copy, at 4 bytes a pixel. The unqualified width is
        // the length of a framebuffer row, not ofTestMovies::width.
        const auto at = [&](int x, int y) {
            return frame.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        };
        // With a whole framebuffer row as stride, the number is read from the drawn rectangle in
        // place, without cutting it out first.
        EXPECT_EQ(
            ofTestMovies::frameNumberOf(at(10, 20), ofTestMovies::width, ofTestMovies::height, 4, width * 4),
            n);
        EXPECT_EQ(ofTestMovies::frameNumberOf(at(300, 100), ofTestMovies::width * 3, ofTestMovies::height * 3,
                                              4, width * 4),
                  n);
        // The bottom half's colour, and the background around the picture.
        const unsigned char* colour = at(10 + 20, 20 + ofTestMovies::height * 3 / 4);
        // Taken at (30, 68): 20 pixels into the picture and 48 down its 64 rows, so within the
        // coloured half.
        EXPECT_NEAR(colour[0], ofTestMovies::red, 12);
        EXPECT_NEAR(colour[1], ofTestMovies::green, 12);
        EXPECT_NEAR(colour[2], ofTestMovies::blue, 12);
        // x = 10 + 128 + 2 = 140 lies two pixels past the right edge and must still be background.
        EXPECT_EQ(readPixel(10 + ofTestMovies::width + 2, 30), (ofTestPixel{0, 0, 255, 255}));
    }
    EXPECT_TRUE(log.empty()) << log.lines().front();
}

} // namespace

namespace {

class ofVideoGrabberGLTest : public ofGLBackEndTest {};

OF_INSTANTIATE_BACK_ENDS(ofVideoGrabberGLTest);

TEST_P(ofVideoGrabberGLTest, DrawsTheNewestFrameOfTheSyntheticSource) {
    ofTestLogCapture log;
    ofVideoGrabber grabber;
    grabber.setInputSource("lavfi", "color=c=0xcc6633:size=64x48:rate=30");
    // The 64 x 48 source is scaled to 80 x 60. Drawn at (30, 40) it covers x from 30 to 109 and y
    // from 40 to 99, so (70, 70) is inside it.
    ASSERT_TRUE(grabber.setup(80, 60));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!grabber.isFrameNew() && std::chrono::steady_clock::now() < until) {
        grabber.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(grabber.getTexture().isAllocated());
    ofBackground(0, 0, 0);
    ofSetColor(255);
    grabber.draw(30, 40);
    EXPECT_NEAR(readPixel(70, 70)[0], 0xcc, 6);
    EXPECT_NEAR(readPixel(70, 70)[1], 0x66, 6);
    EXPECT_NEAR(readPixel(70, 70)[2], 0x33, 6);
    // x = 112 is just right of the picture's last column, 109.
    EXPECT_EQ(readPixel(30 + 82, 70), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_TRUE(log.empty()) << log.lines().front();
}

} // namespace
