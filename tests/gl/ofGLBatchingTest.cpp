#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppGLFWWindow.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"

namespace {

// Fractional coordinates that wander over the window, so edges fall between
// pixel centres and shapes overlap.
float wander(int i, float range, float step) {
    return std::fmod(17.37f + step * static_cast<float>(i), range);
}

// Every primitive, filled and as outlines, with a colour of its own each,
// translucent, under matrix pushes, two line widths and two blend modes.
void drawScene(ofGLRenderer& r) {
    r.background(20, 24, 32, 255);
    for (int i = 0; i < 60; ++i) {
        ofSetColor(40 + 3 * i, 255 - 4 * i, (i * 37) % 256, 40 + i * 2);
        const float x = wander(i, 980.f, 73.1f);
        const float y = wander(i, 720.f, 41.7f);
        ofDrawTriangle(x, y, x + 60.5f, y + 10.25f, x + 20.75f, y + 70.125f);
    }
    for (int i = 0; i < 12; ++i) {
        r.setColor((i * 53) % 256, 200, 255 - 20 * i, 90);
        r.drawRectangle(wander(i, 900.f, 111.3f), wander(i, 700.f, 57.9f), 0, 80.5f, 33.3f);
        r.drawCircle(wander(i, 1000.f, 91.7f), wander(i, 760.f, 63.3f), 0, 10.f + 3.7f * i);
        r.drawEllipse(wander(i, 1000.f, 47.1f), wander(i, 760.f, 83.9f), 0, 70.3f, 25.1f);
        r.drawLine(wander(i, 1000.f, 29.3f), wander(i, 760.f, 71.1f), 0, wander(i, 1000.f, 131.3f),
                   wander(i, 760.f, 17.9f), 0);
    }
    r.setRectMode(OF_RECTMODE_CENTER);
    r.setColor(250, 250, 90, 120);
    r.drawRectangle(512.25f, 384.75f, 0, 300.f, 140.f);
    r.setRectMode(OF_RECTMODE_CORNER);

    r.setFillMode(OF_OUTLINE);
    for (int i = 0; i < 10; ++i) {
        r.setColor(255, (i * 29) % 256, 40, 160);
        r.drawTriangle(wander(i, 900.f, 61.3f), wander(i, 700.f, 33.1f), 0, wander(i, 900.f, 97.7f),
                       wander(i, 700.f, 81.9f), 0, wander(i, 900.f, 13.3f), wander(i, 700.f, 59.5f), 0);
        r.drawRectangle(wander(i, 900.f, 37.9f), wander(i, 700.f, 91.1f), 0, 55.5f, 44.4f);
        r.drawCircle(wander(i, 1000.f, 77.7f), wander(i, 760.f, 29.9f), 0, 30.5f);
    }
    r.setLineWidth(3);
    r.setColor(90, 255, 255, 200);
    r.drawEllipse(400.5f, 300.5f, 0, 250.f, 120.f);
    r.drawLine(10.f, 700.f, 0, 1000.f, 20.f, 0);
    r.setLineWidth(1);
    // A smoothed outline is drawn at once, in its place in the order.
    r.setLineSmoothing(true);
    r.drawCircle(700.f, 500.f, 0, 90.f);
    r.setLineSmoothing(false);
    r.setFillMode(OF_FILLED);

    r.pushMatrix();
    r.translate(200.5f, 150.25f, 0);
    r.rotateZ(27.5f);
    r.scale(1.5f, 0.75f, 1);
    for (int i = 0; i < 20; ++i) {
        r.setColor(255, 80 + 8 * i, 200 - 9 * i, 70);
        r.drawTriangle(0, 0, 0, 100.f + i, 12.f, 0, 30.f, 90.f - i, 0);
        r.drawCircle(150.f + 7 * i, 60.f, 0, 15.f);
    }
    r.pushMatrix();
    r.translate(300, 0, 0);
    r.drawRectangle(0, 0, 0, 120.f, 60.f);
    r.popMatrix();
    r.drawCircle(-20.f, 200.f, 0, 40.f);
    r.popMatrix();

    r.pushStyle();
    r.setBlendMode(OF_BLENDMODE_ADD);
    for (int i = 0; i < 16; ++i) {
        r.setColor(60, 30 + 10 * i, 120, 100);
        r.drawCircle(600.f + 11.3f * i, 200.f + 5.1f * i, 0, 60.f);
    }
    r.popStyle();
    ofSetColor(255, 127, 0, 20);
    for (int i = 0; i < 30; ++i) {
        ofDrawTriangle(wander(i, 1000.f, 23.3f), wander(i, 760.f, 19.1f), wander(i, 1000.f, 87.7f),
                       wander(i, 760.f, 67.3f), 512.f, 384.f);
    }
}

class ofGLBatchingTest : public ofGLTest, public ::testing::WithParamInterface<int> {
protected:
    int samples() const override { return GetParam(); }
};

class ofGLBatchingFlushTest : public ofGLTest {};

long differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                     std::string& first, int width) {
    long count = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) {
            if (count++ == 0) {
                const std::size_t p = i / 4;
                first = "first at (" + std::to_string(p % width) + ", " + std::to_string(p / width) + ")";
            }
        }
    }
    return count;
}

} // namespace

