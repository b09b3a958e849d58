#include <GL/glew.h>

#include <array>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

namespace {

std::array<float, 4> glFloat4(GLenum name) {
    std::array<float, 4> v{-1.f, -1.f, -1.f, -1.f};
    glGetFloatv(name, v.data());
    return v;
}

using ofGraphicsGLTest = ofGLTest;

} // namespace

TEST_F(ofGraphicsGLTest, BackgroundSetOnceClearsEveryLaterFrame) {
    ofBackground(0, 255);
    EXPECT_EQ(renderer->getStyle().backgroundColor, ofColor(0, 0, 0, 255));
    EXPECT_EQ(readPixel(512, 384), (ofTestPixel{0, 0, 0, 255}));

    for (int frame = 0; frame < 3; ++frame) {
        renderer->startRender();
        EXPECT_EQ(readPixel(20, 20), (ofTestPixel{0, 0, 0, 255})) << "frame " << frame;
        renderer->setupScreen();
        ofSetColor(255, 255, 255, 255);
        ofDrawTriangle(0, 0, 100, 0, 0, 100);
        EXPECT_EQ(readPixel(20, 20), (ofTestPixel{255, 255, 255, 255}));
        renderer->finishRender();
    }
}

TEST_F(ofGraphicsGLTest, BackgroundWithAlphaSetsTheClearColour) {
    ofBackground(128, 64);
    EXPECT_EQ(renderer->getBackgroundColor(), ofColor(128, 128, 128, 64));
    const auto clear = glFloat4(GL_COLOR_CLEAR_VALUE);
    EXPECT_NEAR(clear[0], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[1], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[2], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[3], 64 / 255.f, 1e-6f);
    EXPECT_EQ(readPixel(0, 0), (ofTestPixel{128, 128, 128, 64}));
}

TEST_F(ofGraphicsGLTest, SetColorReachesTheStyleAndGL) {
    ofSetColor(255, 127, 0, 20);
    EXPECT_EQ(renderer->getStyle().color, ofColor(255, 127, 0, 20));
    const auto gl = glFloat4(GL_CURRENT_COLOR);
    EXPECT_FLOAT_EQ(gl[0], 1.f);
    EXPECT_NEAR(gl[1], 127 / 255.f, 1e-6f);
    EXPECT_FLOAT_EQ(gl[2], 0.f);
    EXPECT_NEAR(gl[3], 20 / 255.f, 1e-6f);
}

TEST_F(ofGraphicsGLTest, OutlineStyleDrawsTheTriangleEdgesOnly) {
    ofBackground(0, 255);
    renderer->setFillMode(OF_OUTLINE);
    ofSetColor(255, 255, 255, 255);
    ofDrawTriangle(100.5f, 100.5f, 300.5f, 100.5f, 100.5f, 300.5f);
    EXPECT_EQ(readPixel(200, 100), (ofTestPixel{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(150, 150), (ofTestPixel{0, 0, 0, 255}));
}
