/*
 * Runs an ofGLRenderer against a live GL context and compares three views of the result: state
 * read back from GL, pixels read from the frame, and what the renderer's own getters report. The
 * fixture gives each test a renderer on a window cleared to black, and the tests draw with it or
 * change its style, matrices, viewport or orientation. A frame change is played by finishRender(),
 * startRender() and, where the projection matters, setupScreen(), in that order. Several tests
 * also alter GL directly, to see whether the renderer follows, repairs or sets the state itself.
 * Log captures check the warnings and errors, mostly as exact lines.
 */
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <functional>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofTestLogChannel.h"

namespace {

using Vec4 = std::array<double, 4>;

// For names with a single value; a name that yields more, such as GL_VIEWPORT, would write past
// the one integer. The preset -1 survives if GL rejects the name, so a failed query doesn't pass
// for a plausible 0.
GLint glInt(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Has room for a colour. A name with one value, such as GL_LINE_WIDTH, fills element 0 and leaves
// the others at -1, so callers read just [0] then.
std::array<float, 4> glFloat4(GLenum name) {
    std::array<float, 4> v{-1.f, -1.f, -1.f, -1.f};
    glGetFloatv(name, v.data());
    return v;
}

// Reads the top of the stack that the name selects, whatever matrix mode is current, so a test can
// look at the projection while GL_MODELVIEW is selected and the other way round.
std::array<float, 16> glMatrix(GLenum name) {
    std::array<float, 16> m{};
    glGetFloatv(name, m.data());
    return m;
}

// Row vector times matrix, in the sixteen-float layout GL hands back.
Vec4 times(const Vec4& v, const std::array<float, 16>& m) {
    // Entry m[4 * i + j] is row i, column j, so a translation sits in elements 12 to 14. With an x
    // translation of 5, the point (1, 0, 0, 1) gives out[0] = 1 * 1 + 1 * 5 = 6.
    Vec4 out{0, 0, 0, 0};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            out[j] += v[i] * m[4 * i + j];
        }
    }
    return out;
}

// Where GL puts the point (x, y, z) in normalised device coordinates.
Vec4 toNdc(double x, double y, double z) {
    // With row vectors the transforms apply from left to right: model-view first, then projection.
    // Swapping the two calls would give other clip coordinates.
    Vec4 clip = times(times({x, y, z, 1}, glMatrix(GL_MODELVIEW_MATRIX)), glMatrix(GL_PROJECTION_MATRIX));
    // The perspective divide. Clip w must not be 0, which holds for points in front of the eye;
    // under an orthographic projection w is 1 and the divide changes nothing.
    return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3], 1};
}

// Compares element by element, so a failure names the entry that is off. A tolerance of 0 asks for
// equal values, though 0 and -0 still match; a NaN fails at any tolerance.
void expectMatrixNear(const std::array<float, 16>& actual, const std::array<float, 16>& expected,
                      float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

// Copies the renderer's matrix type into the same sixteen-float form that glMatrix() returns, in
// the same element order, so that both sides can go straight into expectMatrixNear().
std::array<float, 16> toArray(const ofMatrix4x4& m) {
    std::array<float, 16> a{};
    std::copy_n(m.getPtr(), 16, a.data());
    return a;
}

const ofTestPixel black{0, 0, 0, 255};
const ofTestPixel white{255, 255, 255, 255};

// Adds a black, opaque starting frame to the base fixture. A fatal assertion in the base SetUp()
// just returns from that function, so the failure has to be asked for here before the renderer is
// used.
class ofGLRendererTest : public ofGLTest {
protected:
    void SetUp() override {
        ofGLTest::SetUp();
        if (!HasFatalFailure()) {
            renderer->background(0, 0, 0, 255);
        }
    }

    // Counts over the frame as it stands, so shapes from an earlier step are counted too. Tests
    // that measure several shapes in turn call background() between them.
    long whitePixels() { return countPixels(readFrame(), 0, 128); }
};

} // namespace

// Builds its own context, window and renderer instead of using the fixture, whose SetUp() sets a
// black background and would hide the default clear colour checked here. The context has to exist
// before setup() makes GL calls.
TEST(ofGLRendererSetupTest, SetupLeavesTheDefaultGLState) {
    ofTestGLContext context(1024, 768);
    ASSERT_TRUE(context.isReady()) << context.error();
    ofTestWindow window(1024, 768);
    ofGLRenderer renderer(&window);
    renderer.setup();

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 1024, 768}));

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_SRC_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    // GL returns two values for the polygon mode, front and back, so this needs an array and can't
    // go through glInt().
    std::array<GLint, 2> polygonMode{};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode.data());
    EXPECT_EQ(polygonMode, (std::array<GLint, 2>{GL_FILL, GL_FILL}));

    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glFloat4(GL_LINE_WIDTH)[0], 1.f);
    EXPECT_EQ(glFloat4(GL_CURRENT_COLOR), (std::array<float, 4>{1.f, 1.f, 1.f, 1.f}));

    // The style holds 200 as a byte and GL holds it as a float, 200 / 255 or about 0.784, hence
    // the small tolerance. Alpha 255 / 255 is exactly 1 and is compared as such.
    const auto clear = glFloat4(GL_COLOR_CLEAR_VALUE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(clear[i], 200.f / 255.f, 1e-6f);
    }
    EXPECT_EQ(clear[3], 1.f);
    EXPECT_EQ(renderer.getBackgroundColor(), ofColor(200, 200, 200, 255));
    EXPECT_TRUE(renderer.getBackgroundAuto());
    EXPECT_EQ(renderer.getType(), "GL");
    EXPECT_EQ(renderer.getGLVersionMajor(), 2);
    EXPECT_EQ(renderer.getGLVersionMinor(), 1);
}

// Projects known points through the matrices GL holds, without drawing. The corners must land on
// -1 and 1 with y mirrored: (0, 0) goes to (-1, 1), and (100, 700) to about (-0.805, -0.823).
TEST_F(ofGLRendererTest, DefaultScreenMapsOneUnitToOnePixelFromTheTopLeft) {
    struct Row {
        double x, y;
    };
    for (const Row& p : {Row{0, 0}, Row{1024, 768}, Row{512, 384}, Row{100, 700}, Row{1000, 3}}) {
        SCOPED_TRACE(testing::Message() << "point " << p.x << ", " << p.y);
        const Vec4 ndc = toNdc(p.x, p.y, 0);
        EXPECT_NEAR(ndc[0], (p.x - 512) / 512, 1e-5);
        EXPECT_NEAR(ndc[1], -(p.y - 384) / 384, 1e-5);
    }
    // Positive z comes nearer the eye (at 384 / tan 30 degrees), so it looks larger.
    const double dist = 384 / std::tan(3.14159265358979323846 / 6);
    // The eye distance is about 665.1, so a corner raised by 100 is magnified by 665.1 / 565.1,
    // about 1.177, and moves outside the -1 to 1 range.
    EXPECT_NEAR(toNdc(0, 0, 100)[0], -dist / (dist - 100), 1e-4);
    EXPECT_NEAR(toNdc(0, 0, 100)[1], dist / (dist - 100), 1e-4);
}

