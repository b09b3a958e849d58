// The trails example: a disc at the pointer on an off-screen canvas that fades a little every
// frame, shown through a shader that maps brightness v to (v, v², v³).
#include <gtest/gtest.h>

#include <cmath>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

const ofColor black(0, 0, 0);
const ofColor white(255, 255, 255);

// A pixel the shader made from a grey v of the canvas, 0 < v < 1: green and blue follow red.
::testing::AssertionResult heated(const e2e::Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    const float v = p[0] / 255.f;
    if (p[0] == 0 || p[0] == 255) {
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") has red " << int(p[0]) << ": no fading trail there";
    }
    return example::colorAt(img, x, y, ofApp::heat(v), 3);
}

} // namespace

class TrailsExampleTest : public example::ExampleTest {};

TEST_P(TrailsExampleTest, ThePointerLeavesATrailThatFadesThroughTheHeatShader) {
    start(EXAMPLE_PATH, 100, 240);
    grabWhen([](const e2e::Image& img) { return example::sameColor(img, 100, 240, white); });
    x.movePointer(window, 400, 240);
    x.sync();
    // The disc has moved on and the old place keeps a trail, dimmer as frames pass.
    const e2e::Image img = grabWhen([](const e2e::Image& i) {
        const uint8_t* old = i.at(100, 240);
        return example::sameColor(i, 400, 240, white) && old[0] > 0 && old[0] < 200;
    });
    EXPECT_TRUE(example::colorAt(img, 400, 240, white));
    EXPECT_TRUE(heated(img, 100, 240));
    // Away from both places the canvas is black.
    EXPECT_TRUE(example::colorAt(img, 250, 60, black));
    EXPECT_TRUE(example::colorAt(img, 400 + int(ofApp::discRadius) + 4, 240, black, 2));
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(TrailsExampleTest);