TEST_P(ofGLBatchingTest, BatchedSceneIsTheUnbatchedFramePixelForPixel) {
    ASSERT_FALSE(renderer->isBatching());
    drawScene(*renderer);
    const std::vector<unsigned char> unbatched = readFrame();

    renderer->setBatching(true);
    drawScene(*renderer);
    renderer->flush();
    const std::vector<unsigned char> batched = readFrame();

    ASSERT_EQ(unbatched.size(), static_cast<std::size_t>(width) * height * 4);
    ASSERT_EQ(batched.size(), unbatched.size());
    // The scene covers most of the window, so the comparison is not of two backgrounds.
    long lit = 0;
    for (std::size_t i = 0; i < unbatched.size(); i += 4) {
        lit += (unbatched[i] != 20 || unbatched[i + 1] != 24 || unbatched[i + 2] != 32) ? 1 : 0;
    }
    EXPECT_GT(lit, static_cast<long>(width) * height / 3);
    std::string first;
    EXPECT_EQ(differingPixels(unbatched, batched, first, width), 0) << first;
}

INSTANTIATE_TEST_SUITE_P(Samples, ofGLBatchingTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Samples";
                         });

TEST_F(ofGLBatchingFlushTest, PendingShapesReachTheFrameAtEachFlushPoint) {
    ofGLRenderer& r = *renderer;
    struct Row {
        const char* name;
        std::function<void()> flushPoint;
    };
    const Row rows[] = {
        {"ofFlush", [] { ofFlush(); }},
        {"ofDisableBatching", [] { ofDisableBatching(); }},
        {"setBlendMode", [&] { r.setBlendMode(OF_BLENDMODE_ALPHA); }},
        {"setFillMode", [&] { r.setFillMode(OF_FILLED); }},
        {"setLineWidth", [&] { r.setLineWidth(1); }},
        {"translate", [&] { r.translate(0, 0, 0); }},
        {"popMatrix",
         [&] {
             r.pushMatrix();
             r.popMatrix();
         }},
        {"setupScreen", [&] { r.setupScreen(); }},
        {"viewport", [&] { r.viewport(0, 0, -1, -1, true); }},
        {"a smoothed outline",
         [&] {
             r.setFillMode(OF_OUTLINE);
             r.setLineSmoothing(true);
             r.drawCircle(900, 700, 0, 10);
             r.setLineSmoothing(false);
             r.setFillMode(OF_FILLED);
         }},
        {"finishRender", [&] { r.finishRender(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ofBackground(0, 255);
        ofEnableBatching();
        ASSERT_TRUE(ofIsBatching());
        ofSetColor(255, 255, 255, 255);
        ofDrawTriangle(100, 100, 300, 100, 100, 300);
        EXPECT_EQ(readPixel(150, 150), (ofTestPixel{0, 0, 0, 255})) << "drawn before the flush point";
        ofSetColor(10, 20, 30, 255);
        row.flushPoint();
        EXPECT_EQ(readPixel(150, 150), (ofTestPixel{255, 255, 255, 255}));
        // GL's colour is the style's again and the colour array is off, for raw GL after a flush.
        GLfloat current[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_FLOAT_EQ(current[0], 10 / 255.f);
        EXPECT_FLOAT_EQ(current[2], 30 / 255.f);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        ofDisableBatching();
    }
}

// Shapes batched after batching is turned on carry the colour set before it.
TEST_F(ofGLBatchingFlushTest, ColourSetBeforeBatchingIsTheBatchedShapesColour) {
    ofBackground(0, 255);
    ofSetColor(200, 100, 50, 255);
    ofEnableBatching();
    ofDrawTriangle(100, 100, 300, 100, 100, 300);
    ofFlush();
    EXPECT_EQ(readPixel(150, 150), (ofTestPixel{200, 100, 50, 255}));
    ofDisableBatching();
    // And the colour set while batching stays GL's after it.
    ofEnableBatching();
    ofSetColor(20, 40, 60, 255);
    ofDisableBatching();
    ofDrawTriangle(100, 100, 300, 100, 100, 300);
    EXPECT_EQ(readPixel(150, 150), (ofTestPixel{20, 40, 60, 255}));
}

TEST_F(ofGLBatchingFlushTest, WindowSettingTurnsBatchingOnAndTheFrameIsFlushedBeforeItIsShown) {
    ofGLFWWindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.visible = false;
    settings.batching = true;
    // glFlush instead of a swap: the back buffer keeps the frame for reading.
    settings.doubleBuffering = false;
    auto glfwWindow = std::make_shared<ofAppGLFWWindow>();
    glfwWindow->setup(settings);
    ASSERT_TRUE(glfwWindow->getWindowContext());
    ofBaseRenderer& r = *glfwWindow->renderer();
    EXPECT_TRUE(r.isBatching());

    struct DrawOnce {
        ofBaseRenderer* renderer;
        std::vector<unsigned char> pixel = std::vector<unsigned char>(4, 0);
        bool drawn = false;
        void draw(ofEventArgs&) {
            renderer->background(0, 0, 0, 255);
            renderer->setColor(255, 0, 0, 255);
            renderer->drawTriangle(0, 0, 0, 64, 0, 0, 0, 48, 0);
            // Still pending inside the draw event.
            glReadBuffer(GL_BACK);
            glReadPixels(5, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            drawn = true;
        }
    } listener{&r};
    glfwWindow->events().draw.add(&listener, &DrawOnce::draw, OF_EVENT_PRIORITY_APP);
    glfwWindow->makeCurrent();
    glfwWindow->draw();
    ASSERT_TRUE(listener.drawn);
    EXPECT_EQ(listener.pixel[0], 0);
    // After the frame the triangle is there: flushed before the buffers are shown.
    std::vector<unsigned char> shown(4, 0);
    glReadPixels(5, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    EXPECT_EQ(shown[0], 255);
    glfwWindow->events().draw.remove(&listener, &DrawOnce::draw, OF_EVENT_PRIORITY_APP);
    glfwWindow->close();
}
