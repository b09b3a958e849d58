#include <GL/glew.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppGLFWWindow.h"
#include "ofFbo.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofMatrix4x4.h"
#include "ofShader.h"
#include "ofTexture.h"
#include "ofVertexRun.h"

namespace {

// Fractional coordinates that wander over the window, so edges fall between
// pixel centres and shapes overlap.
float wander(int i, float range, float step) {
    return std::fmod(17.37f + step * static_cast<float>(i), range);
}

// Every primitive, filled and as outlines, with a colour of its own each,
// translucent, under matrix pushes, two line widths and two blend modes.
// What the sweep below uses besides the renderer, made once for both passes.
struct SweepTools {
    ofShader darken;
    ofFbo offscreen;
};

// Shapes left pending in a cell of their own right before a flush point: a translucent
// triangle and a circle over it.
void pending(ofGLRenderer& r, int cell) {
    const float x = 16.f + 62.f * static_cast<float>(cell % 16);
    const float y = 420.f + 62.f * static_cast<float>(cell / 16);
    r.setColor((cell * 67) % 256, 255 - (cell * 41) % 200, 80 + (cell * 13) % 170, 170);
    r.drawTriangle(x, y, 0, x + 50.5f, y + 5.25f, 0, x + 10.75f, y + 48.5f, 0);
    r.setColor(255 - (cell * 29) % 256, 90, (cell * 83) % 256, 120);
    r.drawCircle(x + 30.f, y + 30.f, 0, 17.5f);
}

// Every flush point with shapes pending before it, each placed so that drawing them after
// the flush point instead would change the frame: remove any one flush and it differs.
void drawFlushPoints(ofGLRenderer& r, SweepTools& tools) {
    int cell = 0;
    const auto each = [&](const std::function<void()>& flushPoint) {
        pending(r, cell++);
        flushPoint();
    };
    // Matrix changes: pending shapes would be drawn under the new matrix.
    r.pushMatrix();
    each([&] { r.translate(3.5f, 2.25f, 0); });
    each([&] { r.translate(ofVec3f(-2.75f, 1.5f, 0)); });
    each([&] { r.scale(1.03f, 0.97f, 1); });
    each([&] { r.rotate(1.5f, 0, 0, 1); });
    each([&] { r.rotateX(4.f); });
    each([&] { r.rotateY(4.f); });
    each([&] { r.rotateZ(-1.5f); });
    ofMatrix4x4 shifted;
    shifted.makeTranslationMatrix(2.5f, -3.25f, 0);
    each([&] { r.multMatrix(shifted.getPtr()); });
    each([&] { r.loadMatrix((shifted * r.getCurrentMatrix(OF_MATRIX_MODELVIEW)).getPtr()); });
    each([&] { r.popMatrix(); });
    r.pushMatrix();
    each([&] { r.loadViewMatrix(shifted * r.getCurrentViewMatrix()); });
    r.popMatrix();
    each([&] { r.viewport(4, 3, 1010, 760, true); });
    each([&] { r.viewport(); });
    each([&] { r.setupScreen(); });
    // A screen set up again over an unchanged stack reloads GL's matrices, which GL calls of
    // the sketch's own may have changed.
    each([&] { r.flush(); });
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(6.f, 4.f, 0);
    each([&] { r.setupScreen(); });

    // Clears, confined by a scissor box to the cell: pending shapes drawn after the clear
    // would stay.
    const auto cleared = [&](const std::function<void()>& clear) {
        const int x = 16 + 62 * (cell % 16);
        const int y = 420 + 62 * (cell / 16);
        r.flush();
        glScissor(x, 768 - y - 40, 40, 40); // GL rows from the bottom of the 768-pixel window
        glEnable(GL_SCISSOR_TEST);
        each(clear);
        r.flush();
        glDisable(GL_SCISSOR_TEST);
    };
    cleared([&] { r.background(30, 60, 90, 255); });
    cleared([&] { r.clear(); });
    cleared([&] { r.clear(200, 40, 40, 255); });
    cleared([&] { r.clearAlpha(); });
    r.setBackgroundColor(ofColor(20, 24, 32, 255));

    // State changes: pending shapes would be drawn under the new state.
    each([&] { r.setFillMode(OF_OUTLINE); });
    r.setColor(255, 255, 255, 200);
    r.drawLine(20, 600, 0, 900, 640, 0);
    each([&] { r.setLineWidth(4); });
    r.drawLine(20, 610, 0, 900, 650, 0);
    each([&] { r.setLineWidth(1); });
    each([&] { r.setFillMode(OF_FILLED); });
    each([&] { r.setDepthTest(true); });
    each([&] { r.setDepthTest(false); });
    each([&] { r.setBlendMode(OF_BLENDMODE_ADD); });
    each([&] { r.setBlendMode(OF_BLENDMODE_ALPHA); });
    // Seen with multisampling only: the edges of the pending shapes.
    each([&] { r.disableAntiAliasing(); });
    each([&] { r.enableAntiAliasing(); });

    // Drawn at once over the pending shapes, which must be under them.
    each([&] {
        r.setColor(255, 255, 255, 255);
        r.drawString("flush", static_cast<float>(16 + 62 * ((cell - 1) % 16)),
                     static_cast<float>(450 + 62 * ((cell - 1) / 16)), 0);
    });
    each([&] {
        const float x = static_cast<float>(16 + 62 * ((cell - 1) % 16));
        const float y = static_cast<float>(420 + 62 * ((cell - 1) / 16));
        const ofVec3f corners[3] = {{x, y, 0}, {x + 45.f, y + 20.f, 0}, {x + 5.f, y + 45.f, 0}};
        // With normals a run is not batched but drawn at once.
        const ofVec3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        ofVertexRun run;
        run.positions = corners;
        run.normals = normals;
        run.vertexCount = 3;
        r.setColor(0, 0, 0, 255);
        r.draw(run);
    });
    each([&] {
        const bool was = r.isBatching();
        r.setBatching(false);
        r.setColor(250, 250, 250, 255);
        r.drawRectangle(static_cast<float>(26 + 62 * ((cell - 1) % 16)),
                        static_cast<float>(430 + 62 * ((cell - 1) / 16)), 0, 20, 20);
        r.setBatching(was);
    });
    // A circle too big for the batch is drawn at once, as a smoothed outline is.
    each([&] {
        r.setCircleResolution(20000);
        r.setColor(0, 40, 0, 255);
        r.drawCircle(static_cast<float>(46 + 62 * ((cell - 1) % 16)),
                     static_cast<float>(450 + 62 * ((cell - 1) / 16)), 0, 14);
        r.setCircleResolution(20);
    });
    // A wide outline whose stroke is too big for the batch is drawn at once too
    // (the pending shapes are wide outlines as well).
    r.setCircleResolution(20000);
    r.setFillMode(OF_OUTLINE);
    r.setLineWidth(3);
    each([&] {
        r.setColor(90, 0, 90, 255);
        r.drawCircle(static_cast<float>(46 + 62 * ((cell - 1) % 16)),
                     static_cast<float>(450 + 62 * ((cell - 1) / 16)), 0, 20);
    });
    r.setLineWidth(1);
    r.setFillMode(OF_FILLED);
    r.setCircleResolution(20);
    // More than the batch holds: it is drawn when full, then filled again.
    for (int i = 0; i < 800; ++i) {
        r.setColor(i % 256, 255 - i % 256, 128, 30);
        r.drawCircle(wander(i, 1000.f, 7.3f), wander(i, 380.f, 3.1f), 0, 9.f);
    }
    // Shaders and offscreen buffers: pending shapes would go through the shader, or into
    // the buffer instead of the screen.
    each([&] { tools.darken.begin(); });
    each([&] { tools.darken.end(); });
    each([&] { tools.offscreen.begin(); });
    // In the buffer's own coordinates, so that they would show on the screen instead.
    r.setColor(255, 200, 0, 255);
    r.drawTriangle(2, 2, 0, 60, 8, 0, 10, 58, 0);
    r.drawCircle(40, 40, 0, 20);
    tools.offscreen.end();
    r.setColor(255, 255, 255, 255);
    tools.offscreen.draw(900, 20, 64, 64);
}

void drawScene(ofGLRenderer& r, SweepTools& tools) {
    // Drawn and then cleared: none of it may be left.
    r.setColor(255, 0, 0, 255);
    r.drawRectangle(100, 100, 0, 300, 200);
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
    drawFlushPoints(r, tools);
    // Left pending for the end of the frame.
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
    SweepTools tools;
    ASSERT_TRUE(
        tools.darken.loadFromStrings("void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }",
                                     "void main() { gl_FragColor = vec4(gl_Color.rgb * 0.5, gl_Color.a); }"));
    ASSERT_TRUE(tools.offscreen.allocate(64, 64));
    // A whole frame each: the end of the frame draws what is still pending.
    const auto frame = [&] {
        renderer->startRender();
        renderer->setupScreen();
        drawScene(*renderer, tools);
        renderer->finishRender();
        return readFrame();
    };
    ASSERT_FALSE(renderer->isBatching());
    renderer->finishRender();
    const std::vector<unsigned char> unbatched = frame();

    renderer->setBatching(true);
    const std::vector<unsigned char> batched = frame();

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
        // Whether GL is back in its defaults afterwards, for raw GL (the batch's
        // arrays stay on for the next draw otherwise).
        bool defaults = false;
    };
    const Row rows[] = {
        {"ofFlush", [] { ofFlush(); }, true},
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
         },
         true},
        {"finishRender", [&] { r.finishRender(); }, true},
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
        // GL's colour is the style's again, and where GL is handed back the colour array is off.
        GLfloat current[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_FLOAT_EQ(current[0], 10 / 255.f);
        EXPECT_FLOAT_EQ(current[2], 30 / 255.f);
        if (row.defaults) {
            EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        }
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

// Textured runs leave the texture and its arrays on for the next run; nothing
// else may draw with them, and a texture bound since is not mistaken for the run's.
TEST_F(ofGLBatchingFlushTest, StateLeftByTexturedRunsReachesNoOtherDrawing) {
    auto solid = [](const ofColor& c) {
        ofPixels pixels;
        pixels.allocate(2, 2, 4);
        pixels.setColor(c);
        auto texture = std::make_unique<ofTexture>();
        texture->loadData(pixels);
        return texture;
    };
    const auto red = solid(ofColor(255, 0, 0, 255));
    const auto green = solid(ofColor(0, 255, 0, 255));
    const ofVec2f texCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ofVec3f corners[4];
    auto run = [&](float x, float y, const ofTexture& texture) {
        corners[0].set(x, y, 0);
        corners[1].set(x + 40, y, 0);
        corners[2].set(x + 40, y + 40, 0);
        corners[3].set(x, y + 40, 0);
        ofVertexRun r;
        r.mode = OF_PRIMITIVE_TRIANGLE_FAN;
        r.positions = corners;
        r.vertexCount = 4;
        r.texCoords = texCoords;
        r.texture = texture.getTextureId();
        renderer->draw(r);
    };
    ofBackground(0, 255);
    ofSetColor(255, 255, 255, 255);

    // A shape after a textured run, through the front end's shortcut and the renderer.
    run(10, 10, *red);
    ofSetColor(0, 0, 255, 255);
    ofDrawTriangle(100, 10, 140, 10, 100, 50);
    ofDrawRectangle(200, 10, 40, 40);
    ofDrawBitmapString("#", 300, 30);
    ofSetColor(255, 255, 255, 255);
    // A texture bound by the sketch's own GL call between two runs of another.
    run(10, 100, *red);
    glBindTexture(GL_TEXTURE_2D, green->getTextureId());
    run(100, 100, *red);
    // A texture bound through ofTexture after a run, for shapes without coordinates.
    run(10, 200, *red);
    green->bind();
    ofDrawRectangle(100, 200, 40, 40);
    green->unbind();
    ofDrawRectangle(200, 200, 40, 40);
    // Handed back to the sketch's own GL by a flush.
    run(10, 300, *red);
    ofFlush();
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));

    const ofTestPixel redPixel{255, 0, 0, 255}, bluePixel{0, 0, 255, 255}, greenPixel{0, 255, 0, 255},
        white{255, 255, 255, 255};
    EXPECT_EQ(readPixel(30, 30), redPixel);
    EXPECT_EQ(readPixel(105, 20), bluePixel) << "the front end's triangle";
    EXPECT_EQ(readPixel(220, 30), bluePixel) << "a rectangle";
    EXPECT_EQ(readPixel(120, 120), redPixel) << "the run after a texture bound by the sketch";
    EXPECT_EQ(readPixel(120, 220), greenPixel) << "a rectangle under ofTexture::bind";
    EXPECT_EQ(readPixel(220, 220), white) << "a rectangle after ofTexture::unbind";
    EXPECT_EQ(readPixel(30, 330), redPixel);
    int glyph = 0, other = 0;
    for (int y = 14; y < 34; ++y) {
        for (int x = 298; x < 312; ++x) {
            const ofTestPixel p = readPixel(x, y);
            (p == bluePixel ? glyph : other) += p == ofTestPixel{0, 0, 0, 255} ? 0 : 1;
        }
    }
    EXPECT_GT(glyph, 5) << "bitmap text";
    EXPECT_EQ(other, 0) << "bitmap text";
}