TEST_F(ofGLRendererTest, SetupScreenOrthoKeepsTheTopLeftOrigin) {
    // The negative width and height stand for the current viewport size, as the 1024 x 768
    // expectations below show. Near -1 and far 1 put the drawing plane z = 0 in the middle of the
    // depth range, where it isn't clipped.
    renderer->setupScreenOrtho(-1, -1, -1, 1);
    for (const auto& p : {std::array<double, 2>{0, 0}, {1024, 768}, {256, 600}}) {
        const Vec4 ndc = toNdc(p[0], p[1], 0);
        EXPECT_NEAR(ndc[0], (p[0] - 512) / 512, 1e-5);
        EXPECT_NEAR(ndc[1], -(p[1] - 384) / 384, 1e-5);
    }
    renderer->setColor(255, 255, 255, 255);
    renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
    // readPixel() counts rows from the top of the window. Checking the top-left and bottom-left
    // corners together tells a correct image from one that is upside down.
    EXPECT_EQ(readPixel(0, 0), white);
    EXPECT_EQ(readPixel(0, 767), black);
}

// Draws through the free functions instead of the renderer object, so it also fails if they don't
// reach the fixture's renderer and context.
TEST_F(ofGLRendererTest, TriangleThroughTheFrontEndCoversTheTopLeftPixel) {
    ofSetColor(255, 255, 255, 255);
    ofDrawTriangle(0, 0, 100, 0, 0, 100);
    EXPECT_EQ(readPixel(0, 0), white);
    EXPECT_EQ(readPixel(10, 80), white);
    EXPECT_EQ(readPixel(60, 60), black); // beyond the hypotenuse
    EXPECT_EQ(readPixel(0, 767), black); // bottom-left of the window
    // Half of a 100 x 100 square, give or take the diagonal's pixel centres.
    EXPECT_NEAR(whitePixels(), 5000, 60);
}

TEST_F(ofGLRendererTest, RectangleCornersFollowTheRectMode) {
    struct Row {
        const char* name;
        ofRectMode mode;
        float x, y, w, h;
        int left, top, right, bottom; // covered pixels, right and bottom exclusive
    };
    const Row rows[] = {
        {"corner", OF_RECTMODE_CORNER, 10, 10, 100, 50, 10, 10, 110, 60},
        {"center", OF_RECTMODE_CENTER, 200, 150, 100, 50, 150, 125, 250, 175},
        // (-40, -15) to (60, 35): only 60 x 35 of it is on screen.
        {"center past the corner", OF_RECTMODE_CENTER, 10, 10, 100, 50, 0, 0, 60, 35},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh frame, because the exact pixel count at the end of the loop would
        // otherwise include the rectangle before it.
        renderer->background(0, 0, 0, 255);
        renderer->setRectMode(row.mode);
        renderer->setColor(255, 255, 255, 255);
        renderer->drawRectangle(row.x, row.y, 0, row.w, row.h);
        // Probes both sides of the edges: right - 1 and bottom - 1 are the last covered pixels,
        // right and bottom the first uncovered ones. For the first row that is 109 and 59 inside,
        // 110 and 60 outside.
        EXPECT_EQ(readPixel(row.left, row.top), white);
        EXPECT_EQ(readPixel(row.right - 1, row.bottom - 1), white);
        EXPECT_EQ(readPixel(row.right, row.bottom - 1), black);
        EXPECT_EQ(readPixel(row.right - 1, row.bottom), black);
        // A rectangle clipped at the window's corner has no pixel to its left or above it, so
        // those probes would read at -1.
        if (row.left > 0) {
            EXPECT_EQ(readPixel(row.left - 1, row.top), black);
            EXPECT_EQ(readPixel(row.left, row.top - 1), black);
        }
        // The edges lie on whole coordinates and pixel centres on halves, so no centre falls on an
        // edge and the count can be exact. The clipped row covers 60 * 35 = 2100 pixels.
        EXPECT_EQ(whitePixels(), static_cast<long>(row.right - row.left) * (row.bottom - row.top));
    }
}

TEST_F(ofGLRendererTest, CircleAndEllipseCoverTheirArea) {
    const double pi = 3.14159265358979323846;
    renderer->setColor(255, 255, 255, 255);

    // At resolution 20 the circle is a 20-gon: its area, not the disc's.
    renderer->drawCircle(512, 384, 0, 100);
    // A regular n-gon covers n / 2 * r * r * sin(2 pi / n), here about 30902 pixels. The full disc
    // has about 31416, and the gap of 514 is well over the tolerance of 150, so the two can't be
    // confused.
    EXPECT_NEAR(whitePixels(), 10 * 100.0 * 100.0 * std::sin(2 * pi / 20), 150);

    renderer->background(0, 0, 0, 255);
    renderer->setCircleResolution(200);
    renderer->drawCircle(512, 384, 0, 100);
    // With 200 points the polygon falls just about 5 pixels short of the disc, so the 0.5 percent
    // margin, about 157 pixels, is mostly for rasterisation at the rim.
    EXPECT_NEAR(whitePixels(), pi * 100 * 100, 0.005 * pi * 100 * 100);
    EXPECT_EQ(readPixel(512, 384 - 98), white);
    EXPECT_EQ(readPixel(512, 384 - 102), black);

    renderer->background(0, 0, 0, 255);
    // Width and height are full extents, so the half axes are 100 and 50. The two probes lie 2
    // pixels inside the wide axis and 2 pixels outside the short one, which catches swapped axes.
    renderer->drawEllipse(512, 384, 0, 200, 100);
    EXPECT_NEAR(whitePixels(), pi * 100 * 50, 0.005 * pi * 100 * 50);
    EXPECT_EQ(readPixel(512 + 98, 384), white);
    EXPECT_EQ(readPixel(512, 384 + 52), black);
}

TEST_F(ofGLRendererTest, OutlineDrawsOnlyTheEdges) {
    renderer->setFillMode(OF_OUTLINE);
    // The outline comes from the primitive itself, not only from the polygon mode.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    renderer->setColor(255, 255, 255, 255);
    // Half-pixel coordinates put the lines on pixel centres.
    renderer->drawTriangle(100.5f, 100.5f, 0, 300.5f, 100.5f, 0, 100.5f, 300.5f, 0);
    EXPECT_EQ(readPixel(200, 100), white);
    EXPECT_EQ(readPixel(100, 200), white);
    EXPECT_EQ(readPixel(150, 150), black);
    // The legs are 200 pixels each and the diagonal lights about one pixel per column, so some 600
    // are expected. A filled triangle would cover about 20000.
    EXPECT_LT(whitePixels(), 800);

    renderer->background(0, 0, 0, 255);
    renderer->drawCircle(512.5f, 384.5f, 0, 100);
    EXPECT_EQ(readPixel(512, 384), black);
    // The centre at 512.5 plus the radius of 100 puts the rightmost point at 612.5, the centre of
    // pixel column 612.
    EXPECT_EQ(readPixel(612, 384), white);
}

