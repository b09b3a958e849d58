/*
 * Checks shaders and off-screen canvases against each back end by drawing with them and reading
 * pixels back, either from the window or from the canvas. The shader tests write their sources in
 * the dialect of the running back end and follow a program through building, use, failure, reload
 * and destruction. The canvas tests compare a canvas with the same drawing made straight into the
 * window and look closely at its alpha, which decides how it composites later. Refusals and errors
 * are checked through the captured log as well as through the pixels, because drawing has to go on
 * after them.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <limits>
#include <string>
#include <vector>

#include "ofFbo.h"
#include "ofFileWatcher.h"
#include "ofGLTestFixture.h"
#include "ofGraphics.h"
#include "ofRendererCore.h"
#include "ofShader.h"
#include "ofTestLogChannel.h"
#include "ofTestPng.h"

namespace {

// Looks for the text anywhere within a single line, so a message split over two lines is not
// found. An empty log gives false.
bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace

// Supplies the two pieces that several tests share, a shader with one uniform and a scene to be
// drawn twice. Both work on the renderer that the base fixture has set up for the current back
// end, and programmable() selects the GLSL dialect.
class ofShaderFboTest : public ofGLBackEndTest {
protected:
    // A shader that writes `color` to every fragment, in the dialect of the back end.
    bool loadUniformColorShader(ofShader& shader) const {
        // GLSL 330 core has no built-in matrices or vertex attributes, so the shader declares the
        // matrix and the position under the names the renderer supplies. The 120 version gets both
        // through ftransform().
        if (programmable()) {
            return shader.loadFromStrings(
                "#version 330 core\nuniform mat4 modelViewProjectionMatrix;\nin vec4 position;\n"
                "void main() { gl_Position = modelViewProjectionMatrix * position; }\n",
                "#version 330 core\nuniform vec4 color;\nout vec4 fragColor;\n"
                "void main() { fragColor = color; }\n");
        }
        return shader.loadFromStrings("#version 120\nvoid main() { gl_Position = ftransform(); }\n",
                                      "#version 120\nuniform vec4 color;\n"
                                      "void main() { gl_FragColor = color; }\n");
    }

    // Shapes over an opaque background, translucent, in several blend modes.
    void drawScene() {
        ofBackground(20, 30, 40);
        ofSetColor(255, 127, 0, 200);
        // The fractional corner puts the edges between pixel borders, so a canvas that placed
        // shapes even slightly differently from the window would show it.
        ofDrawRectangle(100.5f, 80.25f, 300, 200);
        ofEnableBlendMode(OF_BLENDMODE_ADD);
        ofSetColor(0, 90, 255, 160);
        ofDrawCircle(500, 400, 150);
        // Also leaves alpha blending on, so the next run of the scene draws its first rectangle in
        // that mode.
        ofEnableAlphaBlending();
        ofSetColor(255, 255, 255);
        ofDrawBitmapString("canvas", 600, 100);
        ofDrawTriangle(700, 600, 900, 700, 800, 500);
    }
};

TEST_P(ofShaderFboTest, UniformColorShaderWritesExactlyThatColor) {
    ofShader shader;
    ASSERT_TRUE(loadUniformColorShader(shader));
    ofBackground(0);
    shader.begin();
    // 51, 102 and 153 over 255 are 0.2, 0.4 and 0.6, and they come back as exactly those bytes in
    // an eight bit target, so the comparison needs no tolerance.
    shader.setUniform4f("color", 51 / 255.f, 102 / 255.f, 153 / 255.f, 1.f);
    ofDrawRectangle(10, 10, 100, 100);
    shader.end();
    ofDrawRectangle(200, 10, 100, 100);
    EXPECT_EQ(readPixel(50, 50), (ofTestPixel{51, 102, 153, 255}));
    // After end(), the default drawing again: the style's white.
    EXPECT_EQ(readPixel(250, 50), (ofTestPixel{255, 255, 255, 255}));
}

TEST_P(ofShaderFboTest, CompileErrorIsLoggedWithItsSourceLine) {
    ofTestLogCapture log;
    ofShader shader;
    const std::string version = programmable() ? "#version 330 core\n" : "#version 120\n";
    EXPECT_FALSE(shader.loadFromStrings(version + "void main() { gl_Position = vec4(0.0); }\n",
                                        version + "void main() {\n  float x = 1.0;\n  nonsense_here(x);\n}\n",
                                        "", "broken"));
    EXPECT_FALSE(shader.isLoaded());
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(contains(lines, "couldn't compile the fragment shader of \"broken\""))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(contains(lines, "line 4 of the fragment shader of \"broken\":   nonsense_here(x);"))
        << ::testing::PrintToString(lines);
    // Drawing goes on without it.
    shader.begin();
    // No pixel is checked here: the point is that begin(), a draw and end() get through with a
    // shader that never loaded.
    ofDrawRectangle(0, 0, 10, 10);
    shader.end();
}

TEST_P(ofShaderFboTest, MissingUniformWarnsOnceAndMissingFilesAreErrors) {
    ofShader shader;
    ASSERT_TRUE(loadUniformColorShader(shader));
    ofTestLogCapture log;
    // A uniform is usually set every frame, so the warning must come for the first attempt only;
    // the comparison with the whole log fails on a second line.
    for (int i = 0; i < 5; ++i) {
        shader.setUniform1f("noSuchUniform", 1.f);
    }
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[warning] ofShader: setUniform(): the program has no active "
                                       "uniform \"noSuchUniform\", ignored"});
    log.clear();
    ofShader missing;
    EXPECT_FALSE(missing.load("no/such.vert", "no/such.frag"));
    EXPECT_TRUE(contains(log.lines(), "load(): couldn't read vertex shader"))
        << ::testing::PrintToString(log.lines());
}

TEST_P(ofShaderFboTest, ShaderGoneWhileBoundEndsItselfWithAWarning) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "unloaded");
        ofBackground(0);
        auto shader = std::make_unique<ofShader>();
        ASSERT_TRUE(loadUniformColorShader(*shader));
        shader->begin();
        shader->setUniform4f("color", 0.f, 1.f, 0.f, 1.f);
        ofDrawRectangle(10, 10, 100, 100);
        ofTestLogCapture log;
        // Both ways of losing the program are tried while it is still bound, and each has to name
        // itself in the warning.
        if (destroy) {
            shader.reset();
        } else {
            shader->unload();
        }
        EXPECT_TRUE(contains(log.lines(), std::string("[warning] ofShader: ") +
                                              (destroy ? "~ofShader()" : "unload()") + ": program "))
            << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(contains(log.lines(), "is still bound (begin() without end()), ended it first"));
        // glGetError hands out one recorded error per call, so it takes a loop to empty it. The
        // check at the end then sees only errors raised by the drawing that follows.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Later frames draw with the default again, and without GL errors.
        ofSetColor(255, 0, 0);
        ofDrawRectangle(200, 10, 100, 100);
        // The rectangle was drawn before the shader went, so it must still come out green. A back
        // end that batches has to draw what it holds with the program before that program is gone.
        EXPECT_EQ(readPixel(50, 50), (ofTestPixel{0, 255, 0, 255}));
        EXPECT_EQ(readPixel(250, 50), (ofTestPixel{255, 0, 0, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        ofSetColor(255);
    }
}

// The names a program has are asked again after a reload: one the old program lacked
// may exist now, and one it had may be gone.
TEST_P(ofShaderFboTest, ReloadWithAnotherProgramAsksItsUniformsAgain) {
    ofShader shader;
    ASSERT_TRUE(loadUniformColorShader(shader));
    ofTestLogCapture log;
    // Asks for one name the program has and two it lacks, so that there are earlier answers, found
    // and not found, which the reload must not carry over.
    shader.setUniform4f("color", 1.f, 1.f, 1.f, 1.f);
    shader.setUniform4f("tint", 1.f, 1.f, 1.f, 1.f);
    shader.setUniform1f("gone", 1.f);
    // The rest of the test means something only if the first program really lacked this name,
    // hence the fatal assertion.
    ASSERT_TRUE(contains(log.lines(), "no active uniform \"tint\""));
    ASSERT_GE(shader.getUniformLocation("color"), 0);

    const std::string fragment =
        programmable() ? "#version 330 core\nout vec4 fragColor;\n" : "#version 120\n";
    // All four array elements count: with every gain at 1 the factor is 4 * 0.25 = 1 and the tint
    // comes out unchanged. If only the first element arrived, blue would be about 64 instead of
    // 255.
    const std::string body = "uniform float gain[4];\nuniform vec4 tint;\nvoid main() { " +
                             std::string(programmable() ? "fragColor" : "gl_FragColor") +
                             " = tint * (gain[0] + gain[1] + gain[2] + gain[3]) * 0.25; }\n";
    const std::string vertex =
        programmable() ? "#version 330 core\nuniform mat4 modelViewProjectionMatrix;\nin vec4 position;\n"
                         "void main() { gl_Position = modelViewProjectionMatrix * position; }\n"
                       : "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
    ASSERT_TRUE(shader.loadFromStrings(vertex, fragment + body));
    log.clear();
    const float gains[4] = {1.f, 1.f, 1.f, 1.f};
    shader.setUniform1fv("gain", gains, 4);
    shader.setUniform4f("tint", 0.f, 0.f, 1.f, 1.f);
    // This name existed in the old program and must now be reported as missing. The name "gone" is
    // reported again as well, although it was already warned about before the reload.
    shader.setUniform4f("color", 1.f, 0.f, 0.f, 1.f);
    shader.setUniform1f("gone", 1.f);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[warning] ofShader: setUniform(): the program has no active uniform \"color\", ignored",
                  "[warning] ofShader: setUniform(): the program has no active uniform \"gone\", ignored"}));
    EXPECT_EQ(shader.getUniformLocation("color"), -1);
    ofBackground(0);
    shader.begin();
    // The uniforms were set before begin(), so the blue read back also shows that values set
    // outside begin() and end() reach the program.
    ofDrawRectangle(10, 10, 100, 100);
    shader.end();
    EXPECT_EQ(readPixel(50, 50), (ofTestPixel{0, 0, 255, 255}));
}

TEST_P(ofShaderFboTest, FragmentShaderAloneGetsTheDefaultVertexShader) {
    // The colour handed on, its channels turned round: the style's red comes out blue.
    const std::string fragment = programmable()
                                     ? "#version 330 core\nin vec4 colorVarying;\nin vec2 texCoordVarying;\n"
                                       "out vec4 fragColor;\nvoid main() { fragColor = colorVarying.bgra; }\n"
                                     : "#version 120\nvoid main() { gl_FragColor = gl_Color.bgra; }\n";
    // One file per process: the two back ends' runs of this test may run at once.
    const std::string file = ::testing::TempDir() + "fragmentAlone-" + std::to_string(::getpid()) + ".frag";
    {
        // The inner block closes the stream, which writes out its buffer before the shader reads
        // the file.
        std::ofstream out(file);
        out << fragment;
    }
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "string");
        ofShader shader;
        ofTestLogCapture log;
        // An empty vertex argument asks for the default vertex shader in both functions. The log
        // must stay empty further down, so leaving it out counts as normal use and not as a
        // missing file.
        ASSERT_TRUE(fromFile ? shader.load("", file) : shader.loadFromStrings("", fragment))
            << ::testing::PrintToString(log.lines());
        ofBackground(0);
        ofSetColor(255, 0, 0);
        shader.begin();
        ofDrawRectangle(100, 100, 50, 40);
        shader.end();
        ofDrawRectangle(300, 100, 50, 40);
        // Red is (1, 0, 0, 1), and read as bgra it becomes (0, 0, 1, 1), which is blue.
        EXPECT_EQ(readPixel(125, 120), (ofTestPixel{0, 0, 255, 255}));
        // Where the matrices put it, and nowhere else.
        EXPECT_EQ(readPixel(95, 120), (ofTestPixel{0, 0, 0, 255}));
        // The rectangle covers columns 100 to 149, so 95 and 155 lie just outside it on either
        // side.
        EXPECT_EQ(readPixel(155, 120), (ofTestPixel{0, 0, 0, 255}));
        EXPECT_EQ(readPixel(325, 120), (ofTestPixel{255, 0, 0, 255}));
        EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    }
    std::remove(file.c_str());
    // The colour is style state and outlives the shader, so it is put back to white.
    ofSetColor(255);
}

// The texture coordinates as red and green: 0 to 1 across the rectangle, from its top left.
TEST_P(ofShaderFboTest, RectangleGivesAShaderTextureCoordinatesAcrossIt) {
    const std::string fragment =
        programmable() ? "#version 330 core\nin vec2 texCoordVarying;\nout vec4 fragColor;\n"
                         "void main() { fragColor = vec4(texCoordVarying, 0.0, 1.0); }\n"
                       : "#version 120\nvoid main() { gl_FragColor = vec4(gl_TexCoord[0].xy, 0.0, 1.0); }\n";
    ofShader shader;
    ASSERT_TRUE(shader.loadFromStrings("", fragment));
    struct Case {
        bool batched, centred, afterTriangle;
    };
    // The last case puts a triangle in front of the rectangle within the same batch, where the
    // triangle's vertices must not upset the rectangle's coordinates.
    const Case cases[] = {{false, false, false},
                          {false, true, false},
                          {true, false, false},
                          {true, true, false},
                          {true, false, true}};
    // Batching belongs to the renderer and not to this test, so the setting is remembered and put
    // back at the end.
    const bool wasBatching = renderer->isBatching();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "batched " << c.batched << " centred " << c.centred
                                          << " after a triangle " << c.afterTriangle);
        if (!c.batched && programmable()) {
            continue; // it always batches
        }
        renderer->setBatching(c.batched);
        ofBackground(0, 0, 255);
        ofSetRectMode(c.centred ? OF_RECTMODE_CENTER : OF_RECTMODE_CORNER);
        shader.begin();
        if (c.afterTriangle) {
            ofDrawTriangle(0, 0, 4, 0, 0, 4);
        }
        // 256 x 256 from (100, 100): pixel centres at (i + 0.5) / 256.
        ofDrawRectangle(c.centred ? 228.f : 100.f, c.centred ? 228.f : 100.f, 256, 256);
        // Ends the shader before the rectangle mode is reset, so the corner mode can't affect
        // anything drawn with the shader.
        shader.end();
        ofSetRectMode(OF_RECTMODE_CORNER);
        // One step of tolerance covers rounding. Blue must be exactly 0, which tells the rectangle
        // from the blue background.
        auto near = [](const ofTestPixel& p, int r, int g) {
            return std::abs(p[0] - r) <= 1 && std::abs(p[1] - g) <= 1 && p[2] == 0;
        };
        EXPECT_PRED3(near, readPixel(100, 100), 0, 0);
        // The last column has its centre at 255.5 / 256, and times 255 that is 254.5, which may
        // round either way.
        EXPECT_PRED3(near, readPixel(355, 100), 255, 0);
        EXPECT_PRED3(near, readPixel(100, 355), 0, 255);
        EXPECT_PRED3(near, readPixel(355, 355), 255, 255);
        // Column 164 is the 65th of the rectangle: 64.5 / 256 * 255 = 64.2. Row 292 gives 192.5 /
        // 256 * 255 = 191.8. Unequal values on the two axes would reveal swapped coordinates.
        EXPECT_PRED3(near, readPixel(164, 292), 64, 192);
        // One pixel left of the rectangle the background must be untouched.
        EXPECT_EQ(readPixel(99, 200), (ofTestPixel{0, 0, 255, 255}));
    }
    renderer->setBatching(wasBatching);
}

TEST_P(ofShaderFboTest, CanvasDrawnToTheScreenGivesTheScreensPixels) {
    drawScene();
    // Taken before the canvas exists, so this frame is the plain reference for everything below.
    const std::vector<unsigned char> direct = readFrame();

    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(width, height));
    canvas.begin();
    drawScene();
    canvas.end();
    // The canvas stayed opaque under its translucent shapes, so alpha blending
    // copies it as it is.
    ofBackground(0);
    ofSetColor(255);
    canvas.draw(0, 0);
    const std::vector<unsigned char> throughCanvas = readFrame();

    ASSERT_EQ(direct.size(), throughCanvas.size());
    int largest = 0;
    for (std::size_t i = 0; i < direct.size(); i += 4) {
        // Alpha is left out, because the window's alpha blends differently from that of a canvas,
        // as a later test checks.
        for (std::size_t c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(int(direct[i + c]) - int(throughCanvas[i + c])));
        }
    }
    EXPECT_EQ(largest, 0);
    // And read back to memory, rows from the top.
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    // Pixel (200, 100) lies inside the first rectangle of the scene. Its index is (100 * 1024 +
    // 200) * 4 = 410400 for a width of 1024. Read with the rows upside down, the same index would
    // land on plain background.
    const std::size_t at = (static_cast<std::size_t>(100) * width + 200) * 4;
    EXPECT_EQ(pixels[at], direct[at]);
    EXPECT_EQ(pixels[at + 1], direct[at + 1]);
}

// A trail: each frame a translucent black over the whole canvas, then a translucent disc.
TEST_P(ofShaderFboTest, FadingTrailKeepsAnOpaqueCanvasOpaque) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(200, 200));
    canvas.begin();
    // Makes the canvas opaque once; from here on only translucent shapes are drawn into it.
    ofBackground(0);
    canvas.end();
    for (int frame = 0; frame < 120; ++frame) {
        canvas.begin();
        // Ordinary alpha blending would weight the alpha channel as well: 20 * 20 / 255 + 235 is
        // about 237 after the first frame, and the canvas would turn translucent. The test
        // requires 255 in every pixel after 120 frames.
        ofSetColor(0, 0, 0, 20);
        ofDrawRectangle(0, 0, 200, 200);
        ofSetColor(255, 255, 255, 128);
        ofDrawCircle(20 + frame, 100, 15);
        canvas.end();
    }
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    int lowest = 255;
    // Starting at 3 and stepping by 4 visits the alpha bytes alone.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        lowest = std::min(lowest, int(pixels[i]));
    }
    EXPECT_EQ(lowest, 255);
    // Shown over another colour it covers it, as it looked.
    const std::size_t head = (static_cast<std::size_t>(100) * 200 + 139) * 4;
    EXPECT_GT(pixels[head], 100);
    ofBackground(0, 0, 255);
    ofSetColor(255);
    canvas.draw(0, 0);
    // Any loss of alpha in the canvas would let the blue through here.
    EXPECT_EQ(readPixel(139, 100), (ofTestPixel{pixels[head], pixels[head + 1], pixels[head + 2], 255}));
    // The screen pixel (5, 5) is compared with canvas pixel (0, 0). No disc comes near either of
    // them, so both hold the same faded black.
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{pixels[0], pixels[1], pixels[2], 255}));
}

// In every blend mode the canvas's colour channels are what the window's get, and its
// alpha composites; the window's alpha blends as the mode always did.
TEST_P(ofShaderFboTest, CanvasAlphaCompositesInEveryBlendModeAndTheWindowsIsUnchanged) {
    const ofBlendMode modes[] = {OF_BLENDMODE_ALPHA, OF_BLENDMODE_ADD, OF_BLENDMODE_SUBTRACT,
                                 OF_BLENDMODE_MULTIPLY, OF_BLENDMODE_SCREEN};
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(64, 64));
    // The background is laid down first and the mode applies to the rectangle only. Alpha blending
    // is restored at the end, so the next call starts from the same state.
    auto draw = [](ofBlendMode mode) {
        ofBackground(100, 150, 200);
        ofEnableBlendMode(mode);
        ofSetColor(200, 60, 30, 128);
        ofDrawRectangle(0, 0, 32, 32);
        ofEnableAlphaBlending();
    };
    for (const ofBlendMode mode : modes) {
        SCOPED_TRACE(int(mode));
        draw(mode);
        const ofTestPixel window = readPixel(10, 10);
        canvas.begin();
        draw(mode);
        canvas.end();
        std::vector<unsigned char> pixels;
        ASSERT_TRUE(canvas.readToPixels(pixels));
        const std::size_t at = (static_cast<std::size_t>(10) * 64 + 10) * 4;
        // The colours must match the window's for the mode, while alpha must be 255 whatever the
        // window holds.
        EXPECT_EQ((ofTestPixel{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]}),
                  (ofTestPixel{window[0], window[1], window[2], 255}));
        if (mode == OF_BLENDMODE_ALPHA) {
            // 128/255 of the shape's alpha over the opaque window: its own alpha once more.
            EXPECT_NEAR(window[3], 128 * 128 / 255 + (255 - 128), 1);
        }
    }
    GLint sourceAlpha = 0;
    // Asked right after the last canvas has ended, so it shows that the alpha factor used for
    // canvases has not stayed behind on the window.
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
    EXPECT_EQ(sourceAlpha, GL_SRC_ALPHA);
}

TEST_P(ofShaderFboTest, CanvasDrawnInsideItsOwnBeginIsRefused) {
    ofFbo canvas, other;
    ASSERT_TRUE(canvas.allocate(64, 64));
    ASSERT_TRUE(other.allocate(64, 64));
    // Filled before the other canvas begins, so that there is something valid to draw into it
    // later.
    other.begin();
    ofBackground(0, 255, 0);
    other.end();
    canvas.begin();
    ofBackground(255, 0, 0);
    ofTestLogCapture log;
    ofSetColor(255);
    canvas.draw(0, 0, 32, 32);
    // The canvas can also be reached through its texture. This path must be refused like the
    // direct draw, which makes two log lines in all.
    canvas.getTexture().draw(32, 0, 32, 32);
    EXPECT_EQ(log.lines().size(), 2u) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(contains(log.lines(), "[ error ] ofFbo: draw(): canvas "));
    EXPECT_TRUE(contains(log.lines(), "drawn inside its own begin()/end(), a feedback loop; nothing drawn"));
    log.clear();
    // Another canvas draws into it, and it draws into the window once ended.
    other.draw(0, 32, 32, 32);
    // Once ended, the canvas may be drawn again, and the empty log shows that neither this draw
    // nor the one of the other canvas was refused.
    canvas.end();
    canvas.draw(100, 100);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
        return ofTestPixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // The first two points lie where the refused draws would have gone and must still show the red
    // background. The third lies where the other canvas was drawn.
    EXPECT_EQ(at(10, 10), (ofTestPixel{255, 0, 0, 255}));
    EXPECT_EQ(at(40, 10), (ofTestPixel{255, 0, 0, 255}));
    EXPECT_EQ(at(10, 40), (ofTestPixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(110, 110), (ofTestPixel{255, 0, 0, 255}));
}

TEST_P(ofShaderFboTest, CanvasTextureDrawsThroughTheRenderersTextureEntry) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(40, 30));
    canvas.begin();
    ofBackground(0);
    ofSetColor(255, 0, 0);
    ofDrawRectangle(0, 0, 20, 30);
    canvas.end();
    // A copy of the texture object is used here, so the copy has to refer to the storage the
    // canvas was drawn into.
    const ofTexture texture = canvas.getTexture();
    ASSERT_TRUE(texture.isAllocated());
    EXPECT_EQ(texture.getWidth(), 40.f);
    ofBackground(0, 0, 255);
    ofSetColor(255);
    // Its right half, stretched over 100 x 100 at (200, 100): only the black part.
    renderer->draw(texture, 200, 100, 0, 100, 100, 20, 0, 20, 30);
    // Through the image-like draw of the canvas: the red half at the left.
    canvas.draw(400, 100, 80, 60);
    // The target pixel (250, 150) is half way across, which maps to source column 20 + 10 = 30, in
    // the black half.
    EXPECT_EQ(readPixel(250, 150), (ofTestPixel{0, 0, 0, 255}));
    // The canvas is shown at twice its size: column 410 is source column 5, red, and column 470 is
    // source column 35, black.
    EXPECT_EQ(readPixel(410, 130), (ofTestPixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(470, 130), (ofTestPixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(100, 50), (ofTestPixel{0, 0, 255, 255}));
}

TEST_P(ofShaderFboTest, FloatCanvasKeepsValuesAboveOne) {
    ofFbo canvas;
    ASSERT_TRUE(canvas.allocate(64, 64, OF_FBO_RGBA32F));
    canvas.begin();
    ofEnableBlendMode(OF_BLENDMODE_ADD);
    ofSetColor(255, 255, 255, 255);
    // Each pass adds 1.0 at full alpha. A format limited to the range 0 to 1 would stay at 1,
    // while the float canvas reaches 3. Nothing clears the canvas first, so the sum also relies on
    // it starting at zero.
    for (int i = 0; i < 3; ++i) {
        ofDrawRectangle(0, 0, 64, 64);
    }
    ofEnableAlphaBlending();
    canvas.end();
    std::vector<float> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    EXPECT_NEAR(pixels[(32 * 64 + 32) * 4], 3.f, 0.01f);
}

TEST_P(ofShaderFboTest, MultisampledCanvasResolvesEdges) {
    ofFbo canvas;
    // The last argument asks for four samples per pixel.
    ASSERT_TRUE(canvas.allocate(64, 64, OF_FBO_RGBA8, 4));
    canvas.begin();
    ofBackground(0);
    ofSetColor(255);
    ofDrawTriangle(2, 2, 62, 10, 10, 62);
    canvas.end();
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(canvas.readToPixels(pixels));
    long partial = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Counts pixels that are neither black nor white. Without multisampling each pixel is
        // either covered or not, and the count would be 0.
        partial += pixels[i] > 0 && pixels[i] < 255 ? 1 : 0;
    }
    // Edge pixels are covered in part: a resolved multisampled picture.
    EXPECT_GT(partial, 20);
    // Pixel (20, 20) is well inside the triangle, where all samples are covered and the resolve
    // must not darken it.
    EXPECT_EQ(pixels[(20 * 64 + 20) * 4], 255);
}

TEST_P(ofShaderFboTest, BadCanvasSizesAreErrorsAndAllocateNothing) {
    struct Case {
        float w, h;
        const char* message;
    };
    // NaN compares false with every number, so a test for a size of zero or less does not catch
    // it, and it is expected to have a message of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 10, "allocate(): size 0 x 10 is not positive, nothing allocated"},
        {-5, 10, "allocate(): size -5 x 10 is not positive, nothing allocated"},
        {nan, 10, "allocate(): size nan x 10 is not a finite size, nothing allocated"},
        {100000, 100000, "is beyond the driver's limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ofTestLogCapture log;
        ofFbo canvas;
        EXPECT_FALSE(canvas.allocate(c.w, c.h));
        EXPECT_FALSE(canvas.isAllocated());
        // A refused allocation must also leave the reported size at 0, not at the size that was
        // asked for.
        EXPECT_EQ(canvas.getWidth(), 0.f);
        EXPECT_TRUE(contains(log.lines(), c.message)) << ::testing::PrintToString(log.lines());
        // Using it is an error too, and drawing goes on on the screen.
        canvas.begin();
        canvas.end();
        canvas.draw(0, 0);
    }
    ofSetColor(255);
    // If begin() on the unallocated canvas had redirected drawing, this rectangle would not arrive
    // in the window.
    ofDrawRectangle(0, 0, 10, 10);
    EXPECT_EQ(readPixel(5, 5), (ofTestPixel{255, 255, 255, 255}));
}

// The test below is covered as well, since GoogleTest pairs tests with instantiations at start-up
// and not in source order.
OF_INSTANTIATE_BACK_ENDS(ofShaderFboTest);

// A program built from files follows them once auto reload is on, between frames only, and a
// version that does not compile leaves the running one.
TEST_P(ofShaderFboTest, AutoReloadFollowsItsFilesAndKeepsTheProgramWhenTheNewVersionFails) {
    ofTestFolder folder;
    ofShader shader;
    const std::string version = programmable() ? "#version 330 core\n" : "#version 120\n";
    const std::string vertex =
        programmable() ? version + "uniform mat4 modelViewProjectionMatrix;\nin vec4 position;\n"
                                   "void main() { gl_Position = modelViewProjectionMatrix * position; }\n"
                       : version + "void main() { gl_Position = ftransform(); }\n";
    const auto fragment = [&](const char* colour) {
        return programmable()
                   ? version + "out vec4 fragColor;\nvoid main() { fragColor = vec4(" + colour + "); }\n"
                   : version + "void main() { gl_FragColor = vec4(" + colour + "); }\n";
    };
    // The stream closes at the end of its statement and the rename then swaps the file in whole,
    // so a poll can't read a half written shader.
    const auto save = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder / (name + ".new")) << text;
        std::rename((folder / (name + ".new")).c_str(), (folder / name).c_str());
    };
    // Clears first, so the pixel shows what the program draws now and not what an earlier call
    // left.
    const auto drawn = [&] {
        ofBackground(0);
        shader.begin();
        ofDrawRectangle(10, 10, 100, 100);
        shader.end();
        return readPixel(50, 50);
    };
    const ofTestPixel red{255, 0, 0, 255};
    const ofTestPixel green{0, 255, 0, 255};
    save("flat.vert", vertex);
    save("flat.frag", fragment("1.0, 0.0, 0.0, 1.0"));
    ASSERT_TRUE(shader.load(folder / "flat.vert", folder / "flat.frag"));
    EXPECT_FALSE(shader.getAutoReload()) << "on by default outside live mode";
    save("flat.frag", fragment("0.0, 0.0, 1.0, 1.0"));
    // The file now asks for blue, but nobody has switched auto reload on, so polling must leave
    // the red program alone.
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red) << "reloaded without auto reload";

    shader.setAutoReload(true);
    save("flat.frag", fragment("0.0, 1.0, 0.0, 1.0"));
    // A change on disk must not take effect in the middle of a frame. Only the poll may replace
    // the program.
    EXPECT_EQ(drawn(), red) << "reloaded before the frame loop's poll";
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), green);

    {
        ofTestLogCapture log;
        // Comparing the program's name as well as the colour shows that the failed build left the
        // running program in place, and did not rebuild the old source.
        const unsigned int running = shader.getProgram();
        save("flat.frag", version + "void main() {\n  float x = 1.0;\n  nonsense_here(x);\n}\n");
        of::priv::pollFileWatches();
        EXPECT_EQ(shader.getProgram(), running);
        EXPECT_EQ(drawn(), green);
        const std::vector<std::string> lines = log.lines();
        // A shader loaded from files is called by its vertex path in the messages, even when the
        // error is in the fragment file.
        EXPECT_TRUE(contains(lines, "line 4 of the fragment shader of \"" + (folder / "flat.vert")))
            << ::testing::PrintToString(lines);
        EXPECT_TRUE(contains(lines, "no longer builds (see above), the running program stays"))
            << ::testing::PrintToString(lines);
    }
    // Mended, and through the vertex file as well.
    save("flat.frag", fragment("1.0, 0.0, 0.0, 1.0"));
    // The added newline changes the file but not what the shader does. Both files are new at the
    // same poll, which must give one working red program.
    save("flat.vert", vertex + "\n");
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red);

    // The file changes to green after this, so a watch that had stayed behind would show at the
    // next poll.
    shader.setAutoReload(false);
    save("flat.frag", fragment("0.0, 1.0, 0.0, 1.0"));
    of::priv::pollFileWatches();
    EXPECT_EQ(drawn(), red) << "reloaded after auto reload was turned off";
}