// A quads hint is only taken when the indices are the quads' own; otherwise
// the run is drawn as its indices say, batched or not.
TEST_F(ofGLBatchingFlushTest, QuadsHintIsTakenOnlyWhereTheIndicesAgree) {
    const ofVec3f corners[4] = {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}};
    ofVec3f moved[4];
    const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    // Six indices for four vertices, as quads have, but the same triangle twice.
    const std::uint32_t halfTwice[6] = {0, 1, 2, 0, 1, 2};
    auto draw = [&](float x, float y, const std::uint32_t* indices) {
        for (int i = 0; i < 4; ++i) {
            moved[i] = corners[i] + ofVec3f(x, y, 0);
        }
        ofVertexRun r;
        r.positions = moved;
        r.vertexCount = 4;
        r.indices = indices;
        r.indexCount = 6;
        r.quads = true;
        renderer->draw(r);
    };
    ofBackground(0, 255);
    ofSetColor(255, 255, 255, 255);
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "at once");
        const float y = batched ? 100.f : 10.f;
        if (batched) ofEnableBatching();
        draw(10, y, quad);
        draw(100, y, halfTwice);
        ofFlush();
        ofDisableBatching();
        const int top = static_cast<int>(y);
        EXPECT_EQ(readPixel(15, top + 35), (ofTestPixel{255, 255, 255, 255})) << "the quad's lower left";
        EXPECT_EQ(readPixel(135, top + 5), (ofTestPixel{255, 255, 255, 255})) << "the triangle drawn";
        EXPECT_EQ(readPixel(105, top + 35), (ofTestPixel{0, 0, 0, 255})) << "outside the triangle";
    }
}