TEST_F(ofGLRendererTest, FillModeDrivesPolygonModeAndPathStroke) {
    GLint mode[2] = {0, 0};
    renderer->setLineWidth(3);
    renderer->setFillMode(OF_OUTLINE);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_EQ(renderer->getFillMode(), OF_OUTLINE);
    EXPECT_FALSE(renderer->getPath().isFilled());
    // The path takes the line width as its stroke width while the style is an outline, even though
    // the width of 3 was set before the fill mode.
    EXPECT_EQ(renderer->getPath().getStrokeWidth(), 3.f);

    // Changing the width during outline mode has to reach the path and GL at once, without another
    // setFillMode().
    renderer->setLineWidth(5);
    EXPECT_EQ(renderer->getPath().getStrokeWidth(), 5.f);
    EXPECT_EQ(glFloat4(GL_LINE_WIDTH)[0], 5.f);

    // Any value other than OF_FILLED is an outline.
    renderer->setFillMode(static_cast<ofFillFlag>(7));
    EXPECT_EQ(renderer->getFillMode(), OF_OUTLINE);

    renderer->setFillMode(OF_FILLED);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_TRUE(renderer->getPath().isFilled());
    // A filled path has no stroke, so its width drops to 0 although the line width was last set to
    // 5.
    EXPECT_EQ(renderer->getPath().getStrokeWidth(), 0.f);
    EXPECT_EQ(renderer->getPath().getMode(), ofPath::POLYLINES);
    EXPECT_FALSE(renderer->getPath().getUseShapeColor());
}

// Every way of setting a colour must end in the same two places, the style and GL's current
// colour. The rows hold callables because they go through different overloads and setHexColor().
TEST_F(ofGLRendererTest, SetColorStoresTheStyleAndTheGLColour) {
    struct Row {
        const char* name;
        std::function<void(ofGLRenderer&)> call;
        ofColor style;
    };
    const Row rows[] = {
        {"four ints", [](ofGLRenderer& r) { r.setColor(255, 127, 0, 20); }, ofColor(255, 127, 0, 20)},
        {"three ints", [](ofGLRenderer& r) { r.setColor(10, 20, 30); }, ofColor(10, 20, 30, 255)},
        {"gray", [](ofGLRenderer& r) { r.setColor(64); }, ofColor(64, 64, 64, 255)},
        {"hex", [](ofGLRenderer& r) { r.setHexColor(0x336699); }, ofColor(0x33, 0x66, 0x99, 255)},
        {"colour", [](ofGLRenderer& r) { r.setColor(ofColor(1, 2, 3, 4)); }, ofColor(1, 2, 3, 4)},
        {"colour and alpha", [](ofGLRenderer& r) { r.setColor(ofColor(1, 2, 3, 4), 99); },
         ofColor(1, 2, 3, 99)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.call(*renderer);
        // Row order matters a little: the first row leaves alpha at 20, so the 255 expected after
        // three ints shows that a call without alpha resets it instead of keeping the old one.
        EXPECT_EQ(renderer->getStyle().color, row.style);
        const auto gl = glFloat4(GL_CURRENT_COLOR);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(gl[i], row.style[i] / 255.f, 1e-6f) << "channel " << i;
        }
    }
}

TEST_F(ofGLRendererTest, BackgroundClearsColourAndDepthAndPersistsAcrossFrames) {
    // Leave something in the depth buffer first.
    renderer->setDepthTest(true);
    // The positive z brings the triangle nearer the eye than the drawing plane, and with the depth
    // test on its depth gets written.
    renderer->setColor(255, 255, 255, 255);
    renderer->drawTriangle(0, 0, 10, 100, 0, 10, 0, 100, 10);
    float depth = 1.f;
    // glReadPixels counts rows from the bottom, unlike readPixel(), so 767 - 5 is the row that the
    // tests elsewhere call y = 5.
    glReadPixels(5, 767 - 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Without a depth below 1 here, the check after background() would pass even if the depth
    // buffer were never cleared.
    ASSERT_LT(depth, 1.f);

    renderer->background(10, 20, 30, 255);
    glReadPixels(5, 767 - 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.f);
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{10, 20, 30, 255}));
    EXPECT_EQ(renderer->getStyle().backgroundColor, ofColor(10, 20, 30, 255));
    renderer->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    // The next frame starts with the same clear.
    renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
    // The triangle just drawn covers (5, 5) in white, as background() leaves the drawing colour
    // alone. Reading the background there after startRender() shows that the frame was cleared
    // again.
    renderer->finishRender();
    renderer->startRender();
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{10, 20, 30, 255}));

    // With background auto off the frame keeps what was drawn.
    renderer->setBackgroundAuto(false);
    // The triangle is drawn again because the last startRender() wiped it; this time it must
    // outlive the change of frame.
    renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
    renderer->finishRender();
    renderer->startRender();
    EXPECT_EQ(readPixel(5, 5), white);
}

// background() sets the colour that later frames start with, while clear() wipes the frame once.
// Both go through GL's clear colour, so the style is checked to still hold (1, 2, 3) after a
// clear.
TEST_F(ofGLRendererTest, ClearOverloadsLeaveTheStyleBackground) {
    renderer->background(1, 2, 3, 255);
    renderer->clear(50, 128);
    const auto clear = glFloat4(GL_COLOR_CLEAR_VALUE);
    EXPECT_NEAR(clear[0], 50 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[1], 50 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[2], 50 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[3], 128 / 255.f, 1e-6f);
    EXPECT_EQ(readPixel(0, 0), (ofTestPixel{50, 50, 50, 128}));
    EXPECT_EQ(renderer->getBackgroundColor(), ofColor(1, 2, 3, 255));

    renderer->clear(10, 20, 30, 0);
    EXPECT_EQ(readPixel(0, 0), (ofTestPixel{10, 20, 30, 0}));
    // Starts from an alpha of 0, so the 255 below can come from this call alone, while the
    // unchanged 10, 20, 30 show that colour isn't written.
    renderer->clearAlpha();
    EXPECT_EQ(readPixel(0, 0), (ofTestPixel{10, 20, 30, 255}));

    // The hex form takes its alpha as a float and cuts it off instead of rounding: 40.9 becomes
    // 40. The gray form below gets an opaque alpha without being given one.
    renderer->background(0x102030, 40.9f);
    EXPECT_EQ(renderer->getBackgroundColor(), ofColor(0x10, 0x20, 0x30, 40));
    renderer->background(77.f);
    EXPECT_EQ(renderer->getBackgroundColor(), ofColor(77, 77, 77, 255));
}

