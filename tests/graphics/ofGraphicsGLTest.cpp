/*
 * Drives the free drawing functions against a real GL context and judges them by what comes out:
 * pixels read back, GL state queried directly, the renderer's style and the captured log. Tests
 * either use the plain GL fixture or a derived one that starts from a black frame and an opaque
 * white colour. A frame runs through startRender, setupScreen, the drawing calls and finishRender,
 * in that order, and tests that need a further frame step through it themselves. Probes are chosen
 * inside and just outside a shape, so that a wrong size, order or mode changes at least one of
 * them.
 */
#include <GL/glew.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofTestLogChannel.h"

namespace {

// Prefilled with -1 because GL leaves the array alone when a query fails. The tests expect values
// from 0 to 1, so a failed query cannot pass as a match.
std::array<float, 4> glFloat4(GLenum name) {
    std::array<float, 4> v{-1.f, -1.f, -1.f, -1.f};
    // GL writes as many floats as the state has, so name must stand for at most four values. A
    // matrix query would write sixteen and run past the array.
    glGetFloatv(name, v.data());
    return v;
}

using ofGraphicsGLTest = ofGLTest;

} // namespace

TEST_F(ofGraphicsGLTest, BackgroundSetOnceClearsEveryLaterFrame) {
    ofBackground(0, 255);
    EXPECT_EQ(renderer->getStyle().backgroundColor, ofColor(0, 0, 0, 255));
    // Read with no new frame begun, so ofBackground itself must clear and not just record the
    // colour.
    EXPECT_EQ(readPixel(512, 384), (ofTestPixel{0, 0, 0, 255}));

    for (int frame = 0; frame < 3; ++frame) {
        renderer->startRender();
        // From frame 1 on, the white triangle covered this pixel in the frame before. Black here
        // shows that the frame was cleared without another ofBackground call.
        EXPECT_EQ(readPixel(20, 20), (ofTestPixel{0, 0, 0, 255})) << "frame " << frame;
        renderer->setupScreen();
        ofSetColor(255, 255, 255, 255);
        // Pixel (20, 20) lies inside the triangle, as 20 + 20 is less than 100.
        ofDrawTriangle(0, 0, 100, 0, 0, 100);
        EXPECT_EQ(readPixel(20, 20), (ofTestPixel{255, 255, 255, 255}));
        renderer->finishRender();
    }
}

TEST_F(ofGraphicsGLTest, BackgroundWithAlphaSetsTheClearColour) {
    // Brightness 128 fills red, green and blue, and 64 becomes the alpha. GL holds them as
    // fractions: 128/255 is about 0.502 and 64/255 about 0.251.
    ofBackground(128, 64);
    EXPECT_EQ(renderer->getBackgroundColor(), ofColor(128, 128, 128, 64));
    const auto clear = glFloat4(GL_COLOR_CLEAR_VALUE);
    EXPECT_NEAR(clear[0], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[1], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[2], 128 / 255.f, 1e-6f);
    EXPECT_NEAR(clear[3], 64 / 255.f, 1e-6f);
    // A clear is not blended, so alpha 64 lands in the frame buffer as given and can be read back.
    EXPECT_EQ(readPixel(0, 0), (ofTestPixel{128, 128, 128, 64}));
}

TEST_F(ofGraphicsGLTest, SetColorReachesTheStyleAndGL) {
    ofSetColor(255, 127, 0, 20);
    EXPECT_EQ(renderer->getStyle().color, ofColor(255, 127, 0, 20));
    // The style above is the renderer's own record. Asking GL as well shows that the colour went
    // further than that record.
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
    // The half offsets put the straight edges on pixel centres: y = 100.5 is the middle of row
    // 100, which makes the probe at (200, 100) dependable.
    ofDrawTriangle(100.5f, 100.5f, 300.5f, 100.5f, 100.5f, 300.5f);
    EXPECT_EQ(readPixel(200, 100), (ofTestPixel{255, 255, 255, 255}));
    // Inside the triangle, since its slanted edge runs where x + y = 401 and this pixel's centre
    // sums to 301. A filled triangle would turn it white.
    EXPECT_EQ(readPixel(150, 150), (ofTestPixel{0, 0, 0, 255}));
}

