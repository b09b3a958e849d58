/*
 * Draws translucent shapes, reads single pixels back and compares them with blend results worked
 * out in floating point. Before a test body runs, the fixture clears the window to opaque black,
 * which the two triangle tests rely on as their known destination. The mode test lays down its own
 * gray for each row instead. Tolerances allow for the frame holding 8-bit values while the
 * expected ones are exact.
 */
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

namespace {

class ofGLBlendingTest : public ofGLTest {
protected:
    void SetUp() override {
        ofGLTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the clear would run on a renderer that may not be set up.
        if (!HasFatalFailure()) {
            ofBackground(0, 255);
        }
    }
};

// One 8-bit blend of source s with weight alpha over destination d.
double blended(double d, double s, double alpha) {
    return d * (1 - alpha) + s * alpha;
}

} // namespace

TEST_F(ofGLBlendingTest, OneSketchTriangleOverBlackIsTwentyTenZero) {
    ofSetColor(255, 127, 0, 20);
    // Over black the result is the source times 20/255: red 255 gives 20, green 127 gives 9.96,
    // which rounds to 10.
    ofDrawTriangle(100, 100, 400, 120, 150, 500);
    const ofTestPixel inside = readPixel(200, 250);
    EXPECT_EQ(inside[0], 20);
    EXPECT_EQ(inside[1], 10);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(readPixel(600, 600), (ofTestPixel{0, 0, 0, 255}));
}

TEST_F(ofGLBlendingTest, LayersFollowTheAlphaRecurrenceWithinEightBitRounding) {
    const double source[3] = {255, 127, 0};
    const double alpha = 20.0 / 255.0;
    ofSetColor(255, 127, 0, 20);

    ofTestPixel previous = readPixel(200, 250);
    for (int k = 1; k <= 100; ++k) {
        ofDrawTriangle(100, 100, 400, 120, 150, 500);
        const ofTestPixel now = readPixel(200, 250);
        for (int c = 0; c < 3; ++c) {
            // From the stored 8-bit value of the layer below, not from the exact series.
            const double expected = blended(previous[c], source[c], alpha);
            EXPECT_LE(std::abs(now[c] - expected), 1.0)
                << "layer " << k << " channel " << c << ": " << previous[c] << " -> " << now[c];
        }
        previous = now;
    }
    // The 8-bit series settles a little below the source where one step adds less than half a unit.
    EXPECT_GE(previous[0], 240);
    // With rounding to nearest, red stalls once (255 - d) * 20 / 255 drops below 0.5, at about
    // 249, and green likewise at about 121, so both lower bounds leave some slack.
    EXPECT_LE(previous[0], 255);
    EXPECT_GE(previous[1], 115);
    EXPECT_LE(previous[1], 127);
    EXPECT_EQ(previous[2], 0);
}

TEST_F(ofGLBlendingTest, EachModeCombinesSourceAndDestinationAsItsTableSays) {
    struct Row {
        const char* name;
        ofBlendMode mode;
        double red, green; // over (100, 100, 100) with source (200, 50, 0, 128)
    };
    // About 0.502. Red in the subtract row would be 100 - 100.4, hence the clamp to 0. Multiply
    // and screen leave the source colour unweighted by alpha: multiply gives red 78.4 + 49.8 =
    // 128.2.
    const double a = 128.0 / 255.0;
    const double d = 100.0;
    const Row rows[] = {
        {"alpha", OF_BLENDMODE_ALPHA, 200 * a + d * (1 - a), 50 * a + d * (1 - a)},
        {"add", OF_BLENDMODE_ADD, std::min(255.0, d + 200 * a), d + 50 * a},
        {"subtract", OF_BLENDMODE_SUBTRACT, std::max(0.0, d - 200 * a), d - 50 * a},
        {"multiply", OF_BLENDMODE_MULTIPLY, 200 * d / 255 + d * (1 - a), 50 * d / 255 + d * (1 - a)},
        {"screen", OF_BLENDMODE_SCREEN, 200 * (255 - d) / 255 + d, 50 * (255 - d) / 255 + d},
        {"disabled", OF_BLENDMODE_DISABLED, 200, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The mode carries over from the previous row, so it is reset before the gray is laid
        // down.
        renderer->setBlendMode(OF_BLENDMODE_ALPHA);
        renderer->background(100, 100, 100, 255);
        renderer->setBlendMode(row.mode);
        renderer->setColor(200, 50, 0, 128);
        renderer->drawRectangle(0, 0, 0, 50, 50);
        const ofTestPixel p = readPixel(25, 25);
        EXPECT_NEAR(p[0], row.red, 1.5);
        EXPECT_NEAR(p[1], row.green, 1.5);
    }
}