TEST_F(ofGLRendererTest, BlendModesSetEquationAndFactors) {
    struct Row {
        const char* name;
        ofBlendMode mode;
        GLint equation, source, destination;
    };
    const Row rows[] = {
        {"alpha", OF_BLENDMODE_ALPHA, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"add", OF_BLENDMODE_ADD, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE},
        {"subtract", OF_BLENDMODE_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_SRC_ALPHA, GL_ONE},
        {"multiply", OF_BLENDMODE_MULTIPLY, GL_FUNC_ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
        {"screen", OF_BLENDMODE_SCREEN, GL_FUNC_ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Blending is switched off directly in GL, so setBlendMode() has to switch it on itself;
        // state left by the row before can't make the check pass.
        glDisable(GL_BLEND);
        renderer->setBlendMode(row.mode);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(glInt(GL_BLEND_EQUATION_RGB), row.equation);
        EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), row.source);
        EXPECT_EQ(glInt(GL_BLEND_DST_RGB), row.destination);
        EXPECT_EQ(renderer->getStyle().blendMode, row.mode);
    }

    // The loop ended on the screen mode, which is why its source factor is the one expected to
    // remain after blending is disabled.
    renderer->setBlendMode(OF_BLENDMODE_DISABLED);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_ONE_MINUS_DST_COLOR); // only disabled, factors kept

    // An unknown mode touches no GL state but is recorded.
    renderer->setBlendMode(OF_BLENDMODE_ADD);
    // OF_BLENDMODE_ADD was applied first to give GL a known state: blending on with GL_ONE as
    // destination factor. The unknown mode must leave both as they are.
    renderer->setBlendMode(static_cast<ofBlendMode>(7));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(static_cast<int>(renderer->getStyle().blendMode), 7);
}

TEST_F(ofGLRendererTest, SmoothingWrapsOnlyOutlinesAndRestoresState) {
    // Blending off: smoothing alone turns it on, and only for outlines.
    renderer->setBlendMode(OF_BLENDMODE_DISABLED);
    renderer->setLineSmoothing(true);
    renderer->setColor(255, 255, 255, 128);

    renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
    // Unblended, the colour is written as it stands, alpha 128 included. Blended over black, the
    // red channel would come out near 128 instead of 255.
    EXPECT_EQ(readPixel(10, 10), (ofTestPixel{255, 255, 255, 128})); // filled: not blended
    // A depth of 0 means each attribute push made while drawing has been popped again. A leftover
    // would pile up with every shape until GL's stack overflowed.
    EXPECT_EQ(glInt(GL_ATTRIB_STACK_DEPTH), 0);

    // A line is smoothed even with a filled style.
    renderer->drawLine(200, 300.5f, 0, 400, 300.5f, 0);
    // The line runs at y = 300.5, through the centres of pixel row 300, so its coverage there is
    // about full. Blending white at alpha 128 over black then gives 255 * 128 / 255 = 128.
    const ofTestPixel line = readPixel(300, 300);
    EXPECT_NEAR(line[0], 128, 3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(glInt(GL_ATTRIB_STACK_DEPTH), 0);

    renderer->setFillMode(OF_OUTLINE);
    renderer->drawTriangle(500.5f, 100.5f, 0, 700.5f, 100.5f, 0, 500.5f, 300.5f, 0);
    EXPECT_NEAR(readPixel(600, 100)[0], 128, 3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_EQ(glInt(GL_ATTRIB_STACK_DEPTH), 0);

    // Without smoothing an outline is drawn with the style's (disabled) blending.
    renderer->setLineSmoothing(false);
    renderer->drawRectangle(800.5f, 100.5f, 0, 100, 100);
    // The colour still has alpha 128, so a full 255 shows that the edge was written without
    // blending.
    EXPECT_EQ(readPixel(850, 100)[0], 255);
}

// Applies a whole style in one call, then checks it three times over: in the style read back, in
// GL's state and in the renderer's path. The three resolutions differ, 7, 9 and 11, so mixing them
// up shows.
TEST_F(ofGLRendererTest, SetStyleAppliesEveryFieldThroughGL) {
    ofStyle style;
    style.color.set(1, 2, 3, 4);
    style.backgroundColor.set(5, 6, 7, 8);
    style.filled = false;
    style.lineWidth = 2;
    style.blendMode = OF_BLENDMODE_ADD;
    style.rectMode = OF_RECTMODE_CENTER;
    style.polyMode = OF_POLY_WINDING_NONZERO;
    style.circleResolution = 7;
    style.curveResolution = 9;
    style.sphereResolution = 11;
    style.lineSmoothing = true;
    style.bitmapTextMode = OF_BITMAPMODE_SCREEN;
    renderer->setStyle(style);

    // Held as a copy, so the comparisons below use one snapshot of the style taken right after
    // setStyle().
    const ofStyle got = renderer->getStyle();
    EXPECT_EQ(got.color, style.color);
    EXPECT_EQ(got.backgroundColor, style.backgroundColor);
    EXPECT_FALSE(got.filled);
    EXPECT_EQ(got.lineWidth, 2.f);
    EXPECT_EQ(got.blendMode, OF_BLENDMODE_ADD);
    EXPECT_EQ(got.rectMode, OF_RECTMODE_CENTER);
    EXPECT_EQ(got.polyMode, OF_POLY_WINDING_NONZERO);
    EXPECT_EQ(got.circleResolution, 7);
    EXPECT_EQ(got.curveResolution, 9);
    EXPECT_EQ(got.sphereResolution, 11);
    EXPECT_TRUE(got.lineSmoothing);
    EXPECT_EQ(got.bitmapTextMode, OF_BITMAPMODE_SCREEN);

    EXPECT_NEAR(glFloat4(GL_CURRENT_COLOR)[3], 4 / 255.f, 1e-6f);
    EXPECT_NEAR(glFloat4(GL_COLOR_CLEAR_VALUE)[0], 5 / 255.f, 1e-6f);
    EXPECT_EQ(glFloat4(GL_LINE_WIDTH)[0], 2.f);
    EXPECT_EQ(glInt(GL_BLEND_DST_RGB), GL_ONE);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH)); // the flag alone makes no GL call
    EXPECT_EQ(renderer->getPath().getCurveResolution(), 9);
    EXPECT_EQ(renderer->getPath().getWindingMode(), OF_POLY_WINDING_NONZERO);
    // The width of 2 reaches the path because the style is not filled; a filled style would leave
    // the path with no stroke.
    EXPECT_EQ(renderer->getPath().getStrokeWidth(), 2.f);
}

