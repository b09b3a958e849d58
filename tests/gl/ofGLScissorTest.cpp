#include <gtest/gtest.h>

#include "ofGLTestFixture.h"
#include "ofRendererCore.h"

namespace {

using ofGLScissorTest = ofGLBackEndTest;

} // namespace

TEST_P(ofGLScissorTest, ClipsWhatIsDrawnAfterItUntilDisabled) {
    renderer->background(ofColor::black);
    renderer->setFillMode(OF_FILLED);
    // Drawn before: batched, but not clipped by the scissor that follows.
    renderer->setColor(ofColor(0, 0, 255));
    renderer->drawRectangle(0, 0, 0, 50, 50);
    renderer->setScissor(100, 60, 200, 100);
    renderer->setColor(ofColor(255, 0, 0));
    renderer->drawRectangle(0, 0, 0, width, height);
    renderer->disableScissor();
    renderer->setColor(ofColor(0, 255, 0));
    renderer->drawRectangle(500, 500, 0, 10, 10);

    const struct {
        int x, y;
        ofTestPixel expected;
    } cases[] = {
        {10, 10, {0, 0, 255, 255}},   // before the scissor
        {100, 60, {255, 0, 0, 255}},  // its top left pixel, from the top left of the window
        {299, 159, {255, 0, 0, 255}}, // its bottom right
        {99, 100, {0, 0, 0, 255}},    // left of it
        {300, 100, {0, 0, 0, 255}},   // right of it
        {150, 59, {0, 0, 0, 255}},    // above
        {150, 160, {0, 0, 0, 255}},   // below
        {505, 505, {0, 255, 0, 255}}, // after it was disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(readPixel(c.x, c.y), c.expected);
    }
}

TEST_P(ofGLScissorTest, AnEmptyScissorClipsEverything) {
    renderer->background(ofColor::black);
    renderer->setScissor(10, 10, -5, 0);
    renderer->setColor(ofColor(255, 0, 0));
    renderer->drawRectangle(0, 0, 0, width, height);
    renderer->disableScissor();
    EXPECT_EQ(readPixel(10, 10), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(500, 400), (ofTestPixel{0, 0, 0, 255}));
}

OF_INSTANTIATE_BACK_ENDS(ofGLScissorTest);
