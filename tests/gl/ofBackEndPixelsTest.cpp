/*
 * Runs a table of drawing scenes through different renderers and compares the frames that come
 * back, pixel by pixel. A frame is a vector of four bytes a pixel, left empty when no context
 * could be made. The drawing functions build a new context, window and renderer for each frame, so
 * no scene inherits state from the one before. The comparison reduces two frames to a largest
 * difference and a count of pixels, which the tests hold against the limits stored beside each
 * scene. The fixed renderer's frame is the reference in both tests. Scenes see only the base
 * renderer, so one function serves all the back ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofCairoRenderer.h"
#include "ofGLProgrammableRenderer.h"
#include "ofGLRenderer.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofMainLoop.h"
#include "ofMesh.h"
#include "ofTestWindow.h"

#include <GL/glew.h>

namespace {

constexpr int width = 320;
constexpr int height = 240;

using Scene = std::function<void(ofBaseRenderer&)>;

// One frame of `scene` drawn by a fresh back end on a fresh context.
std::vector<unsigned char> drawFrame(ofTestBackEnd backEnd, const Scene& scene) {
    const bool programmable = backEnd == ofTestBackEnd::programmable;
    // The programmable renderer gets a 3.3 context, the same version its setup is given below, and
    // the fixed one a 2.1 context. Being declared first, the context is destroyed last, after the
    // local references to renderer and window are gone.
    ofTestGLContext context(width, height, 0, programmable ? 3 : 2, programmable ? 3 : 1);
    EXPECT_TRUE(context.isReady()) << context.error();
    // ASSERT_TRUE does not compile in a function that returns a value, so the expectation records
    // the failure and this return keeps the GL calls below from running without a context.
    if (!context.isReady()) {
        return {};
    }
    auto window = std::make_shared<ofTestWindow>(width, height);
    std::shared_ptr<ofRendererCore> renderer;
    if (programmable) {
        auto made = std::make_shared<ofGLProgrammableRenderer>(window.get());
        window->renderer() = made;
        ofMakeCurrentTestWindow(window);
        EXPECT_TRUE(made->setup(3, 3));
        renderer = made;
    } else {
        auto made = std::make_shared<ofGLRenderer>(window.get());
        window->renderer() = made;
        ofMakeCurrentTestWindow(window);
        made->setup();
        renderer = made;
    }
    renderer->startRender();
    renderer->setupScreen();
    scene(*renderer);
    // Shapes may still be held in a batch, so they are flushed before the back buffer is read.
    renderer->flush();
    std::vector<unsigned char> frame = ofTestReadBackBuffer(width, height, 4);
    renderer->finishRender();
    ofGetMainLoop()->exit();
    // Drops the window's share of the renderer. The local pointer keeps the object until the
    // return, and a window that something else still held could not carry the renderer past the
    // life of the context.
    window->renderer().reset();
    return frame;
}

// The same frame drawn by the Cairo back end into an image, RGBA from the top row. A GL
// context is current, as in a recording: the scenes make textures.
std::vector<unsigned char> drawCairoFrame(const Scene& scene) {
    ofTestGLContext context(width, height, 0, 2, 1);
    EXPECT_TRUE(context.isReady()) << context.error();
    if (!context.isReady()) {
        return {};
    }
    auto window = std::make_shared<ofTestWindow>(width, height);
    auto cairo = std::make_shared<ofCairoRenderer>(window.get());
    window->renderer() = cairo;
    ofMakeCurrentTestWindow(window);
    EXPECT_TRUE(cairo->setupImage(width, height));
    cairo->startRender();
    cairo->setupScreen();
    scene(*cairo);
    cairo->flush();
    const ofPixels pixels = cairo->getImagePixels();
    cairo->finishRender();
    ofGetMainLoop()->exit();
    window->renderer().reset();
    // A frame of four channels has 320 * 240 * 4 = 307200 bytes, as the GL read back has. An image
    // with another channel count would fail the size check in the Cairo test.
    return std::vector<unsigned char>(pixels.getData(), pixels.getData() + pixels.size());
}

// The threshold affects only the count. Frames that differ by 1 everywhere give largest 1 and, at
// the default threshold, pixels 0.
struct Difference {
    int largest = 0;
    long pixels = 0;
};

// A pixel counts once, by its worst colour channel, and alpha is ignored. For 10, 20, 30 against
// 12, 20, 90 the differences are 2, 0 and 60, so the pixel's value is 60 and it counts at a
// threshold of 48. Surplus bytes of a longer frame are skipped, so callers compare the sizes
// first.
Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                   int threshold = 1) {
    Difference d;
    // Adding 3 to the index, instead of subtracting it from the unsigned size, keeps an empty
    // frame from wrapping round to a huge bound.
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int pixel = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            pixel = std::max(pixel, std::abs(int(a[i + c]) - int(b[i + c])));
        }
        d.largest = std::max(d.largest, pixel);
        d.pixels += pixel > threshold ? 1 : 0;
    }
    return d;
}

// Shared by three scenes, so it sets neither fill mode nor batching and leaves those to the
// caller. The centred rectangle covers x 165 to 235 and y 150 to 190, across the diagonal line, so
// the order of drawing matters too.
void shapes(ofBaseRenderer& r) {
    r.background(30, 30, 40, 255);
    r.setColor(255, 127, 0, 200);
    r.drawRectangle(10.5f, 12.25f, 0, 80, 50);
    r.drawTriangle(120, 10, 0, 200, 30, 0, 150, 90, 0);
    r.drawCircle(260, 50, 0, 35);
    r.drawEllipse(60, 150, 0, 90, 40);
    r.drawLine(150, 120, 0, 300, 220, 0);
    r.setRectMode(OF_RECTMODE_CENTER);
    r.setColor(90, 200, 255, 120);
    r.drawRectangle(200, 170, 0, 70, 40);
    r.setRectMode(OF_RECTMODE_CORNER);
}

struct Case {
    const char* name;
    Scene scene;
    // Largest channel difference allowed anywhere, and pixels that may differ by more than 1.
    int largest;
    // While largest is 1 this can only be 0, because it counts differences above 1. It becomes a
    // limit of its own only in a row that allows a larger difference. The Cairo test uses neither
    // of the two.
    long pixels;
    // Cairo antialiases edges, which GL does not: pixels that may differ by more than
    // cairoThreshold, about one and a half times the edge pixels measured (a one-pixel
    // line covers two half-lit rows). With the depth test, Cairo paints each draw's
    // triangles back to front but one draw over the last, so what one primitive hides of
    // another counts too.
    long cairoPixels;
};

// Built on the first call and then shared by both tests, so a scene must not keep state between
// runs: it is called again for each back end.
const std::vector<Case>& scenes() {
    static const std::vector<Case> cases = {
        {"filled shapes", shapes, 1, 0, 800},
        {"outlines",
         [](ofBaseRenderer& r) {
             // Left on at the end, which is harmless only because the next scene gets a new
             // renderer.
             r.setFillMode(OF_OUTLINE);
             shapes(r);
         },
         1, 0, 1600},
        {"batched",
         [](ofBaseRenderer& r) {
             r.setBatching(true);
             shapes(r);
             r.setBatching(false);
         },
         1, 0, 800},
        {"blend modes",
         [](ofBaseRenderer& r) {
             r.background(90, 90, 90, 255);
             const ofBlendMode modes[] = {OF_BLENDMODE_DISABLED, OF_BLENDMODE_ALPHA,    OF_BLENDMODE_ADD,
                                          OF_BLENDMODE_SUBTRACT, OF_BLENDMODE_MULTIPLY, OF_BLENDMODE_SCREEN};
             // The bars are 60 wide but 50 apart, so each blends with the last 10 pixels of the
             // one before as well as with the grey. The first covers x 10 to 70, the second 60 to
             // 120, and the sixth ends at 320, the window's edge.
             for (int i = 0; i < 6; ++i) {
                 r.setBlendMode(modes[i]);
                 r.setColor(200, 60 + 20 * i, 30, 150);
                 r.drawRectangle(10.f + 50.f * i, 20, 0, 60, 180);
             }
             r.setBlendMode(OF_BLENDMODE_ALPHA);
         },
         1, 0, 200},
        {"transforms",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             r.pushMatrix();
             // The matrix calls apply to the shape in reverse order. The 80 by 60 rectangle is
             // centred on the origin, is scaled to 120 by 45, turned by 30 degrees and then moved
             // to the window's centre; another order would skew it or shift it.
             r.translate(160, 120, 0);
             r.rotateZ(30);
             r.scale(1.5f, 0.75f, 1);
             r.setColor(0, 255, 128, 255);
             r.drawRectangle(-40, -30, 0, 80, 60);
             r.popMatrix();
             r.pushMatrix();
             r.translate(60, 60, 0);
             // Turning about the y axis takes the circle out of the screen plane. Its half width
             // shrinks to about 30 * cos 45 = 21, before any perspective.
             r.rotate(45, 0, 1, 0);
             r.setColor(255, 0, 128, 255);
             r.drawCircle(0, 0, 0, 30);
             r.popMatrix();
         },
         1, 0, 450},
        {"text",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             r.setColor(255, 255, 0, 255);
             r.drawString("Hello, back ends! 0123\n\tsecond line", 10, 30, 0);
             r.pushMatrix();
             r.translate(40, 120, 0);
             r.scale(2, 2, 1);
             r.setColor(0, 200, 255, 180);
             r.drawString("scaled", 0, 0, 0);
             r.popMatrix();
         },
         1, 0, 50},
        {"runs with colours and indices",
         [](ofBaseRenderer& r) {
             r.background(10, 10, 10, 255);
             const ofVec3f points[4] = {{20, 20, 0}, {300, 30, 0}, {280, 220, 0}, {30, 200, 0}};
             const ofFloatColor colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
             // Two triangles that share the diagonal from corner 0 to corner 2. The half
             // transparent corner 3 belongs to the second one only.
             const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
             ofVertexRun run;
             run.positions = points;
             run.vertexCount = 4;
             run.colors = colors;
             run.indices = order;
             run.indexCount = 6;
             r.draw(run);
         },
         1, 0, 650},
        {"wide lines",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             r.setColor(255, 255, 255, 255);
             r.setLineWidth(5);
             r.drawLine(20, 20, 0, 300, 60, 0);
             r.drawLine(40, 220, 0, 80, 30, 0);
             r.setFillMode(OF_OUTLINE);
             r.drawRectangle(120, 100, 0, 150, 100);
             r.setLineWidth(1);
         },
         1, 0, 2300},
        {"3d primitives and a mesh through the renderer's entries",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             r.setDepthTest(true);
             r.pushMatrix();
             r.translate(160, 120, 0);
             r.rotateX(30);
             r.rotateY(40);
             r.setColor(200, 120, 40, 255);
             r.drawBox(80);
             r.setColor(40, 160, 220, 255);
             // The sphere spans x 30 to 90 and the box reaches 40, so they cut into each other and
             // the depth test has to decide pixel by pixel.
             r.drawSphere(60, 0, 0, 30);
             r.drawCone(-60, 0, 0, 25, 50);
             r.get3dGraphics().drawIcoSphere(ofVec3f(0, -70, 0), 20);
             r.setFillMode(OF_OUTLINE);
             r.drawCylinder(0, 60, 0, 20, 40);
             r.setFillMode(OF_FILLED);
             r.popMatrix();
             ofMesh mesh(OF_PRIMITIVE_TRIANGLE_STRIP);
             for (int i = 0; i < 8; ++i) {
                 // Even vertices lie at y 200 and odd ones at 230, so the strip zigzags from x 20
                 // to 230 and its eight vertices make six triangles.
                 mesh.addVertex(ofVec3f(20.f + 30.f * i, 200.f + (i % 2) * 30.f, 0));
                 mesh.addColor(ofFloatColor(i / 8.f, 1.f - i / 8.f, 0.5f, 1.f));
             }
             r.draw(mesh, OF_MESH_FILL);
             r.draw(mesh, OF_MESH_WIREFRAME, false, false, false);
             r.setDepthTest(false);
         },
         1, 0, 7000},
        {"scissor",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             // Drawing and clearing keep inside it, whatever the matrices.
             r.setScissor(ofRectangle(40, 30, 100, 80));
             r.clear(0, 0, 255, 255);
             r.pushMatrix();
             r.translate(10, 10, 0);
             r.setColor(255, 255, 0, 255);
             // Moved to x 10 to 310 and y 10 to 70, it is cut to x 40 to 140 and y 30 to 70, so
             // the cleared blue stays visible below it down to y 110.
             r.drawRectangle(0, 0, 0, 300, 60);
             r.popMatrix();
             // Replaces the first box instead of narrowing it: the two do not overlap, so an
             // intersection would leave nothing of the circle.
             r.setScissor(ofRectangle(200, 150, 60, 50));
             r.setColor(0, 255, 0, 255);
             r.drawCircle(220, 170, 0, 40);
             r.disableScissor();
             r.setColor(255, 0, 0, 255);
             // Lies outside both boxes, so it shows only if the scissor is really off.
             r.drawRectangle(280, 200, 0, 30, 30);
         },
         1, 0, 200},
        {"smoothed outlines",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             r.setColor(255, 200, 100, 255);
             // With smoothing, GL softens line edges as well, which fits a Cairo limit of 200 here
             // against 1600 for the plain outlines.
             r.setLineSmoothing(true);
             r.setFillMode(OF_OUTLINE);
             r.drawCircle(160, 120, 0, 90);
             r.drawLine(10, 230, 0, 310, 10, 0);
             r.setLineSmoothing(false);
         },
         1, 0, 200},
        {"textured run",
         [](ofBaseRenderer& r) {
             r.background(0, 0, 0, 255);
             const unsigned char texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                               0,   0, 255, 255, 255, 255, 255, 128};
             GLuint texture = 0;
             glGenTextures(1, &texture);
             glBindTexture(GL_TEXTURE_2D, texture);
             // GL's default minifying filter expects mipmaps. With only level 0 loaded, the
             // texture would be incomplete and not sampled.
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
             glBindTexture(GL_TEXTURE_2D, 0);
             const ofVec3f corners[4] = {{20, 20, 0}, {180, 20, 0}, {180, 180, 0}, {20, 180, 0}};
             const ofVec2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
             ofVertexRun run;
             run.mode = OF_PRIMITIVE_TRIANGLE_FAN;
             run.positions = corners;
             run.vertexCount = 4;
             run.texCoords = uv;
             run.texture = texture;
             r.setColor(255, 255, 128, 255);
             r.draw(run);
             // Batched, two sprites of one texture.
             r.setBatching(true);
             const ofVec3f second[4] = {{200, 100, 0}, {300, 100, 0}, {300, 200, 0}, {200, 200, 0}};
             run.positions = second;
             r.draw(run);
             r.setBatching(false);
             // Its own GL call: what is batched goes first.
             r.flush();
             glDeleteTextures(1, &texture);
         },
         1, 0, 200},
    };
    return cases;
}

// Does nothing unless OF_DUMP_FRAMES names a folder, which must already exist: a file that cannot
// be opened is skipped silently. The scene's name becomes part of the file name, as in
// "text-fixed.ppm".
void dump(const char* name, const char* backEnd, const std::vector<unsigned char>& frame) {
    if (const char* folder = std::getenv("OF_DUMP_FRAMES")) {
        const std::string path = std::string(folder) + "/" + name + "-" + backEnd + ".ppm";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6 %d %d 255\n", width, height);
            for (std::size_t i = 0; i + 3 < frame.size(); i += 4) {
                // P6 stores three bytes a pixel, so the step of four leaves the alpha out.
                std::fwrite(&frame[i], 1, 3, f);
            }
            std::fclose(f);
        }
    }
}

// What counts as the same picture from an antialiasing back end: channels within this
// anywhere but along edges.
constexpr int cairoThreshold = 48;

} // namespace

// Each scene with each back end: the programmable one draws what the fixed one does.
TEST(ofBackEndPixelsTest, BothBackEndsDrawTheSameScenes) {
    for (const Case& c : scenes()) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> fixed = drawFrame(ofTestBackEnd::fixed, c.scene);
        const std::vector<unsigned char> programmable = drawFrame(ofTestBackEnd::programmable, c.scene);
        // A mismatch ends the whole test, later scenes included, while the limits further down
        // only record a failure and let the loop go on.
        ASSERT_EQ(fixed.size(), programmable.size());
        // The scene drew something: not every pixel is the background's.
        EXPECT_NE(std::count(fixed.begin(), fixed.end(), fixed[0]), static_cast<long>(fixed.size()));
        dump(c.name, "fixed", fixed);
        dump(c.name, "programmable", programmable);
        const Difference d = compare(fixed, programmable);
        std::printf("%-32s largest difference %3d, pixels off by more than 1: %ld\n", c.name, d.largest,
                    d.pixels);
        EXPECT_LE(d.largest, c.largest);
        EXPECT_LE(d.pixels, c.pixels);
    }
}

// The Cairo back end draws the same scenes, rasterised with antialiasing: it may differ
// from GL along edges only.
TEST(ofBackEndPixelsTest, CairoDrawsTheScenesAsTheFixedBackEnd) {
    for (const Case& c : scenes()) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> fixed = drawFrame(ofTestBackEnd::fixed, c.scene);
        const std::vector<unsigned char> cairo = drawCairoFrame(c.scene);
        ASSERT_EQ(fixed.size(), cairo.size());
        // Written before the limit is checked, so the pictures of a failing scene are there to
        // look at. The other test writes the fixed frame under the same name, and the later run
        // replaces it.
        dump(c.name, "fixed", fixed);
        dump(c.name, "cairo", cairo);
        const Difference d = compare(fixed, cairo, cairoThreshold);
        std::printf("%-32s cairo: largest difference %3d, pixels off by more than %d: %ld\n", c.name,
                    d.largest, cairoThreshold, d.pixels);
        // Only the count is limited, since a single edge pixel can differ widely. Where GL lights
        // a white pixel fully and Cairo half covers it, 255 against about 128 is over the
        // threshold of 48 and counts; a pixel a tenth covered against black, about 25, does not.
        EXPECT_LE(d.pixels, c.cairoPixels);
    }
}