// Each pushed style carries its index as the red value, so a pop shows which entry came back.
// Pushes 1 to 32 fit silently; push 33, with red 32, discards the oldest, with red 0, and logs one
// warning.
TEST_F(ofGLRendererTest, StyleHistoryKeepsTheLast32) {
    ofTestLogCapture log;
    for (int i = 0; i < 33; ++i) {
        renderer->setColor(i, 0, 0, 255);
        renderer->pushStyle();
        if (i < 32) {
            EXPECT_TRUE(log.empty()) << "push " << i + 1;
        }
    }
    ASSERT_EQ(log.lines(),
              std::vector<std::string>{"[warning] ofGraphics: ofPushStyle(): maximum number of style "
                                       "pushes << 32 reached, did you forget to pop somewhere?"});
    log.clear();

    // A colour that was never pushed, so even the first pop has to change something to pass.
    renderer->setColor(200, 200, 200, 255);
    // Pops restore pushes 33 down to 2; the first push was dropped.
    for (int i = 32; i >= 1; --i) {
        renderer->popStyle();
        EXPECT_EQ(renderer->getStyle().color, ofColor(i, 0, 0, 255));
        // A pop must apply the style again and not just swap the stored one, so GL's colour is
        // checked along with it.
        EXPECT_NEAR(glFloat4(GL_CURRENT_COLOR)[0], i / 255.f, 1e-6f);
    }
    EXPECT_TRUE(log.empty());
    // One pop more than the history holds changes nothing and says so.
    renderer->popStyle();
    // The last successful pop restored red 1, and the extra one must leave that in place.
    EXPECT_EQ(renderer->getStyle().color, ofColor(1, 0, 0, 255));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[warning] ofGraphics: ofPopStyle(): no style pushed, nothing to pop"});
}

TEST_F(ofGLRendererTest, CircleTemplateIsRebuiltOnlyWhenTheResolutionChanges) {
    renderer->setColor(255, 255, 255, 255);
    renderer->setCircleResolution(4);
    renderer->drawCircle(200, 200, 0, 100);
    // Four points of a diamond: |dx| + |dy| <= 100.
    EXPECT_EQ(readPixel(200, 290), white);
    // At (270, 270) the offsets add up to 70 + 70 = 140, outside the diamond, yet the distance of
    // about 99 lies inside a round circle of radius 100. This tells the two shapes apart.
    EXPECT_EQ(readPixel(270, 270), black);
    // The diamond's area is 2 * 100 * 100 = 20000.
    EXPECT_NEAR(whitePixels(), 20000, 300);

    renderer->setCircleResolution(4);
    EXPECT_EQ(renderer->getStyle().circleResolution, 4);
    EXPECT_EQ(renderer->getPath().getCircleResolution(), 4);

    // Below 2 counts as 2: a flat shape with no area, and no crash.
    renderer->background(0, 0, 0, 255);
    renderer->setCircleResolution(0);
    renderer->drawCircle(200, 200, 0, 100);
    // The style keeps the 0 that was asked for; the minimum of 2 applies to the shape that is
    // drawn.
    EXPECT_EQ(renderer->getStyle().circleResolution, 0);
    EXPECT_LT(whitePixels(), 250);
}

TEST_F(ofGLRendererTest, HugeCircleResolutionIsLoweredWithAWarning) {
    const int maximum = ofGLRenderer::maxCircleResolution;
    renderer->setColor(255, 255, 255, 255);
    for (const int asked : {1000000000, std::numeric_limits<int>::max(), maximum + 1}) {
        SCOPED_TRACE(asked);
        // Returns to an ordinary resolution before each row, so that lowering to the maximum is a
        // real change every time. The capture is created afterwards and sees just the call under
        // test.
        renderer->setCircleResolution(20);
        ofTestLogCapture log;
        renderer->setCircleResolution(asked);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"[warning] ofRendererCore: setCircleResolution(): resolution " +
                                           std::to_string(asked) + " is above the maximum of " +
                                           std::to_string(maximum) + ", using " + std::to_string(maximum)});
        // Style and path must both report the lowered value, not the one asked for; otherwise
        // reading the style and setting it again would repeat the warning.
        EXPECT_EQ(renderer->getStyle().circleResolution, maximum);
        EXPECT_EQ(renderer->getPath().getCircleResolution(), maximum);
    }

    // The lowered template still draws a round circle.
    renderer->drawCircle(512, 384, 0, 100);
    const double disc = 3.14159265358979323846 * 100 * 100;
    EXPECT_NEAR(whitePixels(), disc, 0.005 * disc);

    // A style carrying such a resolution reports what was applied.
    ofStyle style;
    style.circleResolution = 1000000000;
    ofTestLogCapture log;
    renderer->setStyle(style);
    // One entry exactly: setting a whole style must not report the same lowered resolution twice.
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(renderer->getStyle().circleResolution, maximum);

    log.clear();
    // The limit is inclusive: the maximum itself is accepted in silence, while maximum + 1 in the
    // loop above is not.
    renderer->setCircleResolution(maximum);
    EXPECT_TRUE(log.empty());
}

// An iconified or shrunk window reports a zero size; its frames must not
// leave a NaN projection behind, and drawing recovers once it has a size.
TEST_F(ofGLRendererTest, ZeroSizedWindowGivesFiniteMatricesAndRecovers) {
    // std::isfinite is false for infinities as well as NaN, so both results of dividing by a zero
    // size are caught.
    const auto allFinite = [](const std::array<float, 16>& m) {
        return std::all_of(m.begin(), m.end(), [](float v) { return std::isfinite(v); });
    };
    struct Row {
        int width, height;
    };
    // Each side is zero on its own as well, because the aspect ratio fails in different ways: 0 /
    // 0 is NaN, 1024 / 0 is infinite and 0 / 768 is an ordinary 0.
    for (const Row& row : {Row{0, 0}, Row{0, 768}, Row{1024, 0}}) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        window->resize(row.width, row.height);
        renderer->finishRender();
        renderer->startRender();
        renderer->setupScreen();
        // The viewport reports the true zero size; the matrices have to stay finite without the
        // size being passed off as something else.
        EXPECT_EQ(renderer->getViewportWidth(), row.width);
        EXPECT_EQ(renderer->getViewportHeight(), row.height);
        EXPECT_TRUE(allFinite(glMatrix(GL_PROJECTION_MATRIX)));
        EXPECT_TRUE(allFinite(glMatrix(GL_MODELVIEW_MATRIX)));
        EXPECT_TRUE(allFinite(toArray(renderer->getCurrentViewMatrix())));
        renderer->setupScreenOrtho();
        EXPECT_TRUE(allFinite(glMatrix(GL_PROJECTION_MATRIX)));
        // Nothing is read back here, as there may be no pixel to read; the draw call just has to
        // get through.
        renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);

        // width and height come from the fixture. Going back to them and running a whole frame
        // shows that the degenerate frame left nothing behind that upsets later drawing.
        window->resize(width, height);
        renderer->finishRender();
        renderer->startRender();
        renderer->setupScreen();
        renderer->setColor(255, 255, 255, 255);
        renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
        EXPECT_EQ(readPixel(0, 0), white);
        EXPECT_EQ(readPixel(0, 767), black);
        renderer->background(0, 0, 0, 255);
    }
}