// A renderer that draws as GL does but counts what the front end hands it.
class ofCountingGLRenderer : public ofGLRenderer {
public:
    using ofGLRenderer::ofGLRenderer;
    using ofGLRenderer::setColor;
    // Overriding one overload hides the base's others by name, which is why the using-declaration
    // above brings them back. The base is still called, so the colour reaches GL and the pixel
    // check stays meaningful.
    void setColor(int r, int g, int b, int a) override {
        ++colours;
        ofGLRenderer::setColor(r, g, b, a);
    }
    void drawTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                      float z3) const override {
        ++triangles;
        ofGLRenderer::drawTriangle(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    int colours = 0;
    // Mutable because drawTriangle is const in the base and the override still has to count.
    mutable int triangles = 0;
};

// The front end's shortcut into the GL renderer must not pass a subclass's own functions by.
TEST_F(ofGraphicsGLTest, SubclassOfTheGLRendererGetsEveryColourAndTriangle) {
    auto counting = std::make_shared<ofCountingGLRenderer>(window.get());
    // The free functions find their renderer through the current window's slot, so replacing the
    // pointer there is enough to route them to the counting one.
    window->renderer() = counting;
    counting->setup();
    counting->startRender();
    counting->setupScreen();
    counting->colours = 0; // setup sets the style's colour
    for (int i = 0; i < 3; ++i) {
        ofSetColor(255, 127, 0, 255);
        ofDrawTriangle(0, 0, 100, 0, 0, 100);
    }
    // Exactly three of each: fewer would mean that a call went round the override, more that one
    // was handed on twice.
    EXPECT_EQ(counting->colours, 3);
    EXPECT_EQ(counting->triangles, 3);
    EXPECT_EQ(readPixel(10, 10), (ofTestPixel{255, 127, 0, 255}));
    counting->finishRender();
    // Puts the fixture's own renderer back, so the window leaves the test with the one it came
    // with.
    window->renderer() = renderer;
}

namespace {

const ofTestPixel black{0, 0, 0, 255};
const ofTestPixel white{255, 255, 255, 255};

// One pixel to read and the exact RGBA it must hold. The coordinates are the ones the drawing
// calls use under the default screen setup.
struct Probe {
    int x;
    int y;
    ofTestPixel expected;
};

// Black frame, opaque white drawing colour.
class ofGraphicsDrawingTest : public ofGLTest {
protected:
    void SetUp() override {
        ofGLTest::SetUp();
        // A fatal assertion in the base SetUp ends just that function and control returns here.
        // Without this check the calls below would draw with a setup that had failed.
        if (HasFatalFailure()) {
            return;
        }
        ofBackground(0, 255);
        ofSetColor(255);
    }

    void expectPixels(const std::vector<Probe>& probes, const char* what) const {
        for (const Probe& p : probes) {
            // EXPECT rather than ASSERT, so one wrong pixel does not hide the results of the
            // probes after it.
            EXPECT_EQ(readPixel(p.x, p.y), p.expected) << what << " at (" << p.x << ", " << p.y << ")";
        }
    }
};

} // namespace

TEST_F(ofGraphicsDrawingTest, TransformationsApplyLastGivenFirst) {
    // Scaled to 100 x 10, turned a quarter clockwise to 10 wide and 100 down
    // to the left of the origin, then moved to (200, 200).
    ofTranslate(200, 200);
    // Takes (x, y) to (-y, x). The corner (50, 10) is scaled to (100, 10), turned to (-10, 100)
    // and moved to (190, 300).
    ofRotate(90);
    ofScale(2, 1);
    ofDrawRectangle(0, 0, 50, 10);
    // The rectangle covers x 190 to 200 and y 200 to 300. Were the scale applied after the turn,
    // it would cover x 180 to 200 and y 200 to 250, and (195, 295) would be black.
    expectPixels((std::vector<Probe>{{195, 250, white},
                                     {195, 205, white},
                                     {195, 295, white},
                                     {205, 250, black},
                                     {250, 195, black},
                                     {185, 250, black}}),
                 "turned rectangle");
}

TEST_F(ofGraphicsDrawingTest, PopMatrixRestoresTheTransformationBeforeThePush) {
    ofTranslate(10, 10);
    ofPushMatrix();
    ofTranslate(500, 0);
    ofScale(3, 3);
    ofPopMatrix();
    // Drawn from (10, 10) to (30, 30) after the pop. Had the inner transformation survived, the
    // square would start at (510, 10) with sides of 60 and cover the probe at (520, 20).
    ofDrawRectangle(0, 0, 20, 20);
    expectPixels((std::vector<Probe>{{20, 20, white}, {5, 5, black}, {520, 20, black}}), "restored");
}

TEST_F(ofGraphicsDrawingTest, ShapesCoverTheirOwnPixels) {
    // At y = 50.5 the line runs through the centres of row 50, so a line one pixel wide fills that
    // row and leaves row 52 black.
    ofDrawLine(600, 50.5f, 700, 50.5f);
    ofDrawRectangle(ofRectangle(100, 100, 50, 20));
    // A negative width extends the rectangle to the left of x.
    ofDrawRectangle(100, 300, -50, 20);
    // With 100 sides the polygon stays within a tenth of a pixel of the true circle, so the probes
    // near the rim can be judged by the radius.
    ofSetCircleResolution(100);
    ofDrawCircle(300, 300, 50);
    // A negative radius draws the same circle.
    ofDrawCircle(ofVec3f(500, 300, 0), -50);
    // Width and height are full sizes, so the half axes are 100 and 25. That makes (800, 320)
    // white and (800, 330) black; taken as radii they would cover both.
    ofDrawEllipse(800, 300, 200, 50);
    ofDrawTriangle(ofVec3f(100, 500, 0), ofVec3f(200, 500, 0), ofVec3f(100, 600, 0));
    // Some black probes sit inside a shape's bounding box on purpose: (338, 338) is about 54 from
    // the circle's centre, and (180, 580) lies beyond the triangle's slanted edge. A shape drawn
    // as its box would fail there.
    expectPixels((std::vector<Probe>{{650, 50, white},
                                     {650, 52, black},
                                     {125, 110, white},
                                     {155, 110, black},
                                     {75, 310, white},
                                     {125, 310, black},
                                     {300, 300, white},
                                     {345, 300, white},
                                     {355, 300, black},
                                     {338, 338, black},
                                     {500, 300, white},
                                     {455, 300, white},
                                     {545, 300, white},
                                     {445, 300, black},
                                     {890, 300, white},
                                     {800, 320, white},
                                     {800, 330, black},
                                     {120, 520, white},
                                     {180, 580, black}}),
                 "shapes");
}

TEST_F(ofGraphicsDrawingTest, CentreRectModeAndOutlinesFollowTheStyle) {
    ofSetRectMode(OF_RECTMODE_CENTER);
    // Centred, the square covers 90 to 110 both ways. In corner mode it would cover 100 to 120,
    // turning (95, 95) black and (115, 115) white.
    ofDrawRectangle(100, 100, 20, 20);
    // Comes after the rectangle, which must still be filled for its probes to be white.
    ofNoFill();
    ofSetCircleResolution(100);
    // The top of the outline is at y = 250.5, the middle of row 250, hence the white probe at
    // (300, 250) and the black one at the centre.
    ofDrawCircle(300.5f, 300.5f, 50);
    expectPixels((std::vector<Probe>{{95, 95, white},
                                     {105, 105, white},
                                     {115, 115, black},
                                     {85, 85, black},
                                     {300, 300, black},
                                     {300, 250, white}}),
                 "centred and outlined");
}

TEST_F(ofGraphicsDrawingTest, CircleResolutionSetsTheNumberOfSides) {
    // Four sides make a diamond, whose corner region the circle would cover.
    ofSetCircleResolution(4);
    // The corners lie on the axes, so a point is inside while its x and y distances sum to at most
    // 50. (330, 330) sums to 60 and stays black, although it is about 42 from the centre and a
    // true circle would cover it.
    ofDrawCircle(300, 300, 50);
    // Below three the resolution becomes three: still a shape, not nothing.
    ofSetCircleResolution(0);
    ofDrawCircle(600, 300, 50);
    expectPixels(
        (std::vector<Probe>{{300, 300, white}, {300, 260, white}, {330, 330, black}, {600, 300, white}}),
        "few sides");
    // The style holds the value that was used, not the 0 that was asked for.
    EXPECT_EQ(ofGetStyle().circleResolution, 3);
}

TEST_F(ofGraphicsDrawingTest, LineWidthWidensLines) {
    ofSetLineWidth(5);
    // Five wide around y = 100.5 covers rows 98 to 102, so row 104 stays black.
    ofDrawLine(100, 100.5f, 300, 100.5f);
    ofSetLineWidth(-1); // refused: the width stays 5
    ofDrawLine(100, 200.5f, 300, 200.5f);
    // Row 202 belongs to the second line. It is white if the width is still 5, as a line one pixel
    // wide would fill row 200 alone.
    expectPixels(
        (std::vector<Probe>{{200, 102, white}, {200, 98, white}, {200, 104, black}, {200, 202, white}}),
        "wide lines");
    EXPECT_EQ(ofGetStyle().lineWidth, 5.f);
}

TEST_F(ofGraphicsDrawingTest, PopStyleRestoresColourFillAndBlending) {
    ofSetColor(255, 0, 0);
    ofPushStyle();
    ofSetColor(0, 255, 0);
    ofNoFill();
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    // Brings back filling and alpha blending, both of which the two rectangles below depend on.
    ofPopStyle();
    ofSetColor(255, 0, 0, 128);
    ofDrawRectangle(10, 10, 20, 20);
    ofDrawRectangle(10, 10, 20, 20);
    // Alpha blending twice over black: 128/255 of red, then half of the rest again.
    const ofTestPixel p = readPixel(20, 20);
    EXPECT_NEAR(p[0], 191, 2);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(ofGetStyle().blendMode, OF_BLENDMODE_ALPHA);
    EXPECT_EQ(ofGetFill(), OF_FILLED);
}

TEST_F(ofGraphicsDrawingTest, AdditiveBlendingAddsWhereAlphaBlendingCovers) {
    ofBackground(100, 0, 0);
    ofSetColor(100, 0, 0, 255);
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    // Adds to the background: 100 + 100 gives 200 in red, while alpha is already full and stays at
    // 255.
    ofDrawRectangle(0, 0, 50, 50);
    ofEnableAlphaBlending();
    // Opaque alpha blending replaces the red of the background with the same 100. Had the additive
    // mode stayed on, this would read 200.
    ofDrawRectangle(100, 0, 50, 50);
    ofDisableAlphaBlending();
    ofSetColor(0, 0, 255, 0); // alpha 0 still replaces with blending off
    ofDrawRectangle(200, 0, 50, 50);
    expectPixels((std::vector<Probe>{{25, 25, {200, 0, 0, 255}},
                                     {125, 25, {100, 0, 0, 255}},
                                     {225, 25, {0, 0, 255, 0}},
                                     {400, 25, {100, 0, 0, 255}}}),
                 "blending");
}

TEST_F(ofGraphicsDrawingTest, WithBackgroundAutoOffFramesAccumulate) {
    ofSetBackgroundAuto(false);
    ofDrawRectangle(0, 0, 10, 10);
    renderer->finishRender();
    renderer->startRender();
    // The screen setup is needed again before drawing in the new frame. The second square goes
    // elsewhere, so the first can be white only if the frame was not cleared.
    renderer->setupScreen();
    ofDrawRectangle(20, 0, 10, 10);
    expectPixels((std::vector<Probe>{{5, 5, white}, {25, 5, white}}), "kept");
    // Has to be set before the next startRender, which reads the flag and clears to the recorded
    // black.
    ofSetBackgroundAuto(true);
    renderer->finishRender();
    renderer->startRender();
    expectPixels((std::vector<Probe>{{5, 5, black}, {25, 5, black}}), "cleared");
}

TEST_F(ofGraphicsDrawingTest, ClearLeavesTheRecordedBackground) {
    ofClear(50, 60, 70, 255);
    EXPECT_EQ(readPixel(500, 500), (ofTestPixel{50, 60, 70, 255}));
    // ofClear painted the frame, yet the background recorded in the fixture's setup is still
    // black.
    EXPECT_EQ(ofGetBackgroundColor(), ofColor(0, 0, 0, 255));
    // Splits into 0x10, 0x20 and 0x30, that is 16, 32 and 48, with alpha 255 by default. Unlike
    // ofClear it also replaces the recorded colour.
    ofBackgroundHex(0x102030);
    EXPECT_EQ(readPixel(500, 500), (ofTestPixel{16, 32, 48, 255}));
    ofSetBackgroundColor(1, 2, 3); // recorded, not cleared
    EXPECT_EQ(readPixel(500, 500), (ofTestPixel{16, 32, 48, 255}));
    renderer->finishRender();
    // The recorded colour takes effect here, when the new frame is cleared.
    renderer->startRender();
    EXPECT_EQ(readPixel(500, 500), (ofTestPixel{1, 2, 3, 255}));
}

TEST_F(ofGraphicsDrawingTest, UnbalancedPopsAndPushesWarnAndKeepTheTransformationAndStyle) {
    GLint maxDepth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxDepth);
    // Eight more than GL's limit, so the stack overflows whatever the limit is. The depth counts
    // the current matrix too: a limit of 32 holds 31 pushes, so of 40 pushes 9 are refused, and
    // likewise 9 of the 40 pops, giving 18 warnings.
    const int pushes = maxDepth + 8;
    // Pushes the stack cannot hold are refused, and so are the pops left over.
    const std::size_t refused = 2 * static_cast<std::size_t>(pushes - (maxDepth - 1));
    struct Case {
        const char* what;
        std::function<void()> calls;
        // Compared with the first log line only; the count below covers the rest.
        std::string firstWarning;
        std::size_t warnings;
    };
    const std::vector<Case> cases = {
        {"pop style without push", [] { ofPopStyle(); },
         "[warning] ofGraphics: ofPopStyle(): no style pushed, nothing to pop", 1},
        {"pop matrix without push", [] { ofPopMatrix(); },
         "[warning] ofGraphics: ofPopMatrix(): no matrix pushed, nothing to pop", 1},
        {"pop view without push", [] { ofPopView(); },
         "[warning] ofGraphics: ofPopView(): no view pushed, nothing to pop", 1},
        {"one pop more than pushes",
         [] {
             // The first pop undoes the translation and the second finds nothing pushed. If that
             // second pop changed the matrix, the comparison with the one taken before would fail.
             ofPushMatrix();
             ofTranslate(300, 0);
             ofPopMatrix();
             ofPopMatrix();
         },
         "[warning] ofGraphics: ofPopMatrix(): no matrix pushed, nothing to pop", 1},
        {"pushes beyond GL's stack, then as many pops",
         [pushes] {
             // Translations after a refused push still move the matrix. The first pop drops them
             // all, as it goes back to what the last accepted push saved; the remaining accepted
             // ones unwind to the start, and the surplus pops change nothing.
             for (int i = 0; i < pushes; ++i) {
                 ofPushMatrix();
                 ofTranslate(1, 0);
             }
             for (int i = 0; i < pushes; ++i) {
                 ofPopMatrix();
             }
         },
         "[warning] ofGraphics: ofPushMatrix(): maximum number of matrix pushes " + std::to_string(maxDepth) +
             " reached, did you forget to pop somewhere?",
         refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->startRender();
        renderer->setupScreen();
        ofSetColor(255);
        // Starts away from the identity, so that a pop which merely reset the matrix would be
        // noticed.
        ofTranslate(100, 100);
        const ofMatrix4x4 before = ofGetCurrentMatrix(OF_MATRIX_MODELVIEW);
        // Created after the frame setup, so the count covers the case's own calls and the queries
        // and drawing that follow.
        ofTestLogCapture log;
        c.calls();
        EXPECT_EQ(ofGetCurrentMatrix(OF_MATRIX_MODELVIEW), before);
        EXPECT_EQ(ofGetStyle().color, ofColor(255));
        ofDrawRectangle(0, 0, 10, 10);
        EXPECT_EQ(readPixel(105, 105), white);
        EXPECT_EQ(readPixel(95, 95), black);
        // An assertion, because the next line takes the first entry and must not do so on an empty
        // log.
        ASSERT_EQ(log.size(), c.warnings);
        EXPECT_EQ(log.lines().front(), c.firstWarning);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        // Depth 1 means that just the current matrix is left, so the refused calls did not put
        // GL's stack out of step.
        EXPECT_EQ(depth, 1);
        renderer->finishRender();
    }
}
