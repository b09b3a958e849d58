/*
 * Draws images and textures through each back end and compares the pixels read back from the
 * window with values worked out on the CPU. Most tests build a known byte pattern, draw it, fetch
 * the frame once and check a rectangle together with the ring around it, so a draw that is one
 * pixel too large or shifted fails too. Other tests capture the log, because the number of
 * messages is part of what they check. The asynchronous and live mode tests drive the hand-over
 * and the file polling themselves, since no frame loop runs here.
 */
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "ofFileWatcher.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofImageDecodeQueue.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

// Each test runs once per back end.
class ofImageGLTest : public ofGLBackEndTest {
protected:
    // A fatal assertion only leaves the function it stands in, so the base SetUp can return after
    // failing. The check keeps ofBackground from running in that case. The tests that read black
    // around their drawing rely on this background.
    void SetUp() override {
        ofGLBackEndTest::SetUp();
        if (!HasFatalFailure()) {
            ofBackground(0, 255);
        }
    }
};

// The values are made as bytes and then converted to T, so short and float patterns hold converted
// bytes rather than the full range of their type. Byte 0 is 16, byte 1 is 53, and byte 7 is 259 +
// 1 + 16 = 276, which wraps to 20. Neighbours differ clearly, so a swapped channel or a shifted
// row shows.
template <typename T> ofPixels_<T> patternOf(int w, int h, int channels) {
    ofPixels p;
    p.allocate(w, h, channels);
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<unsigned char>((i * 37 + i / 5 + 16) & 0xFF);
    }
    return ofPixels_<T>(p);
}

// Any index other than 0 or 1 gives blue, so alpha can't be asked for here.
int channelOf(const ofColor& c, int i) {
    return i == 0 ? c.r : (i == 1 ? c.g : c.b);
}