// Asks for screens that have no finite projection and expects one error line each, with both
// matrices bit for bit as they were, so that drawing goes on with the last good screen.
TEST_F(ofGLRendererTest, ScreenWithoutAFiniteProjectionIsLeftUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        std::function<void(ofGLRenderer&)> call;
        const char* logged;
    };
    // Zero field of view has tan 0 = 0 and puts the eye infinitely far away, hence the infinite
    // planes in the message. In the NaN row, height 100 at 60 degrees gives a distance of 50 / tan
    // 30 = 86.6025, and the planes default to a tenth and ten times that: 8.66025 and 866.025.
    const Row rows[] = {
        {"zero field of view", [](ofGLRenderer& r) { r.setupScreenPerspective(-1, -1, 0); },
         "setupScreenPerspective(): no finite projection for width 1024, height 768, fov 0, near inf, far "
         "inf; screen left unchanged"},
        {"equal planes", [](ofGLRenderer& r) { r.setupScreenPerspective(-1, -1, 60, 10, 10); },
         "setupScreenPerspective(): no finite projection for width 1024, height 768, fov 60, near 10, far "
         "10; screen left unchanged"},
        {"no size", [&](ofGLRenderer& r) { r.setupScreenPerspective(nan, 100); },
         "setupScreenPerspective(): no finite projection for width nan, height 100, fov 60, near 8.66025, "
         "far 866.025; screen left unchanged"},
        {"equal ortho planes", [](ofGLRenderer& r) { r.setupScreenOrtho(-1, -1, 1, 1); },
         "setupScreenOrtho(): no finite projection for width 1024, height 768, near 1, far 1; screen left "
         "unchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto projection = glMatrix(GL_PROJECTION_MATRIX);
        const auto modelView = glMatrix(GL_MODELVIEW_MATRIX);
        ofTestLogCapture log;
        row.call(*renderer);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{std::string("[ error ] ofGLRenderer: ") + row.logged});
        EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection);
        EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), modelView);
        // A refused call must not leave GL_PROJECTION selected, or the next model-view operation
        // would go to the wrong stack.
        EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

// Takes one frame's GL screen as the reference, disturbs the state in various ways and expects the
// next frame to bring back exactly the same values. It guards any shortcut that skips reloading a
// screen that seems unchanged.
TEST_F(ofGLRendererTest, RepeatedScreenLoadsTheSameGLStateWhateverTheLastFrameChanged) {
    // The equality is exact, without a tolerance: the same inputs must load the same floats. The
    // matrix mode counts too, since it decides where the next matrix call goes.
    struct GLScreen {
        std::array<float, 16> projection, modelView;
        std::array<GLint, 4> viewport;
        GLint mode;
        bool operator==(const GLScreen& o) const {
            return projection == o.projection && modelView == o.modelView && viewport == o.viewport &&
                   mode == o.mode;
        }
    };
    const auto frame = [&] {
        renderer->finishRender();
        renderer->startRender();
        renderer->setupScreen();
        GLScreen screen{
            glMatrix(GL_PROJECTION_MATRIX), glMatrix(GL_MODELVIEW_MATRIX), {}, glInt(GL_MATRIX_MODE)};
        glGetIntegerv(GL_VIEWPORT, screen.viewport.data());
        return screen;
    };
    const GLScreen first = frame();
    ofMatrix4x4 shifted;
    shifted.makeTranslationMatrix(30, 40, 0);
    struct Row {
        const char* name;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"nothing", [] {}},
        {"own GL matrices and viewport",
         [] {
             // These calls bypass the renderer, so its own record still describes the old screen.
             // setupScreen() must therefore not assume that GL holds what the renderer last
             // loaded.
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glMatrixMode(GL_MODELVIEW);
             glLoadIdentity();
             glTranslatef(5, 5, 0);
             glViewport(0, 0, 10, 10);
         }},
        {"another perspective", [&] { renderer->setupScreenPerspective(-1, -1, 90, 1, 100); }},
        {"ortho screen", [&] { renderer->setupScreenOrtho(); }},
        {"renderer matrices",
         [&] {
             renderer->matrixMode(OF_MATRIX_PROJECTION);
             renderer->multMatrix(shifted);
             renderer->matrixMode(OF_MATRIX_MODELVIEW);
             renderer->loadViewMatrix(shifted);
             renderer->translate(1, 2, 3);
         }},
        {"projection mode left selected", [&] { renderer->matrixMode(OF_MATRIX_PROJECTION); }},
        {"a smaller viewport", [&] { renderer->viewport(10, 10, 200, 100, true); }},
        {"orientation turned and back",
         [&] {
             renderer->setOrientation(OF_ORIENTATION_90_RIGHT, true);
             // Runs a full frame while turned, so the turned screen is really loaded before the
             // orientation goes back. The resize row below does the same with the smaller window.
             frame();
             renderer->setOrientation(OF_ORIENTATION_DEFAULT, true);
         }},
        {"window resized and back",
         [&] {
             window->resize(640, 480);
             frame();
             window->resize(width, height);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_TRUE(frame() == first);
        // Twice, as a sketch's frames repeat it.
        EXPECT_TRUE(frame() == first);
    }
    // Not the same screen while the window is smaller.
    window->resize(640, 480);
    // Shows that the comparison can fail: if it held for any two frames, the checks in the loop
    // would mean nothing.
    EXPECT_FALSE(frame() == first);
    window->resize(width, height);
    EXPECT_TRUE(frame() == first);
}

TEST_F(ofGLRendererTest, ViewportsConvertBetweenTopLeftAndGL) {
    renderer->viewport(10, 20, 100, 50, true);
    std::array<GLint, 4> gl{};
    glGetIntegerv(GL_VIEWPORT, gl.data());
    // GL measures y from the bottom to the viewport's lower edge: 768 - (20 + 50) = 698.
    EXPECT_EQ(gl, (std::array<GLint, 4>{10, 768 - 70, 100, 50}));
    const ofRectangle current = renderer->getCurrentViewport();
    EXPECT_EQ(current.x, 10.f);
    EXPECT_EQ(current.y, 20.f);
    EXPECT_EQ(renderer->getViewportWidth(), 100);
    EXPECT_EQ(renderer->getViewportHeight(), 50);

    // The renderer follows a viewport set behind its back.
    glViewport(1, 2, 300, 400);
    const ofRectangle native = renderer->getNativeViewport();
    EXPECT_EQ(native.x, 1.f);
    EXPECT_EQ(native.y, 2.f);
    EXPECT_EQ(native.width, 300.f);
    EXPECT_EQ(native.height, 400.f);
    // The viewport set directly in GL spans y 2 to 402 from the bottom, so its top edge lies 768 -
    // 402 = 366 below the window's top.
    EXPECT_EQ(renderer->getCurrentViewport().y, 768.f - 402.f);

    renderer->viewport(ofRectangle(0, 0, 512, 384));
    glGetIntegerv(GL_VIEWPORT, gl.data());
    EXPECT_EQ(gl, (std::array<GLint, 4>{0, 384, 512, 384}));

    // A NaN corner truncates to 0 rather than to whatever the CPU makes of it.
    renderer->viewport(std::numeric_limits<float>::quiet_NaN(), 10, 100, 50, false);
    // With false as the last argument y is already in GL's sense and goes through unchanged, so 10
    // stays 10.
    glGetIntegerv(GL_VIEWPORT, gl.data());
    EXPECT_EQ(gl, (std::array<GLint, 4>{0, 10, 100, 50}));
}

// Draws the same triangle at the drawing's origin under each orientation and checks in which
// window corner it lands. Pixel positions are in window space, while the viewport width is in the
// drawing's own, where a quarter turn swaps 1024 and 768.
TEST_F(ofGLRendererTest, OrientationMovesTheOrigin) {
    struct Row {
        const char* name;
        ofOrientation orientation;
        bool vFlip;
        int originX, originY; // window pixel where drawing's (0, 0) lands
        ofHandednessType handedness;
        int viewWidth; // as drawing code sees the viewport
    };
    const Row rows[] = {
        {"default", OF_ORIENTATION_DEFAULT, true, 0, 0, OF_LEFT_HANDED, 1024},
        {"no flip", OF_ORIENTATION_DEFAULT, false, 0, 767, OF_RIGHT_HANDED, 1024},
        {"180 degrees", OF_ORIENTATION_180, true, 1023, 767, OF_LEFT_HANDED, 1024},
        // Turned in software: the drawing's top-left follows the turn.
        {"90 degrees right", OF_ORIENTATION_90_RIGHT, true, 0, 767, OF_LEFT_HANDED, 768},
        {"90 degrees left", OF_ORIENTATION_90_LEFT, true, 1023, 0, OF_LEFT_HANDED, 768},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        renderer->setOrientation(row.orientation, row.vFlip);
        // The new orientation is checked after a full frame change, so that viewport and
        // projection have been set up again under it.
        renderer->finishRender();
        renderer->startRender();
        renderer->setupScreen();
        EXPECT_EQ(renderer->isVFlipped(), row.vFlip);
        EXPECT_EQ(renderer->getCoordHandedness(), row.handedness);
        EXPECT_EQ(renderer->getViewportWidth(), row.viewWidth);
        renderer->setColor(255, 255, 255, 255);
        renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
        EXPECT_EQ(readPixel(row.originX, row.originY), white);
        // Probes the corner diagonally opposite the origin: for an origin at (0, 767) that is
        // (1023, 0).
        EXPECT_EQ(readPixel(1023 - row.originX, 767 - row.originY), black);
        // One unit is still one pixel.
        EXPECT_NEAR(whitePixels(), 5000, 60);
    }
}

// Saves a small viewport with an orthographic screen, replaces both within a pushed view, and
// expects popView() to bring back the GL viewport and both matrices together.
TEST_F(ofGLRendererTest, PopViewRestoresViewportAndMatrices) {
    renderer->viewport(10, 20, 300, 200, true);
    renderer->setupScreenOrtho(-1, -1, -1, 1);
    const auto projection = glMatrix(GL_PROJECTION_MATRIX);
    const auto modelView = glMatrix(GL_MODELVIEW_MATRIX);

    renderer->pushView();
    renderer->viewport(0, 0, -1, -1, true);
    renderer->setupScreenPerspective();
    // If the perspective call had left the projection as it was, the comparison after popView()
    // would hold without anything being restored.
    ASSERT_NE(glMatrix(GL_PROJECTION_MATRIX), projection);
    renderer->popView();

    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), projection, 1e-6f);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), modelView, 1e-6f);
    std::array<GLint, 4> gl{};
    glGetIntegerv(GL_VIEWPORT, gl.data());
    // The saved viewport in GL's terms: 768 - (20 + 200) = 548 from the bottom.
    EXPECT_EQ(gl, (std::array<GLint, 4>{10, 768 - 220, 300, 200}));

    ofTestLogCapture log;
    renderer->finishRender();
    EXPECT_TRUE(log.empty()) << "balanced views leave nothing on the stacks";
}

TEST_F(ofGLRendererTest, FinishRenderWarnsAboutUnpoppedViewsOnce) {
    ofTestLogCapture log;
    renderer->pushMatrix(); // GL's stack only
    // GL counts the current matrix as well, so a stack with nothing pushed has depth 1 and one
    // push makes it 2.
    EXPECT_EQ(glInt(GL_MODELVIEW_STACK_DEPTH), 2);
    renderer->popMatrix();
    EXPECT_EQ(glInt(GL_MODELVIEW_STACK_DEPTH), 1);
    renderer->finishRender();
    EXPECT_TRUE(log.empty());

    renderer->pushView();
    renderer->finishRender();
    EXPECT_FALSE(log.empty());
    // The number of warnings is left open; each entry just has to be a warning from the matrix
    // stack.
    for (const ofTestLogEntry& entry : log.entries()) {
        EXPECT_EQ(entry.level, OF_LOG_WARNING);
        EXPECT_EQ(entry.module, "ofMatrixStack");
    }
    log.clear();
    // Silence the second time means that the first finishRender() also emptied the stacks, so one
    // forgotten pop isn't reported on every later frame.
    renderer->finishRender();
    EXPECT_TRUE(log.empty());
}

TEST_F(ofGLRendererTest, ModelViewOperationsGoToGL) {
    renderer->setColor(255, 255, 255, 255);
    renderer->pushMatrix();
    renderer->translate(200, 200, 0);
    renderer->rotateZ(90); // +x turns towards +y, which is down the screen
    renderer->drawTriangle(0, 0, 0, 100, 0, 0, 0, 100, 0);
    renderer->popMatrix();
    // The turn sends a local point (x, y) to (200 - y, 200 + x), so local (50, 10) lands at (190,
    // 250). Without the turn it would land at (250, 210), the pixel expected to be black.
    EXPECT_EQ(readPixel(190, 250), white);
    EXPECT_EQ(readPixel(250, 210), black);

    renderer->background(0, 0, 0, 255);
    renderer->pushMatrix();
    renderer->translate(ofVec3f(300, 300, 0));
    renderer->scale(2, 2, 1);
    renderer->drawRectangle(0, 0, 0, 10, 10);
    renderer->popMatrix();
    // Scaling by 2 makes the 10 x 10 square 20 x 20, which is 400 pixels from 300 to 319 on each
    // axis.
    EXPECT_EQ(whitePixels(), 400);
    EXPECT_EQ(readPixel(319, 319), white);
    EXPECT_EQ(readPixel(320, 300), black);

    // Nothing of this reaches the view matrix.
    const ofMatrix4x4 view = renderer->getCurrentViewMatrix();
    // Both pushMatrix() blocks are popped by now, so the model-view must again equal the view
    // matrix, which the operations in between never touched.
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), toArray(view), 1e-4f);
}