// Every pixel of the w x h rectangle at (x, y) against `expected(px, py, channel)`, and
// a ring one pixel outside it against the background.
template <typename F>
void expectRect(const std::vector<unsigned char>& frame, int x, int y, int w, int h, F expected,
                int tolerance, ofTestPixel background) {
    // The frame is taken to be 1024 pixels wide with four bytes each, and nothing is clipped: the
    // rectangle needs at least one pixel of room on every side, or the ring indexes outside its
    // row or the buffer.
    int wrong = 0;
    for (int py = y - 1; py <= y + h; ++py) {
        for (int px = x - 1; px <= x + w; ++px) {
            const unsigned char* got = &frame[(static_cast<std::size_t>(py) * 1024 + px) * 4];
            const bool inside = px >= x && py >= y && px < x + w && py < y + h;
            for (int c = 0; c < 3; ++c) {
                const int want = inside ? expected(px - x, py - y, c) : background[c];
                // The counter rises only for a value beyond the tolerance, because && stops before
                // it otherwise. The first five mismatches are printed in detail; later ones are
                // only counted for the total below.
                if (std::abs(got[c] - want) > tolerance && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << px << ", " << py << " channel " << c << ": " << int(got[c])
                                  << " instead of " << want;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

// GoogleTest joins instantiations and TEST_P bodies when it starts up, so this line may stand
// above the tests it applies to.
OF_INSTANTIATE_BACK_ENDS(ofImageGLTest);

TEST_P(ofImageGLTest, DrawnImageLightsExactlyItsPixelsTintedAndBlended) {
    const ofPixels rgba = patternOf<unsigned char>(23, 17, 4);
    ofImage image(rgba);
    ASSERT_TRUE(image.getTexture().isAllocated());
    struct Case {
        const char* name;
        ofColor tint;
        ofBlendMode blend;
    };
    const Case cases[] = {
        {"untinted alpha", ofColor(255), OF_BLENDMODE_ALPHA},
        {"tinted alpha", ofColor(255, 128, 64, 200), OF_BLENDMODE_ALPHA},
        {"untinted add", ofColor(255), OF_BLENDMODE_ADD},
        {"tinted add", ofColor(128, 255, 32, 255), OF_BLENDMODE_ADD},
    };
    const ofColor background(40, 80, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ofBackground(background);
        ofEnableBlendMode(c.blend);
        ofSetColor(c.tint);
        image.draw(100, 50);
        const std::vector<unsigned char> frame = readFrame();
        // Repeats the blend equation on the CPU. The tint multiplies each channel, then the
        // combined alpha weights the result: a texel of 200 under a tint of 128 gives 100.4, and
        // an alpha of 255 under a tint alpha of 200 gives 0.784.
        auto expected = [&](int px, int py, int ch) {
            const ofColor t = rgba.getColor(px, py);
            const double source = channelOf(t, ch) * channelOf(c.tint, ch) / 255.0;
            const double alpha = t.a * c.tint.a / 255.0 / 255.0;
            const double dst = channelOf(background, ch);
            const double out =
                c.blend == OF_BLENDMODE_ADD ? dst + source * alpha : dst * (1 - alpha) + source * alpha;
            // Adding can pass 255, where the framebuffer saturates, so the expected value is
            // capped as well.
            return static_cast<int>(std::lround(std::min(out, 255.0)));
        };
        // A tolerance of 2 leaves room for rounding in the tint and blend steps, which the GPU
        // need not do exactly as the doubles here.
        expectRect(frame, 100, 50, 23, 17, expected, 2, {40, 80, 120, 255});
        ofDisableBlendMode();
    }
}

TEST_P(ofImageGLTest, OpaqueImageIsExactAndSubsectionTakesTheRightPart) {
    const ofPixels rgb = patternOf<unsigned char>(31, 19, 3);
    ofImage image(rgb);
    ofSetColor(255);
    image.draw(10, 20);
    image.drawSubsection(200, 300, 7, 5, 11, 4); // 7 x 5 from (11, 4)
    // The next draw covers this same rectangle. The picture is opaque, so only the nearest
    // filtered version is left to be checked.
    image.drawSubsection(400, 300, 14, 10, 3, 2, 7, 5);
    // Without nearest filtering the doubled picture would mix neighbouring texels, and the exact
    // comparison with tolerance 0 would not hold.
    image.getTexture().setTextureMinMagFilter(OF_TEX_FILTER_NEAREST, OF_TEX_FILTER_NEAREST);
    image.drawSubsection(400, 300, 14, 10, 3, 2, 7, 5); // doubled, nearest: 2 x 2 blocks
    const std::vector<unsigned char> frame = readFrame();
    const ofTestPixel black{0, 0, 0, 255};
    expectRect(
        frame, 10, 20, 31, 19, [&](int x, int y, int c) { return channelOf(rgb.getColor(x, y), c); }, 0,
        black);
    expectRect(
        frame, 200, 300, 7, 5, [&](int x, int y, int c) { return channelOf(rgb.getColor(x + 11, y + 4), c); },
        0, black);
    // Integer division turns each source texel into a 2 x 2 block: drawn column 13 reads 13 / 2 +
    // 3 = 9, the last of the seven columns that start at 3.
    expectRect(
        frame, 400, 300, 14, 10,
        [&](int x, int y, int c) { return channelOf(rgb.getColor(x / 2 + 3, y / 2 + 2), c); }, 0, black);
}

TEST_P(ofImageGLTest, GreyAndGreyAlphaSampleAsGrey) {
    ofPixels grey;
    grey.allocate(4, 4, 1);
    grey.setColor(ofColor(90));
    ofPixels greyAlpha;
    greyAlpha.allocate(4, 4, 2);
    greyAlpha.setColor(ofColor(200, 200, 200, 128));
    ofImage a(grey);
    ofImage b(greyAlpha);
    // A red background separates the channels: where the grey alpha image is drawn, red keeps
    // about 127 of the background and green and blue keep nothing. Red is then expected near 227
    // and the other two near 100.
    ofBackground(255, 0, 0);
    ofEnableAlphaBlending();
    ofSetColor(255);
    a.draw(10, 10);
    b.draw(20, 10);
    EXPECT_EQ(readPixel(12, 12), (ofTestPixel{90, 90, 90, 255}));
    const ofTestPixel blended = readPixel(22, 12);
    EXPECT_NEAR(blended[0], 255 * 127 / 255.0 + 200 * 128 / 255.0, 2);
    EXPECT_NEAR(blended[1], 200 * 128 / 255.0, 2);
    EXPECT_NEAR(blended[2], 200 * 128 / 255.0, 2);
}

TEST_P(ofImageGLTest, TextureReadsBackWhatWasLoaded) {
    for (int channels = 1; channels <= 4; ++channels) {
        SCOPED_TRACE(channels);
        ofTexture texture;
        // With one to three channels a row of 13 pixels takes 13, 26 or 39 bytes, none a multiple
        // of GL's default row alignment of four. A wrong alignment on the way in or out would
        // shift the rows and break the equality.
        const ofPixels narrow = patternOf<unsigned char>(13, 7, channels);
        ASSERT_TRUE(texture.loadData(narrow));
        ofPixels back;
        ASSERT_TRUE(texture.readToPixels(back));
        EXPECT_EQ(back, narrow);
        const ofShortPixels wide = patternOf<unsigned short>(5, 3, channels);
        // The same texture is loaded again with another size and another value type, so the read
        // back also proves that nothing of the previous load is left over.
        ASSERT_TRUE(texture.loadData(wide));
        ofShortPixels wideBack;
        ASSERT_TRUE(texture.readToPixels(wideBack));
        EXPECT_EQ(wideBack, wide);
        const ofFloatPixels f = patternOf<float>(3, 2, channels);
        ASSERT_TRUE(texture.loadData(f));
        ofFloatPixels fBack;
        ASSERT_TRUE(texture.readToPixels(fBack));
        EXPECT_EQ(fBack, f);
    }
}

TEST_P(ofImageGLTest, MipmapsAndWrapModes) {
    // A one-texel checkerboard shrunk eight times: mipmaps average it to grey, nearest keeps black or white.
    ofPixels checker;
    checker.allocate(64, 64, 1);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            checker.setColor(x, y, ofColor((x + y) % 2 ? 255 : 0));
        }
    }
    ofTexture texture;
    ASSERT_TRUE(texture.loadData(checker));
    ofSetColor(255);
    texture.setTextureMinMagFilter(OF_TEX_FILTER_LINEAR_MIPMAP, OF_TEX_FILTER_LINEAR);
    // 64 texels on 8 pixels: each pixel covers an 8 x 8 block, half black and half white, whose
    // average is 127.5.
    texture.draw(0, 0, 8, 8);
    texture.setTextureMinMagFilter(OF_TEX_FILTER_NEAREST, OF_TEX_FILTER_NEAREST);
    texture.draw(20, 0, 8, 8);
    EXPECT_NEAR(readPixel(4, 4)[0], 127, 8);
    const int nearest = readPixel(24, 4)[0];
    EXPECT_TRUE(nearest == 0 || nearest == 255) << nearest;

    // A subsection past the right edge: repeat starts over, clamp stretches the last column.
    const ofPixels rgb = patternOf<unsigned char>(8, 4, 3);
    ofTexture wrapped;
    ASSERT_TRUE(wrapped.loadData(rgb));
    wrapped.setTextureMinMagFilter(OF_TEX_FILTER_NEAREST, OF_TEX_FILTER_NEAREST);
    wrapped.setTextureWrap(OF_TEX_WRAP_REPEAT, OF_TEX_WRAP_REPEAT);
    // The source starts at column 8 of a texture 8 wide, so the whole subsection lies beyond the
    // edge. Repeat maps columns 8 to 15 to 0 to 7, while clamp gives column 7 for all of them.
    wrapped.drawSubsection(100, 100, 8, 4, 8, 0);
    wrapped.setTextureWrap(OF_TEX_WRAP_CLAMP_TO_EDGE, OF_TEX_WRAP_CLAMP_TO_EDGE);
    wrapped.drawSubsection(200, 100, 8, 4, 8, 0);
    const std::vector<unsigned char> frame = readFrame();
    const ofTestPixel black{0, 0, 0, 255};
    expectRect(
        frame, 100, 100, 8, 4, [&](int x, int y, int c) { return channelOf(rgb.getColor(x, y), c); }, 0,
        black);
    expectRect(
        frame, 200, 100, 8, 4, [&](int, int y, int c) { return channelOf(rgb.getColor(7, y), c); }, 0, black);
}

TEST_P(ofImageGLTest, AnchorShiftsTheDraw) {
    ofPixels white;
    white.allocate(10, 6, 3);
    white.setColor(ofColor(255));
    ofImage image(white);
    // Half of 10 x 6 is (5, 3), so drawing at (100, 100) puts the top left corner at (95, 97).
    image.setAnchorPercent(0.5f, 0.5f);
    image.draw(100, 100);
    image.setAnchorPoint(10, 6);
    // The anchor (10, 6) is subtracted unscaled although the picture is drawn at twice its size,
    // which gives (190, 94).
    image.draw(200, 100, 20, 12); // the point is in pixels, whatever the drawn size
    image.resetAnchor();
    image.draw(300, 100);
    const std::vector<unsigned char> frame = readFrame();
    auto white255 = [](int, int, int) { return 255; };
    const ofTestPixel black{0, 0, 0, 255};
    expectRect(frame, 95, 97, 10, 6, white255, 0, black);
    expectRect(frame, 190, 94, 20, 12, white255, 0, black);
    expectRect(frame, 300, 100, 10, 6, white255, 0, black);
}

TEST_P(ofImageGLTest, GrabScreenReadsWhatWasDrawn) {
    ofSetColor(255, 0, 0);
    ofDrawRectangle(10, 10, 5, 5);
    ofSetColor(0, 0, 255);
    ofDrawRectangle(15, 10, 5, 5);
    ofImage grabbed;
    grabbed.grabScreen(10, 10, 10, 5);
    ASSERT_EQ(grabbed.getWidth(), 10);
    EXPECT_EQ(grabbed.getColor(0, 0), ofColor(255, 0, 0));
    // The last pixel of the 10 x 5 grab, window pixel (19, 14), lies in the blue rectangle.
    // Checking both corners also shows that the rows are not upside down or shifted.
    EXPECT_EQ(grabbed.getColor(9, 4), ofColor(0, 0, 255));
    ofTestLogCapture log;
    // This area would reach 1100 x 800. The grab is refused as a whole, and the image keeps the 10
    // pixel wide picture it had.
    grabbed.grabScreen(1000, 700, 100, 100);
    EXPECT_EQ(grabbed.getWidth(), 10);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("is not inside the 1024 x 768 viewport"), std::string::npos)
        << log.lines()[0];
}

TEST_P(ofImageGLTest, TooLargeForTexturesKeepsPixelsAndSaysSoOnce) {
    const int limit = ofTexture::getMaxTextureSize();
    ASSERT_GT(limit, 0);
    ofTestLogCapture log;
    ofTexture texture;
    EXPECT_FALSE(texture.allocate(limit + 1, 1, GL_RGBA8));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("is larger than this GL's texture size limit of " + std::to_string(limit)),
              std::string::npos)
        << log.lines()[0];
    log.clear();

    ofPixels wide;
    wide.allocate(limit + 1, 2, 3);
    wide.setColor(ofColor(255));
    // The constructor and both draws together may log one line only, so an image that can't have a
    // texture does not fill the log frame after frame.
    ofImage image(wide);
    image.draw(0, 0);
    image.draw(0, 0);
    EXPECT_TRUE(image.isAllocated());
    EXPECT_EQ(image.getWidth(), limit + 1);
    EXPECT_FALSE(image.getTexture().isAllocated());
    EXPECT_EQ(readPixel(5, 0), (ofTestPixel{0, 0, 0, 255}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("keeps its pixels but gets no texture"), std::string::npos)
        << log.lines()[0];
}

TEST_P(ofImageGLTest, EmptyImageDrawsNothingWithOneError) {
    ofTestLogCapture log;
    ofImage empty;
    ofImage failed;
    EXPECT_FALSE(failed.load("/nonexistent/picture.png"));
    for (int frame = 0; frame < 3; ++frame) {
        empty.draw(10, 10);
        failed.draw(10, 10, 50, 50);
    }
    EXPECT_EQ(readPixel(20, 20), (ofTestPixel{0, 0, 0, 255}));
    const std::vector<std::string> lines = log.lines();
    // Three passes over two images make six draws, yet each image reports being empty just once.
    ASSERT_EQ(lines.size(), 3u); // the failed load, then one per image drawn
    EXPECT_NE(lines[0].find("couldn't load \"/nonexistent/picture.png\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("draw(): the image is empty"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], lines[1]);
}

TEST_P(ofImageGLTest, AsyncLoadDeliversThePlainLoadsPixelsWhileFramesGoOn) {
    ofTestFolder folder;
    const ofPixels picture = patternOf<unsigned char>(640, 480, 3);
    ASSERT_TRUE(ofSaveImage(picture, folder / "p.png"));
    ofImage plain;
    ASSERT_TRUE(plain.load(folder / "p.png"));

    ofImage image;
    ofImage missing;
    struct Listener {
        int events = 0;
        bool reported = false;
        void onLoaded(bool& ok) {
            ++events;
            reported = ok;
        }
    } listener;
    // The listener is declared after the image and is therefore destroyed first, so it has to be
    // removed before the test returns.
    ofAddListener(image.loaded, &listener, &Listener::onLoaded);
    image.loadAsync(folder / "p.png");
    // Capturing starts before the missing file is requested, so its error is sure to be caught.
    ofTestLogCapture log;
    missing.loadAsync(folder / "missing.png");
    EXPECT_TRUE(image.isLoading());
    // Nothing has called takeFinishedImageLoads yet, so both loads must still count as pending,
    // however fast the decoder was.
    EXPECT_EQ(of::priv::pendingImageLoads(), 2u);
    int frames = 0;
    // Frames go on while the picture decodes: each pass hands over what finished. Bounded by
    // time, generously: on a loaded machine the decoder may get no core for a while.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (of::priv::pendingImageLoads() > 0 && std::chrono::steady_clock::now() < end) {
        of::priv::takeFinishedImageLoads();
        ofSetColor(255);
        // Drawing while the load is under way must log nothing: the only line expected below is
        // the one for the missing file.
        image.draw(0, 0, 64, 48);
        ++frames;
    }
    EXPECT_GE(frames, 1);
    ofRemoveListener(image.loaded, &listener, &Listener::onLoaded);
    ASSERT_TRUE(image.isLoaded());
    EXPECT_FALSE(image.isLoading());
    EXPECT_EQ(listener.events, 1);
    EXPECT_TRUE(listener.reported);
    EXPECT_EQ(image.getPixels(), plain.getPixels());
    ASSERT_TRUE(image.getTexture().isAllocated());
    ofBackground(0);
    image.draw(0, 0);
    EXPECT_EQ(readPixel(3, 2)[0], picture.getColor(3, 2).r);
    EXPECT_FALSE(missing.isLoaded());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].find("loadAsync(): couldn't load"), std::string::npos) << log.lines()[0];

    // An image destroyed while its load runs leaves nothing behind.
    {
        ofImage gone;
        gone.loadAsync(folder / "p.png");
    }
    // The count must drop as soon as the image is destroyed, without a hand-over in between. The
    // wait that follows lets a decode still running end before the test returns.
    EXPECT_EQ(of::priv::pendingImageLoads(), 0u);
    of::priv::waitForAsyncDecodes();
}

// In live mode a picture follows its file between frames; one that no longer decodes keeps the
// last. Outside live mode nothing is watched.
TEST_P(ofImageGLTest, LiveModeReloadsALoadedPictureAndKeepsItWhenTheFileBreaks) {
    ofTestFolder folder;
    // Writes under another name and renames, so the watched path changes in one step and a poll
    // can't meet a half written picture.
    const auto save = [&](const std::string& name, const ofColor& colour) {
        ofPixels pixels;
        pixels.allocate(8, 8, 3);
        pixels.setColor(colour);
        ASSERT_TRUE(ofSaveImage(pixels, folder / "saving.png"));
        std::rename((folder / "saving.png").c_str(), (folder / name).c_str());
    };
    const auto drawn = [&](const ofImage& image) {
        ofBackground(0);
        ofSetColor(255);
        image.draw(10, 10);
        return readPixel(13, 13);
    };
    save("live.png", ofColor(255, 0, 0));
    save("still.png", ofColor(255, 0, 0));
    ofImage still;
    ASSERT_TRUE(still.load(folder / "still.png"));
    of::priv::setReloadLoadedFiles(true);
    // A failed ASSERT returns early, so a destructor switches live mode off and later tests don't
    // inherit it.
    struct EndLive {
        ~EndLive() { of::priv::setReloadLoadedFiles(false); }
    } endLive;
    ofImage live;
    ASSERT_TRUE(live.load(folder / "live.png"));

    save("live.png", ofColor(0, 255, 0));
    save("still.png", ofColor(0, 255, 0));
    EXPECT_EQ(drawn(live), (ofTestPixel{255, 0, 0, 255})) << "reloaded before the frame loop's poll";
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(live), (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(drawn(still), (ofTestPixel{255, 0, 0, 255})) << "loaded outside live mode, yet reloaded";

    ofTestLogCapture log;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // poll.
    std::ofstream(folder / "live.png") << "not a picture";
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(live), (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(live.getWidth(), 8);
    bool told = false;
    for (const std::string& line : log.lines()) {
        told = told || line.find("no longer decodes, the picture stays") != std::string::npos;
    }
    EXPECT_TRUE(told) << ::testing::PrintToString(log.lines());

    // A cleared image lets go of its file.
    live.clear();
    // If the cleared image still watched its path, this poll would load the blue picture into it.
    save("live.png", ofColor(0, 0, 255));
    of::priv::pollFileWatches();
    EXPECT_FALSE(live.isAllocated());
}