TEST_F(ofGLRendererTest, ProjectionLoadsAndProductsKeepTheFlip) {
    const auto before = glMatrix(GL_PROJECTION_MATRIX);
    ofMatrix4x4 doubling;
    doubling.makeScaleMatrix(2, 2, 1);

    renderer->matrixMode(OF_MATRIX_PROJECTION);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    renderer->multMatrix(doubling);
    // GL's projection becomes doubling times the old one, flip included.
    const auto after = glMatrix(GL_PROJECTION_MATRIX);
    for (int i = 0; i < 16; ++i) {
        // Elements 0 to 7 are the first two rows, which the doubling scales by 2. The z row and
        // the translation row, elements 8 to 15, keep their values.
        EXPECT_NEAR(after[i], before[i] * (i < 8 ? 2.f : 1.f), 1e-6f) << "element " << i;
    }

    // Loading an identity leaves only the orientation: y mirrored.
    renderer->loadIdentityMatrix();
    const auto flipped = glMatrix(GL_PROJECTION_MATRIX);
    expectMatrixNear(flipped, toArray(renderer->getCurrentOrientationMatrix()), 0);
    // Element 5 is the y scale; -1 there is the mirroring that puts the origin at the top.
    EXPECT_EQ(flipped[5], -1.f);

    renderer->matrixMode(OF_MATRIX_MODELVIEW);
    renderer->loadIdentityMatrix();
    renderer->multMatrix(doubling);
    // Unlike the projection, the model-view is loaded as given, without the orientation, so the
    // comparison can be exact.
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), toArray(doubling), 0);
    // Normals transform by the inverse transpose, so a scale of 2 becomes 0.5 in x and y, and the
    // unscaled z stays 1.
    const ofMatrix4x4 normal = renderer->getCurrentNormalMatrix();
    EXPECT_FLOAT_EQ(normal.getPtr()[0], 0.5f);
    EXPECT_FLOAT_EQ(normal.getPtr()[5], 0.5f);
    EXPECT_FLOAT_EQ(normal.getPtr()[10], 1.f);
}

TEST_F(ofGLRendererTest, NullMatricesAreIgnoredWithAWarning) {
    // Both modes are tried because loads and products for the projection go through the
    // orientation while those for the model-view don't. The model-view comes last, so the test
    // ends in the usual mode.
    for (const ofMatrixMode mode : {OF_MATRIX_PROJECTION, OF_MATRIX_MODELVIEW}) {
        SCOPED_TRACE(mode);
        renderer->matrixMode(mode);
        const auto projection = glMatrix(GL_PROJECTION_MATRIX);
        const auto modelView = glMatrix(GL_MODELVIEW_MATRIX);
        ofTestLogCapture log;
        renderer->loadMatrix(static_cast<const float*>(nullptr));
        renderer->multMatrix(static_cast<const float*>(nullptr));
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"[warning] ofGLRenderer: loadMatrix(): null matrix, ignored",
                                            "[warning] ofGLRenderer: multMatrix(): null matrix, ignored"}));
        EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), projection);
        EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), modelView);
    }
}

TEST_F(ofGLRendererTest, LoadViewMatrixKeepsTheGLMatrixMode) {
    ofMatrix4x4 view;
    view.makeTranslationMatrix(1, 2, 3);
    renderer->matrixMode(OF_MATRIX_PROJECTION);
    renderer->loadViewMatrix(view);
    // The view goes into GL's model-view although the projection is selected, so the mode has to
    // be switched and put back within the call.
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), toArray(view), 0);
    expectMatrixNear(toArray(renderer->getCurrentViewMatrix()), toArray(view), 0);
    renderer->matrixMode(OF_MATRIX_MODELVIEW);
}

// The view is multiplied as GL multiplies the model-view, and the view matrix follows, in any mode.
TEST_F(ofGLRendererTest, MultViewMatrixMultipliesTheViewAndTheModelView) {
    ofMatrix4x4 m;
    m.makeRotationMatrix(30, 0, 0, 1);
    // Row 3 holds the translation, elements 12 to 14. Together with the rotation this makes a
    // matrix that doesn't commute, so multiplying in the wrong order gives a different result.
    m(3, 0) = 5;
    m(3, 1) = -7;
    m(3, 2) = 2;
    const auto before = glMatrix(GL_MODELVIEW_MATRIX);
    ofMatrix4x4 view = renderer->getCurrentViewMatrix();
    // GL computes the expected product itself on a pushed copy of the model-view. This relies on
    // GL_MODELVIEW being selected, and the pop leaves the renderer's starting state intact.
    glPushMatrix();
    glMultMatrixf(m.getPtr());
    const auto expected = glMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    ASSERT_EQ(glMatrix(GL_MODELVIEW_MATRIX), before);
    renderer->matrixMode(OF_MATRIX_PROJECTION);
    renderer->multViewMatrix(m);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    renderer->matrixMode(OF_MATRIX_MODELVIEW);
    expectMatrixNear(glMatrix(GL_MODELVIEW_MATRIX), expected, 1e-4f);
    // preMult puts m on the left of the view, so that with row vectors m acts on a point before
    // the view does, as glMultMatrixf does.
    view.preMult(m);
    expectMatrixNear(toArray(renderer->getCurrentViewMatrix()), toArray(view), 1e-4f);
}

TEST_F(ofGLRendererTest, UnsupportedMatrixCallsLogAndChangeNothing) {
    ofTestLogCapture log;
    const auto modelView = glMatrix(GL_MODELVIEW_MATRIX);

    // There is no matrix to return for an unknown mode, so the result is a default-built
    // ofMatrix4x4 along with a warning.
    const ofMatrix4x4 result = renderer->getCurrentMatrix(static_cast<ofMatrixMode>(5));
    expectMatrixNear(toArray(result), toArray(ofMatrix4x4()), 0);

    // GL ignores an unknown matrix mode; the renderer must too, or a later
    // load reaches GL's projection without the orientation flip.
    renderer->matrixMode(OF_MATRIX_PROJECTION);
    renderer->matrixMode(static_cast<ofMatrixMode>(7));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_PROJECTION);
    // The renderer must still believe it is in projection mode, or this load would miss the
    // orientation and the comparison below would find y unmirrored.
    renderer->loadIdentityMatrix();
    expectMatrixNear(glMatrix(GL_PROJECTION_MATRIX), toArray(renderer->getCurrentOrientationMatrix()), 0);
    renderer->matrixMode(OF_MATRIX_MODELVIEW);

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[warning] Invalid getCurrentMatrix query",
                               "[ error ] ofGLRenderer: matrixMode(): unknown matrix mode 7, ignored"}));

    // The model-view is the same as at the start, although the projection was replaced and two
    // unknown modes were passed in between.
    expectMatrixNear(toArray(renderer->getCurrentMatrix(OF_MATRIX_MODELVIEW)), modelView, 0);
}
